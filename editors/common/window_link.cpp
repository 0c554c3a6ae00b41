#include "editors/common/window_link.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "editors/common/time_axis.h"
#include "editors/common/window_views.h"
#include "forms/editor_frame.h"
#include "platform/arrange_window_record.h"
#include "platform/editor_windows.h"
#include "platform/menu_items.h"
#include "platform/window_types.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

// The frame bits that belong to the live window, not to its type: the
// new-window mark (0x01) and the local menus still to merge (0x10), both
// consumed when the window was made.
constexpr uint32_t kLiveFrameBits = 0x01 | 0x10;

bool IsLinkType(uint16_t type) { return type == WT_MATRIX || type == WT_HYPER || type == WT_ARRANGE; }

Ptr32 SequenceHeaderOf(int32_t sequence) { return sequence > 0 && (sequence & 3) == 0 ? GetSeqPtr(sequence) : 0; }

// The horizontal scroll moved so that a song time stays under its pixel:
// by the widths the content moves right (saved minus current side column
// plus track list) and by the pixels between the two sequences' starts
// (the tick difference, 256 taken off a positive one, rounding toward 0).
void KeepSongTimeUnderPixel(EditorWindowPtr window, int32_t sequence) {
  EditorFrameRef w(window);
  ArrangeWindowRef saved(window);
  const int64_t offset = int64_t{saved.SecondSideColumn()} + saved.SecondTrackList() -
                         (int64_t{w.LeftHeaderWidth()} + w.TrackListWidth());
  int64_t pixels = 0;
  Ptr32 shown = SequenceHeaderOf(w.Sequence());
  Ptr32 next = SequenceHeaderOf(sequence);
  if (shown && next) {
    int64_t difference = int64_t{SequenceRef(next).AbsoluteStart()} - SequenceRef(shown).AbsoluteStart();
    if (difference > 0) difference -= 256;
    const int64_t ticksPerPixel = std::max<int32_t>(TicksPerPixel(w.ZoomH()), 1);
    pixels = difference / 256 / ticksPerPixel;
  }
  const int64_t scroll = int64_t{w.ScrollX()} + offset - pixels;
  w.SetScrollX(static_cast<int32_t>(std::clamp<int64_t>(scroll, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max())));
}

}  // namespace

void RestoreTemplateRoutines(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  EditorWindowRef t(WindowTypeTemplate(w.Type()));
  if (!t.IsRecord()) return;
  w.SetContentRoutine(t.ContentRoutine());
  w.SetLocalMenuBar(t.LocalMenuBar());
  w.SetFrameFlags((t.FrameFlags() & ~kLiveFrameBits) | (w.FrameFlags() & kLiveFrameBits));
  if (WindowRecord* record = RecordOfEditorWindow(window)) MergeWindowMenus(record);
}

int LinkWindowToSeq(EditorWindowPtr window, int32_t sequence, bool redraw) {
  EditorWindowRef w(window);
  if (!w.IsRecord() || !IsLinkType(w.Type())) return 0;
  // Both sequences exist: a window whose sequence went has no view of
  // that kind to give back.
  if (!SequenceHeaderOf(sequence) || !SequenceHeaderOf(w.Sequence()) || sequence == w.Sequence()) return 0;
  if (IsFolder(sequence) == IsFolder(w.Sequence())) return 0;
  KeepSongTimeUnderPixel(window, sequence);
  w.SetSequence(static_cast<int16_t>(sequence));
  SwapViewGeometry(window);
  RestoreTemplateRoutines(window);
  if (redraw) {
    const EditorWindowPtr current = CurrentEditorWindow();
    SetCurrentEditorWindow(window);
    ResetWindowView(1);
    SetCurrentEditorWindow(current);
  }
  return 1;
}

}  // namespace orvandel
