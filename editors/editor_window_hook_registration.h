// Puts the editors' routines into the windows' hook table
// (platform/editor_window_hooks.h): the catch, the window types' content,
// the arrange's floating panel, the keys, the base menu's editor items, the
// screensets' link, the titles and the zoom step.  The score's slots (its
// next object, relayout, text edit key and window data) are filled by
// RegisterEditorWindowScoreHooks
// (score/window/editor_window_score_hook_registration.h).  The program's
// start-up runs both before any window opens, and so does every test
// executable of the editors and above before its tests.  User-interface
// thread only.
#pragma once

namespace orvandel {

void RegisterEditorWindowHooks();

}  // namespace orvandel
