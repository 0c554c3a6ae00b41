#include "editors/common/toolbox.h"

namespace orvandel {

int& ToolUnderMouse() {
  static int tool = 0;
  return tool;
}

}  // namespace orvandel
