// Event list editing: the event creation state and the event preview.
//
// ENTRY POINT.  The event-list editing work replaces this file.  Until then
// no event preview ever sounds and there is no creation state to reset.
#pragma once

#include <cstdint>

namespace orvandel {

// Plays an event as a preview; with no event (0) ends the preview that is
// sounding (sends its note-off).
void PlaySelectedEvent(uint32_t event, int flags);
// True while a preview sounds whose end time has passed (or, for an
// open-ended preview, when no mouse button is down).
bool EventPreviewDue();
// Sets the event list's creation and value-change state to -1.
void ResetCreateState();

}  // namespace orvandel
