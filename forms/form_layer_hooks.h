// The routines of the editors and the score that the forms layer calls
// (the windows' routines are platform/window_hooks.h).
//
// The form engine, the editor frame, the scrolling and the printing include
// none of their headers: where they need an answer or a step done at once
// they call through this table, which the layers above fill when the
// program starts (RegisterFormLayerHooks,
// editors/form_layer_hook_registration.h, and RegisterFormLayerScoreHooks,
// score/window/form_layer_score_hook_registration.h); the program's start-up, every test
// executable and every benchmark call it.  Until a routine is registered
// its slot answers as the program does while nothing above the forms is
// built: no catch to switch, no position line, no zoom buttons, toolbar or
// parent folder, no drag, no score to print or edit.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/print_job.h"
#include "host/gdi/gdi_types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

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
};

// The table the forms layer calls through.
FormLayerHooks& FormLayerHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetFormLayerHooksForTesting();

}  // namespace orvandel
