#include "song/object_placement.h"

namespace orvandel {
namespace {
RememberedLaunch remembered;
}  // namespace

void RememberLaunchName(const std::string& name, int16_t instrument, int32_t position) {
  remembered = {name, instrument, position, true};
}

const RememberedLaunch& LastRememberedLaunch() { return remembered; }

}  // namespace orvandel
