// The routines of the window layer that the layers below it call.
//
// The song model, the engine, the players and the form engine include
// none of the window layer's headers: where they need a window found,
// opened, closed or walked, a menu shown or a cursor pushed, they call
// through this table.  The window layer puts its routines in it when the
// program starts (RegisterWindowHooks, app/window_hook_registration.h);
// the program's start-up, every test executable and every benchmark call
// it.  Until a routine is registered its slot answers as the program does
// while no window is open: no window, no record, nothing shown or run.
// Every slot is called on the user-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct Document;
struct SpecItem;
struct WindowRecord;
class WindowNativeState;

// A document's 522-byte file specification: a 16-bit volume word (0: this
// system has no drives) and the zero-terminated folder path.
inline constexpr size_t kFileSpecSize = 522;

struct WindowHooks {
  // ---- window records ----
  // The object handle of the live record whose editor block holds the
  // window; 0 for a template, a window no record owns, or one whose record
  // went.
  uint32_t (*editorWindowOwner)(EditorWindowPtr window) = [](EditorWindowPtr) -> uint32_t { return 0; };
  // That record's native state; null when there is no such record.
  WindowNativeState* (*nativeStateOf)(EditorWindowPtr window) = [](EditorWindowPtr) -> WindowNativeState* {
    return nullptr;
  };
  // The native window of the current window record (the one whose handlers
  // run); 0 for none.
  host::HWND (*currentWindowHandle)() = []() -> host::HWND { return 0; };
  // Whether a program window record was ever made (the update passes run
  // only then).
  bool (*windowRecordExists)() = []() { return false; };
  // Queues the close of the current window (a deferred call); false when
  // nothing was queued.
  bool (*postCloseOfCurrentWindow)() = []() { return false; };
  // Runs a routine inside a window's context (its port current), as the
  // window manager's handler calls do.
  void (*callInWindow)(WindowRecord* record, void (*routine)()) = [](WindowRecord*, void (*)()) {};
  // The record of a program window's native window; null for any other.
  WindowRecord* (*recordOfWindow)(host::HWND window) = [](host::HWND) -> WindowRecord* { return nullptr; };
  // Brings the window to the front (activating it); answers the window
  // manager's result.
  int (*bringWindowToFront)(WindowRecord* record) = [](WindowRecord*) { return 0; };

  // ---- editor windows ----
  // The editor window of the front window; 0 for none.
  EditorWindowPtr (*topEditorWindow)() = []() -> EditorWindowPtr { return 0; };
  // The first record, in the windows' order, that shows the editor window;
  // null for none.
  WindowRecord* (*recordOfEditorWindow)(EditorWindowPtr window) = [](EditorWindowPtr) -> WindowRecord* {
    return nullptr;
  };
  // The form a record shows (for the dialog window the dialog's form, a
  // kind-151 container replaced by its child); null for none.
  SpecItem* (*windowSpecOf)(WindowRecord* record) = [](WindowRecord*) -> SpecItem* { return nullptr; };
  // Whether a window of the type is open for the active document: one
  // shown as a floating list, or one that is not (FindWindowOfType of
  // platform/editor_windows.h, which opens and moves nothing then).
  bool (*windowOfTypeOpen)(uint16_t type, bool floatingList) = [](uint16_t, bool) { return false; };
  // Every editor window drawn again in full.
  void (*redrawAllWindows)() = []() {};
  // Asks every window of the document to close.
  void (*closeDocumentWindows)(Document* document) = [](Document*) {};
  // The active document's file specification (kFileSpecSize bytes, above);
  // 1, or 0 without an active document.
  int (*documentFileSpec)(uint8_t* out) = [](uint8_t*) { return 0; };

  // ---- menus ----
  // A popup menu from the tree at (x, y) of the current window's client
  // area, run at once.
  void (*popupMenuAt)(SpecItem* tree, int x, int y, uint8_t* data) = [](SpecItem*, int, int, uint8_t*) {};
  // The front window's local menus merged into the frame's bar.
  void (*mergeFrontWindowMenus)() = []() {};
  // The editor window of the record whose local menus are in the bar now;
  // 0 for none.
  EditorWindowPtr (*mergedMenuEditorWindow)() = []() -> EditorWindowPtr { return 0; };
  // The bar's entries that need an active document enabled or greyed.
  void (*enableDocumentMenuEntries)(bool enable) = [](bool) {};
  // The Edit menu's first item shows the Undo step's name.
  void (*setUndoMenuText)(const char* text) = [](const char*) {};

  // ---- keys, cursor and text entry ----
  // The program's key entry for the current window (the key commands of
  // platform/key_commands.h): -2 when the key was not used, else the
  // command's result.
  int32_t (*handleKeyInCurrentWindow)() = []() -> int32_t { return -2; };
  // The busy cursor over a ring of saved shapes, and the saved shape back.
  void (*pushCursor)() = []() {};
  void (*popCursor)() = []() {};
  // The cursor for the window under the mouse, when the wanted shape
  // changed.
  void (*updateCursorUnderMouse)() = []() {};
  // Whether an in-place text field is being edited, and whether it is the
  // current window's.
  bool (*textEditOpen)() = []() { return false; };
  bool (*textEditOpenInCurrentWindow)() = []() { return false; };
};

// The table the layers below the windows call through.
WindowHooks& WindowHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetWindowHooksForTesting();

}  // namespace orvandel
