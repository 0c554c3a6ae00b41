// The frame window, its DDE service and the document commands.
//
// PARTLY AN ENTRY POINT.  Built: the top-level frame window of class
// "MdiFrame" titled "ORVANDEL " with the base menu bar, the recent files
// before Quit, its MDI client and status bar with the menu help, the
// routing of menu and recent-file commands, the DDE service that lets a
// second start hand its path over, Quit and the session end that wait for
// every document to close, and WM_DESTROY.  The frame's other messages
// (drops, help, activation, palette) and the remaining document commands
// are still to come.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"

namespace orvandel {

struct WindowRecord;

inline constexpr int kMdiClientId = 3244;
inline constexpr int kFirstMdiChildId = 1600;
inline constexpr int kStatusBarId = 1100;

// Creates the frame window (hidden; the loop shows it).  Answers it.
host::HWND CreateFrameWindow();
host::LRESULT FrameWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
host::HWND FrameWindow();
host::HWND MdiClientWindow();

// The status bar: its text (part 0), and the help of the menu item under
// the mouse (the part of the item's text after its second '|'; document and
// window entries a string of their range).  Nothing changes while the same
// item stays selected.
void SetStatusText(const char* text);
const std::string& StatusText();
host::HWND StatusBarWindow();
std::string MenuHelpText(int id);
void MenuHelp(host::HMENU menu, int id, int flags);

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
