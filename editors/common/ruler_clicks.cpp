/*
 * Turns a mouse press in the ruler strip into a locate, a scrub, a range edit or a drag of the
 * sequence's start or end. RulerActionAt chooses the action from the mouse place and the
 * modifiers, and RulerClickAt runs it. The band and handle drags poll the mouse in their own loops
 * and act when the snapped position changes. Range edits go through WriteRange, which stores the
 * display copies and then applies them. Handle drags share their offsets with the ruler's drawing
 * through SeqHandleDrag and clear them at the end.
 */
#include "editors/common/ruler_clicks.h"

#include <algorithm>
#include <cstdlib>

#include "editors/common/catch_switch.h"
#include "editors/common/position_line.h"
#include "editors/common/ruler_drawing.h"
#include "editors/common/scrub_tool.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/common/window_sequences.h"
#include "engine/engine_commands.h"
#include "engine/locate.h"
#include "engine/transport_operations.h"
#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/positions.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "host/user/window_calls.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/tick_clock.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/notice_codes.h"
#include "song/open_songs.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {
namespace {

// The engine-side header; Shown below gives the display copies that the band edits write. Both
// look up the current song at each call without testing it, so callers must have passed an IsSong
// test.
SongHeaderRef Engine() { return SongBlockRef(CurrentSong()).Header(); }
SongHeaderRef Shown() { return SongBlockRef(CurrentSong()).Display(); }

// The button stays down longer than `ticks` since the mouse-down; the
// mouse position of the press is kept for the first pass.
bool HeldLongerThan(int32_t ticks) {
  InputState& in = Input();
  const int16_t x = in.mouseX, y = in.mouseY;
  bool held = false;
  while (MouseButtons() != 0) {
    // The time counts from the recorded mouse-down, not from this call, so time already spent is
    // included.
    if (static_cast<int32_t>(TickCount()) - in.mouseDownTick > ticks) {
      held = true;
      break;
    }
  }
  in.mouseX = x;
  in.mouseY = y;
  return held;
}

// The snapped position under the mouse, relative to the window's sequence.
int32_t SnappedMouse(EditorWindowPtr window, int mode) { return SnapPosition(MousePosition(window), mode); }

void RedrawRuler(EditorWindowPtr window, uint16_t parts) {
  const uint16_t saved = RedrawParts();
  RedrawParts() = parts;
  RedrawWindowFrame(window);
  RedrawParts() = saved;
}

void AutoScrollPass() {
  if (NeedAutoScroll(kAutoScrollNoVertical)) AutoScrollStep();
}

std::string PositionText(int32_t position) {
  char buffer[32] = {};
  FormatPosition(buffer, 0, position);
  return buffer;
}

std::string LengthText(int32_t length) {
  char buffer[32] = {};
  // Positions are in 1/256 tick and FormatLength gets whole ticks: 0x300 becomes 3.
  FormatLength(buffer, length >> 8);
  return buffer;
}

void ShowInfo(const std::string& text) {
  BeginInfoLineDrawing();
  ShowInfoText(Text(text.c_str()), 0);
  EndInfoLineDrawing();
}

// The range a band edits: the drop range with both switches on, else the
// locators.
struct Range {
  bool drop = false;
  int32_t start = 0, end = 0;
};
// The choice reads the engine's switches, so a display switch just set must have gone through
// CycleCommand first. With only the drop switch on, the drop band edits the locators, as
// LocatorBandsOf draws it.
Range EditedRange(bool dropBand) {
  SongHeaderRef h = Engine(), s = Shown();
  Range r;
  r.drop = dropBand && h.Cycle() && h.Punch();
  r.start = r.drop ? s.PunchIn() : s.LeftLocator();
  r.end = r.drop ? s.PunchOut() : s.RightLocator();
  return r;
}
void WriteRange(const Range& r) {
  SongHeaderRef s = Shown();
  if (r.drop) {
    s.SetPunchIn(r.start);
    s.SetPunchOut(r.end);
    ApplyLocatorEdit(LocatorField::kPunchIn);
  } else {
    s.SetLeftLocator(r.start);
    s.SetRightLocator(r.end);
    ApplyLocatorEdit(LocatorField::kLeft);
  }
}

void SetBandDisplay(bool dropBand, bool on) {
  SongHeaderRef s = Shown();
  if (dropBand) {
    s.SetPunch(on ? 1 : 0);
  } else {
    s.SetCycle(on ? 1 : 0);
  }
  CycleCommand();
}

// kStart and kEnd name the stored fields, not the left and right edge: in a range whose end lies
// before its start, kStart is the right one.
enum class Grab : uint8_t { kMove, kStart, kEnd };

// A band click: switch on, choose the grab, drag while held.
void BandClick(EditorWindowPtr window, int stripTop, bool dropBand) {
  EditorWindowRef w(window);
  InputState& in = Input();
  const int h = EditorFrameRef(window).HeaderHeight();
  const int f = RulerHitBand(h);
  const int my = in.mouseY - stripTop;
  SongHeaderRef shown = Shown(), engine = Engine();
  // Read before the band is switched on, because it decides later whether a plain click can grab
  // the old range and whether a short click switches the band off.
  const bool wasOn = dropBand ? shown.Punch() != 0 : shown.Cycle() != 0;
  if (!wasOn) SetBandDisplay(dropBand, true);
  const int32_t seqStart = WindowSeqStartOf(window);
  const int32_t click = MousePosition(window) + seqStart;
  Range range = EditedRange(dropBand);
  const int32_t low = std::min(range.start, range.end), high = std::max(range.start, range.end);
  const bool fine = (in.modifiers & kModRightButton) || (in.buttons & kButtonRight);
  Grab grab = Grab::kEnd;
  bool newRange = false;
  if ((in.modifiers & kModShift) || (in.buttons & kButtonRight)) {
    // Finds the edge nearer the click by comparing with the middle; 64 bits keep the doubling from
    // overflowing. For 1000 to 3000 a click at 1500 gives 3000 < 4000, the start. With the range
    // stored as 3000 to 1000 the next line swaps the answer, so the edge at 1000, there the end,
    // is taken.
    grab = int64_t{click} * 2 < int64_t{range.start} + range.end ? Grab::kStart : Grab::kEnd;
    if (range.end < range.start) grab = grab == Grab::kStart ? Grab::kEnd : Grab::kStart;
  } else if (wasOn && click >= low && click <= high) {
    const bool both = engine.Cycle() && engine.Punch();
    // Edges can be grabbed only below this row; above it the click moves the whole range. A strip
    // 31 high has f = 9, which gives 4 for the cycle band and 13 for the drop band when both are
    // on, else 10.
    const int lowerFrom = both ? (dropBand ? f / 2 + f : f / 2) : f + 1;
    const int startX = PositionToX(window, range.start - seqStart);
    const int endX = PositionToX(window, range.end - seqStart);
    grab = Grab::kMove;
    if (my > lowerFrom) {
      if (std::abs(in.mouseX - startX) <= kRulerEdgeGrab) {
        grab = Grab::kStart;
      } else if (std::abs(in.mouseX - endX) <= kRulerEdgeGrab) {
        grab = Grab::kEnd;
      }
    }
  } else {
    // A plain press outside the range, or on a band that was off, starts a new range; grab stays
    // kEnd, so the drag pulls the end away from the press point.
    newRange = true;
  }
  const int edgeMode = (w.ZoomH() < kRulerFineZoomStep || fine) ? kRulerSnapBeat : kRulerSnapBar;
  const int mode = grab == Grab::kMove ? kRulerSnapBar : edgeMode;
  const bool shift = (in.modifiers & kModShift) != 0;
  // Shift skips the hold test and drags at once. Without it, a short press on a band that was off
  // has only switched it on, and the old range stays.
  if (shift || HeldLongerThan(kClickHeldTicks)) {
    const int32_t first = SnapPosition(click - seqStart, mode) + seqStart;
    if (newRange) {
      range.start = range.end = first;
      WriteRange(range);
    }
    const Range start = range;
    SaveCatch(window);
    PrepareInfoLine();
    ShowInfo(LocatorInfoText(range.drop));
    ResetAutoScroll();
    const host::HWND captured = BeginWindowCapture(Port().window);
    int32_t last = first;
    while (MouseButtons() != 0) {
      if (Port().window && !host::IsWindow(Port().window)) break;
      SetCursorShape(grab == Grab::kMove ? kCursorOpenHand : kCursorPointingHand);
      AutoScrollPass();
      const int32_t p = SnappedMouse(window, mode) + seqStart;
      // Comparing with the snapped press keeps a grabbed edge in place until the mouse reaches
      // another snap step; then the edge takes the mouse's position.
      if (p != last) {
        last = p;
        if (grab == Grab::kMove) {
          // The distance counts from the press, and start keeps the range as it was then. For 1000
          // to 5000 a distance of -1500 is held at -1000, giving 0 to 4000; going back to -500
          // gives 500 to 4500, so the length is kept.
          int64_t delta = int64_t{p} - first;
          // Both edges by the same amount, neither below 0.
          delta = std::max<int64_t>(delta, -int64_t{std::min(start.start, start.end)});
          range.start = static_cast<int32_t>(start.start + delta);
          range.end = static_cast<int32_t>(start.end + delta);
        } else if (grab == Grab::kStart) {
          // An edge may pass the other one, which turns the range into a skip range or back.
          range.start = std::max(p, 0);
        } else {
          range.end = std::max(p, 0);
        }
        WriteRange(range);
        ShowInfo(LocatorInfoText(range.drop));
        CatchOff(window);
      }
      uperiodic();
    }
    EndMouseCapture(captured);
    SetCursorShape(kCursorArrow);
    HideInfoLine();
    RestoreCatch(window);
    RedrawRuler(window, kRulerReleaseRedraw);
  } else if (wasOn) {
    // A short click on a band that was on switches it off.
    SetBandDisplay(dropBand, false);
  }
  // Equal locators switch the cycle off again, which also covers a new cycle range that was never
  // dragged open.
  if (shown.LeftLocator() == shown.RightLocator() && shown.Cycle()) SetBandDisplay(false, false);
}

void Locate(EditorWindowPtr window) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  if (Input().clickCount >= 2) {
    TogglePlayStop();
    if (!Engine().Playing()) {
      PostEngineCommand(1);
      MarkSongModified(song);
    }
  }
  SetCursorShape(kCursorCross);
  const int32_t position = MousePosition(window) + WindowSeqStartOf(window);
  // Set only around the locate and the uperiodic call after it; meanwhile ToggleSongPositionLine
  // leaves this window's line alone, except in page view. It must be cleared again, or the line
  // would no longer be toggled.
  WindowBeingPositioned() = window;
  LocateSongPositionAndRemember(position, 0);
  uperiodic();
  WindowBeingPositioned() = 0;
  if (HeldLongerThan(kClickHeldTicks + kRulerLocateHoldExtra)) ScrubSongPosition(window, Engine().Playing() != 0 || Engine().Paused() != 0);
  SetCursorShape(kCursorArrow);
}

}  // namespace

