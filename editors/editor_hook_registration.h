// Puts the sequence editors' routines into the song model's hook table
// (song/editor_hooks.h).  The program's start-up runs it before any song
// opens, and so does every test executable of the editors and above before
// its tests.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterEditorHooks();

}  // namespace orvandel
