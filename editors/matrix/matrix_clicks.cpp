/*
 * Turns mouse presses in the matrix window into selection changes, note edits and sounding
 * previews. MatrixNoteClick and MatrixEmptyClick read the current tool and the modifiers and pass
 * on to the matching edit or tracking loop; KeyboardDrag does the like for the key column. The
 * drags run uperiodic between their steps, so they keep a note as an offset and look it up again
 * through NoteAt. The undo image has to be saved before an edit touches the list. MatrixBand()
 * carries the rubber band's state from pass to pass, and PreviewWindow() remembers whose press is
 * sounding.
 */
#include "editors/matrix/matrix_clicks.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "editors/arrange/arrange_rubber_band.h"
#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/launch_clicks.h"
#include "editors/common/catch_switch.h"
#include "editors/common/scrub_tool.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/common/window_sequences.h"
#include "editors/common/zoom.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/matrix/matrix_key_axis.h"
#include "editors/matrix/matrix_note_drag.h"
#include "editors/matrix/matrix_notes.h"
#include "editors/matrix/matrix_updates.h"
#include "editors/matrix/matrix_window.h"
#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/positions.h"
#include "forms/rubber_band.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "host/user/activation.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kUndoSequence = 4;
constexpr uint16_t kEventListType = 8321;
constexpr uint32_t kNoteOnWord = 0x00960090u;
constexpr uint16_t kPitchVelocity = 80;
constexpr int32_t kPositionUnit = 256;  // positions are ticks << 8

uint8_t Nibble(Ptr32 c) { return static_cast<uint8_t>(CellStatus(c) & 0xF0); }
// A note-on of velocity 0 is a note-off by MIDI convention and is passed over. NoteAt tests the
// status alone, so it accepts such a cell.
bool IsNoteOn(Ptr32 c) { return Nibble(c) == 0x90 && Data2OfWord(CellData(c)) > 0; }

int32_t WindowSequence() {
  EditorWindowPtr window = CurrentEditorWindow();
  return window ? EditorWindowRef(window).Sequence() : -1;
}

// A note of the sequence by its offset in the list, 0 when no note-on
// stands there any more.
Ptr32 NoteAt(int32_t sequence, uint32_t offset) {
  Ptr32 list = SeqEvents(sequence);
  if (!list) return 0;
  const CellSpan span = ListSpan(list);
  const Ptr32 c = list + offset;
  // The offset may be out of date, so it must still lie inside the list, before the end mark and
  // on an event's first cell instead of a length cell. This checks the place and not the identity:
  // another note that has moved to the same offset is answered as well.
  if (!span.Holds(c) || IsListEnd(span, c) || IsContinuationWord(CellWord(c))) return 0;
  return (CellStatus(c) & 0xF0) == 0x90 ? c : 0;
}

// Call this before the first change to the list, since the image is taken of the sequence as it
// then stands.
void SaveUndo(const char* name, int32_t sequence) {
  SetUndoName(name);
  MakeUndo(kUndoSequence, sequence, 0);
}

// The notices name the window they come from, so that the window's own
// update pass knows its own changes.
uint32_t NoticeWindow() { return CurrentEditorWindow(); }

void PostContent(int32_t sequence, Ptr32 note, int16_t hint) {
  PostChangeNotice(CN_SEQUENCE_CONTENT, NoticeWindow(), sequence, hint, note, 0);
}

// The 2-cell scratch a pitch preview sends: the note and an end word, so
// that the preview finds no length cell behind it.
Ptr32 PitchScratch() {
  // Allocated at the first call and reused afterwards, so a new pitch overwrites the one before.
  // PlayPitch gives up when the allocation answered 0.
  static Ptr32 scratch = host::SpaceAlloc(2 * kEventCellSize, true);
  return scratch;
}

// The window whose press sounds the preview now.
EditorWindowPtr& PreviewWindow() {
  static EditorWindowPtr window = 0;
  return window;
}

