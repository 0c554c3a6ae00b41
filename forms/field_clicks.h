// Clicks, drags and keys on form fields: what the click handling asks of a
// field and the program-wide flags of a click.
//
// The click handling itself (HandleFieldClick, with the value and body
// drags, scroll steps and popup menus) is forms/field_click_handling.h.
// What is here: the value drag flag (set while the mouse drags a value
// field) and the flag that a field click is being handled (the flag that makes the next field-under-mouse
// search walk the form again, `FieldHitStale`, belongs to the hit testing,
// included here for the click handling's callers); the press tracking of
// a field (the item is marked pressed with flag 0x8000, so that walks pass
// over it, until the buttons are released; each pass runs `uperiodic`),
// with the field-tracking word the key dispatcher asks; and the questions
// a click asks of a field (long press, popup field, draggable field).
// The keys and the digit entry (ResetDigitEntry) are forms/field_keys.h,
// included here for the callers of both.
#pragma once

#include <cstdint>

#include "forms/field_keys.h"
#include "forms/form_tree.h"
#include "forms/hit_testing.h"
#include "platform/input_state.h"

namespace orvandel {

// Holds the item pressed until the mouse buttons are released.
void TrackPress(SpecItem* item);

// Whether a press may become a long press: not while Alt is held; else
// when a mouse button other than the right button alone is down.
bool LongPressPossible();
// A number or string list with option bit 0x10, or a 'W' item answering
// message 139 with non-zero: a field that offers its values in a list.
bool IsPopupField(SpecItem* item);
// Whether the field is dragged by the mouse: never a switch; a custom
// type's inner item; a 'W' item's answer to message 137 (after 133 and
// 134 set FieldRange); with Alt held every value item; none while the
// press lies on a slider's body; otherwise a value item of more than two
// values.
bool IsDraggableField(SpecItem* item);
// Treats a sub-box of the current item's box (x and y relative to it; a
// negative width counts character cells) as a field of its own: when the
// mouse lies inside it (right and bottom edges excluded), the item with
// its data is the current field for the time of the click (the change
// routine replaced when given, the font size index set when not
// negative), and the click is handled there; the walk context and the
// font are restored afterwards.  Answers whether the mouse was inside.
bool ClickFieldAt(int xOffset, int yOffset, int w, int h, SpecItem* item, DataPtr data, FieldChangeRoutine change,
                  int fontIndex);
bool ClickField(int xOffset, int yOffset, int w, int h, SpecItem* item, DataPtr data);
// The change routine of list-like custom fields, on the current 'T' item
// (whose change routine is the generic one meanwhile): during a press
// that may become a long press, the popup value list opens at the field
// when the button is held (IsClickHeld), else a pending list choice is
// finished; otherwise a pending list choice takes the value, a relative step
// with an entry limit set moves to the neighbouring list entry, and
// anything else changes the field directly.
int StepOrPopupValue(int mode, int32_t amount);

// The value drag flag, the field-tracking word and the field click flag
// (ValueDragFlag, FieldTrackingWord, FieldClickActive) are plain state of
// platform/input_state.h.

}  // namespace orvandel
