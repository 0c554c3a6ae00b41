/*
 * Connects a custom form field to the text styles: drawing turns the stored offset into a name,
 * while a change lends the forms layer's shared list routine and entry limit to a single step or
 * popup. The styles are sorted before that, so steps and popup entries follow the display order.
 */
#include "score/window/text_style_field.h"

#include <cstddef>
#include <vector>

#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "score/window/text_styles_window.h"

namespace orvandel {

CustomValueType TextStyleFieldType() {
  CustomValueType t;
  t.draw = &DrawTextStyleField;
  t.change = &TextStyleFieldChange;
  t.inner.head.minimum = -32768;
  t.inner.head.maximum = 32764;
  t.inner.head.bitPosition = 1;
  t.inner.head.widthCode = 15;
  return t;
}

void DrawTextStyleField(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  DrawTextAt(x, y, GetTextStyle(GetFieldValue(item, data)).Name().c_str());
}

int32_t TextStyleListValue(int32_t previous, SpecItem*) {
  // The order is walked from its start each time so that a damaged link
  // cannot lead round in a circle.
  const std::vector<int32_t> order = TextStylesInOrder();
  if (order.empty()) return LIST_END;
  if (previous == LIST_END) return order.front();
  // The loop ends one short of the last entry, so the last style and a value not in the order both
  // give LIST_END. With the order 8, 40, 24, LIST_END gives 8, 8 gives 40 and 24 gives LIST_END.
  for (size_t i = 0; i + 1 < order.size(); ++i)
    if (order[i] == previous) return order[i + 1];
  return LIST_END;
}

int TextStyleFieldChange(int mode, int32_t amount) {
  const WalkContext& w = Walk();
  if (Input().clickCount >= 2 && w.currentItem && w.fieldData) {
    OpenTextStylesWindow(GetFieldValue(w.currentItem, w.fieldData));
    return 0;
  }
  SortTextStyles();
  // Both settings are shared, so they are put back after the step; otherwise the next list would
  // still run along the text styles.
  const ListValueRoutine saved = CurrentListRoutine();
  const int32_t savedLimit = ListEntryLimit();
  SetListRoutine(&TextStyleListValue);
  ListEntryLimit() = static_cast<int32_t>(TextStylesInOrder().size());
  const int result = StepOrPopupValue(mode, amount);
  SetListRoutine(saved);
  ListEntryLimit() = savedLimit;
  return result;
}

}  // namespace orvandel
