// Puts the score's routines into the hook table of the pieces every editor
// shares (editors/common/editor_common_hooks.h): a score window's time axis
// by its view, its style names, its select-equal, its sequence, zoom steps
// and extent, and the page view's position line.  The editors' slots are
// filled by RegisterEditorCommonHooks (editors/editor_common_hook_registration.h).
// The program's start-up runs it before any window opens, and so does every
// test executable of the score and the program before its tests.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEditorCommonScoreHooks();

}  // namespace orvandel
