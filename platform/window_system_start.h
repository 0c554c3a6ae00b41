// The windows' part of the program's start: the start-up record, the
// document types with the Open dialog's filter and the program hook slots
// the windows fill, the window classes and the window-system step with its
// memory check.  The program's start-up (app/app_startup.h) runs them in its
// fixed order; the tests of the windows start a frame window through them.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvandel {

// ---- the start-up record ----------------------------------------------------
// Each step of start-up and shutdown, in the order it ran.
void NoteStartupStep(const char* step);
const std::vector<std::string>& StartupSteps();

// Fills the document type table, the Open dialog's filter and the program
// hook slots of the windows (platform/app_hooks.h): all but the quit,
// which is the start-up's own.
void FillDocumentTypesAndProgramHooks();

// The window-system step; false when the user chose Quit in the start-up
// memory alert.
bool InitWindowSystem();
void RegisterWindowClasses();

// The memory check at start: an alert with result code -1 when the handle
// zone is below 102400 bytes, and again when the free memory is below 51200
// bytes.  False when the user chose Quit.
bool CheckMemoryAtStart(uint32_t zoneBytes, uint32_t freeBytes);

// Tests: forgets the record, the program hooks, the document types, the
// identity and the screen objects.
void ResetWindowSystemStartForTesting();

}  // namespace orvandel
