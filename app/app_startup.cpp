/*
 * Takes the program from entry to exit as one fixed sequence of steps. WinMain settles the
 * hand-over first; AppInit then does all of the start-up, stays in the message loop and, once the
 * loop ends, shuts down before it returns. The frame is therefore destroyed only after the engine
 * has been stopped. The engine's shutdown is reached through a hook slot and not by a direct call,
 * so the slots have to be filled before anything that can fail. AppInit notes each step before
 * running it, so the last note names the step that was under way.
 */
#include "app/app_startup.h"

#include <cstring>

#include "editors/arrange/arrange_script.h"
#include "editors/common/editor_colors.h"
#include "editors/event_list/event_list_script.h"
#include "editors/hyper/lane_script.h"
#include "editors/matrix/matrix_script.h"
#include "editors/tempo/tempo_window_script.h"
#include "engine/engine_start.h"
#include "engine/input_ring.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_menu_commands.h"
#include "engine/windows/transport_window.h"
#include "forms/drawing_objects.h"
#include "forms/screen_port.h"
#include "forms/text_edit_box.h"
#include "host/gdi/clip.h"
#include "host/gdi/cursor.h"
#include "host/gdi/dc.h"
#include "host/gdi/icon.h"
#include "host/gdi/objects.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/syscolor.h"
#include "host/kernel/files.h"
#include "host/kernel/folders.h"
#include "host/kernel/handles.h"
#include "host/user/metrics.h"
#include "host/user/shell_records.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/alerts.h"
#include "platform/child_windows.h"
#include "platform/cursor_shortcuts.h"
#include "platform/cursors.h"
#include "platform/document_script.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/main_loop.h"
#include "platform/midi_file_script.h"
#include "platform/os_error_alerts.h"
#include "platform/preferences_file.h"
#include "platform/screen.h"
#include "platform/single_instance.h"
#include "platform/song_document_commands.h"
#include "platform/splash.h"
#include "platform/text_tables.h"
#include "platform/upgrades_window.h"
#include "platform/window_manager.h"
#include "platform/window_system_start.h"
#include "score/edit/signature_script.h"
#include "score/window/hook_tables.h"
#include "score/window/score_printing.h"
#include "score/window/score_script.h"

namespace orvandel {
namespace {

struct StartupState {
  bool handOverMade = false;
};

// Built on the first call, so the flag can be set before WinMain runs whatever the order of static
// initialisation.
StartupState& State() {
  static StartupState state;
  return state;
}

}  // namespace

void FillDocumentTypesAndHooks() {
  // The change queue reaches the periodic service, and every lower layer
  // the layers above it, through their hooks (the table of hook tables in
  // docs/architecture.md lists them).
  RegisterEveryHookTable();
  SetPrintJobEndHook(RestoreViewAfterPrint);
  RegisterTempoWindowScriptCommands();
  RegisterArrangeScriptCommands();
  RegisterEventListScriptCommands();
  RegisterMatrixScriptCommands();
  RegisterLaneScriptCommands();
  RegisterScoreScriptCommands();
  RegisterSignatureScriptCommands();
  RegisterDocumentScriptCommands();
  RegisterMidiFileScriptCommands();
  FillDocumentTypesAndProgramHooks();
  // Set last, so nothing the calls above put into the slots can replace AppQuit.
  Hooks().quitHook = AppQuit;
}

namespace {

// Reads the slot when called and does nothing if it is empty. Both ways out of AppInit come
// through here.
void RunQuitHook() {
  NoteStartupStep("quit hook");
  if (Hooks().quitHook) Hooks().quitHook();
}

}  // namespace

// Has to be called before WinMain, which reads the flag once and then takes a default result in
// place of a second hand-over.
void NoteHandOverMade() { State().handOverMade = true; }

int WinMain(host::HINSTANCE instance, host::HINSTANCE, const char* commandLine, int showFlag) {
  HandOverResult handOver = State().handOverMade ? HandOverResult{} : HandOverToRunningInstance(commandLine);
  // Nothing has been started at this point, so returning straight away leaves nothing to release.
  if (handOver.ended) {
    NoteStartupStep(handOver.exitCode == 0 ? "handed over to the running instance"
                                           : "the running instance did not take the hand-over");
    return handOver.exitCode;
  }
  KeepProgramInstance(instance, showFlag);
  KeepCommandLine(commandLine);
  AppInit();
  NoteStartupStep("frame destroyed");
  // No frame exists if AppInit gave up before CreateFrameWindow, hence the test.
  if (host::HWND frame = FrameWindow()) host::DestroyWindow(frame);
  NoteStartupStep("ReleaseScreenObjects");
  ReleaseScreenObjects();
  return 0;
}

void AppInit() {
  NoteStartupStep("hooks and document types");
  FillDocumentTypesAndHooks();
  NoteStartupStep("InitWindowSystem");
  if (!InitWindowSystem()) {
    // Quit in the start-up memory alert: the program ends through the quit
    // hook, which copes with an engine that never started.
    RunQuitHook();
    // The preferences have not been loaded yet, so this way out does not write them.
    return;
  }
  NoteStartupStep("LoadPreferences");
  BusyCursor();
  LoadPreferences();
  NoteStartupStep("UpgradePreferences");
  UpgradePreferences();
  NoteStartupStep("window-class table");
  BusyCursor();
  AllocateWindowClassTable();
  NoteStartupStep("InitLanguage");
  InitLanguage();
  NoteStartupStep("InitWindowColors");
  InitWindowColors();
  NoteStartupStep("CreateFrameWindow");
  BusyCursor();
  CreateFrameWindow();
  NoteStartupStep("splash");
  // The splash is stepped here only if OpenSplash answers false, and then without a pause until
  // StepSplash answers true.
  if (!OpenSplash()) {
    while (!StepSplash()) {
    }
  }
  NoteStartupStep("ClearDocumentList");
  ClearDocumentList();
  SetStartCursor();
  NoteStartupStep("StartupEngineStep");
  StartupEngineStep();
  ArrowCursor();
  NoteStartupStep("splash closed");
  CloseSplash();
  NoteStartupStep("RunMessageLoop");
  // Returns only when the loop has ended; everything below is shutdown.
  RunMessageLoop();
  NoteStartupStep("WritePreferences");
  // Written before the quit hook, while the engine is still up.
  WritePreferences();
  ArrowCursor();
  RunQuitHook();
}

// The input ring is reset and the screen port started before the engine; the transport window is
// laid out once the engine has been initialised.
void StartupEngineStep() {
  NoteStartupStep("ResetInputRing");
  ResetInputRing();
  NoteStartupStep("StartupScreenPort");
  StartupScreenPort();
  NoteStartupStep("InitSequencerEngine");
  InitSequencerEngine();
  NoteStartupStep("LayoutTransportWindow");
  LayoutTransportWindow();
  NoteStartupStep("ClearPendingFieldAction");
  ClearPendingFieldAction();
}

void AppQuit() {
  NoteStartupStep("ShutdownSequencerEngine");
  ShutdownSequencerEngine();
  NoteStartupStep("FreeFontCache");
  FreeFontCache();
}

void ResetStartupForTesting() {
  ResetWindowSystemStartForTesting();
  // Assigning a fresh state gives every field its default again, including fields added later.
  State() = StartupState{};
}

}  // namespace orvandel
