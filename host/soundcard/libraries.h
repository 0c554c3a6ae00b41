// Libraries loaded by name: the host's stand-in for a driver's companion
// library (the sound card's manager).  A library is registered in process
// under its file name with its entries by ordinal and by name; the program
// loads it, looks its entries up and frees it with the platform's calls.
// Names are compared without regard to case, as file names are on the
// platform.  With nothing registered every load fails with
// ERROR_MOD_NOT_FOUND, which is how a machine without the card looks.
//
// User-interface thread; the registry is guarded, so tests on other threads
// may register too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/kernel/resources.h"
#include "host/types.h"

namespace host {

// An entry as GetProcAddress answers it; the caller converts it to the
// entry's real type.
using FARPROC = void (*)();

inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

struct LibraryExport {
  WORD ordinal = 0;  // 0: exported by name only
  std::string name;  // empty: exported by ordinal only
  FARPROC entry = nullptr;
};

// Registers (or replaces) the library `fileName` ("AWEMAN32.dll").  Modules
// already loaded from an earlier registration keep working until freed.
void RegisterLibrary(const std::string& fileName, std::vector<LibraryExport> exports);
// Removes the registration; loaded modules stay valid until freed.
void UnregisterLibrary(const std::string& fileName);

// A module handle (never 0), or 0 with ERROR_MOD_NOT_FOUND.  Each load
// counts; the module goes with its last FreeLibrary.
HMODULE LoadLibrary(LPCSTR fileName);
inline HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibrary(fileName); }
// An entry by name, or by ordinal given as MAKEINTRESOURCE(ordinal); 0 with
// ERROR_PROC_NOT_FOUND (or ERROR_INVALID_HANDLE for an unknown module).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// Tests: how many modules are loaded now.
int LoadedLibraryCount();

}  // namespace host
