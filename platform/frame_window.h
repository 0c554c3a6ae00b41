// The frame window, its DDE service and the document commands.
//
// ENTRY POINT.  The frame-window work replaces this with the menu bar from
// the form trees, the status bar and its help texts, the recent-file list,
// the document commands and the whole frame procedure.  What is here is the
// least the start-up needs: a real top-level frame window of class
// "MdiFrame" titled "ORVANDEL " with its MDI client, the DDE service that
// lets a second start hand its path over, Quit through the normal quit
// path, and the frame's WM_DESTROY.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"

namespace orvandel {

struct WindowRecord;

inline constexpr int kMdiClientId = 3244;
inline constexpr int kFirstMdiChildId = 1600;

// Creates the frame window (hidden; the loop shows it).  Answers it.
host::HWND CreateFrameWindow();
host::LRESULT FrameWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
host::HWND FrameWindow();
host::HWND MdiClientWindow();

// Refreshes the menus before a menu opens or a key is handled.
void MenuCommand(WindowRecord* record, int position);

// Quit: every document asked to close, then the quit flag.
int QuitCmd(int flags);

// The DDE service "Orvandel", topic "System", command "[OPEN(path)]" (the
// path in double quotes when it holds a character of the command's own
// syntax, see OpenCommandFor).  Every complete open request is executed.
bool StartDdeServer();
void StopDdeServer();
// Whether the text is a complete command: '[', a command of the table
// (compared without regard to case), its argument, then ")]".  The argument
// runs to the first ')', or, when it begins with '"', to the next lone '"'
// with "" standing for one '"' (then ')' must follow).  It is cut to
// argumentSize - 1 bytes.  `command` receives the table index.
bool ParseDdeCommand(const std::string& text, int* command, std::string* argument, size_t argumentSize);

// Opens a file by its path through the document type table; 0 for an empty
// path, else 1.
int OpenFileByName(const std::string& path);
// The paths OpenFileByName was given, for tests.
const std::vector<std::string>& PathsOpenedByName();

// Tests: forgets the frame and the opened paths.
void ResetFrameWindowForTesting();

}  // namespace orvandel