// A preview that sounds until the release, owned by the current window.
void PlayHeld(Ptr32 event, int32_t sequence) {
  PlaySequenceEvent(event, sequence, kPreviewUntilRelease);
  // An owner is noted only when something really sounds; EndMatrixPreview relies on this to leave
  // another window's note alone.
  PreviewWindow() = CurrentPreview().sounding ? CurrentEditorWindow() : 0;
}

int MatrixContentTop(EditorWindowPtr window) {
  FrameRect box;
  GetContentRect(window, &box, 0);
  return box.y;
}

// The rubber band: with the magnifier (or Alt) the plain band the window
// zooms to.  Else every note whose bar the band reaches or leaves while the
// button is down has its selection flipped at once and is heard; at the
// end CN_SELECTION names the one or two notes flipped (none when more
// were, or one was deselected).  Alt pressed during the band zooms to it
// at the release.
void NoteRubberBand(EditorWindowPtr window, int32_t sequence, bool zoom) {
  ++MatrixRequests().rubberBand;
  if (zoom) {
    MagnifierDrag(window);
    return;
  }
  // The state is static and still holds the last band's result, so the count must go back to 0 and
  // the offsets to -1 before the tracking starts.
  MatrixBand() = MatrixBandSelection{};
  MatrixBand().sequence = sequence;
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  const uint8_t result = TrackRubberBand(MatrixBandPass, sequence);
  RestoreWalkContext(saved);
  const MatrixBandSelection& s = MatrixBand();
  if (s.changed > 0) {
    // With one flip the second offset is still -1 and gives 0; with three flips, or with the 99 of
    // a deselection, both are 0 and the notice names no note.
    const bool named = s.changed <= 2;
    Ptr32 list = SeqEvents(sequence);
    auto at = [&](int64_t offset) { return named && list && offset >= 0 ? NoteAt(sequence, offset) : 0; };
    PostChangeNotice(CN_SELECTION, NoticeWindow(), sequence, 0, at(s.first), at(s.second));
  }
  uperiodic();
  if (result) {
    const RubberBandState& band = RubberBand();
    // The window is asked for again because uperiodic ran in between and the one from the press
    // may no longer be current.
    if (EditorWindowPtr now = CurrentEditorWindow())
      ZoomToRectangle(now, FrameRect{band.current.topLeft.x, band.current.topLeft.y,
                                     band.current.bottomRight.x - band.current.topLeft.x,
                                     band.current.bottomRight.y - band.current.topLeft.y});
  }
}

// Notes flipped since the band began: 99 once one was deselected.
constexpr int kBandDeselected = 99;

}  // namespace

MatrixBandSelection& MatrixBand() {
  static MatrixBandSelection band;
  return band;
}

// Each note's box is tested against the band as it is now and as it was at the pass before, and a
// difference flips the selection. A note the band reaches and then leaves is therefore flipped
// twice and ends as it began.
void MatrixBandPass(RubberBandState& b) {
  MatrixBandSelection& s = MatrixBand();
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return;
  // Nothing in this routine takes the result back, so Alt held during a single pass is enough for
  // the zoom, even if it is let go before the button.
  if (Input().modifiers & kModAlt) b.result = 1;  // zoom at the release
  Ptr32 list = SeqEvents(s.sequence);
  if (!list) return;
  const int top = MatrixContentTop(window);
  const int h = MatrixRowHeight(window);
  const CellSpan span = ListSpan(list);
  s.passChanged = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsNoteOn(c)) continue;
    const int32_t position = PositionOfWord(CellWord(c));
    const Ptr32 lengthCell = c + kEventCellSize;
    // The length stands in a continuation cell right behind the note. Where that cell is absent or
    // marked as having no length, the length counts as 0 and the bar is taken as 1 pixel wide
    // below, so the band can still catch it.
    const int32_t length = span.Holds(lengthCell) && IsContinuationWord(CellWord(lengthCell)) &&
                                   CellWord(lengthCell) != kNoLengthCell
                               ? NoteLengthOfCell(CellWord(lengthCell))
                               : 0;
    const int x = PositionToX(window, position);
    // The width is the difference of two pixel positions. The end is added up in 64 bits and
    // capped at kMaxEventPosition, so a long note late in the song can't overflow.
    const int w = std::max(1, PositionToX(window, static_cast<int32_t>(std::min<int64_t>(
                                               int64_t{position} + length, kMaxEventPosition))) - x);
    const int y = PitchRowY(window, top, Data1OfWord(CellData(c)));
    const bool now = BoxMeetsBand(x, y, w, h, b.current);
    if (now == BoxMeetsBand(x, y, w, h, b.previous)) continue;
    const bool selected = !IsCellSelected(c);
    SetCellSelected(c, selected);
    PlaySequenceEvent(c, s.sequence, 0);
    const int64_t offset = c - list;
    if (s.changed == 0) s.first = offset;
    if (s.changed == 1) s.second = offset;
    // The 99 sticks: once a note was deselected, later selections fail the test against
    // kBandDeselected and leave it there. Selections alone count 1, 2, 3 and stop at 99 too.
    s.changed = selected && s.changed < kBandDeselected ? s.changed + 1 : kBandDeselected;
    ++s.passChanged;
  }
  if (s.passChanged == 0) return;
  // The band is inverted: hidden while the notes are drawn again.
  DrawRubberBand();
  RedrawMatrixContent(window, kMatrixContentFlags);
  DrawRubberBand();
}

