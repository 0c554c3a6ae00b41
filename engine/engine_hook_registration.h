// Puts the engine's and the players' routines into the song model's engine
// hook table (song/engine_hooks.h).  The program's start-up runs it before
// any song opens, and so does every test executable and benchmark before
// it runs.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEngineHooks();

}  // namespace orvandel
