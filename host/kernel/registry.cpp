/*
 * Serves the platform's registry calls for HKEY_CURRENT_USER from one INI file in the home folder.
 * A key is a section named by its escaped path, and a value is an entry whose text carries its
 * type. A handle holds just a path and access rights, so a call that reads or changes keys turns
 * the handle into a path, loads the file afresh and works on that document. Calls that change the
 * file take the process mutex, then the file lock, and hold both from before the load until after
 * the save; calls that only read take the mutex alone.
 */
#include "host/kernel/registry.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "host/handle_table.h"
#include "host/kernel/errors.h"
#include "host/kernel/folders.h"
#include "host/kernel/profile.h"

namespace host {
namespace {

// Limit for one part between backslashes, counted in bytes before escaping, which can triple the
// stored length.
constexpr size_t kMaxKeyPartLength = 255;
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kLowerHexDigits[] = "0123456789abcdef";

// What a handle stands for. No file content is kept here, so a key deleted elsewhere is noticed at
// the next load.
struct OpenKey {
  std::string path;  // below HKEY_CURRENT_USER, parts joined by '\'; "" is the root
  // The rights asked for when the handle was made; later calls test them, opening does not.
  REGSAM access = 0;
};

HandleTable<OpenKey>& Keys() {
  static HandleTable<OpenKey> table(HandleKind::RegistryKey);
  return table;
}

// Covers load, change and save among this process's threads. Take it before the SettingsFileLock,
// as every writer here does; the opposite order somewhere could deadlock.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Both ends of the range are included. This only tells RegCloseKey what needs no closing; Resolve
// gives a path to HKEY_CURRENT_USER alone and looks up any other value in the handle table.
bool IsPredefinedKey(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= 0x80000006u; }

// ---- escapes -------------------------------------------------------------

enum class EscapeFor { Name, Text };

// Decides which bytes would not survive a trip through the INI text. Control characters could
// break the line, a plain '%' could be read back as an escape, and a blank at the end would be
// trimmed away.
bool NeedsEscape(unsigned char c, size_t index, size_t length, EscapeFor use) {
  if (c < 0x20 || c == 0x7F || c == '%') return true;
  if ((c == ' ' || c == '\t') && (index == 0 || index + 1 == length)) return true;
  if (use == EscapeFor::Text) return false;
  // '=' would end an entry's name early, brackets would confuse a section header, and a backslash
  // inside a name must not look like a path separator.
  if (c == '=' || c == '[' || c == ']' || c == '\\') return true;
  // These matter only in first place: ';' would turn the line into a comment, and a value really
  // named "@" is stored as "%40" to stay apart from the unnamed value.
  return index == 0 && (c == ';' || c == '#' || c == '@');
}

// Writes each byte that needs it as '%' and two hex digits, so " a%" becomes "%20a%25". Bytes from
// 0x80 up pass unchanged. Unescape reverses both uses.
std::string Escape(std::string_view raw, EscapeFor use) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    auto c = static_cast<unsigned char>(raw[i]);
    if (NeedsEscape(c, i, raw.size(), use)) {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' without two hex digits after it stands for itself.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      // Steps over both digits so that decoded output is never decoded again: "%2541" gives "%41",
      // not "A".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The unnamed value is "@" in the file.
std::string EntryName(const char* valueName) {
  if (!valueName || !*valueName) return "@";
  return Escape(valueName, EscapeFor::Name);
}

// A name or key path as stored, unescaped; none when it holds a zero byte
// (written as %00), which no caller's name can: such a name would be
// answered with a length beyond its first zero and read as another name.
std::optional<std::string> DecodeStoredName(std::string_view stored) {
  std::string name = Unescape(stored);
  if (name.find('\0') != std::string::npos) return std::nullopt;
  return name;
}

// Reverses EntryName. "@" is tested before unescaping, so a stored "%40" still decodes to the name
// "@" and not to the unnamed value.
std::optional<std::string> DecodeEntryName(std::string_view stored) {
  return stored == "@" ? std::string() : DecodeStoredName(stored);
}

// Names that do not decode equal nothing, so they read as missing.
bool SectionsEqual(std::string_view a, std::string_view b) {
  // Compares decoded names, so a section written by hand with other escapes, such as "%41bc" for
  // "Abc", is still the same key.
  std::optional<std::string> left = DecodeStoredName(a), right = DecodeStoredName(b);
  return left && right && NamesEqualNoCase(*left, *right);
}
bool EntriesEqual(std::string_view a, std::string_view b) {
  std::optional<std::string> left = DecodeEntryName(a), right = DecodeEntryName(b);
  return left && right && NamesEqualNoCase(*left, *right);
}

// An empty path gives no parts, but a leading, trailing or doubled backslash gives an empty part,
// which JoinPath relies on to refuse such paths. The views point into the caller's string and must
// not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.empty()) return parts;
  size_t start = 0;
  for (;;) {
    size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// Escapes part by part so the separators stay plain: the path "A=b\C" becomes "A%3Db\C". The root
// gives an empty section name.
std::string SectionName(std::string_view path) {
  std::string out;
  for (std::string_view part : SplitPath(path)) {
    if (!out.empty()) out += '\\';
    out += Escape(part, EscapeFor::Name);
  }
  return out;
}

// ---- values --------------------------------------------------------------

struct Value {
  DWORD type = REG_NONE;
  std::string bytes;  // REG_SZ: the text without its zero
};

// Picks the stored form by type: "sz:" with escaped text, "dword:" with eight digits, or hex bytes
// for the rest. A REG_DWORD that is not four bytes long also goes to the hex form, so its bytes
// are kept. DecodeValue must understand whatever is written here.
std::string EncodeValue(const Value& value) {
  if (value.type == REG_SZ) return "sz:" + Escape(value.bytes, EscapeFor::Text);
  if (value.type == REG_DWORD && value.bytes.size() == 4) {
    uint32_t number = 0;
    // The bytes are stored low byte first, so the loop starts at the last: 2A 00 00 00 becomes
    // "dword:0000002a".
    for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.bytes[i]);
    std::string out = "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kLowerHexDigits[(number >> shift) & 15];
    return out;
  }
  std::string out = "hex";
  // REG_BINARY is plain "hex:"; any other type is named in the brackets, without leading zeros.
  // The test for shift 0 keeps one digit for type 0, giving "hex(0):".
  if (value.type != REG_BINARY) {
    out += '(';
    bool digits = false;
    for (int shift = 28; shift >= 0; shift -= 4) {
      unsigned digit = (value.type >> shift) & 15;
      if (digit || digits || shift == 0) {
        out += kLowerHexDigits[digit];
        digits = true;
      }
    }
    out += ')';
  }
  out += ':';
  for (size_t i = 0; i < value.bytes.size(); ++i) {
    auto c = static_cast<unsigned char>(value.bytes[i]);
    if (i) out += ',';
    out += kLowerHexDigits[c >> 4];
    out += kLowerHexDigits[c & 15];
  }
  return out;
}

// Takes one to eight digits, so the result cannot overflow 32 bits. A sign, a blank or "0x" makes
// it fail.
std::optional<uint32_t> ParseHexNumber(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t number = 0;
  for (char c : text) {
    int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    number = number << 4 | static_cast<uint32_t>(digit);
  }
  return number;
}

// Accepts blanks around items and single digits, as in "1, ff". Empty text is a valid value of no
// bytes, but an empty item, such as one after a trailing comma, fails the whole list.
std::optional<std::string> ParseHexBytes(std::string_view text) {
  std::string out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    size_t length = comma == std::string_view::npos ? std::string_view::npos : comma - start;
    std::string_view item = text.substr(start, length);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    // Two digits at most, so the cast to one byte below loses nothing.
    if (item.size() > 2) return std::nullopt;
    std::optional<uint32_t> byte = ParseHexNumber(item);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// Reverses EncodeValue. An unknown prefix or malformed number gives none, which RegQueryValueEx
// reports as a missing value and RegEnumValue passes over. Prefixes must be in lower case.
std::optional<Value> DecodeValue(std::string_view text) {
  Value value;
  if (text.starts_with("sz:")) {
    value.type = REG_SZ;
    value.bytes = Unescape(text.substr(3));
    // A zero (written by hand as %00) would end the text on the platform.
    value.bytes.resize(std::strlen(value.bytes.c_str()));
    return value;
  }
  if (text.starts_with("dword:")) {
    std::optional<uint32_t> number = ParseHexNumber(text.substr(6));
    if (!number) return std::nullopt;
    value.type = REG_DWORD;
    for (int i = 0; i < 4; ++i) value.bytes += static_cast<char>((*number >> (8 * i)) & 0xFF);
    return value;
  }
  std::string_view bytes;
  if (text.starts_with("hex:")) {
    value.type = REG_BINARY;
    bytes = text.substr(4);
  } else if (text.starts_with("hex(")) {
    // For "hex(2):41,00" the type is the "2" between the brackets and the bytes are "41,00".
    size_t close = text.find("):");
    if (close == std::string_view::npos) return std::nullopt;
    std::optional<uint32_t> type = ParseHexNumber(text.substr(4, close - 4));
    if (!type) return std::nullopt;
    value.type = *type;
    bytes = text.substr(close + 2);
  } else {
    return std::nullopt;
  }
  std::optional<std::string> decoded = ParseHexBytes(bytes);
  if (!decoded) return std::nullopt;
  value.bytes = std::move(*decoded);
  return value;
}

// The size a caller sees: REG_SZ counts the ending zero that bytes leaves out, so "abc" needs 4.
DWORD DataSize(const Value& value) {
  return static_cast<DWORD>(value.bytes.size() + (value.type == REG_SZ ? 1 : 0));
}

// The caller must have checked that `data` has room for DataSize bytes; nothing is checked here.
void CopyData(const Value& value, BYTE* data) {
  std::memcpy(data, value.bytes.data(), value.bytes.size());
  if (value.type == REG_SZ) data[value.bytes.size()] = 0;
}

// ---- keys ----------------------------------------------------------------

IniDocument NewDocument() { return IniDocument(SectionsEqual, EntriesEqual); }

// Copies the entry out, so the call can go on with its path and rights even if another thread
// closes the handle meanwhile. HKEY_CURRENT_USER needs no table entry and has all rights.
LONG Resolve(HKEY key, OpenKey& out) {
  if (key == HKEY_CURRENT_USER) {
    out = OpenKey{"", KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  std::shared_ptr<OpenKey> open = Keys().Get(key);
  if (!open) return ERROR_INVALID_HANDLE;
  out = *open;
  return ERROR_SUCCESS;
}

// One trailing backslash is dropped; a null or empty name, or a lone backslash, means the base key
// itself. "A\" gives "A", while "\A" and "A\\B" are refused with ERROR_BAD_PATHNAME.
LONG JoinPath(const std::string& base, const char* subKey, std::string& out) {
  std::string_view sub = subKey ? subKey : "";
  if (!sub.empty() && sub.back() == '\\') sub.remove_suffix(1);
  if (sub.empty()) {
    out = base;
    return ERROR_SUCCESS;
  }
  for (std::string_view part : SplitPath(sub)) {
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > kMaxKeyPartLength) return ERROR_INVALID_PARAMETER;
  }
  out = base.empty() ? std::string(sub) : base + "\\" + std::string(sub);
  return ERROR_SUCCESS;
}

// The backslash test keeps "Software2" from counting as below "Software", and the length test both
// guards that index and demands at least one character after it.
bool IsBelow(std::string_view path, std::string_view parent) {
  if (parent.empty()) return !path.empty();
  return path.size() > parent.size() + 1 && path[parent.size()] == '\\' &&
         NamesEqualNoCase(path.substr(0, parent.size()), parent);
}

// Finds keys at any depth. A lone section "A\B\C" therefore makes "A" and "A\B" exist too, for as
// long as some section lies below them.
bool HasSubkeys(const IniDocument& document, const std::string& path) {
  for (const std::string& section : document.SectionNames()) {
    std::optional<std::string> name = DecodeStoredName(section);
    if (name && IsBelow(*name, path)) return true;
  }
  return false;
}

// The root exists even in an empty or absent file; other keys need their own section or one below
// them.
bool KeyExists(const IniDocument& document, const std::string& path) {
  return path.empty() || document.HasSection(SectionName(path)) || HasSubkeys(document, path);
}

LONG Save(const IniDocument& document) { return static_cast<LONG>(SaveIniFile(RegistryFilePath(), document)); }

// Loads the file and checks that the opened key still exists.
LONG LoadForKey(const OpenKey& key, IniDocument& document) {
  LONG error = static_cast<LONG>(LoadIniFile(RegistryFilePath(), document));
  if (error != ERROR_SUCCESS) return error;
  // Tells a handle whose key has since been deleted, perhaps by another process, from a name that
  // was never found.
  return KeyExists(document, key.path) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

}  // namespace

std::string RegistryFilePath() { return HomeFilePath("registry.ini"); }

// Drops the open handles only; the file is left as it is.
void ResetRegistryForTesting() { Keys().Clear(); }

// Records the wanted access without judging it. The file lock is not needed for reading, because
// writers replace the file by a rename and a reader gets either the old or the new one whole.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  OpenKey base;
  if (LONG error = Resolve(key, base)) return error;
  std::string path;
  if (LONG error = JoinPath(base.path, subKey, path)) return error;
  std::lock_guard lock(RegistryMutex());
  IniDocument document = NewDocument();
  if (LONG error = static_cast<LONG>(LoadIniFile(RegistryFilePath(), document))) return error;
  if (!KeyExists(document, path)) return ERROR_FILE_NOT_FOUND;
  *result = Keys().Add(std::make_shared<OpenKey>(OpenKey{path, access}));
  return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM access, const void*, HKEY* result,
                    DWORD* disposition) {
  if (!result || !subKey) return ERROR_INVALID_PARAMETER;
  *result = 0;
  OpenKey base;
  if (LONG error = Resolve(key, base)) return error;
  std::string path;
  if (LONG error = JoinPath(base.path, subKey, path)) return error;
  std::lock_guard lock(RegistryMutex());
  // Must come before the load: otherwise another process could save in between, and the save below
  // would undo its change.
  SettingsFileLock fileLock(RegistryFilePath());
  if (LONG error = static_cast<LONG>(fileLock.error())) return error;
  IniDocument document = NewDocument();
  if (LONG error = LoadForKey(base, document)) return error;
  bool created = false;
  if (!KeyExists(document, path)) {
    // The right to create is asked for only when the key is really new, so a handle without it can
    // still open existing subkeys through this call.
    if (!(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // Only the full path gets a section; missing parents come to exist through HasSubkeys.
    document.AddSection(SectionName(path));
    if (LONG error = Save(document)) return error;
    created = true;
  }
  *result = Keys().Add(std::make_shared<OpenKey>(OpenKey{path, access}));
  if (!*result) return ERROR_NOT_ENOUGH_MEMORY;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  OpenKey open;
  if (LONG error = Resolve(key, open)) return error;
  if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  // The document is this call's own copy, so the mutex is held for the load only.
  IniDocument document = NewDocument();
  {
    std::lock_guard lock(RegistryMutex());
    if (LONG error = LoadForKey(open, document)) return error;
  }
  std::optional<std::string> stored = document.Value(SectionName(open.path), EntryName(valueName));
  std::optional<Value> value = stored ? DecodeValue(*stored) : std::nullopt;
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type) *type = value->type;
  DWORD needed = DataSize(*value);
  if (!data) {
    if (dataSize) *dataSize = needed;
    return ERROR_SUCCESS;
  }
  // The type is already filled in by now and the needed size is given back, but no data is copied:
  // "abc" with a 3 byte buffer answers ERROR_MORE_DATA and 4.
  if (*dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  CopyData(*value, data);
  *dataSize = needed;
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  OpenKey open;
  if (LONG error = Resolve(key, open)) return error;
  if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && dataSize != 4) return ERROR_INVALID_PARAMETER;
  Value value;
  value.type = type;
  if (dataSize) value.bytes.assign(reinterpret_cast<const char*>(data), dataSize);
  // Text ends at its first zero, as DecodeValue will read it. The string's own terminator makes
  // this work even when the caller's data has none.
  if (type == REG_SZ) value.bytes.resize(std::strlen(value.bytes.c_str()));
  std::lock_guard lock(RegistryMutex());
  SettingsFileLock fileLock(RegistryFilePath());
  if (LONG error = static_cast<LONG>(fileLock.error())) return error;
  IniDocument document = NewDocument();
  if (LONG error = LoadForKey(open, document)) return error;
  // Setting a value to what it already holds succeeds without rewriting the file.
  if (!document.SetValue(SectionName(open.path), EntryName(valueName), EncodeValue(value))) return ERROR_SUCCESS;
  return Save(document);
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  OpenKey open;
  if (LONG error = Resolve(key, open)) return error;
  if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::lock_guard lock(RegistryMutex());
  SettingsFileLock fileLock(RegistryFilePath());
  if (LONG error = static_cast<LONG>(fileLock.error())) return error;
  IniDocument document = NewDocument();
  if (LONG error = LoadForKey(open, document)) return error;
  // Only the name is matched, so an entry whose text DecodeValue cannot read can be deleted too.
  if (!document.DeleteKey(SectionName(open.path), EntryName(valueName))) return ERROR_FILE_NOT_FOUND;
  return Save(document);
}

// An empty `subKey` names the opened key itself. Handles still open on a deleted key stay in the
// table and get ERROR_KEY_DELETED when next used on its values.
LONG RegDeleteKey(HKEY key, const char* subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  OpenKey base;
  if (LONG error = Resolve(key, base)) return error;
  std::string path;
  if (LONG error = JoinPath(base.path, subKey, path)) return error;
  if (path.empty()) return ERROR_ACCESS_DENIED;  // HKEY_CURRENT_USER itself stays
  std::lock_guard lock(RegistryMutex());
  SettingsFileLock fileLock(RegistryFilePath());
  if (LONG error = static_cast<LONG>(fileLock.error())) return error;
  IniDocument document = NewDocument();
  if (LONG error = static_cast<LONG>(LoadIniFile(RegistryFilePath(), document))) return error;
  if (!KeyExists(document, path)) return ERROR_FILE_NOT_FOUND;
  // Only a key without subkeys can go. Past this test the key must have a section of its own,
  // since KeyExists had no other ground to find it.
  if (HasSubkeys(document, path)) return ERROR_ACCESS_DENIED;
  if (!document.DeleteSection(SectionName(path))) return ERROR_SUCCESS;
  return Save(document);
}

// Callers count `index` up from 0 until ERROR_NO_MORE_ITEMS. Each call loads the file again, so a
// value added or deleted between two calls can shift the positions.
LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD*, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
  if (!valueName || !valueNameSize) return ERROR_INVALID_PARAMETER;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  OpenKey open;
  if (LONG error = Resolve(key, open)) return error;
  if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  IniDocument document = NewDocument();
  {
    std::lock_guard lock(RegistryMutex());
    if (LONG error = LoadForKey(open, document)) return error;
  }
  DWORD position = 0;
  for (const auto& [storedName, storedValue] : document.Entries(SectionName(open.path))) {
    std::optional<std::string> decodedName = DecodeEntryName(storedName);
    std::optional<Value> value = DecodeValue(storedValue);
    // Unreadable entries are skipped before counting, so they leave no gap: if the second of three
    // is malformed, index 1 gives the third.
    if (!decodedName || !value) continue;
    if (position++ != index) continue;
    const std::string& name = *decodedName;
    // The size passed in counts the ending zero, the size given back does not: "Run" needs 4 and
    // answers 3.
    if (name.size() + 1 > *valueNameSize) return ERROR_MORE_DATA;
    std::memcpy(valueName, name.data(), name.size());
    valueName[name.size()] = '\0';
    *valueNameSize = static_cast<DWORD>(name.size());
    if (type) *type = value->type;
    DWORD needed = DataSize(*value);
    // Name, name length and type are already filled in when the data turns out not to fit.
    if (data && *dataSize < needed) {
      *dataSize = needed;
      return ERROR_MORE_DATA;
    }
    if (data) CopyData(*value, data);
    if (dataSize) *dataSize = needed;
    return ERROR_SUCCESS;
  }
  return ERROR_NO_MORE_ITEMS;
}

// Predefined keys hold no table entry, so closing them does nothing and succeeds. Closing touches
// only the table, not the file.
LONG RegCloseKey(HKEY key) {
  if (IsPredefinedKey(key)) return ERROR_SUCCESS;
  return Keys().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace host
