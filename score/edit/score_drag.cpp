/*
 * Runs a mouse drag as a polling loop: each pass turns the mouse place into deltas against the
 * start point, shows them as an outline and in the info line, and leaves the song's events alone
 * until the button is released. Then the deltas of the last pass become one undo step followed by
 * one change code per direction, applied to the whole selection. Handle and hit drags set module
 * state (drag flags, pinned position, hit flag), run the common drag and take that state back
 * afterwards. The global texts have a shorter loop of their own that measures plain pixel
 * distances.
 */
#include "score/edit/score_drag.h"

#include <algorithm>
#include <cstdlib>

#include "editors/common/catch_switch.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "forms/auto_scroll.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/preferences.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/two_point_handles.h"
#include "score/edit/drag_info.h"
#include "score/edit/dragged_notes.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/score_changes.h"
#include "score/layout/current_staff.h"
#include "score/layout/display_object.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_layout.h"
#include "song/value_change_services.h"

namespace orvandel {

namespace {

// Positions count 256 parts to a tick, so this is 240 ticks; the drop divides by 256 before it
// hands a time to the value changes.
constexpr int32_t kSixteenth = 61440;        // positions
constexpr int kHalfSpace = 8;                // sixteenths of a staff space
constexpr int32_t kSignatureGrid = 0x780000;  // eight 4/4 bars: bar starts
constexpr uint32_t kConstraintEdge = 0x100;
constexpr uint32_t kConstraintBottom = 0x80;
constexpr uint8_t kMidiThruSelected = 0x10;  // view byte 4
// MakeHandleVector shrinks the vector when some of these bits are set, but not when all three are
// or none is.
constexpr int kHandleScaleFlags = 0x800 | 0x1000 | 0x10000;

uint32_t g_constraints = 0;
bool g_dragging = false;
bool g_hitDrag = false;
// The position given to SetFixedPosition while a handle drag keeps the time fixed;
// DragObjectHandle sets it before the drag and puts it back to 0 after.
int32_t g_pinned = 0;
HandleVector g_handle;
ScoreDragRecord g_record;
host::Addr32 g_infoCopy = 0;  // three cells: the dragged event for the info line

// Where the dragged event lives: an offset into the staff's sequence or
// into the signature sequence, found again after every step.
struct DraggedEvent {
  bool signature = false;
  uint32_t offset = 0;
  int32_t sequence = -1;
};

// The list start is read afresh on every call, so the offset stays good when the list has moved in
// memory; an offset now outside the list gives 0. For a signature event the start comes from the
// current staff, so the staff must be selected before the call.
Ptr32 ResolveEvent(const DraggedEvent& e) {
  const Ptr32 first = e.signature ? CurrentStaff().signatureFirst : SeqEvents(e.sequence);
  if (!first) return 0;
  const Ptr32 at = first + e.offset;
  return ListSpan(first).Holds(at) ? at : 0;
}

// The display object of the current staff that shows the event, or none.
DisplayObjectRef FindObjectOf(Ptr32 event) {
  const CurrentStaffState& st = CurrentStaff();
  if (!st.listBegin || !st.listWrite || !event) return DisplayObjectRef(0);
  // Offsets of no list are never matched (objects keep -1 for none).
  const int64_t own = st.firstEvent && event >= st.firstEvent ? int64_t{event} - st.firstEvent : -2;
  const int64_t signature = st.signatureFirst && event >= st.signatureFirst ? int64_t{event} - st.signatureFirst : -2;
  // A size below 8 ends the walk, since an object of size 0 would never advance it, and so does an
  // object that reaches past the written part of the list.
  for (DisplayObjectRef o(st.listBegin); o.Address() < st.listWrite && o.Size() >= 8 && o.Address() + o.Size() <= st.listWrite;
       o = o.Next()) {
    switch (o.Kind()) {
      case kObjectChord:
        for (int i = 0; i < o.NoteCount(); ++i) {
          // The note count is not relied on alone: a note record that would end beyond the
          // object's own size stops the scan.
          if (o.Address() + kChordObjectSize + kChordNoteSize * (i + 1u) > o.Address() + o.Size()) break;
          if (o.Note(i).EventOffset() == own) return o;
        }
        break;
      case kObjectSymbol:
      case kObjectText:
        if (o.EventOffset() == own) return o;
        break;
      case kObjectTwoPoint:
        if (o.TwoPointEvent() == own) return o;
        break;
      case kObjectRepeatEnding:
        // Repeat endings, keys, time signatures and bar lines keep offsets into the signature
        // sequence, the other kinds offsets into the staff's own events. The two ranges overlap,
        // so comparing with the wrong one could match an unrelated event.
        if (o.RepeatEndingEvent() == signature) return o;
        break;
      case kObjectClef:
        if (o.ClefEvent() == own) return o;
        break;
      case kObjectKey:
        if (o.KeyEvent() == signature) return o;
        break;
      case kObjectTime:
        if (o.TimeEvent() == signature) return o;
        break;
      case kObjectBarLine:
        if (o.BarLineEvent() == signature) return o;
        break;
      default: break;
    }
  }
  return DisplayObjectRef(0);
}

// The status test accepts any channel; continuation cells are excluded because their word holds a
// length and not a position.
bool IsNote(Ptr32 c) { return (CellStatus(c) & 0xF0) == 0x90 && !IsContinuationWord(CellWord(c)); }

// The chord's selected notes, then its others, into the note list.
void CollectChordNotes(DisplayObjectRef chord) {
  ClearDraggedNoteList();
  const CurrentStaffState& st = CurrentStaff();
  // Pass 0 appends the notes whose selected state is true, pass 1 those where it is false, so the
  // selected notes come first in the list.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < chord.NoteCount(); ++i) {
      if (chord.Address() + kChordObjectSize + kChordNoteSize * (i + 1u) > chord.Address() + chord.Size()) break;
      const int32_t offset = chord.Note(i).EventOffset();
      if (offset < 0) continue;
      const Ptr32 note = st.firstEvent + static_cast<uint32_t>(offset);
      if (!st.span.Holds(note) || !IsNote(note)) continue;
      const bool selected = IsCellSelected(note);
      if (selected == (pass == 0)) AppendDraggedNote(note, selected);
    }
  }
}

