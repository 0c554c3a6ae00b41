// Puts the editors' routines into the forms layer's hook table
// (forms/form_layer_hooks.h): the catch, the position line, the zoom
// buttons, the toolbar, the parent folder, the outline drag and the list's
// scroll limits.  The score's slots (the page printer and its text edit)
// are filled by RegisterFormLayerScoreHooks
// (score/window/form_layer_score_hook_registration.h).  The program's
// start-up runs both before any window opens, and so do every test
// executable of the editors and above and every benchmark.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterFormLayerHooks();

}  // namespace orvandel
