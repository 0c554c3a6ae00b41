/*
 * Turns row numbers into pixel positions and back for a folder's track table. The row count comes
 * from the table's length and the heights from the window's vertical zoom. Drawing walks the rows
 * with the walk context's height, which the caller must have set, while hit testing stores that
 * height itself before it searches down from the top of row 1.
 */
#include "editors/arrange/track_rows.h"

#include <algorithm>

#include "editors/common/arrange_rows.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/arrange_window_record.h"
#include "platform/editor_windows.h"
#include "platform/offscreen_buffer.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/track_tables.h"

namespace orvandel {

namespace {
constexpr int kOffscreenClip = 30000;
constexpr int16_t kSecondZoomDefault = 13;
constexpr int16_t kSecondSideColumnDefault = 96;
constexpr int16_t kSecondTrackListDefault = 152;

// The number of rows: the track table's whole entries.
int32_t RowCount(Ptr32 header) {
  // Whole-number division leaves out a partial entry at the table's end; a null header counts as
  // no rows.
  return header ? std::max<int32_t>(0, SequenceRef(header).TrackTableLength() / static_cast<int32_t>(kTrackEntrySize)) : 0;
}

int ContentTopOf(EditorWindowPtr window) {
  FrameRect content;
  GetContentRect(window, &content, kContentKeepTopRuler);
  return content.y;
}
}  // namespace

// Rows that are clipped, or left out by `only`, still add their height, so the answer is the same
// with a null routine. A negative folder gives y back unchanged.
int ForEachTrackRow(int y, int32_t folder, TrackRowRoutine routine, int32_t only) {
  Ptr32 header = folder >= 0 ? GetSeqPtr(folder) : 0;
  const int32_t rows = RowCount(header);
  const WalkContext& walk = Walk();
  const bool offscreen = OffscreenNesting() > 0;
  const int top = offscreen ? -kOffscreenClip : walk.clipTop;
  const int bottom = offscreen ? kOffscreenClip : walk.clipBottom;
  Ptr32 first = header ? SeqEvents(folder) : 0;
  for (int32_t k = 1; k <= rows; ++k) {
    // Read anew for each row, because the routine may change the height. The new value then places
    // the next row.
    int h = Walk().h;
    if ((only < 0 || only == k) && y < bottom && y + h > top && routine) {
      // The table may move with what the routine does: look the entry up anew.
      header = GetSeqPtr(folder);
      routine(k, y, header ? GetTrackEntry(header, k) : 0, first);
      h = Walk().h;
      first = SeqEvents(folder);
    }
    y += h;
  }
  return y;
}

// With content top 20, header height 30, scroll 10 and rows of 16, row 3 starts at 20 + 30 - 10 +
// 32 = 72. The sum is 64-bit so that a large row number is clamped instead of overflowing.
int GetTrackRowTop(EditorWindowPtr window, int32_t row) {
  EditorWindowRef w(window);
  const int64_t top = int64_t{ContentTopOf(window)} + EditorFrameRef(window).HeaderHeight() - w.ScrollY() +
                      int64_t{row - 1} * ArrangeRowHeight(window);
  return static_cast<int>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
}

int32_t GetTrackRowAtMouse() {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return 0;
  EditorWindowRef w(window);
  const int h = ArrangeRowHeight(window);
  Walk().h = static_cast<int16_t>(h);
  const int32_t rows = RowCount(w.Sequence() >= 0 ? GetSeqPtr(w.Sequence()) : 0);
  int64_t y = GetTrackRowTop(window, 1);
  const int mouseY = Input().mouseY;
  for (int32_t k = 1; k <= rows; ++k) {
    // Only bottoms are compared, so a mouse above the first row answers row 1.
    if (mouseY < y + h || y > Walk().clipBottom) return k;
    y += h;
  }
  return rows;
}

void SetSecondViewDefaults(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return;
  ArrangeWindowRef a(window);
  a.SetSecondScrollY(0);
  a.SetSecondZoomV(kSecondZoomDefault);
  a.SetSecondSideColumn(kSecondSideColumnDefault);
  a.SetSecondTrackList(kSecondTrackListDefault);
}

}  // namespace orvandel
