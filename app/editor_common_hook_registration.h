// Puts the editors' and the score's routines into the hook table of the
// pieces every editor shares (editors/common/editor_common_hooks.h).  The
// program's start-up runs it before any window opens, and so does every
// test executable before its tests.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEditorCommonHooks();

}  // namespace orvandel
