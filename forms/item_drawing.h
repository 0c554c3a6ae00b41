// Drawing of a form's end items.
//
// `DrawSpecEnd` is the end-item callback of every drawing walk: it draws one
// value item (number, string list, slider or fader, bar with number, scroll
// bars, switch, custom type, message item) or fixed object (text, boxed
// text, icon, text at data, colour box, button, menu entry, routine, frame)
// in the box x, y and the walk context's w, h.  The background step (flags
// 0x800 and 0x1000) comes first and the highlight step (flag 0x100, an
// inverted box) last.  Drawing a value item makes it the current field.
//
// Drawing writes into the items: resolved TextIDs replace the IDs, the
// automatic slider and bar layouts are stored and a slider's travel is
// cached.  Levels of sliders and bars are computed in 64 bits (a range of 0
// gives level 0).  The redraw routines around it are in forms/form_redraw.h.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

int DrawSpecEnd(SpecItem* item, int x, int y, DataPtr data);
// DrawSpecEnd on the current field at the current box with its data;
// nothing without a drawing port.
void RedrawCurrentField();
// Which parts of an item a redraw draws (bit 0: the whole item with its
// background, the frame-layer bit FillIfDrawing asks; 0x400: no menu merge
// after DrawItem).  1 unless a caller sets another mask for one call.
uint16_t& RedrawParts();

// Resolves a menu entry's label in place and asks its command for its
// state: with flag 0x100 whether it is enabled (handler value + 0x100),
// with flag 0x200 whether its check mark is on (handler value + 0x200).
// The entry is the current item during each call.
void UpdateMenuEntryState(MenuCommandItem* entry);
// Whether the entry shows its check mark (a label beginning with 0xFB, or
// the mark set by its command).
bool MenuEntryChecked(const MenuCommandItem* entry);

// The level of a slider or bar: (value - minimum) x length / (maximum -
// minimum) truncated toward zero, in 64 bits; 0 for an empty range and for
// a negative result.
int32_t BarLevel(int32_t value, int32_t minimum, int32_t maximum, int32_t length);

// The small bitmaps of this layer: the popup arrow (11 x 6, drawn right of
// a popup value) and the down arrow of an empty-label button (7 x 4).
inline constexpr int kPopupArrowWidth = 11;
inline constexpr int kPopupArrowHeight = 6;
inline constexpr int kDownArrowWidth = 7;
inline constexpr int kDownArrowHeight = 4;
void DrawPopupArrow(int x, int y);
// A standard button face over the box with the down arrow centred on it.
void DrawArrowButton(int x, int y, int w, int h);
// While set, string lists draw no popup arrow (a popup's own entries).
bool& DrawingPopupEntry();

// Tests and tools: every primitive the item drawing calls is reported here
// with its name and up to four numbers (box or position and size).
using ItemDrawObserver = void (*)(const char* primitive, int a, int b, int c, int d);
ItemDrawObserver SetItemDrawObserver(ItemDrawObserver observer);

// With set: every appearance of the item (and of the end items of its
// subtree) whose flags AND mask equal `expected` gets the bits ORed in and is
// redrawn; without: every appearance with any of the bits gets them cleared
// and is redrawn.  The current end item is changed and redrawn in place.
void SetItemFlags(SpecItem* item, bool set, uint16_t bits, uint16_t mask, uint16_t expected);

}  // namespace orvandel
