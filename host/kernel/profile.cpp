/*
 * Reads and changes INI files and answers the platform's profile calls from them. Each call loads
 * the whole file into an IniDocument, a list of lines that keeps comments, blank lines and order,
 * so a save writes the untouched lines back too. A read holds the process-wide mutex while it
 * loads; a write holds that mutex and a SettingsFileLock from load to save, so writers in other
 * processes wait their turn. A file is replaced by renaming a finished temporary file over it, so
 * readers need no file lock. Paths with the in-memory prefix use a shared map instead of the disk.
 */
#include "host/kernel/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "host/kernel/errors.h"
#include "host/kernel/folders.h"
#include "host/kernel/text_case.h"
#include "host/kernel/text_encoding.h"

namespace host {
namespace {

// 16 MiB, applied to loading from disk and to saving alike, so that a file saved here can be
// loaded again.
constexpr size_t kMaxIniFileBytes = 16u << 20;

// The line feed is not counted, so Trim leaves it in a name for HasLineBreak to find.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The answer points into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The settings files kept in memory when there is no usable home folder
// (folders.h), by their in-memory names.
struct InMemoryFiles {
  // Guards texts. LoadIniFile and WriteFileAtomically take it themselves, since their callers need
  // not hold ProfileMutex.
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> texts;
};
InMemoryFiles& MemoryFiles() {
  static InMemoryFiles files;
  return files;
}

// Held for a load, or for a load, change and save together, so that threads of this process do not
// undo each other's changes. The mutex of the in-memory files is taken inside it, and that order
// must stay.
std::mutex& ProfileMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string ProfilePath(const char* fileName) {
  // A null or empty name means win.ini; GetProfileString and its two companions pass null for
  // this.
  if (!fileName || !*fileName) return HomeFilePath("win.ini");
  // File names come from the program in Windows-1252.
  std::string name = ProgramPathToHost(fileName);
  // A bare name such as "a.ini" goes to the home folder; one with a '/' is used as it stands, so
  // "sub/a.ini" counts from the current folder.
  if (name.find('/') == std::string::npos) return HomeFilePath(name);
  return name;
}

// A value in matching quotes is read without them.
std::string_view Unquote(std::string_view value) {
  // The size test keeps a lone quote as it is, since it would otherwise match itself. One pair is
  // taken off and no more: "'a'" gives 'a'.
  if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

DWORD CopyString(std::string_view text, char* buffer, DWORD size) {
  // size must be at least 1, or size - 1 wraps round; GetPrivateProfileString turns 0 away. Five
  // characters with size 4 store 3 and a zero, and answer 3 with ERROR_MORE_DATA.
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  SetLastError(n < text.size() ? ERROR_MORE_DATA : ERROR_SUCCESS);
  return static_cast<DWORD>(n);
}

// Strings each ended by a zero, one more zero at the end.
DWORD CopyList(const std::vector<std::string>& items, char* buffer, DWORD size) {
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (const std::string& item : items) {
    // The 2 is the item's own zero and the list's last one. Take "abc" and "de": after "abc" pos
    // is 4, so "de" needs 4 + 2 + 2 = 8. Size 8 holds both and answers 7; size 7 stores "abc", "d"
    // and two zeros and answers 5.
    if (pos + item.size() + 2 > size) {
      // The cut list ends in two zeros at size - 2 and size - 1; when only
      // one byte is left, the zero before it ends the previous string.
      if (pos + 2 <= size) {
        size_t fits = size - 2 - pos;
        std::memcpy(buffer + pos, item.data(), fits);
        buffer[pos + fits] = '\0';
      }
      buffer[size - 1] = '\0';
      SetLastError(ERROR_MORE_DATA);
      return size - 2;
    }
    std::memcpy(buffer + pos, item.data(), item.size());
    pos += item.size();
    buffer[pos++] = '\0';
  }
  buffer[pos] = '\0';
  // An empty list is two zeros as well; size is at least 2 here.
  if (pos == 0) buffer[1] = '\0';
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos);
}

// Reads as far as the digits go and gives 0 when there are none: "12abc" is 12, "0x1F" is 31, "1F"
// is 1, and "-5" is 4294967291, the unsigned form of -5.
UINT ParseProfileNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  // Either sign is stepped over, but only '-' sets negative.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else break;
    value = value * base + digit;  // wraps as the platform's 32-bit arithmetic does
  }
  return negative ? 0u - value : value;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool NamesEqualNoCase(std::string_view a, std::string_view b) { return EqualNoCase1252(a, b); }

// ---- IniDocument ---------------------------------------------------------

IniDocument::IniDocument(NameEquals sectionEquals, NameEquals keyEquals)
    : sectionEquals_(std::move(sectionEquals)), keyEquals_(std::move(keyEquals)) {}

void IniDocument::Parse(std::string_view text) {
  lines_.clear();
  // Lines added later take the line end of the file's first line; each parsed line keeps its own.
  lineEnd_ = '\n';
  size_t firstBreak = text.find('\n');
  if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r') lineEnd_ = "\r\n";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    // A last line without a line feed gets an empty end, which Text replaces by lineEnd_.
    // Otherwise a line added after it would run on from it.
    std::string_view ending = end < text.size() ? "\n" : "";
    if (!raw.empty() && raw.back() == '\r') {
      raw.remove_suffix(1);
      ending = "\r\n";
    }
    start = end + 1;

    Line line{.kind = Kind::Other, .text = std::string(raw), .name = {}, .value = {}, .end = std::string(ending)};
    std::string_view trimmed = Trim(raw);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // Without a ']' the line stays Other. What follows the ']' is kept in the text but not in
      // the name: "[ a ] x" names the section "a".
      size_t close = trimmed.find(']');
      if (close != std::string_view::npos) {
        line.kind = Kind::Section;
        line.name = std::string(Trim(trimmed.substr(1, close - 1)));
      }
    } else if (!trimmed.empty() && trimmed.front() != ';') {
      // The first '=' divides the line, so "a = b=c" gives "a" and "b=c". A line with nothing
      // before the '=' stays Other.
      size_t equals = trimmed.find('=');
      if (equals != std::string_view::npos && !Trim(trimmed.substr(0, equals)).empty()) {
        line.kind = Kind::Entry;
        line.name = std::string(Trim(trimmed.substr(0, equals)));
        line.value = std::string(Trim(trimmed.substr(equals + 1)));
      }
    }
    lines_.push_back(std::move(line));
  }
}

