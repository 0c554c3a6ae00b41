// Puts the score's routines into the windows' hook table
// (platform/editor_window_hooks.h): the next object's selection, the
// relayout of the score windows, the text edit's keys and the close of a
// score window's data.  The editors' slots are filled by
// RegisterEditorWindowHooks (editors/editor_window_hook_registration.h).
// The program's start-up runs it before any window opens, and so does every
// test executable of the score and the program before its tests.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEditorWindowScoreHooks();

}  // namespace orvandel
