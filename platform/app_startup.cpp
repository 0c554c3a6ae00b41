/*
 * Carries the program from its command line to its exit. WinMain first tries to hand over to a
 * running instance; otherwise AppInit fills the hooks, starts the window system, loads
 * preferences, creates the frame, starts the engine and runs the message loop, and WinMain then
 * releases the frame and the screen objects. One shared state holds the hooks, document types,
 * instance and screen handles, so the order counts: the hooks are filled before the windows exist,
 * and the instance is stored before the window classes are registered. The help, about and
 * screen-area functions serve the running program.
 */
#include "platform/app_startup.h"

#include <cctype>
#include <cstring>

#include "app/editor_hook_registration.h"
#include "editors/common/editor_colors.h"
#include "editors/arrange/arrange_script.h"
#include "editors/event_list/event_list_script.h"
#include "editors/hyper/lane_script.h"
#include "editors/matrix/matrix_script.h"
#include "editors/tempo/tempo_window_script.h"
#include "score/edit/signature_script.h"
#include "score/window/score_script.h"
#include "engine/input_ring.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_menu_commands.h"
#include "engine/windows/transport_window.h"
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
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/main_loop.h"
#include "platform/os_error_alerts.h"
#include "platform/preferences_file.h"
#include "platform/screen.h"
#include "platform/single_instance.h"
#include "platform/splash.h"
#include "platform/text_tables.h"
#include "platform/upgrades_window.h"
#include "platform/window_manager.h"
#include "app/score_hook_registration.h"
#include "score/window/score_printing.h"
#include "platform/song_document_commands.h"
#include "engine/engine_start.h"

namespace orvandel {
namespace {

// 100 x 1024 bytes, and 50 x 1024 below. Both are compared with '<', so exactly this much is
// enough.
constexpr uint32_t kMinimumZoneBytes = 102400;
constexpr uint32_t kMinimumFreeBytes = 51200;
constexpr int16_t kProgramIcon = 128;

struct StartupState {
  AppHooks hooks;
  DocumentTypeTable documentTypes;
  FileTypeFilter filter;
  host::HINSTANCE instance = 0;
  // An owned copy: the pointer CommandLine() returns holds until the next KeepCommandLine or a
  // reset.
  std::string commandLine;
  // Set when the hand-over was already tried before WinMain, which then doesn't try it a second
  // time.
  bool handOverMade = false;
  int showFlag = host::SW_SHOWNORMAL;
  bool windowSystemStarted = false;
  std::vector<std::string> steps;
  // Screen objects.
  host::RECT screenArea{};
  // This region and the device contexts below are owned here: they are deleted before being
  // replaced, and 0 means none.
  host::HRGN screenRegion = 0;
  host::HDC displayDC = 0;
  host::HDC memoryDC[2] = {};
  int scrollMetrics[4] = {};
  host::RECT virtualScreen{};
};

StartupState& State() {
  static StartupState state;
  return state;
}

// Both document types share this opener, which passes on the path but not which row was matched.
int OpenSongOrMidiFile(const std::string& path, int mode, int flags) { return OpenDocumentFile(path, mode, flags); }

}  // namespace

void FillDocumentTypesAndHooks() {
  StartupState& s = State();
  // The song model reaches the editors and the score through their hooks.
  RegisterEditorHooks();
  RegisterScoreHooks();
  SetPrintJobEndHook(RestoreViewAfterPrint);
  RegisterTempoWindowScriptCommands();
  RegisterArrangeScriptCommands();
  RegisterEventListScriptCommands();
  RegisterMatrixScriptCommands();
  RegisterLaneScriptCommands();
  RegisterScoreScriptCommands();
  RegisterSignatureScriptCommands();
  // The filter below repeats these codes, so a further type needs a new entry and a higher count
  // in both tables.
  s.documentTypes.count = 2;
  s.documentTypes.rows[0] = {FileTypeCode(".ZSG"), OpenSongOrMidiFile};
  s.documentTypes.rows[1] = {FileTypeCode(".MID"), OpenSongOrMidiFile};
  s.filter.count = 2;
  s.filter.types[0] = FileTypeCode(".ZSG");
  s.filter.types[1] = FileTypeCode(".MID");
  s.filter.label = ResolveTextID(MakeTextID('G', "fa"));
  s.hooks.keyHook = KeyHook;  // the key commands, before the window sees the key
  s.hooks.idleHook = IdleHook;
  s.hooks.documentCallbackInstaller = InstallDocumentCallbacks;
  s.hooks.quitHook = AppQuit;
  s.hooks.activationHook = EngineActivationHook;
  s.hooks.portRectHook = SetPortRectForWindow;
}

namespace {

// Reached from both ends of AppInit, the failed start and the normal end. The step is noted even
// when the slot is empty.
void RunQuitHook() {
  NoteStartupStep("quit hook");
  if (Hooks().quitHook) Hooks().quitHook();
}

// Size 0 asks LoadIcon for the system's standard icon size; any other size is loaded exactly. If
// the resource can't be loaded, the stock application icon stands in, so the window classes still
// get one.
host::HICON ProgramIcon(int size) {
  host::HICON icon = 0;
  if (size) {
    icon = static_cast<host::HICON>(host::LoadImage(host::kProgramModule, host::MAKEINTRESOURCE(kProgramIcon),
                                                    host::IMAGE_ICON, size, size, 0));
  } else {
    icon = host::LoadIcon(host::kProgramModule, host::MAKEINTRESOURCE(kProgramIcon));
  }
  return icon ? icon : host::LoadIcon(0, host::IDI_APPLICATION);
}

}  // namespace

AppHooks& Hooks() { return State().hooks; }
const DocumentTypeTable& DocumentTypes() { return State().documentTypes; }
FileTypeFilter& OpenFileFilter() { return State().filter; }

// Packs the extension into four bytes, the dot highest: "songs/a.mid" becomes ".MID", 0x2E4D4944.
// Shorter extensions are filled with blanks and longer ones cut, so "x.midi" gives ".MID" as well.
// A name without an extension gives 0.
uint32_t FileTypeOfName(const std::string& name) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  // A dot before the last '/' belongs to a folder: "my.songs/take" has no type.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
  char code[4] = {'.', ' ', ' ', ' '};
  for (size_t i = 1; i < 4 && dot + i < name.size(); ++i) {
    // toupper is undefined for negative values other than EOF, hence the cast for bytes from 0x80
    // up.
    code[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[dot + i])));
  }
  // The inner casts to uint8_t stop a negative char from spreading its sign bits over the other
  // bytes.
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

