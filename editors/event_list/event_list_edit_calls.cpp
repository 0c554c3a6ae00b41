// ENTRY POINT: see event_list_edit_calls.h.
#include "editors/event_list/event_list_edit_calls.h"

#include "editors/common/frames_3d.h"

namespace orvandel {

void DrawTempoListFields(EditorWindowPtr, int x, int y, int w, int h) { DrawFieldFrame(x, y, w, h); }

}  // namespace orvandel