bool PageView(EditorWindowPtr window) {
  return (EditorWindowRef(window).ViewFlags() & kScoreViewPageView) != 0;
}

// The window x of a window position (in page view on the line holding it).
int32_t PositionX(EditorWindowPtr window, int32_t position, bool handle) {
  // Outside page view the clock mapping is used directly; in page view the x is taken on the line
  // that holds the position, with the clock mapping as the fallback when there is no layout or no
  // such line.
  if (!PageView(window)) {
    // The pixel whose position is not before the object's: a staff's first
    // object would otherwise map to just before the staff's start.
    const int32_t x = ClockToX(window, position);
    return XToClock(window, x) < position ? x + 1 : x;
  }
  const Handle layout = ScoreWindowRef(window).LayoutBlock();
  if (!IsValidHandle(layout)) return ClockToX(window, position);
  const LineRecordRef line = FindLineAtPosition(layout, position);
  if (!line.Valid()) return ClockToX(window, position);
  // A handle at a line start belongs to that line.
  if (handle && position == line.Start()) position += kSixteenth;
  return PageLinePositionToX(window, line.Address(), position);
}

// Turns a window y into a document y. With y 200, scroll 500, toolbar height 24 and box y 10 the
// answer is 666.
int32_t DocumentY(EditorWindowPtr window, int y) {
  EditorWindowRef w(window);
  return y + w.ScrollY() - w.ToolbarHeight() - w.BoxY();
}

// Allocated on first use and then kept for later drags; it stays 0 if the allocation fails, and
// DroppedCopy then answers 0.
host::Addr32 InfoCopy() {
  if (!g_infoCopy) g_infoCopy = host::SpaceAlloc(3 * kEventCellSize, true);
  return g_infoCopy;
}