MatrixToolRequests& MatrixRequests() {
  static MatrixToolRequests requests;
  return requests;
}

Ptr32 PencilNoteTemplate() { return DefaultEventTemplate(kDefaultEntryNote); }

Ptr32 InsertPencilNote(int32_t sequence, int pitch, int32_t position) {
  // Both checks come before the undo step, so a missing sequence or template leaves no "Create
  // Event" step behind for an insert that didn't happen.
  if (!SeqEvents(sequence)) return 0;
  Ptr32 templ = PencilNoteTemplate();
  if (!templ) return 0;
  SaveUndo("Create Event", sequence);
  // The template is a copy of the table's note: the pitch goes into the
  // copy, the table keeps its own.
  SetCellData(templ, static_cast<uint16_t>((std::clamp(pitch, 0, 127) << 8) | Data2OfWord(CellData(templ))));
  Ptr32 note = InsertEventCopy(kSequenceList, sequence, position, templ, true);
  if (note) PlayHeld(note, sequence);
  return note;
}

bool EraseSelectedNotes(int32_t sequence) {
  if (!SeqEvents(sequence)) return false;
  SaveUndo("Delete", sequence);
  return DeleteSelectedEvents(kSequenceList, sequence, kDeleteNotify);
}

// Each selected note looks ahead twice: once for the last selected note of its pitch, whose end it
// takes, and once to mark the later ones deleted. Notes of one pitch at ticks 0, 480 and 960, the
// last one 120 long, become one note of 1080 ticks and the answer is 2. The last note's end counts
// even when an earlier one reaches further.
int GlueNotes(int32_t sequence) {
  Ptr32 list = SeqEvents(sequence);
  if (!list) return 0;
  SaveUndo("Glue Notes", sequence);
  const CellSpan span = ListSpan(list);
  int glued = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsNoteOn(c) || !IsCellSelected(c)) continue;
    const Ptr32 lengthCell = c + kEventCellSize;
    if (!span.Holds(lengthCell) || !IsContinuationWord(CellWord(lengthCell)) || CellWord(lengthCell) == kNoLengthCell)
      continue;
    const int pitch = Data1OfWord(CellData(c));
    Ptr32 last = 0;
    for (Ptr32 d = NextEvent(span, c); !IsListEnd(span, d); d = NextEvent(span, d)) {
      if (IsNoteOn(d) && IsCellSelected(d) && Data1OfWord(CellData(d)) == pitch) last = d;
    }
    if (!last) continue;
    const Ptr32 lastLength = last + kEventCellSize;
    int64_t lastLen = 0;
    if (span.Holds(lastLength) && IsContinuationWord(CellWord(lastLength)) && CellWord(lastLength) != kNoLengthCell)
      lastLen = NoteLengthOfCell(CellWord(lastLength));
    const int64_t end = int64_t{PositionOfWord(CellWord(last))} + lastLen;
    const int64_t length = end - PositionOfWord(CellWord(c));
    // The low byte of the length cell is the release value; it is carried over so that the new
    // length doesn't wipe it out.
    const uint8_t release = static_cast<uint8_t>(CellWord(lengthCell));
    SetCellWord(lengthCell, MakeNoteLengthCell(static_cast<int32_t>(std::clamp<int64_t>(length, 0, kMaxEventPosition)),
                                               release));
    for (Ptr32 d = NextEvent(span, c); !IsListEnd(span, d); d = NextEvent(span, d)) {
      if (IsNoteOn(d) && IsCellSelected(d) && Data1OfWord(CellData(d)) == pitch) {
        // The cell is only marked here. CompactSeq removes the marked ones after the walk, so the
        // addresses both loops hold stay good until then.
        MarkEventDeleted(d);
        ++glued;
      }
    }
  }
  CompactSeq(kSequenceList, sequence, true);
  return glued;
}