std::string IniDocument::Text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.end.empty() ? lineEnd_ : line.end;
  }
  return out;
}

// Gives a pair for each block of that name, in file order: the header's index and the index just
// past the block, which is the next header of whatever name or the end of the lines. Inserting or
// removing lines makes the pairs stale.
std::vector<std::pair<size_t, size_t>> IniDocument::SectionRanges(std::string_view section) const {
  std::vector<std::pair<size_t, size_t>> ranges;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !sectionEquals_(lines_[i].name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
    ranges.emplace_back(i, end);
    // The loop's own step then lands on the next header, which may open another block of the same
    // name.
    i = end - 1;
  }
  return ranges;
}

bool IniDocument::HasSection(std::string_view section) const { return !SectionRanges(section).empty(); }

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section) continue;
    // A repeated section is listed once, in the spelling met first.
    auto same = [&](const std::string& n) { return sectionEquals_(n, line.name); };
    bool seen = std::any_of(names.begin(), names.end(), same);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  for (auto [begin, end] : SectionRanges(section)) {
    for (size_t i = begin + 1; i < end; ++i) {
      const Line& line = lines_[i];
      if (line.kind != Kind::Entry) continue;
      // Of entries with the same key the first is kept, across all blocks of the section; it is
      // also the one that Value finds.
      auto same = [&](const auto& e) { return keyEquals_(e.first, line.name); };
      bool seen = std::any_of(entries.begin(), entries.end(), same);
      if (!seen) entries.emplace_back(line.name, line.value);
    }
  }
  return entries;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  for (auto [begin, end] : SectionRanges(section)) {
    for (size_t i = begin + 1; i < end; ++i) {
      // A key with nothing after its '=' answers an empty string, so callers can tell it from a
      // missing key.
      if (lines_[i].kind == Kind::Entry && keyEquals_(lines_[i].name, key)) return lines_[i].value;
    }
  }
  return std::nullopt;
}

