// What the form engine keeps of a form click for the input layer: the
// focus frame, the field context held for auto-repeat and the floating
// panel's state byte of the click in progress.  The panels' own part of a
// click (their close) is the windows' (platform/form_engine_services.h),
// reached through forms/form_layer_hooks.h.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/hit_testing.h"

namespace orvandel {

// Hides the focus frame of the current field: the blink phase starts
// again (ResetBlink), so the frame is drawn anew where the field now is.
void HideFocusFrame();
// ENTRY POINT.  The field context held for auto-repeat at idle (restored
// with ActivateFieldContext, then clicked again): none is held yet unless
// a test holds one.
const FieldHitRecord*& HeldFieldContext();
// The floating panels' part of a form click.  The panel state byte of the
// click in progress (bit 7: the panel under the click closes after it).
uint8_t& FloatingPanelState();

// Tests: the held context and the panel state back to the start.
void ResetFormClickStateForTesting();

}  // namespace orvandel