int VelocityMove(int32_t sequence, uint32_t pressedOffset, int d, bool absolute) {
  Ptr32 note = NoteAt(sequence, pressedOffset);
  if (!note) return -1;
  if (d != 0) {
    if (absolute) {
      // With the pressed note at 100 and d at 5, every selected note is set to 105, while the
      // relative way below adds 5 to each and keeps their differences. The lower limit is 1
      // because a velocity of 0 would no longer count as a note-on.
      const int value = std::clamp(Data2OfWord(CellData(note)) + d, 1, 127);
      ChangeSeqEvents(sequence, kValueVelocity | kValueAbsolute, value);
    } else {
      ChangeSeqEvents(sequence, kValueVelocity, d);
    }
    note = NoteAt(sequence, pressedOffset);
    if (!note) return -1;
    // The notice names the pressed note when fewer than two events changed; otherwise it passes 0
    // for the note.
    PostContent(sequence, ChangedEventCount() < 2 ? note : 0, kHintSelectedOnly);
  }
  return Data2OfWord(CellData(note));
}

void VelocityDrag(Ptr32 note) {
  const int32_t sequence = WindowSequence();
  Ptr32 list = SeqEvents(sequence);
  if (!list || note < list) return;
  const uint32_t offset = note - list;
  PrepareInfoLine();
  SaveUndo("Velocity Change", sequence);
  // The mode is settled at the press and holds for the whole drag, whatever keys change later. It
  // takes Shift and Ctrl together, without Alt.
  const bool absolute = (Input().modifiers & (kModShift | kModCtrl | kModAlt)) == (kModShift | kModCtrl);
  int lastY = Input().mouseY;
  host::HWND previous = BeginWindowCapture(Port().window);
  while (MouseButtons() != 0) {
    // Window y grows downwards, so a move from 200 up to 195 gives 5. lastY then follows the
    // mouse, so each step adds just the way since the one before.
    const int d = lastY - Input().mouseY;
    if (d != 0) {
      lastY = Input().mouseY;
      const int velocity = VelocityMove(sequence, offset, d, absolute);
      // Leaving by break instead of returning lets the capture and the info line be closed below
      // when the note has vanished.
      if (velocity < 0) break;
      if (Ptr32 at = NoteAt(sequence, offset)) PlayHeld(at, sequence);
      const std::string text = VelocityInfoText(velocity);
      BeginInfoLineDrawing();
      ShowInfoText(Text(text.c_str()), 0);
      EndInfoLineDrawing();
    }
    uperiodic();
  }
  EndMouseCapture(previous);
  HideInfoLine();
}

std::string VelocityInfoText(int velocity) { return "Velocity " + std::to_string(velocity); }

