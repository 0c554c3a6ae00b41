// Drawing of a form's end items and the redraw interface.
//
// ENTRY POINT.  The item-drawing work replaces this with every value kind
// and fixed kind, the redraw routines and the draw-one and data-range walks.
// What is here is what the walker and the field values need: `DrawSpecEnd`
// makes a value item the current field (item, data and box, as drawing does)
// and draws nothing yet; `RedrawCurrentField` runs it on the current field;
// the `RedrawParts` mask (bit 0: the whole item with its background);
// `SetItemFlags`, which changes the item's own flags and redraws it when it
// is the current field (the walk over every appearance of the item and its
// subtree comes with the item drawing).
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

int DrawSpecEnd(SpecItem* item, int x, int y, DataPtr data);
void RedrawCurrentField();
uint16_t& RedrawParts();
// With set: when the item's flags AND mask equal `expected`, the bits are
// ORed in; without: any of the bits set are cleared.  A changed item that is
// the current field is redrawn in place.
void SetItemFlags(SpecItem* item, bool set, uint16_t bits, uint16_t mask, uint16_t expected);

}  // namespace orvandel
