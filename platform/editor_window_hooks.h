// The routines of the editors and the score that the windows call: the
// catch of a scrolled axis, a window type's content, the arrange's
// floating panel, the track list's gradient bar, the parameter box, the view, selection and
// score keys, the base menu's editor items, the screensets' link of a
// reopened window, window titles, the zoom step, the score's relayout and
// the key step of its text edit.
//
// The windows include none of the editors' or the score's headers: they
// reach them through this table, which the program's start-up and every
// test executable fill (RegisterEditorWindowHooks,
// editors/editor_window_hook_registration.h, and RegisterEditorWindowScoreHooks,
// score/window/editor_window_score_hook_registration.h).  Until a routine is registered
// its slot answers as the windows do without editors: nothing switched,
// installed, drawn or scrolled, a key not taken, a menu item disabled, no
// link, an empty title.  User-interface thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "forms/form_tree.h"
#include "forms/parameter_box_row.h"
#include "platform/editor_window_record.h"
#include "platform/preferences.h"

namespace orvandel {

struct WindowRecord;

// What a new editor window of one type is given by the part that draws its
// content (its slots and menus).
using EditorContentInstaller = void (*)(WindowRecord* record);
inline constexpr size_t kMostEditorContentInstallers = 16;

struct EditorWindowHooks {
  // ---- the editor services (platform/editor_services.h) ----
  // The catch switched off before a horizontal scroll (the windows with a
  // time axis) and before a vertical one (the lists, the score's page view).
  void (*catchOffForTimeWindow)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  void (*catchOffForScoreFollow)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  // The matrix template scrolled to the sequence's first note.
  void (*scrollTemplateToFirstNote)(EditorWindowPtr templateWindow, int32_t sequence) = [](EditorWindowPtr, int32_t) {};
  // The editors' content installers by window type (type 0: a free row).
  std::array<std::pair<uint16_t, EditorContentInstaller>, kMostEditorContentInstallers> contentInstallers{};
  // The arrange window's floating-panel placeholder form, and the drawer
  // of a floating panel's content (which offers the panel's close).
  SpecItem* (*arrangePanelPlaceholder)() = []() -> SpecItem* { return nullptr; };
  SpecItem* (*panelContentDrawer)(WindowRecord* panel) = [](WindowRecord*) -> SpecItem* { return nullptr; };
  // The track list's gradient band (a menu bar drawn inside a window).
  void (*drawGradientBar)(int x, int y, int w, int h) = [](int, int, int, int) {};
  // A parameter box with a title and the rows bound to `record` drawn at
  // x, y and kept for its editing (the instrument and click boxes of the
  // engine's windows; editors/common/parameter_box.h).
  void (*drawParameterBox)(int x, int y, const char* title, std::span<const ParameterBoxRow> rows, DataPtr record,
                           ParameterRowChange change) =
      [](int, int, const char*, std::span<const ParameterBoxRow>, DataPtr, ParameterRowChange) {};

  // ---- the key commands (platform/key_command_routines.h) ----
  // The current window's zoom controls clicked by key (codes 0-3).
  bool (*zoomKeyCommand)(int code) = [](int) { return false; };
  // The event and tempo lists' page keys (codes 0-7), Scroll To Selection
  // and step keys; -2 (0 for the step keys) when no list window took it.
  int32_t (*listPageKey)(int32_t code) = [](int32_t) -> int32_t { return -2; };
  int32_t (*listScrollToSelection)() = []() -> int32_t { return -2; };
  int32_t (*listStepKey)(int32_t code) = [](int32_t) -> int32_t { return 0; };
  // The catch command of the current window (Scroll To Selection elsewhere).
  int32_t (*catchCommand)() = []() -> int32_t { return 0; };
  // The score window's next and previous event and staff (codes 0-3).
  int (*selectNextObject)(int direction) = [](int) { return 0; };

  // ---- the base menu bar (platform/menu_bar_tree.h) ----
  // Tempo Operations, the keyboard window and the tempo list: menu
  // handlers (value with 0x100: whether enabled).
  MenuHandler tempoOperationsMenu = [](int) { return 0; };
  MenuHandler openKeyboard = [](int) { return 0; };
  MenuHandler openEventFloat = [](int) { return 0; };

  // ---- the screensets (platform/screensets.h) ----
  // A template that follows the arrange selection linked to it, and a
  // template whose sequence fails the window check set to the root folder;
  // each answers 1 when it changed the template.
  int (*linkToArrangeSelection)(EditorWindowPtr window) = [](EditorWindowPtr) { return 0; };
  int (*fallBackToRootSeq)(EditorWindowPtr window, bool retitle) = [](EditorWindowPtr, bool) { return 0; };

  // ---- titles, zoom and the score's relayout ----
  // The title of a window showing `sequence` into a buffer of `size` bytes
  // (editors/common/window_titles.h).
  void (*buildWindowTitle)(char* out, size_t size, EditorWindowPtr window, int32_t sequence) =
      [](char* out, size_t size, EditorWindowPtr, int32_t) {
        if (size) out[0] = 0;
      };
  // A window's zoom stepped by `step` on the axes (bit 0 horizontal, bit 1
  // vertical).
  void (*zoomStep)(EditorWindowPtr window, int step, int axes) = [](EditorWindowPtr, int, int) {};
  // The score windows whose layout is out of date laid out again (the idle
  // step of the main loop).
  void (*relayoutDirtyScoreWindows)() = []() {};
  // The key step of the score's in-place text edit (mode 0 after a key-up,
  // 1 for a key-down): 0 when the key is consumed, 1 when the field is to
  // handle it (score/edit/score_text_edit.h).
  int (*scoreTextEditKey)(int mode) = [](int) { return 1; };

  // ---- what closing an editor window and a list's keys ask of the editors ----
  // A closing score window's layout data freed (score/layout/score_window_data.h).
  void (*closeScoreWindowData)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  // A key no command took, in the event or tempo list: the selected value
  // nudged (editors/event_list/event_list_values.h); -2 when not used.
  int32_t (*nudgeValueByKey)(const KeyAssignment& key) = [](const KeyAssignment&) -> int32_t { return -2; };
};

// The table the windows call through.
EditorWindowHooks& EditorWindowHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetEditorWindowHooksForTesting();

// The editors' content installer of a window type: registering again
// replaces it; null when none is registered (or the rows are full).
void SetEditorContentInstaller(uint16_t type, EditorContentInstaller installer);
EditorContentInstaller EditorContentInstallerOf(uint16_t type);

// ---- the titles, which the windows and the editors ask for by these names ----
// The title buffer's size; titles are held within 62 characters.
inline constexpr size_t kTitleBufferSize = 256;
// The title of a window showing `sequence`.
std::string WindowTitleOf(EditorWindowPtr window, int32_t sequence);
// Recompiles a changed arrangement, then titles the current window.
void UpdateWindowTitle(EditorWindowPtr window);

}  // namespace orvandel
