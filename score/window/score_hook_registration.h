// Puts the score's routines into the song model's hook table
// (song/editor_hooks.h), the model's own through RegisterScoreModelHooks
// (score/model/score_model_hook_registration.h), which it runs first, the
// layout's own through RegisterScoreLayoutHooks
// (score/layout/score_layout_hook_registration.h), which it runs next, the
// routines of the score's upper layers into the
// tables its lower layers call through (score/model/score_hooks.h and the
// slots of the score's layout) and the editing's click routines into the
// drawing's hit-region descriptors.  The program's start-up runs it before
// any song opens, and so does every test executable of the score and the
// program before its tests.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterScoreHooks();

}  // namespace orvandel
