// Scrolling the event list: to an event or a position at a pixel offset
// below the top, to the selection at the focus row, and stepping row by
// row from the header's arrow buttons and the Up and Down keys, selecting
// and playing the event at the focus row.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// Scrolls so that the row of `event` (0: the first selected event) lies
// `pixelOffset` below the top.  Scrolling is immediate (no animation).
void ScrollListToEvent(EditorWindowPtr window, Ptr32 event, int32_t pixelOffset, bool animate);
// The same for the first event at or after position + 256; not below 0
// unless animated.
void ScrollListToPosition(EditorWindowPtr window, int32_t position, int32_t pixelOffset, bool animate);
// True when no event is selected or the first selected row lies between
// the scroll position and the bottom of the visible area less one row;
// with `nextSelected` the first selected event at or below the scroll
// position counts.
bool IsSelectionVisible(EditorWindowPtr window, bool nextSelected = false);
// Event list and tempo list only: scrolls the first selected event to the
// focus offset when it is not visible; answers whether it scrolled.
bool ScrollToSelection(EditorWindowPtr window, bool redraw);
bool ScrollToNextSelected(EditorWindowPtr window);
// An event list (type 8321): its first selected event at the focus offset.
void ScrollEventListToSelection(EditorWindowPtr window);

// The list's scroll routine: the list window (0: the current window) set to
// the horizontal position x and the vertical position y through its scroll
// bars, which hold the list's limits (the first row no lower than the
// focus row, the last no higher); the pixels already shown move and the
// rest is drawn.  ScrollListTo(0, 0, 0) is a refresh of the current window:
// its positions set again within the limits of the moment (a list that got
// shorter pulls its last row back) and its rows drawn.  Windows that are no
// list stay as they are.
void ScrollListTo(int32_t x, int32_t y, EditorWindowPtr window);
// "Scroll To Selection" in the current window when it is an event or tempo
// list: while the song plays the catch goes off (else the next position
// would pull the list back), then the first selected row, when out of
// view, goes to the focus row and the rows are drawn.  Answers 1 when it
// scrolled, 0 when the selection was in view, -2 for any other window.
int32_t ScrollToSelectionCurrent();
// The page keys in the current window when it is an event or tempo list
// (codes 0 to 7: page up, down, left, right, top, bottom, left-most,
// right-most): a page is the visible height or width; the vertical moves
// switch the catch off first, so the list stays where the key put it.  -2
// for any other window.
int32_t EventListPageKey(int32_t code);

// The step buttons' box, for the step while the mouse is held.
struct StepButtonBox {
  int y = 0;
  int height = 0;
};
// The repeat delays of the held step, in UI ticks: steps of one row wait
// longer.
inline constexpr uint32_t kStepRepeatTicks = 20;
inline constexpr uint32_t kSingleStepRepeatTicks = 40;

// The step loop of the header's arrow buttons and the Up and Down keys:
// catch off, the scroll ranges updated, the scroll position aligned to
// whole rows and moved by `step` rows within the list's limits, the event
// at the focus row selected and played, the window redrawn.  Without a
// button (the keys) or once the mouse is released that is one step; while
// the mouse stays down on `button` a pass follows after each repeat delay,
// its step grown by the mouse's distance from the button (HeldStep) and a
// larger one shrunk by one row each pass (NextHeldStep); a pass that had
// to wait deselects everything before its selection.
void StepListWhileHeld(EditorWindowPtr window, int step, const StepButtonBox* button = nullptr);
void StepListUp(EditorWindowPtr window);
void StepListDown(EditorWindowPtr window);
// One step of `step` rows without the loop (what each pass does).
void StepListOnce(EditorWindowPtr window, int step);
// The step while the mouse is held at `mouseY` on a button at `buttonY`
// of height `buttonHeight`: the step grows with the distance above or
// below the button.
int HeldStep(int step, int mouseY, int buttonY, int buttonHeight);
// The step of the next pass: the held step, except that a step larger
// than it shrinks by one row per pass.
int NextHeldStep(int current, int held);
// Key commands 300 (code 0, previous event) and 301 (code 1, next event)
// on the current window when it is an event list; -2 otherwise.
int32_t EventListStepKey(int32_t code);

}  // namespace orvandel
