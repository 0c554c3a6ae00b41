// ENTRY POINTS of the arrange parameter box: see its header.
#include "editors/arrange/arrange_parameter_box_entry.h"

namespace orvandel {

int DrawArrangeParameterBox(EditorWindowPtr, int, int y) { return y; }
void RedrawArrangeParameterBox() {}

}  // namespace orvandel
