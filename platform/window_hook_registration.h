// Puts the window layer's routines into the hook table the layers below it
// call (platform/window_hooks.h).  The program's start-up runs it before
// any window opens, and so does every test executable before its tests and
// every benchmark before main.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterWindowHooks();

}  // namespace orvandel