RulerAction RulerActionAt(EditorWindowPtr window, int stripTop, int mx, int my, uint16_t modifiers) {
  EditorFrameRef w(window);
  if (!w.IsRecord() || !IsSong(CurrentSong())) return RulerAction::kNone;
  const int h = w.HeaderHeight();
  const int f = RulerHitBand(h);
  const int dy = my - stripTop;
  if (dy <= 2 * f) {
    if (Ptr32 header = GetSeqPtr(w.Sequence())) {
      // The handles lie outside the sequence: the end handle from endX to endX + 24, the start
      // handle from startX - 24 to startX - 1. Adding the drag offsets makes the test follow the
      // handles as drawn.
      const SeqHandleDragOffsets& o = SeqHandleDrag();
      const int endX = PositionToX(window, kBarOnePosition + SequenceRef(header).Length() + o.end);
      const int startX = PositionToX(window, kBarOnePosition + o.start);
      if (mx >= endX && mx <= endX + kRulerHandleGrab) return RulerAction::kEndHandle;
      if (mx < startX && mx >= startX - kRulerHandleGrab) return RulerAction::kStartHandle;
    }
  }
  if (h <= 15) return RulerAction::kLocate;
  const bool ctrl = (modifiers & kModCtrl) && !(modifiers & kModRightButton);
  // Ctrl picks the drop band at whatever height was clicked, unless the right button's modifier is
  // set. In a strip 31 high f is 9: rows 9 to 19 are the drop band while its switch is on, the
  // rest down to 20 the cycle band, and from 21 a click locates.
  if (ctrl || (Shown().Punch() && dy >= f && dy <= 2 * f + 1)) return RulerAction::kDropBand;
  if (dy <= 2 * f + 2) return RulerAction::kCycleBand;
  return RulerAction::kLocate;
}

