/*
 * Carries an edit of one row field over to the list's selected events. ListValueChanged turns the
 * field into a code and the two values into a step or an absolute value; NudgeValueByKey builds
 * the same pair from a key and the typed-entry column. Both end in ApplyEventValueChange, which
 * works on the current editor window. There the undo image has to be saved before the values
 * change, and the event is looked up again afterwards for learning, the notice, the sound and the
 * window's copy. The undo column and typed-entry column are state shared between calls, so a run
 * of equal codes forms one undo step.
 */
#include "editors/event_list/event_list_values.h"

#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_view.h"
#include "forms/mouse_input.h"
#include "forms/positions.h"
#include "platform/editor_windows.h"
#include "platform/main_loop.h"
#include "song/change_notices.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/event_value_changes.h"
#include "song/notice_codes.h"
#include "song/pending_sequence_update.h"
#include "song/sequences.h"
#include "song/signature_state.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kListShiftCtrl = kModShift | kModCtrl;
// Bytes of an event's first cell and data word: a typed byte lies beyond.
constexpr int kListDataCellOffset = 6;

// Answers 0 when nothing is selected. ApplyEventValueChange then stops at IsEventFirstCell, before
// any undo image is made.
Ptr32 FirstSelectedOfList(Ptr32 list) {
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    if (IsCellSelected(c)) return c;
  return 0;
}


// The kind of the content notice: 1 position, 4 second byte, 3 first byte.
int16_t ContentNoticeKind(int code) {
  switch (code & 0xFF) {
    case kValuePosition: return 1;
    case kValueVelocity: return 4;
    case kValueData1:
    case kListCodeNoteKey: return 3;
    default: return 0;
  }
}

// The fixed lengths stand in while the grid has no positive length of its own, so a key step is
// never 0 ticks.
int64_t PositionColumnTicks() {
  const BarGrid& g = CurrentBarGrid();
  switch (PositionStepColumn()) {
    case 0: return g.barTicks > 0 ? g.barTicks : 3840;
    case 1: return g.beatTicks > 0 ? g.beatTicks : 960;
    case 2: return g.divisionTicks > 0 ? g.divisionTicks : 240;
    default: return 1;
  }
}

}  // namespace

// The Holds test has to come before the cell is read: an address outside the list must not be
// loaded.
bool IsEventFirstCell(Ptr32 event) {
  if (!event) return false;
  CellSpan span = ListSpan(event);
  if (!span.Holds(event)) return false;
  uint32_t word = CellWord(event);
  return !IsContinuationWord(word) && !IsEndWord(word);
}

// Only the low byte is compared, so absolute codes match too. 0x105 on status 0x93 becomes 0x135
// (53 is 0x35), while on status 0xB0 it stays 0x105.
int NoteNumberCode(int code, Ptr32 event) {
  if ((code & 0xFF) != kValueData1 || !IsEventFirstCell(event)) return code;
  uint8_t nibble = CellStatus(event) & 0xF0;
  if (nibble != 0x90 && nibble != 0x80) return code;
  return (code & kValueAbsolute) | kListCodeNoteKey;
}

// The whole code is compared, bit 0x100 included, so a step and an absolute change of the same
// field count as two columns and get an undo image each.
int NameValueChange(int code, int undoType, int32_t sequence) {
  if (code == UndoColumn()) return 0;
  SetUndoColumn(code);
  SetTypedEntryColumn(code);
  SetUndoName("Value Change");
  MakeUndoSeq(undoType, sequence);
  return 1;
}

void NoteListOutOfOrder(SongListId list, int32_t item) {
  int kind = kPendingInSequenceList;
  if (list == kCycleList) {
    kind = kPendingInCycleList;
  } else if (list == kEnvObjectList) {
    kind = kPendingInObjectList;
  } else if (list != kSequenceList) {
    return;
  }
  // There is room for one pending item. The number alone does not identify it, since sequence 3
  // and cycle 3 differ only in kind, so both are compared before the older one is flushed.
  const int32_t pending = PendingSequenceUpdate();
  if (pending != 0 && (pending != item || PendingSequenceUpdateKind() != kind)) FlushPendingSequenceUpdate(false);
  SetPendingSequenceUpdate(item, kind, 0);
}