// The event as the drop would leave it, for the info line.
host::Addr32 DroppedCopy(Ptr32 event, const DragDeltas& d, int flags, int32_t toShown) {
  // Builds the result in the scratch cells, so the song's event is not touched while the mouse
  // moves: first the event cell, then a length cell, then an end marker that closes the little
  // list.
  const host::Addr32 copy = InfoCopy();
  if (!copy || !event) return 0;
  const CellSpan span = ListSpan(event);
  SetCellWord(copy, CellWord(event));
  SetCellData(copy, CellData(event));
  const Ptr32 second = event + kEventCellSize;
  const bool hasSecond = span.Holds(second) && IsContinuationWord(CellWord(second));
  // An event without a length cell gets a bare continuation word here, so the copy has the same
  // three-cell shape in both cases.
  SetCellWord(copy + kEventCellSize, hasSecond ? CellWord(second) : kContinuationBit);
  SetCellData(copy + kEventCellSize, hasSecond ? CellData(second) : 0);
  SetCellWord(copy + 2 * kEventCellSize, kEndMarker);
  SetCellData(copy + 2 * kEventCellSize, 0);
  const uint32_t word = CellWord(copy);
  int64_t position = PositionOfWord(word);
  const uint32_t lengthWord = CellWord(copy + kEventCellSize);
  int64_t length = NoteLengthOfCell(lengthWord);
  if (!(flags & kDragTimeFixed)) {
    // Moving the start point keeps the end in place. Position 61440 with length 245760 and a shift
    // of 61440 becomes position 122880 with length 184320; the end is 307200 both times.
    if (flags & kDragStartPoint) {
      length -= d.time;
      position += d.time;
    } else if (flags & kDragEndPoint) {
      length += d.time;
    } else {
      position += d.time;
    }
  }
  // The sums are 64-bit and clamped before they go back into a cell. The mask then drops the part
  // below a whole tick, because the low byte of the word belongs to the event and is kept.
  position = std::clamp<int64_t>(position + toShown, 0, kMaxEventPosition);
  SetCellWord(copy, (static_cast<uint32_t>(position) & 0x7FFFFF00u) | (word & 0xFF));
  if (hasSecond && (flags & (kDragStartPoint | kDragEndPoint)) && !(flags & kDragTimeFixed))
    SetCellWord(copy + kEventCellSize, MakeNoteLengthCell(static_cast<int32_t>(std::clamp<int64_t>(length, 0, kMaxEventPosition)),
                                                          static_cast<uint8_t>(lengthWord)));
  const uint16_t data = CellData(copy);
  // The key sits in bits 8 to 14 of the data and stops at the ends of the range: key 120 moved up
  // by 12 shows as 127.
  const int key = std::clamp(Data1OfWord(data) + d.transpose, 0, 127);
  SetCellData(copy, static_cast<uint16_t>((data & 0x80FF) | (key << 8)));
  return copy;
}

// The answers the value changes read while the drag's changes run.
void SetDragAnswers(int flags) {
  ScoreDragAnswers a;
  a.attributeMode = g_hitDrag;
  // A top edge drag (0x150) has bit 0x100 but not 0x80, which gives directionExcludes false and
  // sign 1; a bottom edge drag (0x180) has both, which gives false and sign -1. With no
  // constraints set the answers are true and 1.
  a.directionExcludes = (g_constraints & kConstraintEdge) == 0;
  a.directionSign = (g_constraints & kConstraintBottom) ? -1 : 1;
  // The points of a slur or hairpin that move: bit 2 the start point, bit
  // 3 the end point; a handle drag moves its end alone, any other drag
  // both.  The other point stays (factor 0).  A slur's control points are
  // kept as places along the line between its points and heights off it,
  // so they follow the points by themselves; the length cell and a
  // hairpin's opening never change.
  constexpr uint32_t kStartPoint = 1u << 2, kEndPoint = 1u << 3;
  if (flags & (kDragStartPoint | kDragEndPoint))
    a.dragMask = ((flags & kDragStartPoint) ? kStartPoint : 0u) | ((flags & kDragEndPoint) ? kEndPoint : 0u);
  else
    a.dragMask = kStartPoint | kEndPoint;
  a.scaleX = a.scaleY = 0;
  SetScoreChangeAnswers(a);
}

