// Puts the editors' routines into the engine's hook table
// (engine/engine_window_hooks.h): the tempo list and the delete of an empty
// take's tracks through the arrange.  The slots of the engine's windows are
// filled by RegisterEngineWindowHooks
// (engine/windows/engine_window_hook_registration.h), the score's style of
// a new take by RegisterEngineWindowScoreHooks
// (score/window/engine_window_score_hook_registration.h).  The program's
// start-up runs them before the engine starts, and so do every test
// executable of the editors and above before its tests and every benchmark
// before main.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEngineWindowEditorHooks();

}  // namespace orvandel
