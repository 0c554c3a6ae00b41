/*
 * Fills the score's slots of the shared hook table, so that code common to the editors can reach
 * score routines through the table. It only assigns, so running it again stores the same routines.
 */
#include "score/window/editor_common_score_hook_registration.h"

#include <cstdint>

#include "editors/common/editor_common_hooks.h"
#include "score/edit/score_select_equal.h"
#include "score/layout/score_position_map.h"
#include "score/layout/score_window_sequence.h"
#include "score/model/score_scale.h"
#include "score/model/score_styles.h"
#include "score/window/page_position_line.h"
#include "score/window/page_view_drawing.h"

namespace orvandel {

void RegisterEditorCommonScoreHooks() {
  EditorCommonHooks& hooks = EditorCommonHooksTable();
  hooks.scorePageViewAxis = ScoreWindowAxis;
  hooks.scoreLinearViewAxis = ScorePositionAxis;
  // The style is looked up at each call, not at registration, so the name is the one current when
  // asked.
  hooks.scoreStyleName = [](int32_t style) { return GetScoreStyle(style).Name(); };
  hooks.scoreSelectEqual = ScoreSelectEqual;
  hooks.setScoreSequence = SetScoreSequence;
  hooks.setScoreZoomSteps = SetScoreZoomSteps;
  hooks.recalcScoreExtent = RecalcScoreExtent;
  hooks.scoreZoomStepPpi = ZoomStepPpi;
  hooks.scoreZoomStepForValue = ZoomStepForValue;
  hooks.drawPagePositionLine = DrawPagePositionLine;
}

}  // namespace orvandel
