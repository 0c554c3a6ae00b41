#include "platform/text_tables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "host/kernel/profile.h"
#include "host/kernel/registry.h"
#include "host/kernel/resources.h"
#include "platform/alerts.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"

namespace orvandel {
namespace {

constexpr char kRegistryKey[] = "SOFTWARE\\quorin\\OrvandelPell";
constexpr char kRegistryLanguage[] = "Language";
constexpr int32_t kEnglishBase = 200;
constexpr uint32_t kNotFoundAlertSpacingMs = 10000;

constexpr const char* kLanguageNames[] = {
    "Default Language", "English",  "Deutsch",    "(reserved)", "Fran\347ais",
    "Nederlands",       "(reserved)", "(reserved)", "(reserved)",
};

// The restart request after a language change, and its form for the languages
// that need a 2-byte font.
constexpr TextID kRebootText = MakeTextID('H', "l1");
constexpr TextID kRebootTwoByteFontText = MakeTextID('H', "l2");

struct TextTableState {
  std::array<Handle, 256> cache{};  // by table letter
  // For each converted table: the offsets of the zero bytes that end an
  // entry, so that a sub-string search never runs into the next entry.
  std::map<Handle, std::vector<uint32_t>> lineEnds;
  int16_t languageBase = 0;
  // Tables loaded before the language was chosen: kept, since texts already
  // resolved point into them, but no longer searched.
  std::vector<Handle> retired;
  bool notFoundShown = false;  // no not-found alert yet: the first always shows
  uint32_t notFoundTime = 0;   // NowMs after the last not-found alert closed
  bool reportingNotFound = false;
};

TextTableState& State() {
  static TextTableState state;
  return state;
}

// A key character as the not-found alert shows it: 0 as a blank, and the
// characters of the alert syntax replaced so that they cannot split the
// alert's lines or buttons.
char ShownKeyCharacter(uint8_t c) {
  switch (c) {
    case 0: return ' ';
    case '[': return '(';
    case ']': return ')';
    case '|': return '!';
    case '^': return '\'';
    default: return c < 0x20 ? '?' : static_cast<char>(c);
  }
}

const char* ReportNotFound(TextID id) {
  TextTableState& s = State();
  if (s.reportingNotFound) return kTextNotFound;
  if (s.notFoundShown && NowMs() - s.notFoundTime < kNotFoundAlertSpacingMs) return kTextNotFound;
  std::string text = "[3][Text not found.|Check Text Resource for|ID '";
  text += ShownKeyCharacter(TextIDKey1(id));
  text += ShownKeyCharacter(TextIDKey2(id));
  text += "'][OK]";
  s.reportingNotFound = true;
  Alert(1, text.c_str());
  s.reportingNotFound = false;
  s.notFoundTime = NowMs();
  s.notFoundShown = true;
  return kTextNotFound;
}

// The resource as a host type name: the four characters of the code.
std::array<char, 4> TypeName(uint32_t type) {
  return {static_cast<char>(type >> 24), static_cast<char>(type >> 16), static_cast<char>(type >> 8),
          static_cast<char>(type)};
}

}  // namespace

const char* LanguageName(int language) {
  if (language < 1 || language > kLanguageLast) return nullptr;
  return kLanguageNames[language - 1];
}

int PreferencesLanguage() {
  int language = Preferences().Language();
  if (language <= 0) {
    language = kLanguageDefault;
    Preferences().SetLanguage(language);
  }
  return language;
}

int ReadRegistryLanguage() {
  host::HKEY key = 0;
  if (host::RegOpenKeyEx(host::HKEY_CURRENT_USER, kRegistryKey, 0, host::KEY_READ, &key) != host::ERROR_SUCCESS) {
    return 0;
  }
  host::DWORD type = host::REG_NONE;
  host::BYTE data[4] = {};
  host::DWORD size = sizeof data;
  host::LONG result = host::RegQueryValueEx(key, kRegistryLanguage, nullptr, &type, data, &size);
  host::RegCloseKey(key);
  if (result != host::ERROR_SUCCESS || type != host::REG_DWORD || size != sizeof data) return 0;
  uint32_t value;
  std::memcpy(&value, data, sizeof value);
  return value < 10 ? static_cast<int>(value) : 0;
}

int ChooseLanguage() {
  int language = PreferencesLanguage();
  if (language <= 1) language = ReadRegistryLanguage();
  if (language <= 1) {
    auto country = static_cast<int32_t>(host::GetProfileInt("intl", "iCountry", 1));
    language = country == 49 || country == 43 ? kLanguageGerman : kLanguageEnglish;
  }
  if (language < 2 || language >= 10) language = kLanguageEnglish;
  return language;
}

void InitLanguage() {
  TextTableState& s = State();
  const auto base = static_cast<int16_t>(ChooseLanguage() * 100);
  if (base != s.languageBase) {
    // A text looked up before the choice loaded its table in the default
    // language; later lookups load the chosen language's table.
    for (Handle& table : s.cache) {
      if (table) s.retired.push_back(table);
      table = 0;
    }
  }
  s.languageBase = base;
}

int16_t LanguageBase() { return State().languageBase; }

void LanguageChangedAlert(int language) {
  TextID text = language == 4 || language == 8 ? kRebootTwoByteFontText : kRebootText;
  Alert(1, ResolveTextID(text));
}

uint32_t NowMs() { return TickCount() * kMsPerUiTick; }

Handle LoadTypedResource(uint32_t type, int32_t id) {
  if (id <= 0 || id > 0xFFFF) return 0;
  std::array<char, 4> name = TypeName(type);
  host::HRSRC found = host::FindResource(host::kProgramModule, host::ResName::Id(static_cast<host::WORD>(id)),
                                         host::ResName::Name(std::string_view(name.data(), name.size())));
  if (!found) return 0;
  host::HGLOBAL loaded = host::LoadResource(host::kProgramModule, found);
  const uint8_t* bytes = host::LockResource(loaded);
  if (!bytes) return 0;
  host::DWORD size = host::SizeofResource(host::kProgramModule, found);
  Handle copy = NewHandle(size);
  if (copy && size) std::memcpy(HandleBytes(copy), bytes, size);
  host::FreeResource(loaded);
  return copy;
}

Handle LoadLanguageResource(uint32_t type, int32_t baseId) {
  int16_t base = State().languageBase;
  if (base != 0) {
    if (Handle own = LoadTypedResource(type, baseId + base)) return own;
  }
  return LoadTypedResource(type, baseId + kEnglishBase);
}

uint32_t ConvertTextTable(uint8_t* bytes, uint32_t size, std::vector<uint32_t>* lineEnds) {
  if (lineEnds) lineEnds->clear();
  if (!bytes) return 0;
  uint32_t write = 0;
  for (uint32_t read = 0; read < size; ++read) {
    uint8_t c = bytes[read];
    if (c == 0x0B) {
      bytes[write++] = 0;
    } else if (c == '\r') {
      if (read + 1 < size && bytes[read + 1] == '\n') ++read;
      if (lineEnds) lineEnds->push_back(write);
      bytes[write++] = 0;
    } else {
      bytes[write++] = c;
    }
  }
  return write;
}

int LoadTextTable(Handle* slot, uint8_t letter) {
  Handle table = LoadLanguageResource(kResourceTypeText, letter);
  if (!table) return 0;
  *slot = table;
  ClearMemError();
  HLock(table);
  uint32_t size = GetHandleSize(table);
  std::vector<uint32_t> lineEnds;
  uint32_t length = ConvertTextTable(HandleBytes(table), size, &lineEnds);
  // A last line without its line end still ends its entry, so that every
  // text found in the table is ended inside it.
  if (length > 0 && HandleBytes(table)[length - 1] != 0) {
    if (length == size) {
      HUnlock(table);
      SetHandleSize(table, length + 1);
      HLock(table);
    }
    if (GetHandleSize(table) > length) {
      HandleBytes(table)[length] = 0;
      lineEnds.push_back(length++);
    }
  }
  SetHandleSize(table, length);
  State().lineEnds[table] = std::move(lineEnds);
  return 1;
}

const char* FindTextEntry(Handle table, TextID id) {
  const uint8_t key1 = TextIDKey1(id), key2 = TextIDKey2(id);
  const uint8_t* bytes = IsValidHandle(table) ? HandleBytes(table) : nullptr;
  const uint32_t size = bytes ? GetHandleSize(table) : 0;
  uint32_t at = 0;
  while (at < size) {
    if (at + 2 < size && bytes[at] == key1 && bytes[at + 1] == key2 && bytes[at + 2] == ':') {
      uint32_t text = at + 3;
      if (std::memchr(bytes + text, 0, size - text)) return reinterpret_cast<const char*>(bytes + text);
      break;  // the text runs to the end of the table without its zero
    }
    const void* zero = std::memchr(bytes + at, 0, size - at);
    if (!zero) break;
    at = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - bytes) + 1;
  }
  return ReportNotFound(id);
}