int ApplyEventValueChange(Ptr32 event, int32_t value, int code, int source) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return 0;
  const SongListId list = WindowSongList(window);
  const int32_t item = WindowShownSequence(window);
  if (!event) event = FirstSelectedOfList(WindowEvents(window));
  if (!IsEventFirstCell(event)) return 0;
  const int base = code & 0xFF;
  const uint8_t status = CellStatus(event);

  // 1. The undo image, once per column.
  int undoType = kUndoSequence;
  if (base == kValueLength && status == kStatusLaunch) {
    undoType = kUndoFolder;
  } else if (list == kTempoList) {
    undoType = kUndoTempo;
  }
  NameValueChange(code, undoType, item);
  // A position dragged by divisions or ticks drops the moved notes' offsets.
  const bool fine = base == kValuePosition && !(code & kValueAbsolute) && PositionStepColumn() > 1;
  if (fine) SetValueChangeResetOffsets(true);

  // The event may be moved by a position change: it is remembered, and
  // learnt from, as it was.
  const uint32_t word = CellWord(event);
  const uint16_t data = CellData(event);
  const bool moves = base == kValuePosition || base == kValueTempoTime;
  if (moves) LearnDefaultEvent(event);
  // The event is kept as a distance from the list's first cell because the list's address is read
  // afresh after the change: 24 bytes in stays 24 bytes in, wherever the list then lies.
  const Ptr32 list0 = WindowEvents(window);
  const uint32_t offset = event - list0;

  // 2. The change itself.
  int result = ChangeEventValues(list, item, value, code);
  // Switched off straight after the change, so that the reset of offsets does not carry over to
  // later value changes.
  if (fine) SetValueChangeResetOffsets(false);
  if (moves && result) NoteListOutOfOrder(list, item);

  // The clicked event after the change: at its offset unless it moved.
  Ptr32 now = moves ? 0 : WindowEvents(window) + offset;
  if (now && !IsEventFirstCell(now)) now = 0;
  // 3. The default events learn.
  if (now) LearnDefaultEvent(now);
  // 4. The interim content notice.
  PostChangeNotice(InterimForm(CN_SEQUENCE_CONTENT), window, item, ContentNoticeKind(code), result < 2 ? now : 0, 0);
  // 5. The event plays (a length with the note's short end).
  if (!(source & kChangeTyped) && !moves && now)
    PlaySequenceEvent(now, item, base == kValueLength ? 0 : kPreviewUntilRelease);
  // 6. The window's copy of the last clicked event.
  if (now) {
    EventListWindowRef(window).SetClicked(CellWord(now), CellData(now));
  } else {
    EventListWindowRef(window).SetClicked(word, data);
  }
  return result;
}

int32_t SysExByteIndexOfOffset(int dataOffset) {
  if (dataOffset < kListDataCellOffset) return -1;
  // The two data bytes of the first cell come first, then six a cell.
  return 2 + (dataOffset - kListDataCellOffset);
}

// Not a pure lookup: for typed data it also sets the byte index in the change core, so the change
// that uses the code has to follow before another field is looked up.
int ListFieldCode(Ptr32 event, const ListFieldChange& field) {
  switch (field.field) {
    case ListField::kTypedData:
      if (field.dataOffset < kListDataCellOffset) return -1;
      SetSysExByteIndex(SysExByteIndexOfOffset(field.dataOffset));
      return kValueSysExByte;
    case ListField::kLength: return kValueLength;
    case ListField::kTempo: return kValueTempo;
    case ListField::kTimeCode: return kValueTempoTime;
    case ListField::kProgram: return field.programBanks ? kValueData1 : kValueVelocity;
    case ListField::kLengthSwitch: return kListCodeLengthSwitch;
    case ListField::kPosition: return kValuePosition;
    case ListField::kByte: return NoteNumberCode(field.dataOffset, event);
  }
  return -1;
}

int ListValueChanged(Ptr32 event, const ListFieldChange& field, int32_t newValue, int32_t oldValue, int modifiers,
                     int source) {
  int code = ListFieldCode(event, field);
  if (code < 0) return -1;
  if (field.field == ListField::kTypedData) {
    EditorWindowPtr window = CurrentEditorWindow();
    if (IsEditorWindow(window) && IsEventFirstCell(event))
      EventListWindowRef(window).SetClicked(CellWord(event), CellData(event));
  }
  // A drag from 64 to 70 passes +6, which keeps the distances between the selected events; with
  // Shift and Ctrl it passes 70 itself, as the value for them all.
  const bool absolute = (modifiers & kListShiftCtrl) == kListShiftCtrl || (code & kValueAbsolute);
  int32_t value = absolute ? newValue : newValue - oldValue;
  if (absolute) code |= kValueAbsolute;
  return ApplyEventValueChange(event, value, code, source);
}

int32_t NudgeValueByKey(const KeyAssignment& key) {
  constexpr int32_t kNotHandled = -2;
  if (key.modifiers & kKeyModRightButton) return kNotHandled;
  if (key.flags & kKeyFlagVirtual) return kNotHandled;
  if (key.key != '+' && key.key != '-') return kNotHandled;
  const int code = TypedEntryColumn();
  if (code < 0) return kNotHandled;
  int64_t step = (code & 0xFF) == kValuePosition ? PositionColumnTicks() : 1;
  if (key.key == '-') step = -step;
  // Shift and '-' on a note key give -12; on a position whose beat is 960 ticks they give -9600.
  if (key.modifiers & kKeyModShift) step *= (code & 0xFF) == kListCodeNoteKey ? 12 : 10;
  // The stored column may come from an absolute change, so bit 0x100 is removed: the key passes a
  // step, not a value. The result is ignored, so the key counts as handled even when no event is
  // selected.
  ApplyEventValueChange(0, static_cast<int32_t>(step), code & ~kValueAbsolute, kChangeTyped);
  return 0;
}

}  // namespace orvandel