void DragNoteLength(int32_t sequence, uint32_t noteOffset, bool creation) {
  EditorWindowPtr window = CurrentEditorWindow();
  Ptr32 note = window ? NoteAt(sequence, noteOffset) : 0;
  if (!note) return;
  ++MatrixRequests().length;
  if (!creation) SaveUndo("Length Change", sequence);
  // A new note's end follows the mouse; an existing note's end moves by
  // the mouse's way from the press.
  const int32_t pressed = MousePosition(window);
  // The end at the press is kept as the fixed base for an existing note. Adding the mouse's way to
  // the current end instead would count the same movement again at each pass.
  const uint32_t startCell = CellWord(note + kEventCellSize);
  const int32_t startEnd =
      PositionOfWord(CellWord(note)) + (IsContinuationWord(startCell) ? NoteLengthOfCell(startCell) : 0);
  host::HWND previous = BeginWindowCapture(Port().window);
  // The button is read at the head of the pass and the pass is still carried out, so the mouse
  // position at the release gets into the length.
  for (bool last = false; !last;) {
    last = MouseButtons() == 0;
    note = NoteAt(sequence, noteOffset);
    if (!note) break;
    const int32_t start = PositionOfWord(CellWord(note));
    // An existing note ending at tick 1920, pressed at 1900 and dragged to 2000, aims at 2020
    // before the snap, so its end doesn't jump to the mouse. A new note aims at the mouse itself.
    const int64_t target = creation ? int64_t{MousePosition(window)}
                                    : int64_t{startEnd} + MousePosition(window) - pressed;
    const int32_t end = SnapPosition(static_cast<int32_t>(std::clamp<int64_t>(target, kMinSnapPosition,
                                                                                kMaxSnapPosition)),
                                     sequence, kPencilSnap);
    const int32_t length = std::max(kMinNoteLength, end - start);
    const Ptr32 lengthCell = note + kEventCellSize;
    // A note without a usable length cell is left alone, and an unchanged length posts no notice,
    // so resting the mouse causes no redraws.
    if (IsContinuationWord(CellWord(lengthCell)) && CellWord(lengthCell) != kNoLengthCell &&
        NoteLengthOfCell(CellWord(lengthCell)) != length) {
      // The value change takes ticks while the length is in position units: 61440 / 256 gives 240
      // ticks.
      ChangeEventValue(note, length / kPositionUnit, kValueLength | kValueAbsolute);
      PostContent(sequence, note, 0);
    }
    if (!last) uperiodic();
  }
  EndMouseCapture(previous);
}

int MatrixNoteClick(Ptr32 note, int x, int y) {
  EditorWindowPtr window = CurrentEditorWindow();
  const int32_t sequence = WindowSequence();
  Ptr32 list = SeqEvents(sequence);
  if (!window || !list || note < list) return 1;
  const uint8_t tool = CurrentTool();
  // This comes before the click selects anything, so zooming from a press on a note leaves the
  // selection as it was. The mouse position is passed on because x and y are the corner of the
  // note's box.
  if (tool == kToolMagnifier) return MatrixEmptyClick(Input().mouseX, Input().mouseY);
  EditorWindowRef w(window);
  const uint8_t catchByte = w.ViewByte(4);
  const uint32_t offset = note - list;
  const WalkContext& walk = Walk();
  // The box size is read now, before the selecting and playing below, so that RightZone compares
  // the mouse with the box as it was at the press.
  const int bw = walk.w, bh = walk.h;
  const uint16_t modifiers = Input().modifiers;
  ClickSelectInWindow(note, modifiers);
  // The click may have deselected the note; it then stays silent.
  if ((note = NoteAt(sequence, offset)) && IsCellSelected(note)) PlayHeld(note, sequence);
  switch (tool) {
    case kToolPointer:
      if (Input().clickCount >= 2 && !(modifiers & kModShift)) {
        ++MatrixRequests().openList;
        FindWindowOfType(kEventListType, sequence, kFindOpen | kFindToFront);
        break;
      }
      // A press let go quickly ends here as a plain selection; the drags below need the button
      // held.
      if (!IsClickHeld()) break;
      // The drag works on the selected notes, so the pressed one has to be among them even when
      // the click has just deselected it.
      if ((note = NoteAt(sequence, offset)) && !IsCellSelected(note)) SetCellSelected(note, true);
      CatchOff(window);
      // The right zone of the bar changes the length and the rest moves the notes. Ctrl alone
      // gives the move in the right zone too.
      if (RightZone(x, y, bw, bh, Input().mouseX, Input().mouseY) != 0 &&
          (modifiers & (kModShift | kModCtrl | kModAlt)) != kModCtrl) {
        // The preview would otherwise sound on until the release, all through the length drag.
        PlaySequenceEvent(0, sequence, 0);
        DragNoteLength(sequence, offset, false);
      } else {
        DragSelectedNotes(sequence, offset);
      }
      break;
    case kToolScissors:
      ++MatrixRequests().divide;
      ScissorsDivide(note);
      break;
    case kToolGlue: GlueNotes(sequence); break;
    case kToolPencil:
      // A single pencil click on a note just selects and plays it; the second click erases the
      // selection.
      if (Input().clickCount >= 2) EraseSelectedNotes(sequence);
      break;
    case kToolEraser: EraseSelectedNotes(sequence); break;
    case kToolLength: DragNoteLength(sequence, offset, false); break;
    case kToolVelocity:
      if ((note = NoteAt(sequence, offset))) VelocityDrag(note);
      break;
    default: break;
  }
  // The catch bit as it was at the press.
  w.SetViewByte(4, static_cast<uint8_t>((w.ViewByte(4) & ~kLinkCatch) | (catchByte & kLinkCatch)));
  return 1;
}

