// Puts the windows', the editors' and the score's routines into the forms
// layer's hook table (forms/form_layer_hooks.h).  The program's start-up
// runs it before any window opens, and so do every test executable and
// every benchmark.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterFormLayerHooks();

}  // namespace orvandel
