// Window records and the window manager.
//
// Every program window except the frame and the native dialogs is described
// by one `WindowRecord` (platform/window_records.h, with the front, current
// and live records): an MDI child of class "MdiChild" under the frame's
// MDI client, or a top-level popup of class "Dialog" owned by the frame
// (floating tool windows and plain popups).  The record is a C++ object of
// the program's object table (host/object_table.h); the window keeps its
// handle in its first extra-byte slot, and a record is freed only after that
// slot was cleared, so no message ever finds a freed record.
//
// The manager keeps the window-class table (37 rows filled from the Windows
// menu), tracks the front window and the front floating window, runs a
// window's handler slots with that window made the current window of the
// drawing port (`CallWindowHandler`, which saves and restores everything it
// changes, so handlers may nest), enumerates windows, and paints, closes,
// resizes and zooms them.  User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_tree.h"
#include "host/types.h"
#include "platform/handle_memory.h"
#include "platform/window_native_state.h"
#include "platform/window_records.h"

namespace orvandel {

struct Document;

inline constexpr int kWindowClassRows = 37;
inline constexpr int16_t kFloatingWindowIcon = 129;
inline constexpr int16_t kFirstClassIcon = 1000;
// The one text of this alert has no translation.
inline constexpr char kOneWindowAlert[] = "[3][Nur ein Window|in dieser Klasse!][OK]";

// One row of the window-class table.
struct WindowClassEntry {
  uint16_t commandId = 0;  // +0: the Windows-menu item that opens the class
  int32_t oneWindow = 0;   // +2: 1 when the item value (& 0x7f) is 100 or more
  uint8_t openCount = 0;   // +6
  char menuText[33] = {};  // +7: at most 32 characters and the zero
};

// ---- program-wide window state ----------------------------------------------
// The window record, its slots and flags, the front, floating and current
// records and the live ones are in platform/window_records.h.
// A style added once to the next native window created (then cleared).
void SetNextWindowExtraStyle(uint32_t style);
// The program palette selected for drawing at 8 bits or less (0 until the
// screen layer registers it).
host::HPALETTE ProgramPalette();
void SetProgramPalette(host::HPALETTE palette);

// ---- creation and destruction ---------------------------------------------------
// Clears the front windows and allocates the cleared class table.
void AllocWindowClasses();
void AllocateWindowClassTable();
// Row `index` of the class table; null outside the 37 rows or before the
// table was allocated.
WindowClassEntry* WindowClassRow(int index);
// Fills a row from a Windows-menu item (value, command id, text).
void SetWindowClassFromMenuItem(int itemValue, uint16_t commandId, const char* text);

WindowRecord* NewWindow(uint32_t flags, host::RECT rect, const char* title, int classIndex, int32_t maxWidth,
                        int32_t maxHeight);
// WM_CREATE of both procedures: the record named by the object handle
// (the creation value) is kept in the window's extra bytes.
void BindWindowRecord(host::HWND hwnd, uint32_t objectHandle);
host::HWND CreateWindowForRecord(host::RECT rect, const char* title, WindowRecord* record, uint32_t flags);
// The style for a new window's flags; `rect` (client coordinates) becomes
// the window rectangle.
uint32_t WindowStyleFor(host::RECT* rect, uint32_t flags, uint32_t* outExStyle);
int QueryCloseWindow(WindowRecord* record);
void DisposeWindow(WindowRecord* record);
int CloseWindow(WindowRecord* record);
// CloseWindow of a live record, else nothing.
void CloseWindowRecord(WindowRecord* record);
void SendCloseToDocumentWindows(Document* document);
// Queues the close of the window (a deferred call naming the record by its
// object handle, so a record freed meanwhile is never mistaken for a new
// one at the same address).  False when the queue is full.
bool PostCloseOfWindow(WindowRecord* record);
void CloseWindowByHandle(uintptr_t objectHandle);

// ---- handler calls ------------------------------------------------------------
int32_t CallWindowHandler(WindowRecord* record, int slot, int32_t a = 0, int32_t b = 0, int32_t c = 0);
// Slot -1: `function` called with (b, c) inside the window's context; the
// answer as a signed 16-bit value.  A null function answers 1.
int32_t CallWindowFunction(WindowRecord* record, WindowFunction function, int32_t b = 0, int32_t c = 0);
// A routine without arguments inside the window's context (the main loop).
void CallWindowHandler(WindowRecord* record, void (*routine)());
// The port-rectangle hook AppInit installs: the clip becomes the current
// window's client rectangle, intersected with the paint rectangle while a
// paint of that device context is in progress.
void SetPortRectForWindow(WindowRecord* record);

using WindowVisitor = int32_t (*)(int32_t b, int32_t c);
// Mode 0 + document: its windows; 0 or 1 + null: all; 1 + document: the
// windows of every other document; 2 + null: windows with a document.
int32_t ForEachWindow(WindowVisitor function, Document* document, int mode);
void WindowMouseDown(WindowRecord* record);

// ---- enumeration ------------------------------------------------------------------
WindowRecord* FirstWindow();
WindowRecord* NextWindow(WindowRecord* record);
WindowRecord* FirstWindowOfKind(bool floating);
// The last window under the MDI client; stores how many there are.
WindowRecord* CountMdiWindows();
int MdiWindowCount();
WindowRecord* WindowRecordFromHwnd(host::HWND hwnd);
bool IsFloatingWindow(const WindowRecord* record);
bool KeepsDocumentOnActivate(const WindowRecord* record);
bool IsMdiChildWindow(const WindowRecord* record);

// ---- activation and order ----------------------------------------------------------
int ActivateWindow(WindowRecord* record, int active);
int BringWindowToFront(WindowRecord* record);
void HideFloatingWindow();
void ShowFloatingWindow();
// Hides the floating windows of the other documents and, unless the
// program is in the background, shows those of the active document.
void ShowActiveDocumentFloatingWindows();
void BringDocumentToFront(Document* document);

// ---- painting, sizing, zooming ---------------------------------------------------------
void PaintWindow(WindowRecord* record);
// Whether a paint of this device context is in progress, and its rectangle.
bool PaintInProgress(host::HDC dc, host::RECT* paintRect);
// Limits a size change.  `size` holds the client size (clientSize true) or
// the window size; it is changed in place.
void LimitWindowPosChange(WindowRecord* record, int* width, int* height, bool clientSize);
void ResizeWindow(WindowRecord* record, int width, int height, bool keepBits);
void ZoomWindow(WindowRecord* record, int mode);

// ---- titles -----------------------------------------------------------------------------
inline constexpr int kWindowTitleMax = 64;
void SetWindowTitle(WindowRecord* record, const char* text);
// At most 64 characters.
std::string GetWindowTitle(WindowRecord* record);

// The cursor for the window under the mouse when the wanted shape changed
// (platform/window_commands.h has the forced form).
void UpdateCursorUnderMouse();

// Tests: every record destroyed, the state cleared.
void ResetWindowManagerForTesting();
// Tests: a live record without a native window that owns `window`, an
// editor window the test keeps in a block of its own, so that the window
// has native state as a window the layer made has; answers the record's
// object handle (0 when the object table is full).  The release frees the
// record (nothing for a handle that went or a record with a native window).
uint32_t AdoptEditorWindowForTesting(EditorWindowPtr window);
void ReleaseAdoptedEditorWindowForTesting(uint32_t objectHandle);

}  // namespace orvandel
