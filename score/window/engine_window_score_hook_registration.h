// Puts the score's routine into the engine's hook table
// (engine/engine_window_hooks.h): the style a new take's sequence is given.
// The windows' slots are filled by RegisterEngineWindowHooks
// (engine/windows/engine_window_hook_registration.h), the editors' by
// RegisterEngineWindowEditorHooks
// (editors/engine_window_editor_hook_registration.h).  The program's
// start-up runs it before the engine starts, and so do every test
// executable of the score and the program before its tests and every
// benchmark before main.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEngineWindowScoreHooks();

}  // namespace orvandel
