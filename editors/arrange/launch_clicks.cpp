/*
 * Turns a press in the arrange window into a selection and then into the action of the current
 * tool. ClickLaunch selects first, looks the Launch up again, and only then switches on the tool;
 * the pointer and pencil go on to PointerOnLaunch, which picks an action from the zone under the
 * mouse. ClickEmptyArea serves presses beside the boxes, and ClickLaunch hands it the magnifier
 * and corner tools too. The zone tests read the shared walk box and input state, so they hold only
 * during the click of the item concerned. Song data may move whenever `uperiodic` or a tracking
 * loop runs, so Launch addresses are fetched anew after it.
 */
#include "editors/arrange/launch_clicks.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "editors/arrange/arrange_rubber_band.h"
#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/launch_box_contents.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/launch_drag.h"
#include "editors/arrange/launch_open.h"
#include "editors/arrange/launch_rename.h"
#include "editors/arrange/launch_resize.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/scrub_tool.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/event_list/list_delete.h"
#include "engine/locate.h"
#include "engine/recording.h"
#include "engine/recording_services.h"
#include "forms/frame_editor_calls.h"
#include "forms/hand_scroll.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "host/mem/bytes.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_flattening.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {
namespace {

// These two share the pointer's case on a Launch. ClickEmptyArea does not test for them, so there
// they cannot grab the song position line.
constexpr uint8_t kToolPointerAlt1 = 41;
constexpr uint8_t kToolPointerAlt2 = 42;
constexpr int32_t kClickBarOne = 0x960000;
constexpr int32_t kSelectFrom = 0xFF00;
constexpr int32_t kSelectTo = 0x7F000000;
constexpr int kPencilSnap = kSnapLaunch | kSnapDown | 1;  // 0x301: down to the bar
constexpr uint8_t kClickSoloFixed = 3;
constexpr int kLineHitPixels = 2;
constexpr int kContentsRowHeight = 28;
constexpr int kContentsLine = 13;  // the name line above a box's contents

int32_t WindowFolder() {
  EditorWindowPtr window = CurrentEditorWindow();
  return window ? EditorWindowRef(window).Sequence() : -1;
}

// A Launch held across loops: its offset in the folder's event list.
struct HeldLaunch {
  int32_t folder = -1;
  uint32_t offset = 0;
  bool valid = false;

  // An address below the list's start gives an invalid hold, whose Get returns 0.
  static HeldLaunch Of(int32_t folder, Ptr32 launch) {
    HeldLaunch h;
    Ptr32 list = SeqEvents(folder);
    if (!list || launch < list) return h;
    h.folder = folder;
    h.offset = launch - list;
    h.valid = true;
    return h;
  }
  // Adds the offset to the list's present start: a Launch held at 0x40 is found at 0x3040 once the
  // list has moved to 0x3000. The offset names a place, not a Launch, so it stays right only while
  // nothing before it is inserted or removed.
  Ptr32 Get() const {
    if (!valid) return 0;
    Ptr32 list = SeqEvents(folder);
    if (!list) return 0;
    Ptr32 e = list + offset;
    return IsListEnd(ListSpan(list), e) ? 0 : e;
  }
};

bool ButtonsDown() { return Input().buttons != 0; }

// Flag 1 makes the drag save no undo step of its own; the pencil passes it because its insert has
// already saved one.
void RequestDrag(Ptr32 launch, int flags) {
  ++ToolRequests().drag;
  ToolRequests().dragFlags = flags;
  DragSelectedLaunches(launch, flags);
}

// Whether the box shows the contents of the Launch's sequence (the in-place
// hyper view): its flag, a row high enough, no alias, no folder.
bool ContentsShown(Ptr32 launch) {
  const int32_t seq = LaunchRef(launch).Sequence();
  Ptr32 header = GetSeqPtr(seq);
  if (!header) return false;
  SequenceRef s(header);
  // The height comes from the walk's current item box, so the answer is for the box being clicked:
  // 27 pixels shows no contents, 28 can.
  const int h = Walk().h;
  return s.InPlaceHyper() != 0 && ShowsContents(seq, h) && h >= kContentsRowHeight &&
         GetAliasOriginal(seq) == 0 && !s.IsFolder();
}

// The solo tool held on a Launch: the song plays it from under the mouse
// while the button is down, then goes back where it was.
void SoloHold(Ptr32 launch) {
  ++ToolRequests().scrub;
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  // Read before ScrubTool runs, because the scrub moves the song and this is the place to return
  // to.
  const int32_t remembered = SongHeaderRef(song).Position();
  ScrubTool(false, launch, false);
  LocateSongPosition(remembered, 0);
}

}  // namespace

