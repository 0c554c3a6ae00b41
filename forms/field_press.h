// The press display of switches and the press confirmation of check boxes
// and frames: modal loops that follow the mouse until its buttons are
// released, calling `uperiodic` on every pass.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// Draws the switch's icon pressed over the current box (state 2 when it was
// off, 5 when on) unless the style is a check box or has no state index;
// runs the change step first when asked; then holds the item pressed until
// the buttons are released.
void ShowSwitchPress(bool runChangeFirst, uint8_t style, const IconRecord* icon, int32_t newValue, int32_t oldValue);

// For a mouse press on a check box switch or a frame item: follows the
// mouse until release, redrawing the field pressed while the mouse is
// inside and normally while outside; answers `oldValue` when released
// outside, `newValue` otherwise.  Any other field answers `newValue` at once.
int32_t ConfirmFieldPress(int32_t newValue, int32_t oldValue);

}  // namespace orvandel
