// ENTRY POINT: see parameter_box.h.
#include "editors/common/parameter_box.h"

#include <algorithm>

#include "forms/field_values.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {
ParameterBoxShown shownBox;
}  // namespace

// Entry point: the parameter box comes with the arrange window.
void LoadSequenceParameterBox(int32_t, int32_t) {}

void DrawParameterBox(int x, int y, const char* title, std::span<const ParameterBoxRow> rows, DataPtr record,
                      ParameterBoxChange change) {
  int draws = shownBox.draws + 1;
  shownBox = ParameterBoxShown{x, y, title ? title : "", {rows.begin(), rows.end()}, record, change, draws};
  int line = y;
  if (title && *title) {
    DrawTextAt(x, line, title);
    line += kParameterBoxRowHeight;
  }
  for (const ParameterBoxRow& row : rows) {
    if (const char* name = row.name.Get()) DrawTextAt(x, line, name);
    line += kParameterBoxRowHeight;
  }
}

const ParameterBoxShown& LastParameterBox() { return shownBox; }

int EditParameterBoxRow(int index, int32_t value) {
  if (index < 0 || index >= static_cast<int>(shownBox.rows.size()) || !shownBox.record) return 0;
  const ParameterBoxRow& row = shownBox.rows[static_cast<size_t>(index)];
  if (!row.field) return 0;
  DataPtr data = OffsetData(shownBox.record, row.dataOffset);
  int32_t old = GetFieldValue(row.field, data);
  if (EndKind(row.field->flags) == kKindSwitch) old = old != 0;  // the mask bit, as 0 or 1
  FieldLimits limits = FieldLimitsOf(row.field, data);
  value = std::clamp(value, std::min(limits.minimum, limits.maximum), std::max(limits.minimum, limits.maximum));
  if (value == old) return 0;
  PutFieldValue(row.field, data, value);
  return shownBox.change ? shownBox.change(row, value, old) : 1;
}

}  // namespace orvandel