// Changes the entry that Value would find, or adds one. It answers false when the value is already
// there, which spares the caller a save.
bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  auto ranges = SectionRanges(section);
  if (ranges.empty()) {
    AddSection(section);
    // AddSection changed the lines, so the ranges are taken again; ranges.front() below needs at
    // least one.
    ranges = SectionRanges(section);
  }
  for (auto [begin, end] : ranges) {
    for (size_t i = begin + 1; i < end; ++i) {
      Line& line = lines_[i];
      if (line.kind != Kind::Entry || !keyEquals_(line.name, key)) continue;
      if (line.value == value) return false;
      // Keeps the file's spelling of the key but drops the blanks around '=': "Size = 5" set to 7
      // becomes "Size=7".
      line.text = line.name + "=" + std::string(value);
      line.value = std::string(value);
      return true;
    }
  }
  // A new key goes after the last non-blank line of the section's first block.
  auto [begin, end] = ranges.front();
  // Right after the header when the block has nothing but blank lines. With the header at 3,
  // entries at 4 and 5 and a blank line at 6, the new key goes in at 6 and the blank line still
  // parts it from the next section.
  size_t at = begin + 1;
  for (size_t i = begin + 1; i < end; ++i) {
    if (!Trim(lines_[i].text).empty()) at = i + 1;
  }
  Line line;
  line.kind = Kind::Entry;
  line.name = std::string(key);
  line.value = std::string(value);
  line.text = line.name + "=" + line.value;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  return true;
}

bool IniDocument::AddSection(std::string_view section) {
  if (HasSection(section)) return false;
  // One empty line sets the new section apart, unless the document is empty or already ends in a
  // blank line.
  if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
  Line header;
  header.kind = Kind::Section;
  header.name = std::string(section);
  header.text = "[" + header.name + "]";
  lines_.push_back(std::move(header));
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  bool inSection = false, changed = false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  for (Line& line : lines_) {
    if (line.kind == Kind::Section) inSection = sectionEquals_(line.name, section);
    // Each matching entry goes, in all blocks of the section; if only the first went, a later
    // duplicate would become the value.
    if (inSection && line.kind == Kind::Entry && keyEquals_(line.name, key)) {
      changed = true;
      continue;
    }
    kept.push_back(std::move(line));
  }
  // Needed even when nothing was dropped, because the kept lines have been moved out of lines_.
  lines_ = std::move(kept);
  return changed;
}

bool IniDocument::DeleteSection(std::string_view section) {
  bool inSection = false, changed = false;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  for (Line& line : lines_) {
    // Set anew at each header, so the matching header goes together with its comments and blank
    // lines, down to the next header of another name.
    if (line.kind == Kind::Section) inSection = sectionEquals_(line.name, section);
    if (inSection) {
      changed = true;
      continue;
    }
    kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
  return changed;
}

// ---- files ---------------------------------------------------------------

DWORD LoadIniFile(const std::string& path, IniDocument& document) {
  // Emptied first, so that a failed load does not leave the caller's earlier lines in the
  // document.
  document.Parse("");
  if (IsInMemorySettingsPath(path)) {
    std::lock_guard lock(MemoryFiles().mutex);
    auto it = MemoryFiles().texts.find(path);
    if (it != MemoryFiles().texts.end()) document.Parse(it->second);
    return ERROR_SUCCESS;
  }
  std::string target;
  // Links are followed here, with a check of their owners. O_NOFOLLOW then makes the open fail if
  // the target has become a link since.
  if (DWORD error = ResolveFinalLinks(path, &target, LinkOwners::kOwnOnly)) return error;
  int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) {
    // A missing file loads as an empty document, which lets the first write create it.
    if (errno == ENOENT || errno == ENOTDIR) return ERROR_SUCCESS;
    return ErrorFromErrno(errno);
  }
  std::string text;
  DWORD result = ERROR_SUCCESS;
  char chunk[8192];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = ErrorFromErrno(errno);
      break;
    }
    if (got == 0) break;
    // Counted from the bytes read and before they are added, so the limit also holds for a file
    // that grows during the read.
    if (text.size() + static_cast<size_t>(got) > kMaxIniFileBytes) {
      result = ERROR_FILE_TOO_LARGE;
      break;
    }
    text.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  // A partly read text is not parsed, as it would pass for the whole file.
  if (result == ERROR_SUCCESS) document.Parse(text);
  return result;
}

DWORD SaveIniFile(const std::string& path, const IniDocument& document) {
  std::string text = document.Text();
  // LoadIniFile would refuse such a file from then on, so the old one is left in place.
  if (text.size() > kMaxIniFileBytes) return ERROR_FILE_TOO_LARGE;
  return WriteFileAtomically(path, text);
}

