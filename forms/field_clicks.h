// Clicks, drags and keys on form fields.
//
// ENTRY POINT.  The form engine's click handling replaces this file.  What
// is here are the program-wide flags the change notices use: the value drag
// flag (set while the mouse drags a value field) and the flag that a field
// click is being handled (the flag that makes the next field-under-mouse
// search walk the form again, `FieldHitStale`, belongs to the hit testing,
// included here for the click handling's callers); the press tracking of
// a field (the item is marked pressed with flag 0x8000, so that walks pass
// over it, until the buttons are released; each pass runs `uperiodic`).
// The keys and the digit entry (ResetDigitEntry) are forms/field_keys.h,
// included here for the callers of both.
#pragma once

#include <cstdint>

#include "forms/field_keys.h"
#include "forms/form_tree.h"
#include "forms/hit_testing.h"

namespace orvandel {

// Holds the item pressed until the mouse buttons are released.
void TrackPress(SpecItem* item);

// Set while the mouse drags a value field; edit-class notices posted then
// are coalesced as interim notices.
bool& ValueDragFlag();
// Non-zero while a field interaction (a tracked press) is in progress;
// the key dispatcher then answers that a key is not used.
uint16_t& FieldTrackingWord();
// Set while a field click is handled; the idle poll then leaves the pending
// interim notice alone.
bool& FieldClickActive();

}  // namespace orvandel
