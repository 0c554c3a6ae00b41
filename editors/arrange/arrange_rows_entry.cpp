// ENTRY POINTS of the row and track-list drawing: see arrange_rows_entry.h.
#include "editors/arrange/arrange_rows_entry.h"

#include <algorithm>

#include "editors/common/draw_flags.h"
#include "forms/editor_frame.h"
#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"

namespace orvandel {

// ENTRY POINT: the row's background only, in the current item box's x and
// width.
void DrawTrackRow(int32_t, int y, Ptr32, Ptr32) {
  const WalkContext& walk = Walk();
  if (!walk.drawing) return;
  if (!RowBackgroundPainted() && (ArrangeDrawFlags() & (kDrawBackgrounds | kDrawRowBackground)))
    EraseBox(walk.x, y, walk.w, walk.h);
}

// ENTRY POINT: erased.
void DrawRowBackground(int x, int y, int w, int h) {
  if (Walk().drawing) EraseBox(x, y, w, h);
}

// ENTRY POINT: the list's strip filled with the background.
void DrawTrackList(EditorWindowPtr window, int x, int y, int32_t) {
  EditorFrameRef w(window);
  if (!w.IsRecord() || !Walk().drawing) return;
  const int width = std::max<int>(0, w.TrackListWidth());
  const int height = std::max<int>(0, Walk().clipBottom - y);
  EraseBox(x, y, width, height);
}

// ENTRY POINT: nothing.
void DrawRecordingTakes() {}
void DrawRecordedEvents(NoticeRef) {}

// ENTRY POINT: nothing drawn.
int DrawArrangeParameterBox(EditorWindowPtr, int, int y) { return y; }
void RedrawArrangeParameterBox() {}

}  // namespace orvandel
