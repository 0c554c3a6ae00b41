// Puts the routines of the engine's windows, the preferences and the
// splash into the engine's hook table (engine/engine_window_hooks.h); the
// tempo list, the arrange's delete and the score's take style are the
// editors' and the score's (editors/engine_window_editor_hook_registration.h,
// score/window/engine_window_score_hook_registration.h).
// The program's start-up runs it before the engine starts, and so do every
// test executable before its tests and every benchmark before main.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEngineWindowHooks();

}  // namespace orvandel