// Follows links in the last part of the path, one each turn; links among the folders above it are
// left to the system. With kOwnOnly, a link must belong to the effective user or to root.
DWORD ResolveFinalLinks(const std::string& path, std::string* target, LinkOwners owners) {
  constexpr int kMaxLinks = 40;
  std::string current = path;
  // Up to 40 links in a row are followed. A longer chain, or links that form a circle, ends in
  // ERROR_PATH_NOT_FOUND.
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = current;  // a missing name is written where it is
      return ERROR_SUCCESS;
    }
    if (owners == LinkOwners::kOwnOnly && st.st_uid != ::geteuid() && st.st_uid != 0) return ERROR_ACCESS_DENIED;
    // A size of 0 is not taken at its word; 255 is used instead. readlink cuts without saying so,
    // so an answer that fills the buffer counts as cut, and the extra byte lets a link of the
    // stated size pass at once.
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    ssize_t length;
    for (;;) {
      length = ::readlink(current.c_str(), link.data(), link.size());
      if (length < 0) return ErrorFromErrno(errno);
      if (static_cast<size_t>(length) < link.size()) break;
      if (link.size() > (1u << 16)) return ERROR_FILENAME_EXCED_RANGE;
      link.resize(link.size() * 2);  // the link grew meanwhile
    }
    link.resize(static_cast<size_t>(length));
    if (link.empty()) return ERROR_PATH_NOT_FOUND;
    if (link.front() == '/') {
      current = link;
    } else {
      size_t slash = current.rfind('/');
      // A relative link counts from the folder it lies in: "/a/b" pointing to "c" gives "/a/c".
      current = slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
    }
  }
  return ERROR_PATH_NOT_FOUND;
}

DWORD WriteFileAtomically(const std::string& requested, std::string_view text) {
  if (IsInMemorySettingsPath(requested)) {
    std::lock_guard lock(MemoryFiles().mutex);
    MemoryFiles().texts[requested] = std::string(text);
    return ERROR_SUCCESS;
  }
  std::string path;
  // rename would replace a link itself and not the file it leads to, so the links are resolved
  // first.
  if (DWORD error = ResolveFinalLinks(requested, &path, LinkOwners::kOwnOnly)) return error;
  struct stat old {};
  const bool existed = ::stat(path.c_str(), &old) == 0;
  // rename needs write permission for the folder, not for the file, so without this test a
  // read-only file would be replaced. The owner's bit is tested as well, because access alone lets
  // root through.
  if (existed && S_ISREG(old.st_mode) &&
      (!(old.st_mode & S_IWUSR) || (::access(path.c_str(), W_OK) != 0 && errno == EACCES))) {
    return ERROR_ACCESS_DENIED;
  }
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // For "/a.ini" the part before the '/' is empty and means the root.
  if (folder.empty()) folder = '/';
  // The temporary file lies in the target's own folder, because rename cannot cross file systems.
  std::string temp = folder + "/." + base + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  // mkostemp gives mode 0600, which a new file keeps; a replaced file passes its mode on.
  if (existed) (void)::fchmod(fd, old.st_mode & 07777);

  DWORD result = ERROR_SUCCESS;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      result = ErrorFromErrno(errno);
      break;
    }
    done += static_cast<size_t>(put);
  }
  // The data has to reach the disk before the rename, or a crash could leave an incomplete file
  // under the real name.
  if (result == ERROR_SUCCESS && ::fsync(fd) != 0) result = ErrorFromErrno(errno);
  if (::close(fd) != 0 && result == ERROR_SUCCESS) result = ErrorFromErrno(errno);
  if (result == ERROR_SUCCESS && ::rename(temp.c_str(), path.c_str()) != 0) result = ErrorFromErrno(errno);
  // After a failure the old file still stands under its name, and just the temporary one is
  // removed.
  if (result != ERROR_SUCCESS) ::unlink(temp.c_str());
  return result;
}

SettingsFileLock::SettingsFileLock(const std::string& path) {
  if (IsInMemorySettingsPath(path)) return;  // one process: its own locks exclude its threads
  std::string target;
  error_ = ResolveFinalLinks(path, &target, LinkOwners::kOwnOnly);
  if (error_ != ERROR_SUCCESS) return;
  // The lock is on a file of its own, because each save puts a new file at the target and a lock
  // on the old one would hold nobody back. Using the resolved name makes writers that come through
  // different links share one lock.
  lockPath_ = target + ".lock";
  for (;;) {
    int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
      if (errno == EINTR) continue;
      error_ = ErrorFromErrnoForPath(errno, lockPath_);
      return;
    }
    int locked;
    do {
      // Waits without a time limit until the holder lets go; a signal only starts the wait again.
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      error_ = ErrorFromErrno(errno);
      ::close(fd);
      return;
    }
    // The holder before us removes the lock file as it lets go; a lock on
    // the removed file excludes nobody, so take the one now at the path.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(lockPath_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
}

