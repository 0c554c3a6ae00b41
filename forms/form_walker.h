// The form walker: walks a form tree with a container callback, an
// end-item callback and a walk mode.
//
// What a walk does is decided by that pair and the mode: drawing, hit
// testing, keyboard navigation, locating a field, hover tracking, redraws
// of fields bound to a data range and menu building all use this one
// mechanism.  `SpecRecursion` is the standard container callback: it
// computes each item's box and data address, walks containers by their kind
// and hands end items to the end-item callback.  Children are walked through
// the installed container callback, so a walk may step in for some kinds
// and hand the rest to `SpecRecursion`.  A callback that answers non-zero
// stops the walk; the answer comes back from the walk.
//
// Arrays clip in whole cells before they walk, so a long row costs only its
// visible cells.  The walker writes what it derives into the tree (list
// counts, cell counts, zero sizes).  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/walk_context.h"

namespace orvandel {

// Called by the platform; it has no effect on the form engine.
void SetFormOption(int value);

// The clip becomes the port rectangle, then `WalkCurrentForm`.
int WalkForm(ContainerCallback containerCallback, EndItemCallback endItemCallback, int16_t mode);
// Walks the current form root inside the current clip: the mode is stored,
// the current container becomes the root, the change and activation
// routines become no-ops, the box the port's size; tag 2, the parent item
// and the current window are cleared; the callbacks are installed; the
// form's default font size is forced and the text mode set to 0; the
// standard text colour becomes fore and text colour and white the back
// colour; then the container callback runs on the root at (0, 0) with the
// form data.  The drawing field is left as the caller set it.
int WalkCurrentForm(ContainerCallback containerCallback, EndItemCallback endItemCallback, int16_t mode);

// Runs the container callback on the first `count` items (at most the
// span's length) at (x, y, data) in order, inside a saved walk state: the
// context, both callbacks, the font and the text mode are restored and the
// clip reapplied afterwards.  Mode 7 also sets drawing.
int WalkItems(std::span<SpecItem* const> items, int x, int y, DataPtr data, int count, int16_t mode,
              ContainerCallback containerCallback, EndItemCallback endItemCallback);
// The same with a routine that walks the items itself, called with
// (items, x, y, data).
int WalkItems(ItemListRoutine routine, SpecItem* const* items, int x, int y, DataPtr data, int16_t mode,
              ContainerCallback containerCallback, EndItemCallback endItemCallback);
// `WalkItems` in mode 7 with `SpecRecursion` and `DrawSpecEnd`.
int DrawItemList(std::span<SpecItem* const> items, int x, int y, DataPtr data, int count);

// The standard container callback.  x and y are client coordinates.
int SpecRecursion(SpecItem* item, int x, int y, DataPtr data);
// The container callback run on an item inside a saved walk context.
int WalkNested(SpecItem* item, int x, int y, DataPtr data);

// Follows the chain of first children from the item (itself included) to
// the first item whose flags AND mask equal `wanted`; none after the alert
// "[3][Spec not found][BAD]".
SpecItem* FindSpec(SpecItem* item, uint16_t wanted, uint16_t mask);
// The first child of an item, or null.
SpecItem* FirstChild(SpecItem* item);

}  // namespace orvandel
