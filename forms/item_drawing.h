// Drawing of a form's end items and the redraw interface.
//
// ENTRY POINT.  The item-drawing work replaces this with every value kind
// and fixed kind, the redraw routines and the draw-one and data-range walks.
// What is here is what the walker and the field values need: `DrawSpecEnd`
// makes a value item the current field (item, data and box, as drawing does)
// and draws nothing yet; `RedrawCurrentField` runs it on the current field;
// the `RedrawParts` mask (bit 0: the whole item with its background).
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

int DrawSpecEnd(SpecItem* item, int x, int y, DataPtr data);
void RedrawCurrentField();
uint16_t& RedrawParts();

}  // namespace orvandel
