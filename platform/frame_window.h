// The frame window, its DDE service and the document commands.
//
// The top-level frame window of class "MdiFrame" titled "ORVANDEL " with
// the base menu bar, the recent files before Quit, its MDI client and
// status bar with the menu help, the routing of menu and recent-file
// commands, the DDE service that lets a second start hand its path over,
// Quit and the session end that wait for every document to close, file
// drops, activation and the palette messages, and the frame's routines
// over its children.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"
#include "platform/frame_handles.h"
#include "platform/program_sounds.h"

namespace orvandel {

struct WindowRecord;

inline constexpr int kMdiClientId = 3244;
inline constexpr int kFirstMdiChildId = 1600;
inline constexpr int kStatusBarId = 1100;

// Creates the frame window (hidden; the loop shows it).  Answers it.
host::HWND CreateFrameWindow();
host::LRESULT FrameWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
// FrameWindow() and MdiClientWindow() are in platform/frame_handles.h.

// The status bar: its text (part 0), and the help of the menu item under
// the mouse (the part of the item's text after its second '|'; document and
// window entries a string of their range).  Nothing changes while the same
// item stays selected.
void SetStatusText(const char* text);
const std::string& StatusText();
host::HWND StatusBarWindow();
std::string MenuHelpText(int id);
void MenuHelp(host::HMENU menu, int id, int flags);

// Routes a chosen menu id: 1800-1999 bring that document to the front,
// 1400-1408 open that recent file, 2000-2999 run the base bar's item,
// 3000 and above the window's local item; other ids nothing.  Ignored while
// the program is in the background.  The command runs with no editor
// window current and with the modifiers held now as the current ones.
void DoMenuCommand(WindowRecord* record, int id);
// Whether DoMenuCommand is routing a command now.
bool MenuCommandInProgress();
inline constexpr int kFirstDocumentEntryId = 1800;

// Refreshes the menus before a menu opens (its bar position) or a key is
// handled (-1): for an MDI child the Windows menu's document entries when
// that menu opens (or with bit 0x8000 of the position), then the window's
// menu slot, then the item states.
void MenuCommand(WindowRecord* record, int position);

// Posts a function to the frame (WM_USER); it runs from the message loop
// with (b, c).  False when nothing was posted.
bool PostToFrame(int32_t (*function)(int32_t, int32_t), int32_t b, int32_t c);

// Quit: every document asked to close, then the quit flag.
int QuitCmd(int flags);

// ---- the frame's routines --------------------------------------------------------
// Sends the message to every MDI child.
void SendToAllChildren(host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
// The record of the active MDI child; null when there is none.
WindowRecord* ActiveChildRecord();
// Runs the function inside the window's context (its form current); 1 for
// a window without a record, as for a null function.
int32_t RunInWindow(host::HWND window, int32_t (*function)(int32_t, int32_t));
// Whether a text field is being edited in the front window or in the
// active floating window.
bool TextEditInFront();
// When a song is active, every document is asked to close; answers whether
// no song is active afterwards (false: the user kept one open).
bool CloseAllForNew();
// Opens a song file spec (null: the Open dialog) once every document has
// closed; kDocCancelled when one stays open or the dialog was cancelled.
struct DocumentFileSpec;
int32_t OpenFileSpec(const DocumentFileSpec* spec);
// The state of a bar item by command id.
void EnableMenuItemCmd(int id, bool enabled);
void CheckMenuItemCmd(int id, bool on);
// FrameInBackground() is in platform/frame_handles.h, PlayProgramSound in
// platform/program_sounds.h.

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
