#include "editors/matrix/matrix_note_drag.h"

#include <algorithm>
#include <cstdlib>

#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/drag_targets.h"
#include "editors/arrange/launch_drag.h"
#include "editors/common/catch_switch.h"
#include "editors/common/time_axis.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/list_delete.h"
#include "editors/matrix/matrix_clicks.h"
#include "editors/matrix/matrix_key_axis.h"
#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "host/user/activation.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/port_pen.h"
#include "platform/port_switching.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/clipboard.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr uint16_t kFineMove = kModShift | kModAlt;
constexpr int kAxisLockPixels = 3;
constexpr int32_t kPositionUnit = 256;  // positions are ticks << 8
constexpr host::COLORREF kOutlinePen = 0x000000;

bool IsNoteOnCell(Ptr32 c) { return (CellStatus(c) & 0xF0) == 0x90 && Data2OfWord(CellData(c)) > 0; }

// The note-on at an offset of the sequence's list, 0 when none stands there.
Ptr32 NoteOnAt(int32_t sequence, uint32_t offset) {
  Ptr32 list = SeqEvents(sequence);
  if (!list) return 0;
  const CellSpan span = ListSpan(list);
  const Ptr32 c = list + offset;
  if (!span.Holds(c) || IsListEnd(span, c) || IsContinuationWord(CellWord(c))) return 0;
  return IsNoteOnCell(c) ? c : 0;
}

int32_t NoteLength(const CellSpan& span, Ptr32 note) {
  const Ptr32 l = note + kEventCellSize;
  if (!span.Holds(l) || !IsContinuationWord(CellWord(l)) || CellWord(l) == kNoLengthCell) return 0;
  return NoteLengthOfCell(CellWord(l));
}

// The 2-cell scratch the drag's pitch preview sends: the note and an end
// word, so that the preview finds no length cell behind it.
Ptr32 PreviewScratch() {
  static Ptr32 scratch = host::SpaceAlloc(2 * kEventCellSize, true);
  return scratch;
}

// The grabbed note heard at the copy's pitch until the release.
void PlayAtPitch(int32_t sequence, uint32_t word, uint16_t data) {
  const Ptr32 scratch = PreviewScratch();
  if (!scratch) return;
  EventCellRef(scratch).Set(word, static_cast<uint16_t>(data & ~kSelectedBit));
  EventCellRef(scratch + kEventCellSize).Set(kEndOfListPosition, 0);
  PlaySequenceEvent(scratch, sequence, kPreviewUntilRelease);
}

// The selection copied in its own place: the copies are the selection
// that moves, the originals stay unselected.
bool CopySelectedNotesInPlace(int32_t sequence) {
  SetCopyFailed(false);
  const int32_t scratch = CopyEvents(0, kSequenceList, sequence, kSequenceList, -1, 0, 0);
  if (scratch < 0 || CopyFailed()) return false;
  bool done = false;
  if (scratch != sequence) {
    DeselectSeq(sequence, false);
    const int32_t back = CopyEvents(0, kSequenceList, scratch, kSequenceList, sequence, 0, kCopyMerged);
    done = back >= 0 && !CopyFailed();
    DeleteAllEvents(kSequenceList, scratch, 0);
    DeleteSequence(scratch);
  }
  return done && FindSelected(SeqEvents(sequence), -1) != 0;
}

bool IsLiveSeq(int32_t n) {
  const Ptr32 header = GetSeqPtr(n);
  return header && header != NullObjectOf(CurrentSong());
}

int32_t PositionOf(uint32_t word) { return PositionOfWord(word); }

