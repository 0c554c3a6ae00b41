// Puts the editors' routines into the hook table of the pieces every editor
// shares (editors/common/editor_common_hooks.h): the event list's rows.
// The score's slots of the table are filled by RegisterEditorCommonScoreHooks
// (score/window/editor_common_score_hook_registration.h).  The program's
// start-up runs both before any window opens, and so does every test
// executable of the editors and above before its tests.  User-interface
// thread only.
#pragma once

namespace orvandel {

void RegisterEditorCommonHooks();

}  // namespace orvandel
