// The program's entry and its fixed start-up and shutdown order.
//
// WinMain: a second start hands over to the running instance and ends
// (platform/single_instance.h); otherwise it keeps the instance, the command line and the show flag and
// runs AppInit, then destroys the frame and releases the screen objects.
// AppInit starts everything in a fixed order (hooks, window system,
// preferences, language, frame, splash, documents, engine), runs the
// message loop (platform/main_loop.h) and shuts down in a fixed order
// (preferences written, quit hook).  Every step is noted in the start-up
// record, so the order can be checked.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/types.h"
#include "platform/app_hooks.h"
#include "platform/document_types.h"
#include "platform/help_and_about.h"
#include "platform/program_identity.h"
#include "platform/screen_objects.h"
#include "platform/window_system_start.h"

namespace orvandel {

// ---- the entry's own steps --------------------------------------------
// The program's entry made the hand-over to a running instance itself,
// before anything else (platform/single_instance.h): WinMain does not
// make it again.
void NoteHandOverMade();

// ---- entry ------------------------------------------------------------------
// Fills the document type table, the Open dialog's filter and the hook
// slots (the first step of AppInit).
void FillDocumentTypesAndHooks();
// The Win32 GUI entry: answers 0, or 1 for a second start whose hand-over
// the running instance did not take.
int WinMain(host::HINSTANCE instance, host::HINSTANCE previous, const char* commandLine, int showFlag);
// Start-up, loop and shutdown of everything but the frame and screen objects.
void AppInit();
// The window-system step (InitWindowSystem) and the start-up record are
// the windows' (platform/window_system_start.h).
void StartupEngineStep();
// The quit hook: the engine shut down, then the font cache freed.
void AppQuit();

// Tests: forgets the record, the hooks, the document types, the command
// line, the identity and the screen objects (ResetWindowSystemStartForTesting)
// and the hand-over made.
void ResetStartupForTesting();

}  // namespace orvandel