void RulerClickAt(EditorWindowPtr window, int stripTop) {
  const InputState& in = Input();
  switch (RulerActionAt(window, stripTop, in.mouseX, in.mouseY, in.modifiers)) {
    case RulerAction::kStartHandle:
      DragSeqHandle(window, false);
      break;
    case RulerAction::kEndHandle:
      DragSeqHandle(window, true);
      break;
    case RulerAction::kCycleBand:
      BandClick(window, stripTop, false);
      break;
    case RulerAction::kDropBand:
      BandClick(window, stripTop, true);
      break;
    case RulerAction::kLocate:
      Locate(window);
      break;
    case RulerAction::kNone:
      break;
  }
}

int RulerClick(SpecItem*, int, int y, DataPtr) {
  EditorWindowPtr window = Walk().currentWindow;
  if (!window) window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return 0;
  RulerClickAt(window, y);
  return 0;
}

void DragSeqHandle(EditorWindowPtr window, bool endHandle) {
  EditorWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !IsSong(song)) return;
  const int32_t seq = w.Sequence();
  if (!GetSeqPtr(seq)) return;
  const int32_t root = Engine().RootFolder();
  const bool isRoot = seq == root;
  const int32_t parent = GetParentSeq(seq);
  if (!isRoot && parent < 0) return;
  const bool score = w.Type() == WT_SCORE;
  if (!endHandle) {
    // The Launch that plays the sequence is the one selected in its parent
    // (a click selection: the parent's other Launches do not move along).
    if (!isRoot) SelectSeqLaunch(seq, 1);
    SelectAllCommand();
  }
  SetUndoName(endHandle ? (isRoot ? "Song End" : "Right Limit") : (isRoot ? "Song Start" : "Left Limit"));
  // The parent folder's step keeps the sequences of its selected Launches:
  // the end handle of a sequence whose Launch is not selected saves the
  // sequence itself, so that the undo brings its length back.
  if (isRoot) {
    MakeUndo(kUndoFolderHeader, root, 0);
  } else if (endHandle) {
    MakeUndo(kUndoSequence, seq, 0);
  } else {
    MakeUndo(kUndoFolder, parent, 0);
  }
  const int32_t length0 = SequenceRef(GetSeqPtr(seq)).Length();
  // The grab offset: where on the handle the mouse took it.
  const int32_t handle = endHandle ? kBarOnePosition + length0 : kBarOnePosition;
  const int32_t grab = MousePosition(window) - handle;
  SeqHandleDragOffsets& offsets = SeqHandleDrag();
  offsets = SeqHandleDragOffsets{};
  PrepareInfoLine();
  ShowSeqRangeInfo(GetSeqPtr(seq));
  ResetAutoScroll();
  const host::HWND captured = BeginWindowCapture(Port().window);
  int32_t last = handle;  // the handle's position in the sequence
  while (MouseButtons() != 0) {
    if (Port().window && !host::IsWindow(Port().window)) break;
    AutoScrollPass();
    // Snapping comes before the limits below, so the least length wins over the grid.
    int32_t p = SnapPosition(MousePosition(window) - grab, kRulerSnapBeat);
    // The end stays at least one tick after the start.
    if (endHandle) {
      p = std::max(p, kBarOnePosition + offsets.start + kLeastHandleLength);
    } else {
      p = std::min(p, kBarOnePosition + length0 - kLeastHandleLength);
    }
    if (p != last) {
      // Moves of events are relative and add up over the passes, so they get the step since the
      // last pass; lengths are set from p itself.
      const int32_t delta = p - last;
      last = p;
      Ptr32 header = GetSeqPtr(seq);
      if (score) {
        if (endHandle) {
          offsets.end = p - kBarOnePosition - length0;
        } else {
          offsets.start = p - kBarOnePosition;
        }
        RedrawRuler(window, kPartTopRuler);
      } else if (endHandle) {
        // offsets.end stays 0 on this path: the header already holds the new length, and the
        // drawing and the info text would add the offset a second time.
        SetSeqLength(header, p - kBarOnePosition);
        const Ptr32 launch = isRoot ? 0 : FindSeqLaunch(seq);
        PostNoticeWithEvent(CN_OBJECT_GEOMETRY, window, seq, launch);
        PostNoticeWithEvent(CN_SEQUENCE_CONTENT, window, seq, launch);
      } else if (!isRoot) {
        ChangeSeqEvents(parent, kValueMoveKeepEvents, delta >> 8);  // in ticks
        const Ptr32 launch = FindSeqLaunch(seq);
        PostNoticeWithEvent(CN_OBJECT_GEOMETRY, window, seq, launch);
        PostNoticeWithEvent(CN_SEQUENCE_CONTENT, window, seq, launch);
        offsets.start = p - kBarOnePosition;
      } else {
        // The song start moves and the song end by the opposite amount.
        // Launch positions count from the song start, so the root's events
        // move with the start: they keep their song time and stay where the
        // window shows them.
        SongHeaderRef h = Engine();
        const int32_t endBefore = h.End();
        const int32_t startBefore = h.StartOffset();
        h.SetStartOffset(startBefore + delta);
        Shown().SetStartOffset(h.StartOffset());
        SetSongEnd(endBefore - delta);
        // Measured from the header after SetSongEnd instead of taken from delta, so the events
        // move by what was really stored. A start 0x3C00 later gives 0x3C00 >> 8 = 60 ticks.
        const int32_t startChange = h.StartOffset() - startBefore;
        if (startChange != 0) ChangeSeqEvents(root, kValuePosition, startChange >> 8);  // in ticks
        CompileArrangement();
        PostSongNoticeValue(InterimForm(CN_OBJECT_GEOMETRY), root);
        offsets.start = p - kBarOnePosition;
      }
      ShowSeqRangeInfo(GetSeqPtr(seq));
    }
    uperiodic();
  }
  EndMouseCapture(captured);
  HideInfoLine();
  if (score && (offsets.start != 0 || offsets.end != 0)) {
    // Applied at the release.
    if (offsets.end != 0) SetSeqLength(GetSeqPtr(seq), length0 + offsets.end);
    if (offsets.start != 0 && !isRoot) ChangeSeqEvents(parent, kValueMoveKeepEvents, offsets.start >> 8);
  }
  // last counts from the folder's start, so that start is added to get the song's end.
  if (endHandle && isRoot) SetSongEnd(last + RootFolderStart());
  // Cleared before the redraw below, which would otherwise add the offsets to a length already
  // applied.
  offsets = SeqHandleDragOffsets{};
  PostSongNoticeValue(FinalForm(CN_OBJECT_GEOMETRY), isRoot ? root : parent);
  RedrawRuler(window, kRulerReleaseRedraw);
}

