// Puts the score's routines into the forms layer's hook table
// (forms/form_layer_hooks.h): the page printer and the end and the resize
// of the score's text edit.  The editors' slots are filled by
// RegisterFormLayerHooks (editors/form_layer_hook_registration.h).  The
// program's start-up runs it before any window opens, and so do every test
// executable of the score and the program and every benchmark.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterFormLayerScoreHooks();

}  // namespace orvandel