// Staff space units are scaled by ppi / 1024: 64 units at 96 ppi give 6 pixels. The result is at
// least 1 because MakeHandleVector divides by it.
int StaffSpacePixels() {
  const int units = std::max(1, CurrentStaff().staffSpace);
  return std::max(1, static_cast<int>(int64_t{units} * ScoreScale().ppi / 1024));
}

// Holds the mouse capture and makes the window the walk's current one for as long as the loop's
// block lasts. Both are put back when the block ends, which is before the undo step and the
// changes run. Copying is ruled out because a second destructor would end the capture twice.
struct Capture {
  host::HWND previous = 0;
  EditorWindowPtr walkWindow = 0;
  explicit Capture(EditorWindowPtr window) {
    previous = BeginWindowCapture(Port().window);
    walkWindow = Walk().currentWindow;
    Walk().currentWindow = window;
    ResetAutoScroll();
  }
  ~Capture() {
    Walk().currentWindow = walkWindow;
    EndMouseCapture(previous);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
};

DragOffsets OffsetsOf(const DragDeltas& d) {
  DragOffsets o;
  o.x = d.horizontal;
  o.y = d.vertical;
  o.time = d.time;
  o.pitch = d.transpose;
  return o;
}

bool Held(uint16_t modifier) { return (Input().modifiers & modifier) != 0; }

}  // namespace

// An invalid location gives all zeros, so releasing the mouse there drops nothing. The halving
// rounds towards zero: 5 becomes 2 and -5 becomes -2.
DragDeltas DragDeltasBetween(const ScorePoint& start, const ScorePoint& now, bool valid, bool chord, int dragFlags) {
  DragDeltas d;
  if (!valid) return d;
  d.transpose = std::clamp(now.pitch - start.pitch, -127, 127);
  d.time = static_cast<int32_t>(std::clamp<int64_t>(int64_t{now.snapped} - start.snapped, INT32_MIN, INT32_MAX));
  d.horizontal = chord ? 0 : now.xOffset - start.xOffset;
  d.vertical = now.yOffset - start.yOffset;
  if (dragFlags & kDragHalfVertical) d.vertical /= 2;
  return d;
}

DragDeltas LimitToOneDirection(const DragDeltas& d) {
  DragDeltas out;
  // Both sides are whole steps. A vertical shift of 20 is 2 half spaces and a time shift of 184320
  // is 3 sixteenths, so the drag goes horizontal. A tie goes vertical, so a time shift below one
  // sixteenth is dropped even when the vertical shift is 0.
  if (std::abs(d.vertical) / kHalfSpace < std::abs(int64_t{d.time}) / kSixteenth) {
    out.time = d.time;
    out.horizontal = d.horizontal;
  } else {
    out.transpose = d.transpose;
    out.vertical = d.vertical;
  }
  return out;
}

uint32_t ScoreDragConstraints() { return g_constraints; }
void SetScoreDragConstraints(uint32_t flags) { g_constraints = flags; }
bool ScoreDragging() { return g_dragging; }
const HandleVector& LastHandleVector() { return g_handle; }
const ScoreDragRecord& LastScoreDrag() { return g_record; }

int DragScoreObject(host::Addr32 event) {
  const CurrentStaffState& st = CurrentStaff();
  // The coarse grid applies when the event lies in the signature list and not in the staff's own
  // events; with grid 0 the display quantization is used.
  const bool signature = st.signatureFirst && event && ListSpan(st.signatureFirst).Holds(event) && !st.span.Holds(event);
  return DragScoreObjects(event, signature ? kSignatureGrid : 0, 0);
}

