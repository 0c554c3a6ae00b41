// Puts the score model's own routines into the song model's hook table
// (song/editor_hooks.h) and the song's text services: the default styles of
// a new song, the style caches, the style pass's marks, the working format,
// the upgrade after a song loads, the measuring of text objects and the
// text styles' size and font.  RegisterScoreHooks
// (score/window/score_hook_registration.h) runs it first, so the program's
// start-up and every test executable that fills the score's slots run it;
// the score model's test executable runs it alone, without the layers above.
// User-interface thread only.
#pragma once

namespace orvandel {

void RegisterScoreModelHooks();

}  // namespace orvandel