const char* ResolveTextID(TextID id) {
  Handle& slot = State().cache[TextIDLetter(id)];
  if (!slot) LoadTextTable(&slot, TextIDLetter(id));
  return FindTextEntry(slot, id);
}

const char* ResolveTextTail(Text& field) {
  if (!field.HoldsTextID()) return field.Get();
  TextID id = field.Id();
  const char* first = ResolveTextID(id);
  Handle table = State().cache[TextIDLetter(id)];
  const uint8_t* bytes = IsValidHandle(table) ? HandleBytes(table) : nullptr;
  const uint32_t size = bytes ? GetHandleSize(table) : 0;
  const auto* firstByte = reinterpret_cast<const uint8_t*>(first);
  if (first == kTextNotFound || !bytes || firstByte < bytes || firstByte >= bytes + size) {
    field = Text(first);
    return first;
  }
  // The zero that ends the first sub-string lies inside the table (the
  // entry was found ended); the second sub-string follows it unless that
  // zero ends the entry.
  auto zero = static_cast<uint32_t>(firstByte - bytes + std::strlen(first));
  const char* tail = first + std::strlen(first);
  auto ends = State().lineEnds.find(table);
  bool entryEnds = zero + 1 >= size || (ends != State().lineEnds.end() &&
                                        std::binary_search(ends->second.begin(), ends->second.end(), zero));
  if (!entryEnds) ++tail;
  field = Text(tail);
  return tail;
}

Handle CachedTextTable(uint8_t letter) { return State().cache[letter]; }

void ResetTextTablesForTesting() {
  TextTableState& s = State();
  // A Text resolved before keeps pointing into its table for the rest of
  // the run (static menu trees hold such texts): the tables are retired,
  // as a change of language retires them, never freed.
  for (Handle& table : s.cache) {
    if (table) s.retired.push_back(table);
    table = 0;
  }
  s.lineEnds.clear();
  s.languageBase = 0;
  s.notFoundShown = false;
  s.notFoundTime = 0;
  s.reportingNotFound = false;
}

}  // namespace orvandel