int DragHitObject(host::Addr32 event) {
  // Read by SetDragAnswers on the drop, so it must stay set for the whole drag and be cleared
  // afterwards, or the next ordinary drag would run in attribute mode.
  g_hitDrag = true;
  const int changed = DragScoreObject(event);
  g_hitDrag = false;
  return changed;
}

// Answers 1 when the last pass held a non-zero delta and the changes were run, 0 when the drag
// could not start or ended where it began.
int DragScoreObjects(host::Addr32 event, int32_t grid, int pitchMode) {
  g_record = ScoreDragRecord{};
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!IsEditorWindow(window) || !event) return 0;
  const int flags = ScoreDragFlags();
  // 1.-2.
  bool limit = flags == 0 && Preferences().LimitDragOneDirection();
  if (CurrentStaff().index == kSelectGlobalTexts) return DragGlobalTexts(event);
  const int staff = CurrentStaff().index;
  const int32_t sequence = CurrentStaff().sequence;
  if (staff < 0 || sequence < 0) return 0;
  const CurrentStaffState& st = CurrentStaff();
  DraggedEvent dragged;
  dragged.sequence = sequence;
  if (st.span.Holds(event)) {
    dragged.offset = event - st.firstEvent;
  } else if (st.signatureFirst && ListSpan(st.signatureFirst).Holds(event)) {
    dragged.signature = true;
    dragged.offset = event - st.signatureFirst;
  } else {
    return 0;  // an event of no list this staff shows
  }
  // 4.-5. The object, the chord's notes and the start position.
  const DisplayObjectRef object = FindObjectOf(event);
  const int kind = object.Address() ? object.Kind() : static_cast<uint8_t>(IsNote(event) ? kObjectChord : kObjectSymbol);
  const bool chord = kind == kObjectChord;
  if (chord && object.Address()) CollectChordNotes(object);
  else ClearDraggedNoteList();
  // The two offsets have opposite signs: the staff's is added to reach a window position, the
  // signature's is subtracted.
  int32_t startPosition = PositionOfWord(CellWord(event)) + (dragged.signature ? -st.signatureToWindow : st.eventToWindow);
  if (object.Address() && kind != kObjectText) {
    const bool byEnd = (flags & kDragEndPoint) && (kind == kObjectTwoPoint || kind == kObjectRepeatEnding);
    startPosition = byEnd ? object.EndPosition() : object.Position();
  }
  const int objectX = PositionX(window, startPosition, flags != 0);
  // Keeps the grip: with the object at x 300 and the mouse at 304 the distance is -4, so a mouse
  // at 350 means the object at 346. Without it the object would jump to the mouse on the first
  // pass.
  const int distance = objectX - Input().mouseX;
  CachePointStaff(staff, startPosition, DocumentY(window, Input().mouseY));
  if (flags & kDragTimeFixed) SetFixedPosition(g_pinned);
  // 6.
  ScorePoint start;
  if (ScorePointFromWindow(window, objectX, Input().mouseY, &start, staff, grid, pitchMode) != 1) {
    ClearPointCache();
    SelectStaff(staff);
    return 0;
  }
  // 7. A handle drag shows the handle outline (XOR), taken off at the
  // release so that a drag that changes nothing leaves no trace.
  const bool outline = flags != 0;
  // The outline is XORed, so it has to be drawn a second time over the same clip to vanish; the
  // clip is kept here for that.
  const int32_t outlineClip[4] = {Walk().clipLeft, Walk().clipTop, Walk().clipRight, Walk().clipBottom};
  if (outline) {
    SetTwoPointHandleOutline(event, flags);
    ScoreDrawPassIn(window, kPassDragRegion);
    SelectStaff(staff);
  }
  // 8.
  g_record.started = true;
  g_dragging = true;
  PrepareInfoLine();
  SetScoreSelectionFeedbackMode(window, 2);
  const bool thru = (EditorWindowRef(window).ViewByte(4) & kMidiThruSelected) != 0;
  // The info line counts from the start of the shown sequence. An event in a sequence that starts
  // 983040 later than the shown one has that much added to its position; signature events get no
  // shift.
  const int32_t toShown = [&] {
    const Ptr32 own = GetSeqPtr(sequence), shown = GetSeqPtr(EditorWindowRef(window).Sequence());
    return own && shown && !dragged.signature ? SequenceRef(own).AbsoluteStart() - SequenceRef(shown).AbsoluteStart() : 0;
  }();
  DragDeltas last;
  bool lastCtrl = false;
  DragDeltas played;
  // No masked modifier value equals 0xFFFF, so the first valid pass of a chord drag counts as a
  // change even before the mouse has moved.
  uint16_t playedModifiers = 0xFFFF;
  {
    Capture capture(window);
    Input().shiftAloneCount = 0;
    uint8_t shiftPresses = 0;
    // 9.
    while (MouseButtons() != 0) {
      ++g_record.passes;
      bool scrolled = false;
      if (NeedAutoScroll(0) != 0) {
        // The outline goes back to zero offset before the content scrolls, and this pass does not
        // draw it again; the next pass without a scroll does.
        SetScoreSelectionFeedback(window, 3, DragOffsets{});
        AutoScrollStep();
        scrolled = true;
      }
      ScorePoint now;
      // A point that resolves to another sequence counts as invalid too: the deltas become 0 and
      // the outline returns to the original place.
      const bool valid = ScorePointFromWindow(window, Input().mouseX + distance, Input().mouseY, &now, staff, grid, pitchMode) == 1 &&
                         CurrentStaff().sequence == sequence;
      DragDeltas d = DragDeltasBetween(start, now, valid, chord, flags);
      // Each lone press of Shift since the last pass flips the limit once, so two presses between
      // passes cancel out. In a handle drag the presses are counted but change nothing.
      for (; shiftPresses != Input().shiftAloneCount; ++shiftPresses)
        if (flags == 0) limit = !limit;
      if (limit) d = LimitToOneDirection(d);
      if (!scrolled) SetScoreSelectionFeedback(window, 3, OffsetsOf(d));
      if (valid) {
        ++g_record.validPasses;
        SelectStaff(staff);
        const Ptr32 at = ResolveEvent(dragged);
        const uint16_t modifiers = Input().modifiers & (kModShift | kModCtrl | kModAlt);
        // The chord is played again when the pitch, the time or the modifiers differ from what was
        // last played; without this test it would sound anew on every poll.
        if (chord && DraggedNotes().count > 0 &&
            (d.transpose != played.transpose || d.time != played.time || modifiers != playedModifiers)) {
          SetOtherNotesPlay(d.time == 0 && !(modifiers & kModShift));
          if (thru) PlayDraggedNotes(1, DraggedNotes(), sequence, d.transpose, kScoreChangeTranspose);
          played = d;
          playedModifiers = modifiers;
        }
        BeginInfoLineDrawing();
        DrawDragInfo(at ? DroppedCopy(at, d, flags, toShown) : 0, d.transpose, d.time, Held(kModCtrl) ? "Copy" : "Drag",
                     kInfoTranspose, kInfoTimeShift);
        EndInfoLineDrawing();
      }
      last = d;
      // The state of Ctrl in the last pass decides between moving and copying, so it may be
      // pressed or let go at any time during the drag.
      lastCtrl = Held(kModCtrl);
      uperiodic();
    }
  }
  // 10.
  if (chord && thru) PlayDraggedNotes(-1, DraggedNotes(), sequence, 0, kScoreChangeTranspose);
  HideInfoLine();
  ClearPointCache();
  g_dragging = false;
  if (outline) {
    // Over the same clip as at the start (the info line and the feedback
    // leave the walk's clip elsewhere); a scroll moved the outline's pixels
    // with the content, so the object's place now is where they are.
    WalkContext& walk = Walk();
    const int32_t saved[4] = {walk.clipLeft, walk.clipTop, walk.clipRight, walk.clipBottom};
    walk.clipLeft = outlineClip[0];
    walk.clipTop = outlineClip[1];
    walk.clipRight = outlineClip[2];
    walk.clipBottom = outlineClip[3];
    ScoreDrawPassIn(window, kPassDragRegion);
    walk.clipLeft = saved[0];
    walk.clipTop = saved[1];
    walk.clipRight = saved[2];
    walk.clipBottom = saved[3];
    SetTwoPointHandleOutline(0, 0);
  }
  SelectStaff(staff);
  g_record.last = last;
  g_record.copy = lastCtrl;
  // The image back in place; the changes redraw the window.
  SetScoreSelectionFeedback(window, 3, DragOffsets{});
  if (!last.Any()) return 0;
  // 11.
  CatchOffIfRunning(window);
  // The undo step comes before the duplication, so that one undo takes the copies away as well.
  // Duplicating leaves the copies selected and the originals not, which is why the changes below
  // move the copies.
  if (lastCtrl) {
    PrepareScoreUndo("Copy and Drag");
    DuplicateShownSelections();
  } else {
    PrepareScoreUndo("Drag");
  }
  SetDragAnswers(flags);
  NoticeCode signatureNotice = CN_SEQUENCE_CONTENT;
  // Once a code has changed a staff sequence, the later codes pass 0 and post no further signature
  // notice. Zero deltas are skipped altogether.
  auto apply = [&](int32_t value, int code) {
    if (value == 0) return;
    if (ApplyScoreChange(value, code, signatureNotice) > 0) signatureNotice = 0;
  };
  if (!chord) apply(last.horizontal, kScoreChangeHorizontal);
  apply(last.vertical, kScoreChangeVertical);
  // Code 1 takes ticks: a shift of one sixteenth, 61440, is passed as 240.
  apply(last.time / 256, kScoreChangeTime);
  apply(last.transpose, kScoreChangeTranspose);
  ClearScoreChangeAnswers();
  return 1;
}