SettingsFileLock::~SettingsFileLock() {
  if (fd_ < 0) return;
  ::unlink(lockPath_.c_str());  // while still held, so no one holds a removed file unknowingly
  ::close(fd_);
}

// ---- profile calls -------------------------------------------------------

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName) {
  if (!buffer || size == 0) return 0;
  IniDocument document;
  {
    // Held for the load alone; the document belongs to this call, so the answer is made without
    // the lock.
    std::lock_guard lock(ProfileMutex());
    (void)LoadIniFile(ProfilePath(fileName), document);  // an unreadable file reads as empty
  }
  // A null section asks for the section names and a null key for the keys of one section, both as
  // a list.
  if (!section) return CopyList(document.SectionNames(), buffer, size);
  if (!key) {
    std::vector<std::string> keys;
    for (auto& entry : document.Entries(Trim(section))) keys.push_back(std::move(entry.first));
    return CopyList(keys, buffer, size);
  }
  std::optional<std::string> value = document.Value(Trim(section), Trim(key));
  // The quotes are taken off for the caller only; the document keeps them, so a save writes them
  // back.
  if (value) return CopyString(Unquote(*value), buffer, size);
  std::string_view fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.remove_suffix(1);
  DWORD copied = CopyString(fallback, buffer, size);
  // Set after CopyString, which sets the last error itself and would overwrite this one.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return copied;
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  // A negative default comes back in unsigned form: -1 becomes 4294967295.
  UINT fallback = static_cast<UINT>(defaultValue);
  if (!section || !key) return fallback;
  IniDocument document;
  {
    std::lock_guard lock(ProfileMutex());
    (void)LoadIniFile(ProfilePath(fileName), document);
  }
  std::optional<std::string> value = document.Value(Trim(section), Trim(key));
  if (!value) return fallback;
  std::string_view text = Unquote(*value);
  // An empty value counts as missing and gives the default, whereas a text without digits, such as
  // "abc", gives 0.
  if (text.empty()) return fallback;
  return ParseProfileNumber(text);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  if (!section && !key && !value) return TRUE;  // the platform's "flush the cache": nothing is cached here
  if (!section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Names are trimmed as Parse trims them, so that a written name is found again.
  std::string_view sectionName = Trim(section);
  std::string_view keyName = key ? Trim(key) : std::string_view();
  // Refuses what Parse would read back differently: a line break would start a new line, a ']'
  // would end the section name early, an '=' would end the key early, and a leading '[' or ';'
  // would make the entry a header or a comment.
  bool badSection = HasLineBreak(sectionName) || sectionName.find(']') != std::string_view::npos;
  bool badKey = key && (keyName.empty() || HasLineBreak(keyName) || keyName.find('=') != std::string_view::npos ||
                        keyName.front() == '[' || keyName.front() == ';');
  bool badValue = key && value && HasLineBreak(value);
  if (badSection || badKey || badValue) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  std::lock_guard lock(ProfileMutex());
  std::string path = ProfilePath(fileName);
  // Taken before the load and held until the return, so that another writer using this lock cannot
  // save in between. It is let go before the mutex, as locals are destroyed in reverse order.
  SettingsFileLock fileLock(path);
  if (fileLock.error() != ERROR_SUCCESS) {
    SetLastError(fileLock.error());
    return FALSE;
  }
  IniDocument document;
  DWORD error = LoadIniFile(path, document);
  // A read may treat an unreadable file as empty, but a write must stop here, or the save would
  // replace the file's contents with the one new entry.
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  bool changed;
  // A null key deletes the section and a null value deletes the key. Deleting what is not there
  // changes nothing, so no file is written and the call still answers TRUE.
  if (!key) changed = document.DeleteSection(sectionName);
  else if (!value) changed = document.DeleteKey(sectionName, keyName);
  else changed = document.SetValue(sectionName, keyName, value);
  if (changed) error = SaveIniFile(path, document);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, nullptr);
}

UINT GetProfileInt(const char* section, const char* key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, nullptr);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
  return WritePrivateProfileString(section, key, value, nullptr);
}

}  // namespace host
