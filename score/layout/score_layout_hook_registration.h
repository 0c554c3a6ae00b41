// Puts the score layout's own routines into the score's hook table
// (score/model/score_hooks.h): the display lists emptied after the score's
// settings change.  RegisterScoreHooks (score/window/score_hook_registration.h)
// runs it after the model's registration, so the program's start-up and
// every test executable that fills the score's slots run it; the score
// layout's test executable runs it without the layers above.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterScoreLayoutHooks();

}  // namespace orvandel