// Into another song: the selection is copied through an image of the
// drop's own (the user's clipboard kept), pasted into the target at its
// own positions (the pasted notes become the target's selection) and moved
// there by the deltas; the source stays.  The target's song is current
// afterwards.  A copy that does not come in whole alerts and answers -1.
int32_t DropNotesIntoOtherSong(const NoteDrop& drop) {
  const int32_t target = drop.target;
  const int32_t copied = CountSelected(SeqEvents(drop.source));
  if (copied <= 0) return -1;
  const ClipboardImage user = ExchangeClipboardImage(ClipboardImage{});
  int32_t result = -1;
  if (CopyToClipboard(kClipEvents, drop.source) == 0) {
    SetCurrentSong(drop.targetSong);
    const Ptr32 header = GetSeqPtr(target);
    if (header && header != NullObjectOf(drop.targetSong) && !SequenceRef(header).IsFolder()) {
      SetUndoName("Copy and Drag");
      MakeUndo(kUndoFolder, target, 0);
      SetCopyFailed(false);
      PasteSeqEvents(target);
      if (!CopyFailed() && CountSelected(SeqEvents(target)) == copied) {
        if (drop.timeDelta != 0) ChangeSeqEvents(target, kValuePosition, drop.timeDelta);
        if (drop.pitchDelta != 0) ChangeSeqEvents(target, kValueData1, drop.pitchDelta);
        RestoreEventOrder(kSequenceList, target);
        SyncPlayTables();
        PostChangeNotice(CN_SEQUENCE_CONTENT, drop.targetWindow, target, 0, 0, 0);
        AdaptSeqSize(target, 0, false);
        result = target;
      }
    }
    if (result < 0) SetCurrentSong(drop.song);
  }
  EmptyClipboard();
  ExchangeClipboardImage(user);
  if (result < 0) Alert(1, kDropCopyFailedAlert);
  return result;
}
int PitchOf(uint16_t data) { return Data1OfWord(data); }

}  // namespace

int DrawNoteDragOutlines(int32_t sequence, uint32_t grabbedOffset, const NoteDragDeltas& d) {
  EditorWindowPtr window = CurrentEditorWindow();
  Ptr32 list = SeqEvents(sequence);
  // Only a matrix has the key axis the outlines stand on.
  if (!window || !list || EditorWindowRef(window).Type() != WT_MATRIX) return 0;
  const int h = MatrixRowHeight(window);
  FrameRect content;
  GetContentRect(window, &content, 0);
  // Outlines may cross the whole window: the clip is the port while they
  // are drawn; the matrix draws them dotted.
  const SavedWalkClip clip(SavedWalkClip::Start::Port);
  SetPenColor(kOutlinePen);
  BeginXorDrawing();
  const host::RECT port = PortRect();
  const CellSpan span = ListSpan(list);
  int drawn = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsNoteOnCell(c) || !IsCellSelected(c)) continue;
    const int pitch = Data1OfWord(CellData(c)) + d.pitch;
    if (pitch < 0 || pitch >= kMatrixPitches) continue;
    ++drawn;
    const bool grabbed = static_cast<uint32_t>(c - list) == grabbedOffset;
    const int y = PitchRowY(window, content.y, pitch);
    if (!grabbed && (y > port.bottom || y + h < port.top)) continue;
    const int64_t start = int64_t{PositionOfWord(CellWord(c))} + d.time;
    const int32_t from = static_cast<int32_t>(std::clamp<int64_t>(start, kMinSnapPosition, kMaxSnapPosition));
    const int32_t to = static_cast<int32_t>(
        std::clamp<int64_t>(start + NoteLength(span, c), kMinSnapPosition, kMaxSnapPosition));
    const int x = PositionToX(window, from);
    const int w = std::max(2, PositionToX(window, to) - x);
    if (!grabbed && (x > port.right || x + w < port.left)) continue;
    XorFrameBox(x + 1, y + 1, w - 2, h - 1);
    if (!grabbed) continue;
    XorVLine(x, y - h - 1, -kGuideLineLength);
    XorVLine(x, y + 2 * h, kGuideLineLength);
    XorHLine(x - h - 1, y + h - 1, -kGuideLineLength);
    XorHLine(x + w + h + 1, y + h - 1, kGuideLineLength);
  }
  EndXorDrawing();
  PenFollowsText();
  return drawn;
}

