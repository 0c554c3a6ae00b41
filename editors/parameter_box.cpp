// ENTRY POINT: see parameter_box.h.
#include "editors/parameter_box.h"

#include <algorithm>

#include "forms/field_values.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {
// The last box drawn is kept here, and EditParameterBoxRow takes its rows, record and change
// routine from it. Until a box with a record is drawn, edits answer 0.
ParameterBoxShown shown;
}  // namespace

// Entry point: the parameter box comes with the arrange window.
void LoadSequenceParameterBox(int32_t, int32_t) {}

void DrawParameterBox(int x, int y, const char* title, std::span<const ParameterBoxRow> rows, DataPtr record,
                      ParameterBoxChange change) {
  // Read before the whole struct is replaced below, otherwise the count would start over at each
  // draw.
  int draws = shown.draws + 1;
  shown = ParameterBoxShown{x, y, title ? title : "", {rows.begin(), rows.end()}, record, change, draws};
  int line = y;
  if (title && *title) {
    DrawTextAt(x, line, title);
    line += kParameterBoxRowHeight;
  }
  for (const ParameterBoxRow& row : rows) {
    // A row without a name draws nothing but still takes its height, so the rows below keep their
    // places.
    if (const char* name = row.name.Get()) DrawTextAt(x, line, name);
    line += kParameterBoxRowHeight;
  }
}

const ParameterBoxShown& LastParameterBox() { return shown; }

int EditParameterBoxRow(int index, int32_t value) {
  if (index < 0 || index >= static_cast<int>(shown.rows.size()) || !shown.record) return 0;
  const ParameterBoxRow& row = shown.rows[static_cast<size_t>(index)];
  if (!row.field) return 0;
  DataPtr data = OffsetData(shown.record, row.dataOffset);
  int32_t old = GetFieldValue(row.field, data);
  if (EndKind(row.field->flags) == kKindSwitch) old = old != 0;  // the mask bit, as 0 or 1
  FieldLimits limits = FieldLimitsOf(row.field, data);
  // The two limits may come in either order, and std::clamp needs the lower first: limits 127 and
  // 0 still hold 200 to 127.
  value = std::clamp(value, std::min(limits.minimum, limits.maximum), std::max(limits.minimum, limits.maximum));
  if (value == old) return 0;
  PutFieldValue(row.field, data, value);
  // The change routine runs after the new value is stored and gets the old one beside it; its
  // answer becomes the result.
  return shown.change ? shown.change(row, value, old) : 1;
}

}  // namespace orvandel
