// Where the program finds its settings and itself.
//
// The program's home folder stands in for the platform's Windows folder: it
// holds the preferences file, win.ini (profile calls) and registry.ini (the
// current user's registry).  It is $ORVANDEL_HOME, else
// $XDG_CONFIG_HOME/orvandel, else ~/.config/orvandel (~ from $HOME, else
// the user's password entry), read afresh on every call and created, private
// to the user, when missing.
//
// The folder is used only when it can hold this user's settings alone: a
// folder of the user's own that no other user may write, in folders that
// are the user's or root's and, where others may write them, sticky.  So a
// folder another user made first (in /tmp, say) and filled with links is
// never written through.  Without such a folder, or without a home at all,
// there is no shared fallback: the settings are kept in memory for the run
// (the profile and registry calls keep their files there, the preferences
// are not written) and the program says so once on its error output.
#pragma once

#include <string>
#include <string_view>

#include "host/kernel/errors.h"
#include "host/types.h"

namespace host {


// The module handle of the program itself (the platform's usual image base).
// Calls that take a module accept it and 0 for the program.
inline constexpr HMODULE kProgramModule = 0x00400000u;

// The home folder as an absolute path without a trailing '/'; created (with
// its parents) when it does not exist yet.  Empty when there is no folder
// the settings may use (see above).
std::string HomeFolder();
// The path of a file in the home folder; without a usable home folder the
// name of a settings file kept in memory (kInMemorySettingsPrefix and the
// name), which the profile and registry calls read and write in memory.
std::string HomeFilePath(std::string_view fileName);
inline constexpr char kInMemorySettingsPrefix[] = "memory:";
bool IsInMemorySettingsPath(std::string_view path);

// The home folder in the platform's shape: the length without the
// terminating zero, or, when the buffer cannot hold the path and its zero,
// the size needed including the zero (the buffer is left unchanged then).
// 0 with ERROR_PATH_NOT_FOUND (and an empty buffer) without a usable home.
UINT GetWindowsDirectory(char* buffer, UINT size);

// Tests: while one lives, the settings folder's checks take `user` for this
// user, so a test that cannot change its real user (it is not root) can
// see its own folders as another user's.
class ScopedSettingsUserForTesting {
 public:
  explicit ScopedSettingsUserForTesting(unsigned user);
  ~ScopedSettingsUserForTesting();
  ScopedSettingsUserForTesting(const ScopedSettingsUserForTesting&) = delete;
  ScopedSettingsUserForTesting& operator=(const ScopedSettingsUserForTesting&) = delete;

 private:
  bool savedActive_ = false;
  unsigned saved_ = 0;
};

// The program's own path (/proc/self/exe).  The module must be 0 or
// kProgramModule (else 0 with ERROR_MOD_NOT_FOUND).  Answers the length
// copied without the zero; a path that does not fit is truncated to size - 1
// bytes and terminated, and the answer is `size` with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);

// kProgramModule for a null name; 0 with ERROR_MOD_NOT_FOUND for any other
// name (the program is the only module).
HMODULE GetModuleHandle(const char* moduleName);

// The program's own path and its folder with a trailing '/'.
std::string ProgramPath();
std::string ProgramFolder();

// Tests: while one lives, ProgramFolder answers `folder` (a '/' added when
// missing), so a test can hold files beside "the program" without sharing
// the build folder with tests run in parallel; the folder answered before
// comes back when it goes.  User-interface thread only.
class ScopedProgramFolderForTesting {
 public:
  explicit ScopedProgramFolderForTesting(std::string folder);
  ~ScopedProgramFolderForTesting();
  ScopedProgramFolderForTesting(const ScopedProgramFolderForTesting&) = delete;
  ScopedProgramFolderForTesting& operator=(const ScopedProgramFolderForTesting&) = delete;

 private:
  std::string saved_;
  bool hadOverride_ = false;
};

inline UINT GetWindowsDirectoryA(char* buffer, UINT size) { return GetWindowsDirectory(buffer, size); }
inline DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  return GetModuleFileName(module, buffer, size);
}
inline HMODULE GetModuleHandleA(const char* moduleName) { return GetModuleHandle(moduleName); }

}  // namespace host
