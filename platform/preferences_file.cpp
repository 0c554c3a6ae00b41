/*
 * Moves the in-memory preferences record to and from disk as one fixed-size block and lifts older
 * images to the current format. Reading overwrites the record in place and converts old key
 * assignments while the format byte still shows the image's age, so UpgradePreferences, which
 * raises that byte, has to come after the read. Writing depends on the record's changed flag,
 * which is cleared only once the new file is in place. The file name and the loaded version live
 * in one static state shared by these functions.
 */
#include "platform/preferences_file.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "forms/form_redraw.h"
#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/kernel/folders.h"
#include "host/kernel/resources.h"
#include "host/kernel/text_encoding.h"
#include "host/user/input.h"
#include "platform/alerts.h"
#include "platform/colour_table.h"
#include "platform/cursors.h"
#include "platform/key_command_routines.h"
#include "platform/key_commands.h"
#include "platform/os_error_alerts.h"
#include "platform/preferences.h"

namespace orvandel {
namespace {

struct FileState {
  std::string name;   // empty: not chosen yet
  int loadedVersion = 0;
};

// Built on first use, so no caller can meet it before it is constructed.
FileState& F() {
  static FileState state;
  return state;
}

int32_t LastError() { return static_cast<int32_t>(host::GetLastError()); }

bool SilentWriteError(int32_t code) {
  return code == static_cast<int32_t>(host::ERROR_WRITE_PROTECT) ||
         code == static_cast<int32_t>(host::ERROR_LOCK_VIOLATION) ||
         code == static_cast<int32_t>(host::ERROR_DRIVE_LOCKED);
}

std::string DefaultFileName() {
  char buffer[256] = {};
  int n = host::LoadString(host::kProgramModule, kPreferencesNameString, buffer, sizeof buffer);
  if (n > 0) return std::string(buffer, static_cast<size_t>(n));
  char path[host::MAX_PATH] = {};
  host::DWORD length = host::GetModuleFileName(host::kProgramModule, path, sizeof path);
  // A length that reaches the buffer size means the path was truncated, so it is dropped rather
  // than cut into a wrong name.
  std::string program(path, length < sizeof path ? length : 0);
  size_t slash = program.find_last_of('/');
  if (slash != std::string::npos) program.erase(0, slash + 1);
  return program + " Preferences";
}

}  // namespace

std::string PreferencesFolder() {
  char buffer[host::MAX_PATH] = {};
  host::UINT n = host::GetWindowsDirectory(buffer, sizeof buffer);
  // GetWindowsDirectory answers the size it needs when the buffer is too small, so n at or above
  // the buffer size selects the home folder instead.
  std::string folder = n < sizeof buffer ? std::string(buffer, n) : host::HostPathToProgram(host::HomeFolder());
  if (folder.empty()) return folder;  // no settings folder: the record stays in memory
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string PreferencesFileName() {
  // Chosen once and then kept, so reads and writes in the same run agree on the name.
  if (F().name.empty()) F().name = DefaultFileName();
  return F().name;
}

void LoadPreferences() {
  std::string name = PreferencesFileName();
  // Only a missing file leads on to the old name. Any other failure has already been shown and
  // ends the load here. Without a folder both reads answer "not found", and nothing is marked as
  // changed.
  if (ReadPreferencesFile(name) == static_cast<int32_t>(host::ERROR_FILE_NOT_FOUND)) {
    // The next write goes to the new name.  What the old name gave is
    // written there at the end; the defaults of a first run are written
    // only once something changes them.
    int32_t old = ReadPreferencesFile(kOldPreferencesName);
    if (old == 0) SetPreferencesChanged();
    F().name = name;
  }
}

int32_t ReadPreferencesFile(const std::string& name) {
  if (PreferencesFolder().empty()) return static_cast<int32_t>(host::ERROR_FILE_NOT_FOUND);
  std::string path = PreferencesFolder() + name;
  host::HANDLE file = host::CreateFile(path.c_str(), host::GENERIC_READ, host::FILE_SHARE_READ, nullptr,
                                       host::OPEN_EXISTING, host::FILE_FLAG_SEQUENTIAL_SCAN, 0);
  if (file == host::INVALID_HANDLE_VALUE) {
    int32_t code = LastError();
    if (code == static_cast<int32_t>(host::ERROR_FILE_NOT_FOUND)) return code;
    ReportFileError(code);
    return code;
  }
  BusyCursor();
  std::span<uint8_t, kPreferencesSize> record = PreferencesRecord();
  // A shorter file fills the record from the start and leaves the rest as
  // it was; a longer one is cut.
  host::DWORD total = 0;
  int32_t code = 0;
  // ReadFile may deliver less than was asked for, so reading goes on at the offset reached until
  // the record is full or a read of 0 bytes marks the end of the file.
  while (total < kPreferencesSize) {
    host::DWORD got = 0;
    if (!host::ReadFile(file, record.data() + total, kPreferencesSize - total, &got, nullptr)) {
      code = LastError();
      // A code of 0 would look like success to the caller, so a general read fault stands in for
      // it.
      if (code == 0) code = static_cast<int32_t>(host::ERROR_READ_FAULT);
      break;
    }
    if (got == 0) break;
    total += got;
  }
  host::CloseFileHandle(file);
  if (code != 0) {
    ReportFileError(code);
    return code;
  }
  if (Preferences().Format() < 9) ConvertOldKeyAssignments();
  return 0;
}

void ConvertOldKeyAssignments() {
  for (int id = 0; id < kKeyAssignmentCount; ++id) {
    KeyAssignmentRef a(id);
    // Key 0 marks an empty slot, which keeps its modifiers and flags as they are.
    if (a.Key() == 0) continue;
    uint8_t modifiers = a.Modifiers();
    if (modifiers & 0x01) a.SetModifiers(static_cast<uint8_t>((modifiers & ~0x01) | kKeyModShift));
    // The mask drops the high bit that MapVirtualKeyA sets for dead keys, leaving the plain
    // character. For example, key 0x41 maps to 'A' and is stored as 'a' (0x61) with the virtual
    // flag cleared, while F1 maps to 0 and stays a virtual key.
    host::UINT mapped = host::MapVirtualKeyA(a.Key(), host::MAPVK_VK_TO_CHAR) & 0xFFFFu;
    if (mapped != 0 && mapped < 256) {
      a.SetKey(static_cast<uint8_t>(std::tolower(static_cast<int>(mapped))));
      a.SetFlags(static_cast<uint8_t>(a.Flags() & ~kKeyFlagVirtual));
    } else {
      a.SetFlags(static_cast<uint8_t>(a.Flags() | kKeyFlagVirtual));
    }
  }
}

void SetFreshPreferences() {
  const PreferencesRef p = Preferences();
  // Format 1 instead of 0 tells UpgradePreferences that the record is already initialised, so
  // after a general reset it leaves the key assignments alone instead of loading the defaults.
  p.SetFormat(1);
  p.SetOptionByte326(1);
  p.SetOptionWord328(1);
  p.SetOptionWord332(1);
  p.SetOptionByte338(1);
}

void UpgradePreferences() {
  const PreferencesRef p = Preferences();
  if (p.Format() == 0) {
    SetFreshPreferences();
    ReloadDefaultKeys();
  } else if (KeyAssignmentRef(7).Key() == 0) {
    // In an image that was already in use, an empty slot 7 takes over the assignment of slot 0.
    KeyAssignmentRef(7).Put(KeyAssignmentRef(0).Get());
  }
  if (p.Format() < 4) p.SetOptionWord388(0);
  if (p.Format() < 5) p.SetFormat(5);
  // Setting byte 349 to 255 also keeps this block from running again on the next upgrade.
  if (p.OptionByte349() == 0) {
    p.SetOptionByte348(0);
    p.SetOptionByte352(0);
    p.SetOptionByte349(255);
    p.SetOptionByte353(255);
  }
  if (ColourTableNeedsDefaults()) BuildDefaultColourTable();
  uint8_t format = p.Format();
  if (format < 7) {
    // Images before version 7 get bits 0x80 and 0x10 of byte 337.
    p.SetObjectsIgnoreIcons(true);
    p.SetObjectsByGroup(true);
    format = 7;
  }
  // Formats below 8 go straight to 9. An image at 8 skips these defaults and is only raised by the
  // next test.
  if (format < 8) {
    p.SetOptionByte8740(1);
    p.SetClockFollowingTimer(true);
    format = 9;
  }
  if (format < 9) format = 9;
  p.SetFormat(format);
  // Taken before the final lift, so it tells how old the image was, but never less than 9: format
  // 6 gives 9, format 11 gives 11.
  F().loadedVersion = format;
  if (format < kPrefCurrentFormat) p.SetFormat(kPrefCurrentFormat);
}

int LoadedPreferencesVersion() { return F().loadedVersion; }

int32_t WritePreferences() {
  if (!PreferencesChanged()) return 0;
  if (PreferencesFolder().empty()) return 0;  // kept in memory, as the start said
  BusyCursor();
  std::string path = PreferencesFolder() + PreferencesFileName();
  // Written beside the file and put in its place once whole; a link is
  // written through only when it is the user's own.
  host::HANDLE file = host::CreateReplacementFile(path.c_str(), host::LinkOwners::kOwnOnly);
  if (file == host::INVALID_HANDLE_VALUE) {
    // The code is still returned when no alert is shown, and the changed flag stays set, so a
    // later call tries again.
    int32_t code = LastError();
    if (!SilentWriteError(code)) ReportFileError(code);
    return code;
  }
  std::span<uint8_t, kPreferencesSize> record = PreferencesRecord();
  host::DWORD written = 0;
  int32_t code = 0;
  if (!host::WriteFile(file, record.data(), kPreferencesSize, &written, nullptr) || written != kPreferencesSize) {
    code = LastError();
    if (code == 0) code = static_cast<int32_t>(host::ERROR_WRITE_FAULT);
  } else if (!host::CommitReplacementFile(file)) {
    code = LastError();
    if (code == 0) code = static_cast<int32_t>(host::ERROR_WRITE_FAULT);
  }
  host::CloseFileHandle(file);  // removes the temporary when it did not go in place
  if (code != 0) {
    ReportFileError(code);
    return code;
  }
  ClearPreferencesChanged();
  return 0;
}

void ResetPreferences(int level) {
  if (level == 0) {
    // Answer 2 is the Init button; any other answer leaves the record untouched.
    if (Alert(2, kResetGeneralAlert) != 2) return;
    Preferences().ClearGeneralSettings();
    SetFreshPreferences();
    UpgradePreferences();
    SetPreferencesChanged();
    return;
  }
  if (level != 1) return;
  for (int id = 0; id < kKeyAssignmentCount; ++id) {
    KeyAssignmentRef a(id);
    // Every slot is emptied first, so one that the reload does not fill ends up without a key
    // instead of keeping the user's.
    a.SetKey(0);
    a.SetModifiers(0);
    a.SetFlags(0);
  }
  ReloadDefaultKeys();
  SetPreferencesChanged();
  RefreshMenuTexts();
  RedrawCurrentForm();
}

bool AllBytesEqual(const uint8_t* bytes, uint8_t value, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (bytes[i] != value) return false;
  }
  return true;
}

// The preferences record itself is not touched; only the name is chosen anew at its next use.
void ResetPreferencesFileForTesting() { F() = FileState{}; }

}  // namespace orvandel
