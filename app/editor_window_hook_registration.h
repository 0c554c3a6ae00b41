// Puts the editors' and the score's routines into the windows' hook table
// (platform/editor_window_hooks.h): the catch, the window types' content,
// the arrange's floating panel, the keys, the base menu's editor items, the
// screensets' link, the titles, the zoom step and the score's relayout.
// The program's start-up runs it before any window opens, and so does
// every test executable before its tests.  User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEditorWindowHooks();

}  // namespace orvandel