host::HINSTANCE ProgramInstance() { return State().instance; }
const char* CommandLine() { return State().commandLine.c_str(); }
int ShowFlag() { return State().showFlag; }

void KeepCommandLine(const char* commandLine) { State().commandLine = commandLine ? commandLine : ""; }

void NoteStartupStep(const char* step) { State().steps.emplace_back(step); }
const std::vector<std::string>& StartupSteps() { return State().steps; }

void NoteHandOverMade() { State().handOverMade = true; }

int WinMain(host::HINSTANCE instance, host::HINSTANCE, const char* commandLine, int showFlag) {
  HandOverResult handOver = State().handOverMade ? HandOverResult{} : HandOverToRunningInstance(commandLine);
  if (handOver.ended) {
    NoteStartupStep(handOver.exitCode == 0 ? "handed over to the running instance"
                                           : "the running instance did not take the hand-over");
    // Nothing has been created yet at this point, so there is nothing to release.
    return handOver.exitCode;
  }
  // RegisterWindowClasses, reached through AppInit, puts this instance into each class.
  State().instance = instance;
  KeepCommandLine(commandLine);
  State().showFlag = showFlag;
  AppInit();
  NoteStartupStep("frame destroyed");
  // The frame goes before the screen objects, so that it and its child windows are gone when the
  // device contexts and the region are deleted. There may be no frame if the start failed.
  if (host::HWND frame = FrameWindow()) host::DestroyWindow(frame);
  NoteStartupStep("ReleaseScreenObjects");
  ReleaseScreenObjects();
  return 0;
}