int MatrixEmptyClick(int x, int y) {
  EditorWindowPtr window = CurrentEditorWindow();
  const int32_t sequence = WindowSequence();
  if (!window || !SeqEvents(sequence)) return 1;
  EditorWindowRef w(window);
  const uint8_t tool = CurrentTool();
  const uint16_t modifiers = Input().modifiers & (kModShift | kModCtrl | kModAlt);
  // The position line is tested first and wins over the band: with the line at x 300, a pointer
  // press from 298 to 302 scrubs and leaves the selection alone.
  if (tool == kToolPointer && w.PositionLineShown() && std::abs(x - w.PositionLineX()) <= kScrubDistance) {
    ++MatrixRequests().scrub;
    SongPtr song = CurrentSong();
    ScrubTool(IsSong(song) && SongHeaderRef(song).Playing() != 0, 0, false);
    return 1;
  }
  const bool band = tool == kToolMagnifier || (tool == kToolPointer && (modifiers & kModAlt));
  // A press without modifiers starts a new selection, and one with Shift or Ctrl adds to the old.
  // The pencil clears it whatever the modifiers, so the inserted note stands alone; the zooming
  // bands leave it untouched.
  if (!band && (modifiers == 0 || tool == kToolPencil)) {
    if (DeselectSeq(sequence, false)) PostChangeNotice(CN_SELECTION, NoticeWindow(), sequence, 0, 0, 0);
  }
  if (tool == kToolPencil) {
    const int pitch = PitchAtY(window, y);
    const int32_t position = SnapMousePosition(window, kPencilSnap);
    Ptr32 note = InsertPencilNote(sequence, pitch, position);
    Ptr32 list = SeqEvents(sequence);
    // A short click keeps the default note's length, and holding the button goes on to draw the
    // length. The last argument is true because InsertPencilNote has already saved the undo image,
    // so the insert and its length are one step.
    if (note && list && IsClickHeld()) DragNoteLength(sequence, note - list, true);
    // This comes after the drag, when the note's length is settled.
    AdaptSeqSize(sequence, 0, true);
    return 1;
  }
  NoteRubberBand(window, sequence, tool == kToolMagnifier || (modifiers & kModAlt) != 0);
  return 1;
}

void EndMatrixPreview(EditorWindowPtr window) {
  // A window that didn't start the preview leaves it sounding. The owner is cleared before the
  // note is ended, and a preview that has already stopped needs no further call.
  if (!window || PreviewWindow() != window) return;
  PreviewWindow() = 0;
  if (CurrentPreview().sounding) PlaySequenceEvent(0, 0, 0);
}

