// Every hook table of the lower layers filled with the routines of the
// layers above (the table of hook tables in docs/architecture.md): what
// the program's start-up runs first, and every test executable before its
// tests.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEveryHookTable();

}  // namespace orvandel
