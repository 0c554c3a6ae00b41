// A window of the hyper type (28739): the lane of its sequence over the
// content box under the bar ruler, the arrange window's side column at its
// left.  A press in the content goes to the lane (HyperItemClick).  The
// window keeps its own lane definition (editors/hyper/lane_definition.h).
// User-interface thread only.
#pragma once

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;

// The ruler's height a new window gets when no layout gave it one.
inline constexpr int16_t kHyperRulerHeight = 30;

// A new hyper window's record gets the content procedure and its ruler.
void InstallHyperWindow(WindowRecord* record);
// The content routine: the title and menu bar, then the parts through the
// editor frame (the side column, the lane in the content box, the bar
// ruler), the scroll bars.
void HyperWindowContent(EditorWindowPtr window, int x, int y, SpecItem* item);

}  // namespace orvandel
