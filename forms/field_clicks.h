// Clicks, drags and keys on form fields.
//
// ENTRY POINT.  The form engine's click handling replaces this file.  What
// is here are the program-wide flags the change notices use: the value drag
// flag (set while the mouse drags a value field) and the flag that a field
// click is being handled (the flag that makes the next field-under-mouse
// search walk the form again, `FieldHitStale`, belongs to the hit testing,
// included here for the click handling's callers); the press tracking of
// a field (the item is marked pressed with flag 0x8000, so that walks pass
// over it, until the buttons are released; each pass runs `uperiodic`); and
// the digit entry's reset, which only counts the resets (there is no digit
// entry yet).
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/hit_testing.h"

namespace orvandel {

// Holds the item pressed until the mouse buttons are released.
void TrackPress(SpecItem* item);
// Ends a digit entry in progress.
void ResetDigitEntry();
int DigitEntryResets();

// Set while the mouse drags a value field; edit-class notices posted then
// are coalesced as interim notices.
bool& ValueDragFlag();
// Set while a field click is handled; the idle poll then leaves the pending
// interim notice alone.
bool& FieldClickActive();

}  // namespace orvandel
