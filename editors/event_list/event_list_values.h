// Value changes in the event list: a drag, a step or typed entry on a
// field of a row changes that value for every selected event of the
// window's list at once, saving one undo image per column, learning the
// default events, posting the content notice and playing the event.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/preferences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

// Field codes of the list beyond the change core's (song/event_value_changes.h).
inline constexpr int kListCodeNoteKey = 53;       // data byte 1 of a note (steps of 12 with Shift)
inline constexpr int kListCodeLengthSwitch = 303;  // the length display switch

// Whether `event` is the first cell of an event inside its list (no
// continuation cell, no end marker).
bool IsEventFirstCell(Ptr32 event);

// 5 (data byte 1) becomes 53 on a note or note-off; bit 0x100 is kept.
int NoteNumberCode(int code, Ptr32 event);

// Saves the undo image of a change once per column: when `code` is the
// undo column nothing happens (0); otherwise it becomes the undo column and
// the typed-entry column, the step is named "Value Change" and undo type
// `undoType` is saved for `sequence` (1).
int NameValueChange(int code, int undoType, int32_t sequence);

// Where a change comes from: a typed entry changes no preview and the
// position code plays nothing.
inline constexpr int kChangeTyped = 0x01;
// Changes `code` (bit 0x100: absolute) by `value` on every selected event
// of the current window's list; `event` (0: the first selected one) is the
// clicked event.  Answers the change core's result (0 when nothing
// changed or there is no event).
int ApplyEventValueChange(Ptr32 event, int32_t value, int code, int source = 0);

// A position change left the events of a list item out of time order: the
// item is named for the sequencer's idle poll, which sorts it back once no
// field click is being handled (another item named before is sorted
// first).  The tempo list is left to its own check.
void NoteListOutOfOrder(SongListId list, int32_t item);

// The field of a row a change routine belongs to.
enum class ListField : uint8_t {
  kTypedData,     // the typed-value item: a byte `dataOffset` bytes into the event
  kLength,        // 6
  kTempo,         // 7
  kTimeCode,      // 8
  kProgram,       // 4, or 5 when the column shows banks
  kLengthSwitch,  // 303
  kPosition,      // 1
  kByte,          // any other: the byte offset of its data (0 channel, 4, 5)
};
struct ListFieldChange {
  ListField field = ListField::kByte;
  int dataOffset = 0;          // kTypedData, kByte
  bool programBanks = false;   // kProgram
};
// The change routine of a row's value fields with the new and the old
// value: picks the field code, makes it absolute with Shift+Ctrl (modifiers
// 12) or when the code carries 0x100, else the step new - old, and applies
// it through ApplyEventValueChange.  -1 when the field changes nothing.
int ListValueChanged(Ptr32 event, const ListFieldChange& field, int32_t newValue, int32_t oldValue,
                     int modifiers, int source = 0);
// The field code ListValueChanged uses for a field (-1: none); a typed
// data byte of a SysEx goes to the change core's byte index.
// The change core counts a SysEx's data bytes from the first cell's two
// (0, 1); a byte `dataOffset` bytes into the event (6 or more: a byte of a
// data cell, the cell's bytes in order) is byte 2 + (offset - 6).  -1 for
// the bytes of the first cell.
int32_t SysExByteIndexOfOffset(int dataOffset);
int ListFieldCode(Ptr32 event, const ListFieldChange& field);

// The '+' and '-' keys: the typed-entry column of the selected events
// steps by the last clicked column (the position's bar, beat, division or
// tick; 1 for other values), times 12 for note keys with Shift, else 10;
// '-' negates.  -2 for other keys, with modifier bit 0x20 or while no
// value has been changed; 0 when handled.
int32_t NudgeValueByKey(const KeyAssignment& key);

}  // namespace orvandel
