// Clicks, drags and keys on form fields.
//
// ENTRY POINT.  The form engine's click handling replaces this file.  What
// is here are the two program-wide flags the change notices read: the value
// drag flag (set while the mouse drags a value field) and the flag that a
// field click is being handled.
#pragma once

namespace orvandel {

// Set while the mouse drags a value field; edit-class notices posted then
// are coalesced as interim notices.
bool& ValueDragFlag();
// Set while a field click is handled; the idle poll then leaves the pending
// interim notice alone.
bool& FieldClickActive();

}  // namespace orvandel
