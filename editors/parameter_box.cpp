#include "editors/parameter_box.h"

namespace orvandel {

// Entry point: the parameter box comes with the arrange window.
void LoadSequenceParameterBox(int32_t, int32_t) {}

}  // namespace orvandel
