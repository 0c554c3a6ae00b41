// The platform's profile calls over INI files: win.ini in the home folder
// (GetProfileString, GetProfileInt, WriteProfileString) and any other INI file
// (the Private variants).  Every call reads the file afresh, so a change made
// by another call, test or process is seen at once; every write replaces the
// file atomically (a temporary file renamed over it) while it holds the
// file's lock, so writers in several processes do not lose each other's
// changes.
//
// INI text: "[Section]" headers and "key=value" lines; section and key names
// compare without regard to case (Windows-1252 letters); names and values are
// trimmed of blanks, and a value in matching single or double quotes loses
// them when read.  Lines starting with ';' and any other lines are kept as
// they are when the file is rewritten; only the lines a write touches change.
// Strings are 8-bit and kept byte for byte.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/types.h"

namespace host {

// ---- profile calls -------------------------------------------------------

// Reads a string from win.ini.  With a null key the buffer receives the
// section's key names, each ended by a zero, and one more zero at the end;
// with a null section it receives the section names the same way.  A missing
// key gives the default (null means ""), trailing blanks of the default
// removed.  Answers the number of bytes copied without the final zero.  A
// string that does not fit is cut to size - 1 bytes and terminated, and the
// answer is size - 1; a list that does not fit ends in two zeros after its
// cut last string, and the answer is size - 2.
DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size);
// Reads a number from win.ini: the default when the key is missing or its
// value is empty; otherwise the value read as a decimal number (or hex after
// "0x") with an optional sign, up to its first other character (no digits
// give 0).  A negative number is answered as its unsigned 32-bit pattern.
UINT GetProfileInt(const char* section, const char* key, int defaultValue);
// Writes a key in win.ini: a null value deletes the key, a null key deletes
// the whole section.  FALSE with the last error on failure, also for names
// that cannot be written as INI text (a section with ']' or a line break, a
// key with '=' or a line break or starting with '[' or ';', a value with a
// line break).
BOOL WriteProfileString(const char* section, const char* key, const char* value);

// The same on a named file.  A file name without '/' is in the home folder.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName);
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

inline DWORD GetProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size) {
  return GetProfileString(section, key, defaultValue, buffer, size);
}
inline UINT GetProfileIntA(const char* section, const char* key, int defaultValue) {
  return GetProfileInt(section, key, defaultValue);
}
inline BOOL WriteProfileStringA(const char* section, const char* key, const char* value) {
  return WriteProfileString(section, key, value);
}
inline DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                      DWORD size, const char* fileName) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, fileName);
}
inline UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName) {
  return GetPrivateProfileInt(section, key, defaultValue, fileName);
}
inline BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                       const char* fileName) {
  return WritePrivateProfileString(section, key, value, fileName);
}

// ---- building blocks shared with the registry ----------------------------

// Whether two names are equal without regard to case (ASCII and the
// Windows-1252 letters).
bool NamesEqualNoCase(std::string_view a, std::string_view b);

// The lines of an INI file in file order.  A section that occurs more than
// once is read as one (its first value of a key wins); deleting removes every
// occurrence.  Entries above the first header belong to no section.
class IniDocument {
 public:
  using NameEquals = std::function<bool(std::string_view, std::string_view)>;

  // Section names and key names are compared with the given functions.
  explicit IniDocument(NameEquals sectionEquals = NamesEqualNoCase, NameEquals keyEquals = NamesEqualNoCase);

  void Parse(std::string_view text);
  // The text to write: every line read with its own line end, so a file
  // with mixed line ends is rewritten as it was except where it changed.
  // Lines added, and a last line read without one, end like the text's
  // first line (LF when it has none).
  std::string Text() const;

  bool HasSection(std::string_view section) const;
  // Section names as written in the file, each once, in file order.
  std::vector<std::string> SectionNames() const;
  // A section's keys with their values (trimmed, quotes kept), each key
  // once, in file order.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Each answers whether the document changed.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool AddSection(std::string_view section);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;   // the line as read, without its line end
    std::string name;   // section or key name, trimmed
    std::string value;  // entry value, trimmed
    std::string end;    // the line end read ("\r\n" or "\n"), empty for the document's
  };

  // The sections' line ranges [header, end) for a name.
  std::vector<std::pair<size_t, size_t>> SectionRanges(std::string_view section) const;

  std::vector<Line> lines_;
  std::string lineEnd_ = "\n";
  NameEquals sectionEquals_;
  NameEquals keyEquals_;
};

// Reads an INI file into `document` (an empty document when the file does
// not exist); symbolic links are followed only when they are this user's
// (or root's), as for every settings file.  A settings file kept in memory
// (an in-memory name of HomeFilePath, folders.h) is read from memory, and
// WriteFileAtomically and SettingsFileLock keep to memory for it too.  Answers ERROR_SUCCESS or the platform error; files above
// 16 MiB are refused with ERROR_FILE_TOO_LARGE so they are never rewritten
// from a partial read.
DWORD LoadIniFile(const std::string& path, IniDocument& document);
// Writes the document with WriteFileAtomically; a text above 16 MiB is
// refused with ERROR_FILE_TOO_LARGE, so no write makes the file unreadable.
DWORD SaveIniFile(const std::string& path, const IniDocument& document);
// Writes `text` to `path` through a temporary file in the same folder renamed
// over it, keeping the old file's permissions.  A path that is a symbolic
// link keeps its link: the file it finally names is replaced (only a link
// of this user or of root is followed; another's is ERROR_ACCESS_DENIED).  A read-only
// file is refused with ERROR_ACCESS_DENIED, as CreateFile refuses writing
// it.  ERROR_SUCCESS or the error.
DWORD WriteFileAtomically(const std::string& path, std::string_view text);

// The file `path` finally names: symbolic links of its last part followed,
// a relative link read from the link's folder; a path that is no link is
// answered as it is.  ERROR_PATH_NOT_FOUND after 40 links (a loop);
// ERROR_ACCESS_DENIED for a link `links` does not follow (files.h).
DWORD ResolveFinalLinks(const std::string& path, std::string* target, LinkOwners links = LinkOwners::kAny);

// Holds, for every process of the user, the right to read, change and
// rewrite one settings file: an advisory lock (flock) on "<file>.lock"
// beside the file the path finally names.  Threads of one process exclude
// each other the same way.  The lock file is removed on release, so nothing
// stays beside the settings; a waiter that got the lock of a file removed
// meanwhile tries again on the new one.  Blocks until the lock is held.
class SettingsFileLock {
 public:
  explicit SettingsFileLock(const std::string& path);
  ~SettingsFileLock();
  SettingsFileLock(const SettingsFileLock&) = delete;
  SettingsFileLock& operator=(const SettingsFileLock&) = delete;

  // ERROR_SUCCESS while held; else why the lock could not be taken (then
  // the file must not be written).
  DWORD error() const { return error_; }

 private:
  int fd_ = -1;
  std::string lockPath_;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace host