bool DragSelectedNotes(int32_t sequence, uint32_t noteOffset, int flags) {
  EditorWindowPtr window = CurrentEditorWindow();
  Ptr32 note = window ? NoteOnAt(sequence, noteOffset) : 0;
  if (!note) return false;
  ++MatrixRequests().drag;
  const MovingCopy g{CellWord(note), 0, CellData(note)};
  LaunchDragState& d = LaunchDrag();
  d = LaunchDragState{};
  d.home = window;
  d.snapWord = DragSnapWord(window, true, false);
  d.pressModifiers = Input().modifiers;
  d.axisLock = Preferences().LimitDragOneDirection();
  int startX = Input().mouseX;
  int startY = Input().mouseY;
  d.snapCorrection = PositionOf(g.word) - SnapPosition(PositionOf(g.word), sequence, d.snapWord);
  MovingCopy m = g;
  // A fine move from the first pass counts from the press.
  d.lastMouseX = Input().mouseX;
  d.lastUnsnapped = MousePosition(window) & ~0xFF;
  d.grabOffset = 0;
  DragPositionAt(m, sequence);
  d.grabOffset = MousePosition(window) - PositionOf(g.word);
  d.active = true;
  ClipToPort();
  PrepareDragInfo();
  ResetAutoScroll();
  // The notes go to the sequence of the window under the mouse: another
  // matrix (or any editor window that takes a drop and shows one sequence
  // other than a folder) of the same song, else this window's own.
  const SongPtr song = CurrentSong();
  DragTarget target = ChooseDragTarget(window, song, sequence, true, 0, 0);
  // The position under the mouse; the dragged notes keep their distance
  // from the grid.
  auto update = [&]() {
    // Sequence numbers of another song mean nothing in this one: there the
    // grid is the source's.
    DragPositionAt(m, target.sequence >= 0 && target.song == song ? target.sequence : sequence);
    m.word = (static_cast<uint32_t>(PositionOf(m.word) + d.snapCorrection) & 0x7FFFFF00u) | StatusOfWord(m.word);
  };
  auto deltasOf = [&]() { return NoteDragDeltas{PositionOf(m.word) - PositionOf(g.word), PitchOf(m.data) - PitchOf(g.data)}; };
  bool outlinesOn = false;
  NoteDragDeltas shown{};
  auto erase = [&]() {
    if (outlinesOn) DrawNoteDragOutlines(sequence, noteOffset, shown);
    outlinesOn = false;
  };
  auto draw = [&](const NoteDragDeltas& now) {
    if (outlinesOn && now == shown) return;
    erase();
    shown = now;
    outlinesOn = DrawNoteDragOutlines(sequence, noteOffset, now) > 0;
  };
  draw(NoteDragDeltas{});
  uint16_t lastKeys = 0xFFFF;
  uint16_t infoKeys = 0xFFFF;
  NoteDragDeltas infoDeltas{};
  uint16_t heard = g.data;
  const host::HWND captured = Port().window;
  host::HWND previous = BeginWindowCapture(captured);
  // Another window taking the mouse cancels the drag.  The capture goes
  // along with the port to a window under the mouse and comes back with it.
  bool lost = false;
  DragPort port(window);
  while (MouseButtons() != 0) {
    const host::HWND held = host::GetCapture();
    if (captured && held != captured && held != Port().window) {
      lost = true;
      break;
    }
    const uint16_t keys = Input().modifiers & (kModShift | kModAlt | kModCtrl);
    // Each press of Shift alone flips the axis lock.
    if (keys == kModShift && lastKeys != kModShift && lastKeys != 0xFFFF) d.axisLock = !d.axisLock;
    lastKeys = keys;
    const bool fine = keys == kFineMove;
    bool scrolled = false;
    ClipToPort();
    if (!fine && NeedAutoScroll(0)) {
      // Beyond the content's edges the window under the mouse scrolls; the
      // start point moves with its content, the outlines wait a pass.
      CatchOff(port.Shown());
      ScrollDragPass(port, window, &startX, &startY, erase);
      scrolled = true;
    } else {
      // The target under the mouse, in this song or another one; its window
      // becomes the port.
      target = ShowTargetUnderMouse(port, window, song, sequence, true, true, erase);
    }
    const bool home = port.Shown() == window;
    if (fine && home) Input().mouseY = static_cast<int16_t>(startY);  // a fine move keeps the pitch
    update();
    if (d.axisLock && !fine && home) {
      const int dx = std::abs(Input().mouseX - startX), dy = std::abs(Input().mouseY - startY);
      if (dy >= dx && dy > kAxisLockPixels)
        Input().mouseX = static_cast<int16_t>(startX);  // a vertical move keeps the time
      else
        Input().mouseY = static_cast<int16_t>(startY);  // else the pitch stays
      update();
    }
    // The grabbed note is heard at each new pitch.
    if (PitchOf(m.data) != PitchOf(heard)) {
      heard = m.data;
      PlayAtPitch(sequence, g.word, m.data);
    }
    const NoteDragDeltas now = deltasOf();
    if (!scrolled) draw(now);
    d.published = PositionOf(m.word) + WindowSeqStartOf(target.song == song ? port.Shown() : window);
    if (keys != infoKeys || !(now == infoDeltas)) {
      infoKeys = keys;
      infoDeltas = now;
      ShowDragInfo((keys & kModCtrl) ? "Copy Objects" : "Move Objects", d.published, false);
    }
    // Notices may redraw the window: the outlines are taken away around
    // the pass, or a redraw would leave their inverted pixels behind.
    const bool wasOn = outlinesOn;
    erase();
    uperiodic();
    if (wasOn && !scrolled) draw(now);
  }
  erase();
  port.Show(window);
  EndMouseCapture(previous);
  HideDragInfo();
  d.active = false;
  d.published = 0;
  // The note the drag sounds ends with it.
  PlaySequenceEvent(0, sequence, 0);
  const int32_t dt = (PositionOf(m.word) - PositionOf(g.word)) / kPositionUnit;
  const int dp = PitchOf(m.data) - PitchOf(g.data);
  // The grabbed note must still be where it was.
  if (lost || !NoteOnAt(sequence, noteOffset)) return false;
  NoteDrop drop;
  drop.song = song;
  drop.source = sequence;
  drop.targetSong = target.song ? target.song : song;
  drop.target = target.sequence >= 0 ? target.sequence : sequence;
  drop.timeDelta = dt;
  drop.pitchDelta = dp;
  drop.copy = ((Input().modifiers | d.pressModifiers) & kModCtrl) != 0;
  drop.noUndo = (flags & kNoteDragNoUndo) != 0;
  drop.window = window;
  drop.targetWindow = target.window;
  const int32_t into = ApplyNoteDrop(drop);
  if (into < 0) return false;
  // The window the notes went to comes to the front (with its document,
  // whose song a drop into another song left current).
  if (target.window != window) {
    if (WindowRecord* record = RecordOfEditorWindow(target.window)) {
      if (record->window) host::BringWindowToTop(record->window);
      if (record->document && drop.targetSong != song) TopDocument(record->document);
    }
  }
  return true;
}