HandleVector MakeHandleVector(int pixelsX, int pixelsY, int spacePixels, int flags) {
  const int s = std::max(1, spacePixels);
  auto sixteenths = [&](int p) {
    // Rounds to the nearest sixteenth, with a floor division for negative values. With 10 pixels
    // to a space, 1 pixel gives 21 / 10 = 2, and -1 pixel gives -11 / 10 floored, which is -2.
    const int64_t v = int64_t{p} * 16 + s / 2;
    return static_cast<int>(std::clamp<int64_t>(v >= 0 ? v / s : -((-v + s - 1) / s), -32768, 32767));
  };
  HandleVector h;
  h.x = sixteenths(pixelsX);
  h.y = sixteenths(pixelsY);
  const int scaling = flags & kHandleScaleFlags;
  if (scaling != 0 && scaling != kHandleScaleFlags) {
    h.x = h.x * 8 / 10;
    h.y = h.y * 8 / 10;
  }
  h.squared = int64_t{h.x} * h.x + int64_t{h.y} * h.y;
  // The approximate length: the larger component plus half the smaller.
  const int ax = std::abs(h.x), ay = std::abs(h.y);
  // For components 30 and 40 this gives 40 + 15 = 55 where the exact length is 50; a zero vector
  // gives 1.
  h.length = std::max(1, std::max(ax, ay) + std::min(ax, ay) / 2);
  return h;
}

