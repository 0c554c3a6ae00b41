// The platform's version query.  The host answers a Windows NT version, so
// code that warns about the old consumer versions never does.
#pragma once

#include "host/types.h"

namespace host {

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
};
using OSVERSIONINFOA = OSVERSIONINFO;

// Fills the record: NT 5.1.  FALSE for a null record or a size field that
// is not sizeof(OSVERSIONINFO).
BOOL GetVersionEx(OSVERSIONINFO* info);
inline BOOL GetVersionExA(OSVERSIONINFO* info) { return GetVersionEx(info); }

}  // namespace host