ArrangeToolRequests& ToolRequests() {
  static ArrangeToolRequests requests;
  return requests;
}

void ScissorsDivide(Ptr32 launch) {
  ++ToolRequests().divide;
  ScrubTool(false, launch, true);
}

void PointerOnLaunch(Ptr32 launch, int32_t folder, uint16_t modifiers) {
  if (!launch) return;
  // 2. A Launch whose sequence is gone cannot be dragged: it is removed.
  if (DeleteOrphanLaunch(launch, folder)) return;
  const bool contents = ContentsShown(launch);
  // The contents begin 16 pixels down: in a box at y 100, mouse y 115 still belongs to the name
  // line and 116 to the contents.
  const bool inContents = contents && Input().mouseY >= Walk().y + kContentsLine + 3;
  if (Input().clickCount == 2 && !inContents) {
    ++ToolRequests().openEditor;
    OpenLaunchEditor(launch);
    return;
  }
  const int left = LeftZone();
  // Zone value 2 counts as the corner only when contents are shown; otherwise such a press drags
  // the box.
  if (!inContents && (left == 1 || (left == 2 && contents))) {
    const bool held = IsClickHeld();
    if ((modifiers & kModCtrl) == 0 && held) {
      ++ToolRequests().leftCorner;
      ChangeLeftCorner(launch);
      return;
    }
    // A held press with Ctrl falls through to the zone tests below and so reaches the drag.
    if (!held) return;
  } else if (!inContents && !IsClickHeld()) {
    return;
  }
  const int right = RightZone();
  // Inside the contents no hold is needed, and only right zone 1 still changes the length.
  if (inContents && right != 1) {
    ClickInPlaceHyperView(launch);
    return;
  }
  if (right == 1 || (right == 2 && contents)) {
    ++ToolRequests().length;
    DragLength(launch, 0);
  } else
    RequestDrag(launch, 0);
}

int ClickLaunch(SpecItem* item, int x, int y, DataPtr data) {
  const uint8_t tool = CurrentTool();
  if (tool == kToolMagnifier || tool == kToolCorner) return ClickEmptyArea(item, x, y, nullptr);
  const int32_t folder = WindowFolder();
  const HeldLaunch held = HeldLaunch::Of(folder, host::ToAddr32(data));
  Ptr32 launch = held.Get();
  if (!launch) return 0;
  // Copied now, since the input state can change during the loops below while the tools need the
  // modifiers of the press.
  const uint16_t modifiers = Input().modifiers;
  // Stays true if ClickSelectInWindow returns 0; PointerOnLaunch then makes its own held test.
  bool stillPressed = true;
  if (ClickSelectInWindow(launch, modifiers) != 0) {
    uperiodic();
    // Alt is left out of the mask, so Shift with Alt also starts the rubber band, while Ctrl
    // prevents it.
    if ((modifiers & (kModShift | kModCtrl)) == kModShift) {
      if (IsClickHeld()) {
        ++ToolRequests().rubberBand;
        ArrangeRubberBand(tool);
        return 0;
      }
    }
    if (Input().clickCount == 2) {
      if (Ptr32 l = held.Get())
        SelectRange(folder, kSelectFrom, kSelectTo, LaunchRef(l).Track(), 0, true);
      WaitMouseUpIdle();
    }
    // A short click only selects: still pressed means held past 250 ms.
    stillPressed = ButtonsDown() && IsClickHeld();
  }
  SongPtr song = CurrentSong();
  if (tool == kToolSolo && IsSong(song) && SongHeaderRef(song).Solo() != kClickSoloFixed)
    SelectLaunchesDeep(folder, false);
  launch = held.Get();
  // Glue and eraser act on the selection and are given no Launch, so a click that left this one
  // unselected must stop here.
  if (!launch || !IsCellSelected(launch)) return 0;
  switch (tool) {
    case kToolPointer:
    case kToolPencil:
    case kToolPointerAlt1:
    case kToolPointerAlt2:
      if (stillPressed) PointerOnLaunch(launch, folder, modifiers);
      WaitMouseUpIdle();
      break;
    case kToolScissors:
      if (stillPressed) ScissorsDivide(launch);
      break;
    case kToolGlue:
      MergeObjects();
      break;
    case kToolEraser:
      // The event list's delete of the selected events (their sequences
      // with them), one undoable step.
      SetUndoName("Delete");
      // The undo step must be saved before the delete changes the folder.
      MakeUndo(kUndoFolder, folder, 0);
      ListDeleteCommand(folder, WT_ARRANGE, kListDeleteStepSaved);
      break;
    case kToolText:
      ++ToolRequests().rename;
      RenameLaunchSequence(launch, folder);
      break;
    case kToolSolo:
      if (Input().clickCount == 2) {
        ++ToolRequests().openEditor;
        OpenLaunchEditor(launch);
      } else if (stillPressed)
        SoloHold(launch);
      break;
    case kToolMute:
      ToggleMute(launch, folder, true);
      WaitMouseUpIdle();
      break;
    default:
      break;
  }
  return 0;
}

