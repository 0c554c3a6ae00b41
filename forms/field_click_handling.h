// What a press on the current field means, decided by the field's kind and
// the way it was pressed (`HandleFieldClick`), and the modal loops it runs:
// the hidden-cursor value drag, the slider and bar body drag, the scroll
// bar steps.
//
// A press on a button opens its popup menu, a press on a menu entry
// chooses it, a frame is pressed like a check box and runs its click
// routine when released inside, other fixed objects run their click
// routine.  On a value field: a 'W' item's own click (message 144) and a
// click filter come first; a segment row takes the segment under the
// mouse; a double click (without Alt) starts typed entry; a popup field
// pressed as a possible long press opens its popup value list; a draggable
// field (without Alt) is dragged with the cursor hidden; a scroll bar is
// stepped by its arrows or paged; a slider's or bar's body is dragged;
// anything else is stepped by the mouse buttons.
//
// The drags keep the field's data as its song and offset while `uperiodic`
// runs (a pass may move song memory): the drag follows the field to its
// new place, and ends when the field's song or window went.  Values are
// computed in 64 bits and held in the field's range.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// Handles a press on the current field; 1 when a menu entry was chosen,
// else 0.  The font size index is restored afterwards.
int HandleFieldClick();

// Non-zero while HandleFieldClick runs (nested clicks count up).
int& ClickNesting();
// The scroll bar part pressed (0 none; the part + 2 while its step is
// shown pressed).
int& ScrollPartPressed();
// The menu entry the last press chose (null: none).
SpecItem*& ChosenMenuEntry();

// The visible content size of the current window: its content box less
// its header and ruler when its frame has rulers (the port window's
// client area when the current window is no editor window).
int WindowVisibleWidth();
int WindowVisibleHeight();

// Scroll bar parts: 0 page up, 1 page down, 2 page left, 3 page right,
// 4 line up or left (-8), 5 line down or right (+8).  Pages are the
// visible content height or width, less a third unless the window is of
// type 4112, at least 16.  The part is shown pressed for the step.
void ScrollStep(int part);
// The step ScrollStep applies for a part.
int32_t ScrollStepAmount(int part);

// The hidden-cursor drag of the current value field: the mouse's
// horizontal position is held, its vertical movement steps the value
// (one unit per 2 pixels, per 8 with Ctrl); at the monitor's top edge
// the value rises by one per pass, at its bottom edge it falls.  With
// Alt held on a double click the value becomes the one that shows 0.
void ValueDrag();
// The body drag of the current slider, bar or scroll bar (see the style
// bits in the item's style word): 0x02 slides on to neighbouring bodies,
// 0x20 jumps to the pressed point, 0x40 vertical, 0x80 horizontal, 0x100
// reversed; a style word of 0 makes the body a two-state button.
void BodyDrag();
// True when the mouse left the current field (edges included) with only
// the left button down and a field whose body lies under the mouse and
// whose style word has bit 0x02 was found; it is then the current field.
// Otherwise the walk context is left as it was.
bool DragToNextField();

// Tests: a routine that takes every click in place of the handling
// (null: the handling), so that callers' tests can see the clicks.
using FieldClickRoutine = void (*)(SpecItem* field);
void SetFieldClickRoutine(FieldClickRoutine routine);
// Tests: the click state back to its start (no routine installed).
void ResetFieldClickHandlingForTesting();

}  // namespace orvandel
