/*
 * Fills the forms layer's shared hook table by plain assignment, so a second run stores the same
 * routines again. Where an editor routine's signature or result differs from what the slot wants,
 * a small lambda without captures adapts it.
 */
#include "editors/form_layer_hook_registration.h"

#include <cstdint>

#include "editors/arrange/outline_drag.h"
#include "editors/common/catch_switch.h"
#include "editors/common/editor_colors.h"
#include "editors/common/position_line.h"
#include "editors/common/window_views.h"
#include "editors/common/zoom.h"
#include "editors/event_list/event_list_display.h"
#include "forms/form_layer_hooks.h"

namespace orvandel {

void RegisterFormLayerHooks() {
  FormLayerHooks& hooks = FormLayerHooksTable();
  hooks.catchOff = CatchOff;
  hooks.saveCatch = SaveCatch;
  hooks.restoreCatch = RestoreCatch;
  hooks.catchOffForTimeWindow = CatchOffForTimeWindow;
  hooks.catchOffForScoreFollow = CatchOffForScoreFollow;
  hooks.eraseSongPositionLine = EraseSongPositionLine;
  hooks.drawZoomControl = DrawZoomControl;
  hooks.zoomControlClick = ZoomControlClick;
  // The range is rebuilt field by field because the editors' ZoomStepRange and the forms layer's
  // ZoomRange are separate types.
  hooks.verticalZoomRange = [](uint16_t windowType) {
    const ZoomStepRange range = VerticalZoomSteps(windowType);
    return ZoomRange{range.least, range.most};
  };
  hooks.computeToolbarHeight = ComputeToolbarHeight;
  hooks.showParentFolder = [](EditorWindowPtr window) { ShowParentFolder(window); };
  // The hook carries the vertical part of the drag's offset alone; the horizontal part is dropped
  // here.
  hooks.dragOutlineOffset = [](int x, int y) { return DragOutlineOffset(x, y).dy; };
  hooks.applyListScrollLimits = ApplyListScrollLimits;
}

}  // namespace orvandel