void AppInit() {
  NoteStartupStep("hooks and document types");
  // Has to come before InitWindowSystem: if that fails, RunQuitHook finds AppQuit in the slot
  // filled here.
  FillDocumentTypesAndHooks();
  NoteStartupStep("InitWindowSystem");
  if (!InitWindowSystem()) {
    // Quit in the start-up memory alert: the program ends through the quit
    // hook, which copes with an engine that never started.
    RunQuitHook();
    // Leaves before WritePreferences, as no preferences have been loaded that could be written.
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
  if (!OpenSplash()) {
    // When OpenSplash answers false, the splash is stepped here until StepSplash answers true; the
    // start-up waits meanwhile.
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
  // Returns when the program is to end; what follows is the shutdown.
  RunMessageLoop();
  NoteStartupStep("WritePreferences");
  // Comes before the quit hook, so the preferences are written while the engine is still up.
  WritePreferences();
  ArrowCursor();
  RunQuitHook();
}

// Answers false when memory is short, the alert returns -1 and a quit was requested; otherwise the
// start goes on even with too little memory. A zone of 102399 bytes raises the alert, 102400 does
// not. The '&&' order matters: no alert appears unless the size test fails. Both shortages can
// each raise their own alert.
bool CheckMemoryAtStart(uint32_t zoneBytes, uint32_t freeBytes) {
  if (zoneBytes < kMinimumZoneBytes && OsErrorAlert(-1) == -1 && QuitRequested()) return false;
  if (freeBytes < kMinimumFreeBytes && OsErrorAlert(-1) == -1 && QuitRequested()) return false;
  return true;
}

// The memory check is the last step because it needs the zone that InitMemory sets up, and it is
// the one step here whose result can stop the start.
bool InitWindowSystem() {
  State().windowSystemStarted = true;
  NoteStartupStep("RegisterWindowClasses");
  RegisterWindowClasses();
  NoteStartupStep("InitMemory");
  InitMemory();
  for (int i = 0; i < 3; ++i) AddHandleRecords();
  NoteStartupStep("InitScreenBrushes");
  InitScreenBrushes();
  NoteStartupStep("ReadScreenData");
  ReadScreenData();
  NoteStartupStep("memory check");
  // Unsigned difference of the zone's two ends, in bytes.
  uint32_t zone = ZoneEnd() - ZoneStart();
  return CheckMemoryAtStart(zone, FreeMemory());
}

void RegisterWindowClasses() {
  // System colour brushes belong to the system and must not be deleted, so the three classes can
  // share this one.
  host::HBRUSH workspace = host::GetSysColorBrush(host::COLOR_APPWORKSPACE);
  host::WNDCLASSEXA frame{};
  frame.lpfnWndProc = FrameWindowProc;
  frame.hInstance = State().instance;
  frame.hIcon = ProgramIcon(0);
  frame.hIconSm = ProgramIcon(16);
  frame.hCursor = host::LoadCursor(0, host::IDC_ARROW);
  frame.hbrBackground = workspace;
  frame.lpszClassName = "MdiFrame";
  host::RegisterClassExA(&frame);

  // No class cursor is set, so the window procedure has to set the shape itself when the mouse
  // moves over such a window.
  host::WNDCLASSEXA child{};
  // Without this style the window gets no double-click messages, just two separate clicks.
  child.style = host::CS_DBLCLKS;
  child.lpfnWndProc = MdiChildWindowProc;
  // Reserves four bytes with each window, room for one 32-bit value.
  child.cbWndExtra = 4;
  child.hInstance = State().instance;
  child.hIcon = ProgramIcon(0);
  child.hIconSm = ProgramIcon(16);
  child.hbrBackground = workspace;
  child.lpszClassName = "MdiChild";
  host::RegisterClassExA(&child);

  host::WNDCLASSEXA floating{};
  floating.style = host::CS_DBLCLKS;
  floating.lpfnWndProc = FloatingWindowProc;
  floating.cbWndExtra = 4;
  floating.hInstance = State().instance;
  floating.hCursor = host::LoadCursor(0, host::IDC_ARROW);
  floating.hbrBackground = workspace;
  // Windows are created by these class names, so a change here has to be made wherever such a
  // window is created.
  floating.lpszClassName = "Dialog";
  host::RegisterClassExA(&floating);
}

// Run by AppInit after the frame exists and while the splash is still up. The input ring and the
// screen port are prepared before the engine starts, and the transport window is laid out after
// it.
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

// Installed as the quit hook and run through RunQuitHook. The frame and the screen objects are
// left to WinMain, which releases them afterwards.
void AppQuit() {
  NoteStartupStep("ShutdownSequencerEngine");
  ShutdownSequencerEngine();
  NoteStartupStep("FreeFontCache");
  FreeFontCache();
}

std::string HelpFilePath(int language) {
  const char* name = LanguageName(language);
  // The two blanks are part of the file name. A language without a name gets the English file.
  return host::ProgramFolder() + "ORVANDEL  " + (name ? name : "English") + ".HLP";
}

bool FileExists(const std::string& path) {
  // Tests by opening, so a file that can't be opened for reading, for instance one another program
  // holds open for writing, counts as missing. So does a folder.
  host::HANDLE file = host::CreateFileA(path.c_str(), host::GENERIC_READ, host::FILE_SHARE_READ, nullptr,
                                        host::OPEN_EXISTING, 0, 0);
  if (file == host::INVALID_HANDLE_VALUE) return false;
  host::CloseHandle(file);
  return true;
}

std::string OpenHelp(int mode) {
  int language = ChooseLanguage();
  std::string path = HelpFilePath(language);
  // Falls back to English when the chosen language has no file. The English path is not tested, so
  // it goes to WinHelp even if that file is missing too.
  if (!FileExists(path) && language != kLanguageEnglish) path = HelpFilePath(kLanguageEnglish);
  // Contents and search window, the search dialog (with an empty key in
  // the 32-bit space), or help on help.
  host::UINT command = mode == 1 ? host::HELP_PARTIALKEY : mode == 2 ? host::HELP_HELPONHELP : host::HELP_FINDER;
  // Has to outlive the WinHelpA call, which gets the address of this string for the search dialog.
  host::SpaceString emptyKey("");
  host::DWORD data = command == host::HELP_PARTIALKEY ? emptyKey.addr() : 0;
  host::WinHelpA(FrameWindow(), path.c_str(), command, data);
  return path;
}

void AboutCommand(int code) {
  if (code == kAboutCommandAbout) ShowSplashUntilDone("Vers. 4.0.4");
  if (code == kAboutCommandUpgrade) OpenUpgradesWindow();
}

// Can be called again after a display change: the old region and device contexts are deleted
// before their handles are overwritten, otherwise they would leak.
void UpdateScreenArea() {
  StartupState& s = State();
  host::RECT area{};
  if (!host::SystemParametersInfoA(host::SPI_GETWORKAREA, 0, &area, 0)) {
    // Without a work area the whole primary screen is used, taskbar included.
    area = host::RECT{0, 0, host::GetSystemMetrics(host::SM_CXSCREEN), host::GetSystemMetrics(host::SM_CYSCREEN)};
  }
  s.screenArea = area;
  if (s.screenRegion) host::DeleteObject(s.screenRegion);
  s.screenRegion = host::CreateRectRgnIndirect(&area);
  // Order of the slots: width and height of the vertical scroll bar's arrow, then height and width
  // of the horizontal one's.
  s.scrollMetrics[0] = host::GetSystemMetrics(host::SM_CXVSCROLL);
  s.scrollMetrics[1] = host::GetSystemMetrics(host::SM_CYVSCROLL);
  s.scrollMetrics[2] = host::GetSystemMetrics(host::SM_CYHSCROLL);
  s.scrollMetrics[3] = host::GetSystemMetrics(host::SM_CXHSCROLL);
  int left = host::GetSystemMetrics(host::SM_XVIRTUALSCREEN), top = host::GetSystemMetrics(host::SM_YVIRTUALSCREEN);
  // The origin can be negative: with a 1280-wide monitor left of a 1920-wide primary one, left is
  // -1280, the width 3200 and the right edge 1920.
  s.virtualScreen = host::RECT{left, top, left + host::GetSystemMetrics(host::SM_CXVIRTUALSCREEN),
                               top + host::GetSystemMetrics(host::SM_CYVIRTUALSCREEN)};
  DeleteScreenDCs();
  s.displayDC = host::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  s.memoryDC[0] = host::CreateCompatibleDC(s.displayDC);
  s.memoryDC[1] = host::CreateCompatibleDC(s.displayDC);
}

host::RECT ScreenArea() { return State().screenArea; }
host::HDC DisplayDC() { return State().displayDC; }

void DeleteScreenDCs() {
  StartupState& s = State();
  // By reference, so the zero below lands in the state; a repeated call then finds nothing to
  // delete.
  for (host::HDC& dc : s.memoryDC) {
    if (dc) host::DeleteDC(dc);
    dc = 0;
  }
  if (s.displayDC) host::DeleteDC(s.displayDC);
  s.displayDC = 0;
}

void FreeScreenObjects() {
  StartupState& s = State();
  FreeCachedCursors();
  if (s.screenRegion) host::DeleteObject(s.screenRegion);
  s.screenRegion = 0;
  DeleteScreenRegion();
}

void ReleaseScreenObjects() {
  // If the start ended before the screen data was read, there is nothing to release.
  if (!ScreenDataRead()) return;
  DeleteScreenDCs();
  FreeScreenObjects();
}

void ResetStartupForTesting() {
  StartupState& s = State();
  DeleteScreenDCs();
  if (s.screenRegion) host::DeleteObject(s.screenRegion);
  // Assigned in place, so references from Hooks() or OpenFileFilter() stay valid but see emptied
  // tables. The handles are deleted first because this assignment forgets them.
  s = StartupState{};
}

}  // namespace orvandel
