#include "forms/scrolling.h"

namespace orvandel {

void ForgetScrollRangeWindow() {}

}  // namespace orvandel
