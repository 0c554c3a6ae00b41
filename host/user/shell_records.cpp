/*
 * Appends each help or sound request to an in-memory list and returns TRUE; one mutex guards both
 * lists, and readers get copies that later calls or a clear don't change.
 */
#include "host/user/shell_records.h"

#include <cstdint>
#include <mutex>

#include "host/user/structs.h"

namespace host {
namespace {

std::mutex mutex;
std::vector<HelpRequest> helps;
std::vector<SoundRequest> sounds;

}  // namespace

BOOL WinHelpA(HWND window, const char* file, UINT command, DWORD data) {
  HelpRequest r;
  r.window = window;
  r.file = file ? file : "";
  r.command = command;
  r.data = data;
  // Copies the text now, at most 1024 bytes, so the record doesn't depend on the caller's memory
  // afterwards.
  if (command == HELP_PARTIALKEY) r.key = TextAt(static_cast<Addr32>(data), 1024);
  std::lock_guard lock(mutex);
  helps.push_back(r);
  return TRUE;
}

BOOL PlaySoundA(const char* sound, HMODULE module, DWORD flags) {
  SoundRequest r;
  uintptr_t asNumber = reinterpret_cast<uintptr_t>(sound);
  // Decided by value, whatever the flags: 101 is stored as a number and never dereferenced, while
  // null leaves name and resource at their defaults.
  if (sound && asNumber < 0x10000) {
    r.resource = static_cast<uint32_t>(asNumber);
  } else if (sound) {
    r.name = sound;
  }
  r.module = module;
  r.flags = flags;
  std::lock_guard lock(mutex);
  sounds.push_back(r);
  return TRUE;
}

std::vector<HelpRequest> RecordedHelpRequests() {
  std::lock_guard lock(mutex);
  return helps;
}

std::vector<SoundRequest> RecordedSoundRequests() {
  std::lock_guard lock(mutex);
  return sounds;
}

void ClearShellRecords() {
  // Held across both clears, so no request is recorded between them.
  std::lock_guard lock(mutex);
  helps.clear();
  sounds.clear();
}

}  // namespace host
