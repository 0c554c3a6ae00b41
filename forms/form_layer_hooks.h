// The routines of the windows, the editors and the score that the forms
// layer calls.
//
// The form engine, the editor frame, the scrolling and the printing include
// none of their headers: where they need an answer or a step done at once
// they call through this table, which the layers above fill when the
// program starts (RegisterFormLayerHooks,
// app/form_layer_hook_registration.h); the program's start-up, every test
// executable and every benchmark call it.  Until a routine is registered
// its slot answers as the program does while nothing above the forms is
// built: no catch to switch, no position line, no zoom buttons, toolbar or
// parent folder, no drag, no score to print or edit, no splash, no dialog
// window, no current window and no floating panel.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "forms/editor_frame.h"
#include "forms/form_tree.h"
#include "forms/frame_editor_calls.h"
#include "forms/print_job.h"
#include "host/gdi/gdi_types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct WindowRecord;

struct FormLayerHooks {
  // ---- the editors (editors/common) ----
  // The catch of a window (editors/common/catch_switch.h): switched off,
  // kept aside and put back, and switched off before a horizontal scroll
  // of a time window or a vertical one of a list or a score page.
  void (*catchOff)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  void (*saveCatch)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  void (*restoreCatch)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  void (*catchOffForTimeWindow)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  void (*catchOffForScoreFollow)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  // The catch of an editor window switched off for a scroll bar's axis
  // (0 horizontal, 1 vertical; platform/editor_services.h).
  void (*switchCatchOff)(EditorWindowPtr window, int axis) = [](EditorWindowPtr, int) {};
  // Takes the song position line away when it is shown
  // (editors/common/position_line.h).
  void (*eraseSongPositionLine)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  // The frame's zoom buttons: drawn, and a click on them
  // (editors/common/zoom.h).
  void (*drawZoomControl)(const FrameRect& box, bool horizontal) = [](const FrameRect&, bool) {};
  void (*zoomControlClick)(EditorWindowPtr window, const FrameRect& box, bool horizontal) =
      [](EditorWindowPtr, const FrameRect&, bool) {};
  // The vertical zoom range of a window type; 0 to 30 for every type.
  ZoomRange (*verticalZoomRange)(uint16_t windowType) = [](uint16_t) { return ZoomRange{}; };
  // Computes a window's toolbar height (editors/common/editor_colors.h);
  // left negative, the frame draws no toolbar.
  void (*computeToolbarHeight)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  // Shows the parent folder of a window with a folder hierarchy
  // (editors/common/window_views.h).
  void (*showParentFolder)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  // The crosshair drag of an outline from x, y while the button is held
  // (editors/arrange/outline_drag.h); answers the vertical movement.
  int (*dragOutlineOffset)(int x, int y) = [](int, int) { return 0; };
  // The list windows' vertical limits in rows
  // (editors/event_list/event_list_display.h).
  void (*applyListScrollLimits)(EditorWindowPtr window) = [](EditorWindowPtr) {};

  // ---- the score ----
  // The print job's page renderer unless another is set: the score's page
  // printer (score/window/score_printing.h).  Unregistered it finds nothing
  // to print, so a job ends before its first page.
  PageRenderer printPage = [](host::HDC, PageRequest&) { SetPrintPageNumber(0); };
  // The score's own text edit: ended, and fitted to its text again
  // (score/edit/score_text_edit.h).
  void (*endScoreTextEdit)() = []() {};
  void (*resizeScoreTextEdit)() = []() {};

  // ---- the windows (platform/) ----
  // The key command a menu item runs (platform/menu_bar_tree.h); 0 for none.
  int (*keyCommandOfMenuItem)(MenuHandler handler, int value) = [](MenuHandler, int) { return 0; };
  // The splash window's status line (platform/splash.h): null clears it.
  void (*splashStatus)(const char* text) = [](const char*) {};
  // Whether the current window is the form dialog showing its own form, and
  // its close posted when it is the dialog (platform/dialog_window.h).
  bool (*isDialogPort)() = []() { return false; };
  void (*postCloseIfDialog)() = []() {};
  // The floating panels' part of a form click
  // (platform/form_engine_services.h): the current panel's chance to
  // close, and the cancel of its queued close (whether one was queued).
  void (*offerFloatingPanelClose)() = []() {};
  bool (*cancelFloatingPanelClose)() = []() { return false; };
  // Reports a file error in an alert unless the code is 0 or a cancel
  // (platform/os_error_alerts.h).
  void (*reportFileError)(int32_t code) = [](int32_t) {};
  // The current window record (platform/window_manager.h), which a popup
  // list's context keeps, and the record made current again unless it was
  // closed since (null: none current).
  WindowRecord* (*currentWindowRecord)() = []() -> WindowRecord* { return nullptr; };
  void (*makeCurrentIfLive)(WindowRecord* record) = [](WindowRecord*) {};
  // A window's key step with the key just translated (its handler slot 6;
  // answers 0 when the window used the key, keyUp 1 for a key-up), a
  // routine run inside a window's context, and the translation of a key
  // into the program's key code (platform/window_manager.h,
  // platform/window_commands.h; 1 when a key was translated).
  int32_t (*windowKeyStep)(WindowRecord* record, bool keyUp) = [](WindowRecord*, bool) -> int32_t { return 1; };
  void (*callInWindow)(WindowRecord* record, void (*routine)()) = [](WindowRecord*, void (*routine)()) {
    if (routine) routine();
  };
  int (*translateKey)(uint32_t virtualKey, uint32_t keyFlags) = [](uint32_t, uint32_t) { return 0; };
  // The gradient bar below a menu bar object's entries
  // (platform/editor_services.h).
  void (*drawMenuGradientBar)(int x, int y, int w, int h) = [](int, int, int, int) {};
};

// The table the forms layer calls through.
FormLayerHooks& FormLayerHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetFormLayerHooksForTesting();

}  // namespace orvandel
