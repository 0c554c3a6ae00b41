// Window records and the window manager.
//
// ENTRY POINT.  The window-manager work replaces this file with the whole
// `WindowRecord` (document, the thirteen handler slots, the form tree, the
// editor block, flags, size limits, local menus) and the window manager's
// operations.  What is here is the least the start-up, the main loop and
// the deferred calls need: a record per program window with its window
// handle, the active and current records, running a routine in a window's
// context, closing a window through WM_CLOSE, the window-class table of the
// start-up, and the cursor update for the window under the mouse.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

struct WindowRecord {
  host::HWND window = 0;
};

// The record of the front document window (else null), of the active
// floating window (else null), and of the window the drawing port works on.
WindowRecord* ActiveWindowRecord();
WindowRecord* ActiveFloatingWindowRecord();
WindowRecord* CurrentWindowRecord();
void SetCurrentWindowRecord(WindowRecord* record);

// Set when the first program window record is made.
bool WindowRecordExists();

// Runs `routine` with the record's window made the current window of the
// drawing port, and puts the previous one back.
void CallWindowHandler(WindowRecord* record, void (*routine)());

// Closes the record's window at once (WM_CLOSE).  Null is ignored.
void CloseWindowRecord(WindowRecord* record);

// The start-up's allocation of the window-class table.
void AllocateWindowClassTable();

// Sets the cursor for the window under the mouse (the arrow until windows
// choose their own).
void UpdateCursorUnderMouse();

}  // namespace orvandel
