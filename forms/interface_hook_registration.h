// Puts the form engine's and the windows' routines into the lower layers'
// interface hook table (platform/interface_hooks.h).  The program's
// start-up runs it before anything else, and so does every test executable
// and benchmark before it runs.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterInterfaceHooks();

}  // namespace orvandel