int DragObjectHandle(host::Addr32 event, int flags, int vectorX, int vectorY) {
  g_handle = MakeHandleVector(vectorX, vectorY, StaffSpacePixels(), flags);
  // The scaling bits are for the vector alone and are masked off before the flags become module
  // state.
  const int dragFlags = flags & (kDragStartPoint | kDragEndPoint | kDragTimeFixed | kDragHalfVertical);
  SetScoreDragFlags(dragFlags);
  g_pinned = 0;
  if (dragFlags & kDragTimeFixed) {
    const DisplayObjectRef object = FindObjectOf(event);
    if (object.Address()) {
      const bool end = (dragFlags & kDragEndPoint) &&
                       (object.Kind() == kObjectTwoPoint || object.Kind() == kObjectRepeatEnding);
      g_pinned = end ? object.EndPosition() : object.Position();
    } else if (event) {
      // With no display object for the event, the pinned place is the event's own position moved
      // into window positions.
      g_pinned = PositionOfWord(CellWord(event)) + CurrentStaff().eventToWindow;
    }
  }
  const int changed = DragScoreObject(event);
  g_pinned = 0;
  SetFixedPosition(0);
  // The change of code 1 reads these flags, so they must last through the drop and be gone before
  // any other value edit.
  SetScoreDragFlags(0);
  return changed;
}

