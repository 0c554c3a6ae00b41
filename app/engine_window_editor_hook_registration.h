// Puts the editors' and the score's routines into the engine's hook table
// (engine/engine_window_hooks.h): the tempo list, the delete of an empty
// take's tracks through the arrange and the score's style of a new take.
// The slots of the engine's windows are filled by RegisterEngineWindowHooks
// (engine/windows/engine_window_hook_registration.h).  The program's
// start-up runs it before the engine starts, and so do every test
// executable of the user interface before its tests and every benchmark
// before main.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEngineWindowEditorHooks();

}  // namespace orvandel