int ClickEmptyArea(SpecItem*, int, int, DataPtr data) {
  EditorWindowPtr window = CurrentEditorWindow();
  SongPtr song = CurrentSong();
  if (!window || !IsSong(song)) return 0;
  const int32_t folder = EditorWindowRef(window).Sequence();
  const uint8_t tool = CurrentTool();
  SongHeaderRef header(song);
  if (tool == kToolPointer) {
    const int32_t lineX = PositionToX(window, header.Position() - WindowSeqStartOf(window));
    // With the line at x 200, a press from 198 to 202 takes hold of it.
    if (std::abs(Input().mouseX - lineX) <= kLineHitPixels) {
      ++ToolRequests().scrub;
      ScrubTool(header.Playing() != 0 || header.Paused() != 0, 0, false);
      return 0;
    }
  }
  if (tool == kToolCorner) {
    ++ToolRequests().handScroll;
    HandScroll();
    return 0;
  }
  if (tool == kToolPencil) {
    // Without a track entry the press is below the rows, and nothing is inserted.
    if (!data) return 0;
    const int32_t track = GetTrackRowAtMouse();
    if (track <= 0) return 0;
    SetUndoName("Insert");
    MakeUndoWin(kUndoFolder);
    // The inverse of the shown position rule: mouse position 0x9C0000 with origin 0x970000 gives
    // 0x9D0000, which is then snapped.
    const int32_t position =
        SnapPosition(MousePosition(window) + header.StartOffset() - kClickBarOne, folder, kPencilSnap);
    Ptr32 launch = CreateSeqOnTrack(folder, position, -1, track, false);
    if (!launch) return 0;
    const int32_t seq = LaunchRef(launch).Sequence();
    char name[32] = {};
    GetTrackObjectName(track, folder, name);
    if (Ptr32 s = GetSeqPtr(seq)) SequenceRef(s).SetMarkedName(' ', std::string_view(name, strnlen(name, 31)));
    // Looked up by sequence number, which stays valid when the event list moves; the drag below
    // repeats the search after `uperiodic` for the same reason.
    launch = FindLaunchOfSeq(SeqEvents(folder), seq);
    if (launch) ClickSelectInWindow(launch, 0);
    uperiodic();
    if (IsClickHeld()) RequestDrag(FindLaunchOfSeq(SeqEvents(folder), seq), 1);
    return 0;
  }
  const uint16_t modifiers = Input().modifiers;
  // Shift or Alt keeps the selection; Ctrl alone does not.
  if ((modifiers & (kModShift | kModAlt)) == 0) {
    DeselectSeq(folder, true);
    uperiodic();
  }
  if (Input().clickCount == 2) {
    GoToParentFolder(window);
    FlushMouse();
  } else {
    ++ToolRequests().rubberBand;
    ArrangeRubberBand(tool);
  }
  return 0;
}

}  // namespace orvandel
