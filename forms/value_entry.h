// Value entry: typing a value into the current field.
//
// `StartFieldEntry` opens the in-place text box (forms/text_edit_box.h)
// over the current field with its value in the displayed form, written
// into the one entry buffer of 21 bytes (20 characters and the
// terminator): a custom type's own text, a list entry, a note name, a
// hexadecimal byte, or the number with its display offset.  The field's
// walk context is saved with the buffer.  When the box closes with the
// text, `EntryDone` makes the field current again and parses the text: a
// list entry by best match, a custom type by its text routine, anything
// else by `ValueFromText` (forms/value_parser.h); a leading '+' (or a
// leading '-' on a field whose shown minimum is not negative) makes the
// entry a relative change.
//
// The box stays open while the main loop runs, and a pass of `uperiodic`
// may move song memory or close the song: a field whose data lay in a song
// is kept as the song and the offset in its block and found again when the
// entry completes; a field whose song or window went changes nothing.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

inline constexpr int kEntryBufferChars = 20;
inline constexpr int kEntryBufferBytes = kEntryBufferChars + 1;

// The entry buffer ("Wert" at the start).
char* EntryBuffer();

// Starts typed entry on the current field; answers whether the text box
// was opened.  Refused on a slider's or bar's body, on fixed objects other
// than routine objects, on switches, on numbers whose options word has bit
// 15 set and on fields of at most two values; a routine object's click
// routine runs instead (with x and y 0) and the object is redrawn.  (The
// event list's rows open typed entry on their fields themselves, its
// position field among them: editors/event_list/row_clicks.h,
// StartRowFieldEntry.)
bool StartFieldEntry();
// Makes the field of the data current (SelectField) and, when found,
// starts typed entry on it.
void EditFieldValue(SpecItem* item, DataPtr data);
// The completion of the entry: parses the entry buffer and applies it to
// the saved field.  With the parse-only flag set the value is not applied:
// the flag is cleared and the value answered.  Otherwise answers the value
// applied (NO_VALUE when nothing was: a cancel, an unmatched list entry, a
// field that went).
int32_t EntryDone();
// Whether a text routine applied the parsed value itself (a range type
// stores its parts): the completion then stores nothing more.  Cleared
// before each text routine's parse.
bool& EntryValueApplied();

// Tests: the buffer, the saved field and the flags back to the start.
void ResetValueEntryForTesting();

}  // namespace orvandel
