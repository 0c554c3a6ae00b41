// The event list window's update pass: what each dispatched change notice
// makes the window do.  For each notice the window first decides its
// reaction (EventListReactionTo: pure, a test reads it), then carries it
// out.
//
// A notice "concerns" the window when its value is 0 or below or the
// window's sequence; "own" is one the window posted itself.  Notices of
// another song are passed over.  A code with the interim bit 0x40 and no
// case of its own is handled as the code without it.  User-interface
// thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/change_queue.h"

namespace orvandel {

// What one notice makes the window do, in the order it is done.
struct EventListReaction {
  int32_t switchTo = 0;          // > 0: the window shows this sequence (then redraws all)
  bool switchScrollsToSelection = false;  // the switch scrolls to the selection (CN_SELECTION)
  bool close = false;            // the window closes (deferred)
  bool catchOff = false;
  bool scrollToSelection = false;
  bool scrollToNextSelected = false;
  bool recordTake = false;       // the recording take shown, the list scrolled past its end
  bool followPosition = false;   // the song position's row to the focus offset
  bool showPlaying = false;      // then the sequence playing on the track
  bool forcePlaying = false;
  bool retitle = false;
  bool transportFields = false;  // the header's transport display fields
  bool rememberNamed = false;    // the notice's two events become the named rows
  bool rowsUnlessScrolled = false;  // rows redrawn unless ScrollToSelection had to scroll
  bool unlessScrolledForOther = false;  // done when the selection had to be scrolled into view
  bool redrawAll = false;        // cached height cleared, the whole window drawn
  uint16_t allFlags = 0;
  bool redrawRows = false;
  uint16_t rowFlags = 0;
  bool operator==(const EventListReaction&) const = default;
};

// The reaction of the window to one notice (nothing for another song's).
EventListReaction EventListReactionTo(EditorWindowPtr window, NoticeRef notice);
// Carries a reaction out in the current window.
void ApplyEventListReaction(EditorWindowPtr window, NoticeRef notice, const EventListReaction& reaction);
// The pass over the dispatched notices, then the tool under the mouse.
void EventListUpdatePass(EditorWindowPtr window);

// The switch to another sequence: the window's sequence and title; with
// catch on the song position's row four rows below the top; with
// `toSelection` the selection at the focus offset; else the scroll back to
// 0; then the whole window drawn.
void SwitchListToSequence(EditorWindowPtr window, int32_t sequence, bool toSelection);

// The follow of the song position (catch on): the position's row (for an
// event list less the sequence's start) at the focus offset.
void FollowListPosition(EditorWindowPtr window);

}  // namespace orvandel
