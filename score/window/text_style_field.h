// The text-style selector field: a custom field whose data is a signed
// 16-bit text style offset.  It draws the style's name; a click opens the
// popup of every style in display order (the styles are sorted first) or
// steps through them; a double click opens the Text Styles window on the
// style.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

CustomValueType TextStyleFieldType();
// The field's draw routine: the name of the style at the field's value.
void DrawTextStyleField(SpecItem* item, int x, int y, DataPtr data);
// The list routine of the popup and the steps: the styles along the
// display order's links (LIST_END to start and after the last).
int32_t TextStyleListValue(int32_t previous, SpecItem* item);
// The field's change routine: a double click opens the Text Styles window
// on the field's style; anything else sorts the styles and steps or opens
// the popup along them.
int TextStyleFieldChange(int mode, int32_t amount);

}  // namespace orvandel
