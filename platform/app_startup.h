// The program's entry and its fixed start-up and shutdown order.
//
// WinMain: a second start hands over to the running instance and ends
// (platform/single_instance.h); otherwise it keeps the instance, the command line and the show flag and
// runs AppInit, then destroys the frame and releases the screen objects.
// AppInit starts everything in a fixed order (hooks, window system,
// preferences, language, frame, splash, documents, engine), runs the
// message loop (platform/main_loop.h) and shuts down in a fixed order
// (preferences written, quit hook).  Every step is noted in the start-up
// record, so the order can be checked.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/types.h"

namespace orvandel {

struct WindowRecord;

// The program's name: frame title, default alert title and ^P.
inline constexpr char kProductTitle[] = "ORVANDEL ";

// ---- program-wide hook slots, filled by AppInit -------------------------
struct AppHooks {
  // Program-level key entry: `handled` arrives false.
  void (*keyHook)(int key, bool* handled) = nullptr;
  void (*idleHook)() = nullptr;
  // Installs a new or opened song document's callbacks.
  void (*documentCallbackInstaller)(void* document) = nullptr;
  void (*quitHook)() = nullptr;
  // 1: the program went to the background; 0: it came to the front.
  void (*activationHook)(int background) = nullptr;
  void (*portRectHook)(WindowRecord* record) = nullptr;
};
AppHooks& Hooks();

// ---- document types -------------------------------------------------------
using DocumentOpenRoutine = int (*)(const std::string& path, int mode, int flags);
struct DocumentTypeRow {
  uint32_t fileType = 0;  // the upper-case extension with its dot: ".ZSG"
  DocumentOpenRoutine open = nullptr;
};
struct DocumentTypeTable {
  int count = 0;
  DocumentTypeRow rows[2];
};
struct FileTypeFilter {
  int count = 0;
  uint32_t types[2] = {};
  const char* label = nullptr;
};
const DocumentTypeTable& DocumentTypes();
FileTypeFilter& OpenFileFilter();
// ".ZSG" as a type code (first character in the high byte).
constexpr uint32_t FileTypeCode(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}
// The type code of a file name: its last extension, upper case, with the
// dot, cut or padded to four characters; 0 without an extension.
uint32_t FileTypeOfName(const std::string& name);

// ---- program identity -----------------------------------------------------
host::HINSTANCE ProgramInstance();
// The command line as kept: the path the program was started with, whole
// and byte for byte (the entry gets it from argv, already split, so a '"'
// belongs to the name).
const char* CommandLine();
int ShowFlag();
void KeepCommandLine(const char* commandLine);
// The program's entry made the hand-over to a running instance itself,
// before anything else (platform/single_instance.h): WinMain does not
// make it again.
void NoteHandOverMade();

// ---- entry ------------------------------------------------------------------
// Fills the document type table, the Open dialog's filter and the hook
// slots (the first step of AppInit).
void FillDocumentTypesAndHooks();
// The Win32 GUI entry: answers 0, or 1 for a second start whose hand-over
// the running instance did not take.
int WinMain(host::HINSTANCE instance, host::HINSTANCE previous, const char* commandLine, int showFlag);
// Start-up, loop and shutdown of everything but the frame and screen objects.
void AppInit();
// The window-system step; false when the user chose Quit in the start-up
// memory alert.
bool InitWindowSystem();
void RegisterWindowClasses();
void StartupEngineStep();
// The quit hook: the engine shut down, then the font cache freed.
void AppQuit();

// The memory check at start: an alert with result code -1 when the handle
// zone is below 102400 bytes, and again when the free memory is below 51200
// bytes.  False when the user chose Quit.
bool CheckMemoryAtStart(uint32_t zoneBytes, uint32_t freeBytes);

// ---- help and about ---------------------------------------------------------
// The help file of a language number ("<program folder>ORVANDEL  <name>.HLP").
std::string HelpFilePath(int language);
// Mode 0 contents (HELP_FINDER), 1 search (HELP_PARTIALKEY with an empty
// key), 2 help on help (HELP_HELPONHELP); falls back to the English file
// when the language's own file is missing.  Calls WinHelpA with the frame
// window, the path and the command (the host records the request), and
// answers the path.
std::string OpenHelp(int mode);
bool FileExists(const std::string& path);
// Code 1 shows the splash as the about box (until it is clicked), code 99
// opens the upgrades window; other codes do nothing.
inline constexpr int kAboutCommandAbout = 1;
inline constexpr int kAboutCommandUpgrade = 99;
void AboutCommand(int code);

// ---- screen objects ---------------------------------------------------------
void UpdateScreenArea();
// The work area as UpdateScreenArea read it.
host::RECT ScreenArea();
host::HDC DisplayDC();
void ReleaseScreenObjects();
void FreeScreenObjects();
void DeleteScreenDCs();

// ---- the start-up record ----------------------------------------------------
// Each step of start-up and shutdown, in the order it ran.
void NoteStartupStep(const char* step);
const std::vector<std::string>& StartupSteps();

// Tests: forgets the record, the hooks, the command line and the identity.
void ResetStartupForTesting();

}  // namespace orvandel
