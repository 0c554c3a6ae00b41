// The routines of the windows, the editors and the score that the engine
// calls: the transport and the mixers (engine/windows), the preferences and
// the start-up status line, the tempo list and the arrange's delete, the
// object lists' names and resends, a take's score style.
//
// The engine includes none of their headers: it reaches them through change
// notices, or, where a step must be done at once, through this table.  The
// windows put their routines in it when the program starts
// (RegisterEngineWindowHooks, engine/windows/engine_window_hook_registration.h),
// the editors and the score theirs (RegisterEngineWindowEditorHooks,
// editors/engine_window_editor_hook_registration.h, and
// RegisterEngineWindowScoreHooks,
// score/window/engine_window_score_hook_registration.h); the program's start-up,
// the test executables and the benchmarks call them.
// Until a routine is registered its slot does what the program does while
// no window is there: nothing opens, shows, redraws or resends, a take keeps
// the style it has, an object has no shown name.
// User-interface thread only: every slot is called from the user-interface
// side (menus, buttons, the idle poll, the engine's start-up).
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

struct EngineWindowHooks {
  // ---- the preferences and the start-up ----
  // The Global Preferences window on a page (-1: the page last shown).
  void (*openPreferencesPage)(int page) = [](int) {};
  // The start-up status line (the splash's): a text, or none.
  void (*setStartupStatus)(const char* text) = [](const char*) {};
  void (*clearStartupStatus)() = []() {};
  // Opens the window of a window-type template index for the selection.
  void (*openWindowOfTemplateIndex)(int templateIndex) = [](int) {};
  // The key commands' list window.
  void (*openKeyCommandsWindow)() = []() {};

  // ---- the transport ----
  // The Record button's popup and the Click button's popup under the mouse.
  void (*openRecordPopup)() = []() {};
  void (*openClickPopup)() = []() {};
  // "Recording Options...": the Song Settings sheet on its first page.
  void (*openRecordingOptions)() = []() {};
  // The transport's free-memory field shows something else: redraw it.
  void (*redrawTransportMemoryField)() = []() {};
  // Opens the tempo list (or brings it to the front).
  void (*openTempoList)() = []() {};

  // ---- the mixers and the object lists ----
  // The track mixer's pass over the engine's flags (from the idle poll).
  void (*updateTrackMixerFlags)() = []() {};
  // Plays a port-mixer message through the record track's instrument when
  // it sits on the mixer's port, else to the port.
  void (*sendToRecordInstrument)(host::Addr32 event) = [](host::Addr32) {};
  // Sends an object's program, volume and pan again.
  void (*resendObject)(int32_t number, bool force) = [](int32_t, bool) {};
  // The name the object lists show for an object (an alias its target's).
  const char* (*objectDisplayName)(host::Addr32 object) = [](host::Addr32) -> const char* { return ""; };

  // ---- recording ----
  // Record Repeat's delete of the record folder's selected Launches in the
  // arrange (the current track kept when none is selected): the song
  // position of the first deleted Launch, -1 when none went.
  int32_t (*deleteRecordFolderSelection)(int32_t folder) = [](int32_t) -> int32_t { return -1; };
  // A finished take's score style (its instrument's, else by range).
  void (*assignTakeStyle)(int32_t sequence) = [](int32_t) {};
};

EngineWindowHooks& EngineWindowHooksTable();
// Tests: every slot back to its default.
void ResetEngineWindowHooksForTesting();

}  // namespace orvandel