int DragGlobalTexts(host::Addr32) {
  g_record = ScoreDragRecord{};
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!IsEditorWindow(window)) return 0;
  // Decided once at the start: pressing or releasing Alt later in the drag does not change the
  // directions.
  const bool horizontal = Held(kModAlt) || CurrentTool() == kToolScorePalette;
  if (SelectStaff(kSelectGlobalTexts) != 1) return 0;
  g_record.started = true;
  g_dragging = true;
  const int startX = Input().mouseX, startY = Input().mouseY;
  PrepareInfoLine();
  SetScoreSelectionFeedbackMode(window, 2);
  DragDeltas last;
  {
    Capture capture(window);
    while (MouseButtons() != 0) {
      ++g_record.passes;
      SelectStaff(kSelectGlobalTexts);
      const int space = std::max(1, CurrentStaff().staffSpace);
      const int ppi = std::max(1, ScoreScale().ppi);
      // Pixels become staff units and then sixteenths of a space: at 96 ppi and 64 units to a
      // space, 12 pixels are 128 units, which is 32 sixteenths.
      auto sixteenths = [&](int pixels) {
        const int64_t units = int64_t{pixels} * 1024 / ppi;
        return static_cast<int>(std::clamp<int64_t>(units * 16 / space, -9999, 9999));
      };
      DragDeltas d;
      if (horizontal) d.horizontal = sixteenths(Input().mouseX - startX);
      // The window's y grows downwards, so the sign is turned to make an upward drag positive.
      d.vertical = -sixteenths(Input().mouseY - startY);
      SetScoreSelectionFeedback(window, 3, OffsetsOf(d));
      BeginInfoLineDrawing();
      DrawDragInfo(0, d.horizontal, d.vertical, "Drag", horizontal ? kInfoHorizontal : kInfoNoRow, kInfoVertical);
      EndInfoLineDrawing();
      last = d;
      uperiodic();
    }
  }
  HideInfoLine();
  g_dragging = false;
  g_record.last = last;
  SetScoreSelectionFeedback(window, 3, DragOffsets{});
  if (!last.Any()) return 0;
  CatchOffIfRunning(window);
  PrepareScoreUndo("Drag");
  SetDragAnswers(0);
  int changed = 0;
  if (last.horizontal) changed = ApplyScoreChange(last.horizontal, kScoreChangeHorizontal, 0);
  // The vertical change passes a notice code only if the horizontal one did not run or changed no
  // staff sequence.
  if (last.vertical) ApplyScoreChange(last.vertical, kScoreChangeVertical, changed > 0 ? 0 : CN_SEQUENCE_CONTENT);
  ClearScoreChangeAnswers();
  return 1;
}

// The scratch cells of the info line are not released here; a later drag uses them again.
void ResetScoreDragForTesting() {
  g_constraints = 0;
  g_dragging = false;
  g_hitDrag = false;
  g_pinned = 0;
  g_handle = HandleVector{};
  g_record = ScoreDragRecord{};
  SetScoreDragFlags(0);
  ClearScoreChangeAnswers();
}

}  // namespace orvandel
