/*
 * Fills a caller's OSVERSIONINFO with fixed numbers, 5.1 build 2600 and an empty service pack
 * string, once its size field matches.
 */
#include "host/kernel/version.h"

namespace host {

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) return FALSE;
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 2600;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

}  // namespace host