PitchObserver& PitchSink() {
  static PitchObserver observer = nullptr;
  return observer;
}
void SetPitchObserver(PitchObserver observer) { PitchSink() = observer; }

void PlayPitch(int pitch) {
  // The observer receives the pitch as it came in, before the clamp to 0..127 below.
  if (PitchSink()) PitchSink()(pitch);
  Ptr32 scratch = PitchScratch();
  if (!scratch) return;
  // Pitch in the high byte, velocity in the low one: pitch 60 gives 0x3C50.
  EventCellRef(scratch).Set(kNoteOnWord, static_cast<uint16_t>((std::clamp(pitch, 0, 127) << 8) | kPitchVelocity));
  EventCellRef(scratch + kEventCellSize).Set(kEndOfListPosition, 0);
  PlayHeld(scratch, WindowSequence());
}

PitchSelection SelectPitchNotes(int32_t sequence, int pitch) {
  PitchSelection s;
  Ptr32 list = SeqEvents(sequence);
  if (!list) return s;
  const CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    // Notes already selected are skipped, so the count covers the new ones and sweeping back over
    // a key posts nothing. The two cells are given as addresses and hold until the list changes,
    // so use them at once as KeyboardDrag does.
    if (!IsNoteOn(c) || Data1OfWord(CellData(c)) != pitch || IsCellSelected(c)) continue;
    SetCellSelected(c, true);
    if (++s.added == 1) s.first = c;
    else if (s.added == 2) s.second = c;
  }
  return s;
}

void KeyboardDrag(EditorWindowPtr window, int top) {
  const int32_t sequence = window ? EditorWindowRef(window).Sequence() : -1;
  if (!SeqEvents(sequence)) return;
  const uint16_t modifiers = Input().modifiers & (kModShift | kModCtrl);
  // Alt isn't part of the mask, so a press with Alt alone still clears the selection. Shift or
  // Ctrl keeps it and adds the played keys' notes.
  if (modifiers == 0 && DeselectSeq(sequence, false)) PostChangeNotice(CN_SELECTION, NoticeWindow(), sequence, 0, 0, 0);
  // The pointing hand while the keys are played; the shape before comes
  // back at the end.
  const uint32_t shape = CurrentCursorShape();
  SetCursorShape(kCursorPointingHand);
  const host::HWND captured = Port().window;
  host::HWND previous = BeginWindowCapture(captured);
  // The auto-scroll works on the walk's window: this one for the drag.
  WalkContext& walk = Walk();
  const EditorWindowPtr walkWindow = walk.currentWindow;
  walk.currentWindow = window;
  ResetAutoScroll();
  // No key has the pitch -1, so the first pass plays the key under the press. After that a key
  // sounds again only when the mouse comes back to it from another.
  int last = -1;
  // The drag ends at the release or when another window took the mouse.
  while (MouseButtons() != 0 && (!captured || host::GetCapture() == captured)) {
    // Beyond the content's top or bottom the rows scroll in under the mouse.
    if (NeedAutoScroll(kAutoScrollNoHorizontal) != 0) AutoScrollStep();
    const int pitch = PitchAtY(window, top, Input().mouseY);
    if (pitch != last) {
      last = pitch;
      PlayPitch(pitch);
      const PitchSelection s = SelectPitchNotes(sequence, pitch);
      if (s.added) PostChangeNotice(CN_SELECTION, NoticeWindow(), sequence, 0, s.first, s.second);
    }
    uperiodic();
  }
  // The walk's window, the capture and the cursor are put back however the loop ended, as later
  // code would otherwise go on with the drag's settings.
  walk.currentWindow = walkWindow;
  EndMouseCapture(previous);
  SetCursorShape(shape);
  // The sounding key ends with the press (released or the capture lost).
  PlaySequenceEvent(0, sequence, 0);
}

}  // namespace orvandel
