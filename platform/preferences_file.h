// The preferences file: the preferences record (platform/preferences.h)
// read from and written to the home folder as its raw 12524-byte image,
// brought up to the current format, and reset in parts on request.
//
// The file name is string 30008 ("Varno32.prf"), else the program's file
// name followed by " Preferences"; when that file is missing the old name
// "Varno.prf" is read instead, and the next write uses the new name.  The
// file is outside input: a short file fills the record from the start, a
// long one is cut, and no byte of it is used unchecked to index a table.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace orvandel {

inline constexpr int kPreferencesNameString = 30008;
inline constexpr char kOldPreferencesName[] = "Varno.prf";
inline constexpr char kResetGeneralAlert[] =
    "[1][Are you sure to|initialize all Preference|Settings except the|Key & MIDI Commands?][Cancel|Init]";

// The folder of the preferences file (the home folder, with its '/');
// empty without a usable home folder, when the preferences are neither read
// nor written (host/kernel/folders.h).
std::string PreferencesFolder();
// The name the next read and write use: string 30008, else the program's
// file name + " Preferences".
std::string PreferencesFileName();

// Reads the file (new name, else old name).  What the old file held counts
// as changed, so that the end of the run writes it under the new name;
// without either file the defaults stay unwritten until something changes.
void LoadPreferences();
// Reads a file of the preferences folder into the record.  Answers the
// Win32 error: 0 success, 2 file not found (nothing shown); other errors
// are shown with ReportFileError.  An image below format 9 gets its key
// assignments converted.
int32_t ReadPreferencesFile(const std::string& name);
// Brings the record to format 13: fresh values and default keys for an
// image that was not read, the colour table rebuilt when it is not the
// program's, the version ladder.
void UpgradePreferences();
// The format byte and the four fresh values (326, 328, 332, 338) set to 1.
void SetFreshPreferences();
// The format the preferences were loaded with, after the ladder's first
// steps (9 or more; 0 before UpgradePreferences ran).
int LoadedPreferencesVersion();
// Writes the record when it changed: into a temporary file beside the
// file, which then replaces it, so a failed write keeps the old file.  A
// write-protected or locked medium (19, 33, 108) is skipped silently; other
// errors are shown with ReportFileError.  Answers the Win32 error (0 also
// when nothing had to be written).
int32_t WritePreferences();
// The key-code conversion of images below format 9: old Shift bit 0 moves
// to 0x04; a key that MapVirtualKeyA turns into a character is stored as
// that character in lower case, others stay virtual keys (flag bit 0).
void ConvertOldKeyAssignments();
// 0: after the question, the general settings (all but the key
// assignments) back to their defaults; 1: every key assignment back to its
// default.
void ResetPreferences(int level);
// Whether each of `length` bytes equals `value` (true for length 0).
bool AllBytesEqual(const uint8_t* bytes, uint8_t value, uint32_t length);

// Tests: forgets the loaded version and the file name, as at start.
void ResetPreferencesFileForTesting();

}  // namespace orvandel
