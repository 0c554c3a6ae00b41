/*
 * Prepares what the program's windows need before the first one opens. One part fills tables and
 * hook slots that other code later calls through; the other registers the window classes, sets up
 * handle memory and screen objects, and ends with a memory check that can stop the start. Each
 * step of InitWindowSystem is noted in a shared list before it runs, so the last entry names the
 * step that was under way if the start breaks off.
 */
#include "platform/window_system_start.h"

#include <string>
#include <vector>

#include "engine/engine_start.h"
#include "engine/windows/transport_menu_commands.h"
#include "forms/drawing_objects.h"
#include "host/gdi/cursor.h"
#include "host/gdi/icon.h"
#include "host/gdi/syscolor.h"
#include "host/kernel/folders.h"
#include "host/kernel/resources.h"
#include "host/types.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/app_hooks.h"
#include "platform/child_windows.h"
#include "platform/document_types.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/main_loop.h"
#include "platform/os_error_alerts.h"
#include "platform/program_identity.h"
#include "platform/quit_request.h"
#include "platform/screen.h"
#include "platform/screen_objects.h"
#include "platform/song_document_commands.h"
#include "platform/text.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

constexpr uint32_t kMinimumZoneBytes = 102400;
constexpr uint32_t kMinimumFreeBytes = 51200;
constexpr int16_t kProgramIcon = 128;

std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

int OpenSongOrMidiFile(const std::string& path, int mode, int flags) { return OpenDocumentFile(path, mode, flags); }

// Size 0 loads the icon at the system's default size, another value at that many pixels square.
// When the program has no such icon, the stock application icon is used instead.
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

void NoteStartupStep(const char* step) { Steps().emplace_back(step); }
const std::vector<std::string>& StartupSteps() { return Steps(); }

// The type table and the Open filter are separate lists with their own counts, so a new file type
// needs an entry in both and both counts raised.
void FillDocumentTypesAndProgramHooks() {
  DocumentTypeTable documentTypes;
  documentTypes.count = 2;
  documentTypes.rows[0] = {FileTypeCode(".ZSG"), OpenSongOrMidiFile};
  documentTypes.rows[1] = {FileTypeCode(".MID"), OpenSongOrMidiFile};
  SetDocumentTypes(documentTypes);
  FileTypeFilter& filter = OpenFileFilter();
  filter.count = 2;
  filter.types[0] = FileTypeCode(".ZSG");
  filter.types[1] = FileTypeCode(".MID");
  filter.label = ResolveTextID(MakeTextID('G', "fa"));
  AppHooks& hooks = Hooks();
  hooks.keyHook = KeyHook;  // the key commands, before the window sees the key
  hooks.idleHook = IdleHook;
  hooks.documentCallbackInstaller = InstallDocumentCallbacks;
  hooks.activationHook = EngineActivationHook;
  hooks.portRectHook = SetPortRectForWindow;
}

bool InitWindowSystem() {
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
  // The zone's bounds are read only here, after InitMemory and the AddHandleRecords calls have
  // run.
  uint32_t zone = ZoneEnd() - ZoneStart();
  return CheckMemoryAtStart(zone, FreeMemory());
}

void RegisterWindowClasses() {
  host::HBRUSH workspace = host::GetSysColorBrush(host::COLOR_APPWORKSPACE);
  host::WNDCLASSEXA frame{};
  frame.lpfnWndProc = FrameWindowProc;
  frame.hInstance = ProgramInstance();
  frame.hIcon = ProgramIcon(0);
  frame.hIconSm = ProgramIcon(16);
  frame.hCursor = host::LoadCursor(0, host::IDC_ARROW);
  frame.hbrBackground = workspace;
  frame.lpszClassName = "MdiFrame";
  host::RegisterClassExA(&frame);

  // This class has no cursor, so Windows does not set a shape when the mouse moves over such a
  // window; the window's own code has to.
  host::WNDCLASSEXA child{};
  // Without this style Windows sends no double-click messages, which the mouse-down slot also
  // serves.
  child.style = host::CS_DBLCLKS;
  child.lpfnWndProc = MdiChildWindowProc;
  // Room for one 32-bit value, the object handle that leads from the window to its record. The
  // frame has no record and asks for none.
  child.cbWndExtra = 4;
  child.hInstance = ProgramInstance();
  child.hIcon = ProgramIcon(0);
  child.hIconSm = ProgramIcon(16);
  child.hbrBackground = workspace;
  child.lpszClassName = "MdiChild";
  host::RegisterClassExA(&child);

  host::WNDCLASSEXA floating{};
  floating.style = host::CS_DBLCLKS;
  floating.lpfnWndProc = FloatingWindowProc;
  floating.cbWndExtra = 4;
  floating.hInstance = ProgramInstance();
  floating.hCursor = host::LoadCursor(0, host::IDC_ARROW);
  floating.hbrBackground = workspace;
  floating.lpszClassName = "Dialog";
  host::RegisterClassExA(&floating);
}

// Each shortage raises its own alert, and only an alert answered with -1 while a quit is requested
// stops the start. With 100000 zone bytes and 60000 free bytes the first alert appears; if the
// user does not quit, the second test passes silently and the answer is true.
bool CheckMemoryAtStart(uint32_t zoneBytes, uint32_t freeBytes) {
  if (zoneBytes < kMinimumZoneBytes && OsErrorAlert(-1) == -1 && QuitRequested()) return false;
  if (freeBytes < kMinimumFreeBytes && OsErrorAlert(-1) == -1 && QuitRequested()) return false;
  return true;
}

void ResetWindowSystemStartForTesting() {
  ResetScreenObjectsForTesting();
  ResetDocumentTypesForTesting();
  ResetProgramIdentityForTesting();
  // Empties the whole hook table, also slots that FillDocumentTypesAndProgramHooks does not fill.
  Hooks() = AppHooks{};
  Steps().clear();
}

}  // namespace orvandel
