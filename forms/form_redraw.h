// The redraw interface of the forms: the whole form, a rectangle of it, one
// item wherever it stands, every field bound to a range of data (what
// editors call after changing data a form shows), a value set on a field
// wherever it stands, and item flag bits set or cleared with a redraw.
//
// Every routine draws nothing while the redraw filter excludes the current
// form (field_values.h).  The walks save and restore the walk context, the
// callbacks, the font and the text mode around them.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The whole form, clipped to the port, drawing set, mode WALK_DRAW.
void RedrawForm();
// The form inside the rectangle grown by the margin on every side (nothing
// when the grown width or height is not positive); only kinds 0 and 256
// walk the form.
void RedrawFormRect(int x, int y, int w, int h, int kind, int margin);
// The item and its subtree in every place it stands in the current form,
// clipped to the port; a menu bar, menu object, window object or
// switchable panel on the front window then merges the window's local menus
// again (RedrawParts bit 0 without 0x400).
void DrawItem(SpecItem* item);
// The same walk inside the current clip, without the menu merge.
void RedrawItemNow(SpecItem* item);
// DrawItem with RedrawParts set to the mask for the call; nothing for null.
void RedrawItemWithFlags(uint16_t mask, SpecItem* item);
// RedrawItemWithFlags on the window object being walked, else the form root.
void RedrawWindowItem(uint16_t mask);
// DrawItem on the current container; the quiet form with the editor
// frame's pane framing off for the call.
void RedrawCurrentForm();
void RedrawCurrentFormQuiet();
// Redraws every value item and every fixed object of kind 8 and above
// whose data lies in [start, start + length).  Clipped lists whose data
// (their data length from their data address) lies inside the range are
// drawn whole, lists meeting it are walked further, the others skipped.
void RedrawFieldsForData(DataPtr start, int32_t length);
// Every appearance of the item whose data equals `data` (any, when null)
// becomes the current field, its activation routine runs (when activation
// is enabled) and SetFieldValue (mode word, value) is applied.  Answers
// whether the item was found.
bool BroadcastFieldValue(SpecItem* item, DataPtr data, uint16_t modeWord, int32_t value);
// Locates the item for the data (SelectField) and applies SetFieldValue;
// the walk context is restored afterwards.  Answers whether it was found.
bool SetValueOfField(uint16_t modeWord, int32_t value, SpecItem* item, DataPtr data);

}  // namespace orvandel