int32_t ApplyNoteDrop(const NoteDrop& drop) {
  const int32_t sequence = drop.source, into = drop.target;
  const int32_t dt = drop.timeDelta;
  const int dp = drop.pitchDelta;
  if (sequence < 0 || into < 0 || !drop.song) return -1;
  if (drop.targetSong && drop.targetSong != drop.song) return DropNotesIntoOtherSong(drop);
  if (into == sequence && dt == 0 && dp == 0) return -1;
  if (!IsLiveSeq(sequence) || !IsLiveSeq(into) || (into != sequence && IsFolder(into))) return -1;
  const bool copy = drop.copy;
  if (copy) {
    SetUndoName("Copy and Drag");
    // Into another sequence both change: the source gets the copies until
    // they move out, the target takes them.
    if (into != sequence)
      MakeUndo(kUndoTwoSequences, sequence, into);
    else
      MakeUndo(kUndoFolder, sequence, 0);
    if (!CopySelectedNotesInPlace(sequence)) return -1;
  } else if (!drop.noUndo || into != sequence) {
    SetUndoName("Drag");
    if (into != sequence)
      MakeUndo(kUndoTwoSequences, sequence, into);
    else
      MakeUndo(kUndoFolder, sequence, 0);
  }
  if (dt != 0) ChangeSeqEvents(sequence, kValuePosition, dt);
  if (dp != 0) ChangeSeqEvents(sequence, kValueData1, dp);
  // The value change leaves the moved notes where they stood in the list:
  // every walk relies on the time order (and, at one position, the order
  // by pitch), so it is put back.
  RestoreEventOrder(kSequenceList, sequence);
  if (into != sequence) {
    // Copied into the target (selected there), then deleted here.
    if (!MoveSelectionIntoSeq(sequence, into)) {
      SyncPlayTables();
      PostChangeNotice(CN_SEQUENCE_CONTENT, drop.window, sequence, 0, 0, 0);
      return -1;
    }
    RestoreEventOrder(kSequenceList, into);
  }
  SyncPlayTables();
  if (into != sequence) {
    PostChangeNotice(CN_SEQUENCE_CONTENT, drop.window, sequence, 0, 0, 0);
    if (copy)
      PostChangeNotice(CN_SELECTION, drop.targetWindow, into, 0, FindSelected(SeqEvents(into), -1), 0);
    else
      PostChangeNotice(CN_SEQUENCE_CONTENT, drop.targetWindow, into, 0, 0, 0);
  } else if (copy) {
    PostChangeNotice(CN_SELECTION, drop.window, sequence, 0, FindSelected(SeqEvents(sequence), -1), 0);
  } else {
    PostChangeNotice(CN_SEQUENCE_CONTENT, drop.window, sequence, 0, 0, 0);
  }
  AdaptSeqSize(into, 0, false);
  return into;
}

}  // namespace orvandel
