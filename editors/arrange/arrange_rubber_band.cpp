/*
 * Runs the drag that flips the selection of Launches by a band. ArrangeRubberBand hands
 * ArrangeBandPass to the band tracker; each pass compares every visible Launch box with the band's
 * current and previous rectangles, flips those whose coverage changed, and redraws them. The
 * passes and the closing notice share one static record, cleared when a drag starts, which keeps
 * events as offsets that EventAt turns back into addresses.
 */
#include "editors/arrange/arrange_rubber_band.h"

#include "editors/arrange/arrange_parameter_box.h"
#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/arrange_updates.h"
#include "editors/arrange/arrange_window.h"
#include "editors/common/draw_flags.h"
#include "editors/common/toolbox.h"
#include "editors/common/zoom.h"
#include "editors/event_list/event_list_editing.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/parameter_block.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int kDeselectedCount = 99;
constexpr int kNamedAtMost = 2;

bool SelectParentLaunch(int32_t folder, bool selected) {
  Ptr32 launch = FindSeqLaunch(folder);
  if (!launch) return false;
  const bool was = IsCellSelected(launch);
  SetCellSelected(launch, selected);
  return was;
}

FrameRect RectOf(const BandRect& band) {
  return FrameRect{band.topLeft.x, band.topLeft.y, band.bottomRight.x - band.topLeft.x,
                   band.bottomRight.y - band.topLeft.y};
}

}  // namespace

Ptr32 BandSelection::EventAt(int64_t offset) const {
  Ptr32 list = SeqEvents(folder);
  if (!list || offset < 0) return 0;
  Ptr32 e = list + static_cast<uint32_t>(offset);
  const CellSpan span = ListSpan(list);
  return span.Holds(e) && !IsListEnd(span, e) ? e : 0;
}

BandSelection& ArrangeBandSelection() {
  static BandSelection selection;
  return selection;
}

// Both the box's and the band's edges count as covered: a box at x 10 with width 5 spans 10 to 14,
// so a band starting at 14 meets it and one starting at 15 does not.
bool BoxMeetsBand(int x, int y, int w, int h, const BandRect& band) {
  if (w <= 0 || h <= 0) return false;
  return x <= band.bottomRight.x && x + w - 1 >= band.topLeft.x && y <= band.bottomRight.y &&
         y + h - 1 >= band.topLeft.y;
}

void ArrangeBandPass(RubberBandState& b) {
  BandSelection& s = ArrangeBandSelection();
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return;
  if (Input().modifiers & kModAlt) b.result = 1;  // zoom at the release
  Ptr32 list = SeqEvents(s.folder);
  if (!list) return;
  s.passChanged = 0;
  Ptr32 passFirst = 0, passSecond = 0;
  const CellSpan span = ListSpan(list);
  for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
    if (!IsLaunchKindEvent(e)) continue;
    const LaunchBoxPlace box = LaunchBoxOf(window, e);
    if (!box.visible) continue;
    const bool now = BoxMeetsBand(box.x, box.y, box.w, box.h, b.current);
    const bool before = BoxMeetsBand(box.x, box.y, box.w, box.h, b.previous);
    // A box that stays covered, or stays clear, is left alone; otherwise each further pass would
    // flip it back.
    if (now == before) continue;
    const bool selected = !IsCellSelected(e);
    SetCellSelected(e, selected);
    PlaySelectedEvent(e, 0);
    const int64_t offset = e - list;
    // Must run before the count is advanced. Selecting A, then B, leaves the count at 2 with both
    // offsets held; deselecting one then sets it to 99, where it stays for the rest of the drag.
    if (s.changed == 0) s.first = offset;
    if (s.changed == 1) s.second = offset;
    s.last = offset;
    s.changed = selected && s.changed < kDeselectedCount ? s.changed + 1 : kDeselectedCount;
    if (s.passChanged == 0) passFirst = e;
    if (s.passChanged == 1) passSecond = e;
    ++s.passChanged;
  }
  if (s.passChanged == 0) return;
  // The band is inverted: hidden while the boxes are drawn again.
  DrawRubberBand();
  if (s.passChanged <= kNamedAtMost) {
    // Set just for this redraw and emptied after it, as it holds addresses.
    DrawnLaunches() = NamedLaunches{passFirst, passSecond};
    RedrawArrangeWithFlags(window, kNamedLaunchesFlags);
    DrawnLaunches() = NamedLaunches{};
  } else {
    RedrawArrangeWithFlags(window, kContentRedrawFlags);
  }
  DrawRubberBand();
  LoadSequenceParameterBox(s.folder, s.passChanged <= kNamedAtMost ? static_cast<int32_t>(passFirst) : 0);
  RedrawParameterBox(false);
  // With solo on, the selection notice goes out during the drag too, naming the last Launch
  // flipped.
  SongPtr song = CurrentSong();
  Ptr32 last = s.EventAt(s.last);
  if (IsSong(song) && SongHeaderRef(song).Solo() != 0 && IsLaunchKindEvent(last))
    PostChangeNotice(CN_SELECTION, 0, s.folder, 0, last, 0);
}

int ArrangeRubberBand(uint8_t tool) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return 0;
  if ((Input().modifiers & kModAlt) || tool == kToolMagnifier) {
    MagnifierDrag(window);
    return 0;
  }
  const int32_t folder = EditorWindowRef(window).Sequence();
  BandSelection& s = ArrangeBandSelection();
  s = BandSelection{};
  s.folder = folder;
  // The folder's own Launch is deselected while the band runs and gets its former state back
  // afterwards, whatever the band did.
  const bool parentSelected = SelectParentLaunch(folder, false);
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  const uint8_t result = TrackRubberBand(ArrangeBandPass, folder);
  RestoreWalkContext(saved);
  SelectParentLaunch(folder, parentSelected);
  const int changed = s.changed;
  if (changed > 0) {
    // A count of 99 fails this test, so after a deselection the notice names no event, even if a
    // single Launch was touched.
    const bool named = changed <= kNamedAtMost;
    PostChangeNotice(CN_SELECTION, 0, folder, 0, named ? s.EventAt(s.first) : 0, named ? s.EventAt(s.second) : 0);
  }
  uperiodic();
  if (result) {
    // Looked up afresh, since the window held from the start may be gone after uperiodic.
    EditorWindowPtr now = CurrentEditorWindow();
    if (now) ZoomToRectangle(now, RectOf(RubberBand().current));
  }
  return changed;
}

}  // namespace orvandel
