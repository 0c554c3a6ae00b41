// The routines of the window layer that the layers below it call.
//
// The services, the song model, the engine, the players and the form
// engine include none of the window layer's headers: where they need a
// window found, opened, closed or walked, a menu shown, a cursor pushed,
// an alert shown, the catch marked or a screenset kept, they call through
// this table.  The window layer puts its routines in it when the program
// starts (RegisterWindowHooks, platform/window_hook_registration.h); the
// program's start-up, every test executable and every benchmark call it.
// Until a routine is registered its slot answers as the program does while
// no window is open: no window, no record, nothing shown or run, an alert
// answers its default button, no window catches and no screenset is saved
// or restored.  Every slot is called on the user-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/mem/address_space.h"
#include "host/types.h"
#include "platform/alerts.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct Document;
struct SpecItem;
struct WindowRecord;

// A document's 522-byte file specification: a 16-bit volume word (0: this
// system has no drives) and the zero-terminated folder path.
inline constexpr size_t kFileSpecSize = 522;

struct WindowHooks {
  // ---- windows ----
  // Queues the close of the current window (a deferred call); false when
  // nothing was queued.
  bool (*postCloseOfCurrentWindow)() = []() { return false; };
  // Runs a routine inside a window's context (its port current), as the
  // window manager's handler calls do; unregistered the routine runs alone.
  void (*callInWindow)(WindowRecord* record, void (*routine)()) = [](WindowRecord*, void (*routine)()) {
    if (routine) routine();
  };
  // A window's key step with the key just translated (its handler slot 6;
  // answers 0 when the window used the key, keyUp 1 for a key-up;
  // platform/window_manager.h).
  int32_t (*windowKeyStep)(WindowRecord* record, bool keyUp) = [](WindowRecord*, bool) -> int32_t { return 1; };
  // The record of a program window's native window; null for any other.
  WindowRecord* (*recordOfWindow)(host::HWND window) = [](host::HWND) -> WindowRecord* { return nullptr; };
  // Brings the window to the front (activating it); answers the window
  // manager's result.
  int (*bringWindowToFront)(WindowRecord* record) = [](WindowRecord*) { return 0; };

  // ---- editor windows ----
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
  // The key command a menu item runs, given the item's handler (a form
  // tree's MenuHandler) and value (platform/menu_bar_tree.h); 0 for none.
  int (*keyCommandOfMenuItem)(int (*handler)(int value), int value) = [](int (*)(int), int) { return 0; };
  // The gradient bar below a menu bar object's entries
  // (platform/editor_services.h).
  void (*drawMenuGradientBar)(int x, int y, int w, int h) = [](int, int, int, int) {};

  // ---- dialogs, panels, the splash and file errors ----
  // Whether the current window is the form dialog showing its own form, and
  // its close posted when it is the dialog (platform/dialog_window.h).
  bool (*isDialogPort)() = []() { return false; };
  void (*postCloseIfDialog)() = []() {};
  // The floating panels' part of a form click
  // (platform/form_engine_services.h): the current panel's chance to
  // close, and the cancel of its queued close (whether one was queued).
  void (*offerFloatingPanelClose)() = []() {};
  bool (*cancelFloatingPanelClose)() = []() { return false; };
  // The splash window's status line (platform/splash.h): null clears it.
  void (*splashStatus)(const char* text) = [](const char*) {};
  // Reports a file error in an alert unless the code is 0 or a cancel
  // (platform/os_error_alerts.h).
  void (*reportFileError)(int32_t code) = [](int32_t) {};

  // ---- the alert dialog (platform/alert_dialog.h) ----
  // Runs the modal alert dialog; the number of the button pressed
  // (RunAlertDialog).
  int (*runAlertDialog)(int defaultButton, AlertShown& shown) = [](int defaultButton, AlertShown&) {
    return defaultButton;
  };
  // Shows the alert as a modeless dialog; its window, or 0
  // (ShowAlertNoticeDialog).
  host::HWND (*showAlertNotice)(int defaultButton, const AlertShown& shown) = [](int, const AlertShown&) -> host::HWND {
    return 0;
  };

  // ---- the catch and the screensets (platform/catch_marks.h, platform/screensets.h) ----
  // The catch of an editor window switched off for a scroll bar's axis
  // (0 horizontal, 1 vertical; platform/editor_services.h).
  void (*switchCatchOff)(EditorWindowPtr window, int axis) = [](EditorWindowPtr, int) {};
  // Turns catch on in the editor windows after a play or record state
  // change (MarkWindowsOnPlay), after a locate (MarkWindowsOnLocate).
  void (*markWindowsOnPlay)() = []() {};
  void (*markWindowsOnLocate)() = []() {};
  // Queues the restore of the current screenset (PostRestoreScreenset).
  void (*postRestoreScreenset)() = []() {};
  // Stores the windows of the current song's document as its screenset's
  // items (SaveScreenset).
  void (*saveScreenset)() = []() {};
  // The current screenset number (CurrentScreensetNumber,
  // SetCurrentScreensetNumber); the first screenset while there are no
  // screensets.
  int (*currentScreenset)() = []() { return 1; };
  void (*setCurrentScreenset)(int number) = [](int) {};

  // ---- the environment's object lists (engine/windows/environment_object_lists.h) ----
  // Applies a job to the objects of the current group (ginstMulti); answers
  // the object a finding job found, else 0.
  host::Addr32 (*objectListJob)(int job) = [](int) -> host::Addr32 { return 0; };
  // The text an object shows, an alias giving the name of the object its
  // first cable leads to (ObjectDisplayName); null until registered (the
  // object's own name is shown then).
  const char* (*objectDisplayName)(host::Addr32 object) = nullptr;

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
