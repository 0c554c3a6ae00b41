// Puts the routines of the engine's windows, the preferences, the splash,
// the tempo list, the arrange's delete and the score's take style into the
// engine's hook table (engine/engine_window_hooks.h).  The program's
// start-up runs it before the engine starts, and so does every test
// executable before its tests and every benchmark before main.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEngineWindowHooks();

}  // namespace orvandel
