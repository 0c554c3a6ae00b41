// Help and sound requests, recorded: nothing is shown or played yet, and
// tests read what the program asked for.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"

namespace host {

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_PARTIALKEY = 0x0105;
inline constexpr UINT HELP_FINDER = 0x000B;

inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_MEMORY = 0x0004;
inline constexpr DWORD SND_LOOP = 0x0008;
inline constexpr DWORD SND_NOSTOP = 0x0010;
inline constexpr DWORD SND_NOWAIT = 0x00002000;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;

struct HelpRequest {
  HWND window = 0;
  std::string file;
  UINT command = 0;
  DWORD data = 0;
  std::string key;  // HELP_PARTIALKEY: the key text (read from the data address)
};

struct SoundRequest {
  std::string name;       // the file or alias name; empty for a resource number or null
  uint32_t resource = 0;  // SND_RESOURCE with a number
  HMODULE module = 0;
  DWORD flags = 0;
};

// `data` is a 32-bit value; for HELP_PARTIALKEY it is the Addr32 of the key.
BOOL WinHelpA(HWND window, const char* file, UINT command, DWORD data);
// `sound` may be a number below 0x10000 (a resource id) with SND_RESOURCE.
BOOL PlaySoundA(const char* sound, HMODULE module, DWORD flags);

std::vector<HelpRequest> RecordedHelpRequests();
std::vector<SoundRequest> RecordedSoundRequests();
void ClearShellRecords();

}  // namespace host
