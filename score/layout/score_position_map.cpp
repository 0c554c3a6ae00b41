#include "score/layout/score_position_map.h"

#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/column_record.h"
#include "score/layout/linear_columns.h"
#include "score/layout/score_window_sequence.h"
#include "score/model/score_window_record.h"

namespace orvandel {

ScoreAxis ScorePositionAxis(EditorWindowPtr window) {
  ScoreAxis axis;
  if (!window || !IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return axis;
  if (EditorWindowRef(window).ViewFlags() & kScoreViewPage) return axis;
  const Handle table = ScoreWindowRef(window).LayoutBlock();
  if (!IsValidHandle(table)) return axis;
  // Only a table that holds its end record: a block that was never laid
  // out (or was cut short) keeps the linear axis.
  const PositionMap map = PositionMapAt(HandleData(table), GetHandleSize(table));
  if (!map || map.Entry(map.count - 1).Clock() < kColumnTableEnd || map.count < 2) return axis;
  axis.map = map;
  axis.multiplier = LinearLayoutPpi(window);
  axis.shift = 10;
  return axis;
}

}  // namespace orvandel
