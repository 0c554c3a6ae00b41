// The transport's value fields as value items of the form engine: one
// custom value item ('T') per field that takes a value (the time, the
// positions, the tempo, the signature, the division and the song end), so
// that a press, a drag, typed entry and the '+' and '-' keys on them take
// the form engine's one road (HandleFieldClick, StartFieldEntry and
// EntryDone, FieldKeyDown) instead of code of the window's own.
//
// Each item's data is the field's value in the song's `DisplayHeader`
// (the shown copy, never the bytes the engine writes), so an entry kept
// open across passes finds its field again by song and offset.  The items'
// routines reach the transport's own routines: the value is read from the
// shown header, changed through `EditTransportField` (which applies it to
// the song), typed text is written by `TransportEntryText` and read back
// by `ParseTransportEntry`, and a redraw of the field asks the window to
// draw the field's box again with the transport's own drawing.
//
// A step of n (the '+' and '-' keys, the vertical drag) moves a field by
// n of its first shown part: bars for the positions and the song end,
// seconds for the time, beats per minute for the tempo, one for the
// numerator, one note value for the denominator and the division.
//
// User-interface thread only.
#pragma once

#include "engine/windows/transport_drawing.h"
#include "forms/form_tree.h"

namespace orvandel {

struct WindowRecord;

// The value item of a field; null for a field that is no value field
// (buttons, the position bar, the activity lines, the free events).
SpecItem* TransportValueItem(TransportField field);
// The field a value item stands for (kCount for any other item).
TransportField TransportFieldOfItem(const SpecItem* item);

// A press on a value field of a layout drawn in a window (client
// coordinates, the mouse in Input()): the field's item is made current
// over its box in the font `fontIndex` and the form engine handles the
// press.  The field is remembered as the window's key field.  Answers
// false for a field that is no value field.
bool PressTransportValueField(WindowRecord* record, const TransportLayout& layout, TransportField field,
                              int fontIndex);
// The key routine of a window drawing a transport layout: while a typed
// entry is open the key is left to it; otherwise the last pressed value
// field is made current and FieldKeyDown steps it ('+' and '-').  Answers
// FieldKeyDown's answer (-2: the key was not used).
int TransportValueFieldKey(WindowRecord* record, const TransportLayout& layout, int fontIndex);
// The value field the last press made the key field (kCount: none).
TransportField TransportKeyField();
// Forgets the key field (the window went).
void ForgetTransportKeyField();

// The field of the form engine's typed entry open over a transport value
// field, and its edit field (kCount and 0 when none is open).
TransportField TransportValueEntryField();

// A step of `steps` applied to the shown value of the field: the value the
// field takes (its own limits held).
int32_t TransportStepValue(SongPtr song, TransportField field, int32_t steps);

}  // namespace orvandel