std::string SeqRangeInfoText(Ptr32 header) {
  if (!header) return {};
  const SeqHandleDragOffsets& o = SeqHandleDrag();
  const int32_t length = SequenceRef(header).Length() + o.end - o.start;
  return "Start " + PositionText(kBarOnePosition + o.start) + "  Length " + LengthText(length);
}

std::string LocatorInfoText(bool drop) {
  if (!IsSong(CurrentSong())) return {};
  SongHeaderRef s = Shown();
  const int32_t start = drop ? s.PunchIn() : s.LeftLocator();
  const int32_t end = drop ? s.PunchOut() : s.RightLocator();
  const std::string name = drop ? "Drop" : "Cycle";
  // A skip range shows its lower position first: start 0x9000 and end 0x5000 give the position of
  // 0x5000 and a skip of 0x4000, which is 64 ticks.
  if (end < start) return name + "  at " + PositionText(end) + " Skip " + LengthText(start - end);
  return name + " " + PositionText(start) + "  Length " + LengthText(end - start);
}

void ShowSeqRangeInfo(Ptr32 header) { ShowInfo(SeqRangeInfoText(header)); }
void ShowLocatorInfo(Ptr32, bool drop) { ShowInfo(LocatorInfoText(drop)); }

void ScrubSongPosition(EditorWindowPtr window, bool playing) {
  // ScrubTool takes no window, so this one is made current for the call and the former one is put
  // back.
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  ScrubTool(playing, 0, false);
  SetCurrentEditorWindow(current);
}

}  // namespace orvandel
