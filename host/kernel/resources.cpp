#include "host/kernel/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/text_case.h"
#include "host/mem/global_heap.h"

namespace host {
namespace {

// HRSRC and the HGLOBAL of a loaded resource share one value: the handle
// prefix of HandleKind::Resource and the entry's number from 1.  Entries are
// never removed, so the values stay valid for the run.
constexpr uint32_t kResourcePrefix = 0x87000000u;
constexpr uint32_t kMaxEntries = 0x00FFFFFFu;

struct Key {
  bool isId = false;
  WORD id = 0;
  std::string name;

  static Key From(ResName r) { return Key{r.isId(), r.id(), r.isId() ? std::string() : std::string(r.name())}; }
};

struct Entry {
  Key type;
  Key name;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// The part of an index key for a type or a name: its number, or its name
// in upper case (names match without regard to case).
std::string KeyPart(ResName r) {
  if (r.isId()) {
    std::string part = "#";
    part += std::to_string(r.id());
    return part;
  }
  std::string part = "$";
  for (char c : r.name()) part += static_cast<char>(ToUpper1252(static_cast<unsigned char>(c)));
  return part;
}

struct Table {
  std::mutex mutex;
  std::vector<Entry> entries;
  // Entry positions by type and name, and the types that have entries:
  // registering and finding cost a lookup each, not a walk of the entries.
  std::map<std::string, size_t> positions;
  std::set<std::string> types;
  std::map<UINT, std::string> strings;
};

// Built on first use so that registrations from static data of any
// translation unit find it constructed.
Table& Resources() {
  static Table table;
  return table;
}

const uint8_t kNoBytes[1] = {0};

bool IsProgramModule(HMODULE module) { return module == 0 || module == kProgramModule; }

// The entry of a resource value, copied out under the lock.
bool EntryOf(uint32_t value, Entry& out) {
  if ((value & 0xFF000000u) != kResourcePrefix) return false;
  uint32_t number = value & kMaxEntries;
  Table& table = Resources();
  std::lock_guard lock(table.mutex);
  if (number == 0 || number > table.entries.size()) return false;
  out = table.entries[number - 1];
  return true;
}

}  // namespace

ResName::ResName(LPCSTR value) {
  if (IS_INTRESOURCE(value)) {
    isId_ = true;
    id_ = static_cast<WORD>(reinterpret_cast<uintptr_t>(value));
    return;
  }
  *this = Name(value);
}

ResName ResName::Name(std::string_view name) {
  if (name.size() >= 2 && name.size() <= 6 && name.front() == '#' &&
      std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    uint32_t number = 0;
    for (char c : name.substr(1)) number = number * 10 + static_cast<uint32_t>(c - '0');
    if (number <= 0xFFFF) return Id(static_cast<WORD>(number));
  }
  ResName r;
  r.name_ = name;
  return r;
}

void RegisterResource(ResName type, ResName name, const uint8_t* data, uint32_t size) {
  Table& table = Resources();
  std::lock_guard lock(table.mutex);
  std::string typeKey = KeyPart(type);
  std::string key = typeKey + '\0' + KeyPart(name);  // names hold no zero byte
  if (auto it = table.positions.find(key); it != table.positions.end()) {
    Entry& entry = table.entries[it->second];
    entry.data = data;
    entry.size = data ? size : 0;
    return;
  }
  if (table.entries.size() >= kMaxEntries) return;
  table.positions.emplace(std::move(key), table.entries.size());
  table.types.insert(std::move(typeKey));
  table.entries.push_back(Entry{Key::From(type), Key::From(name), data, data ? size : 0});
}

void RegisterString(UINT id, std::string_view text) {
  Table& table = Resources();
  std::lock_guard lock(table.mutex);
  table.strings[id] = std::string(text);
}

HRSRC FindResource(HMODULE module, ResName name, ResName type) {
  if (!IsProgramModule(module)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  Table& table = Resources();
  std::lock_guard lock(table.mutex);
  std::string typeKey = KeyPart(type);
  if (auto it = table.positions.find(typeKey + '\0' + KeyPart(name)); it != table.positions.end())
    return kResourcePrefix | static_cast<uint32_t>(it->second + 1);
  SetLastError(table.types.count(typeKey) ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return 0;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  Entry entry;
  if (!IsProgramModule(module) || !EntryOf(resource, entry)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return resource;
}

const uint8_t* LockResource(HGLOBAL loaded) {
  Entry entry;
  if (!EntryOf(loaded, entry)) return nullptr;
  return entry.data ? entry.data : kNoBytes;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  Entry entry;
  if (!IsProgramModule(module) || !EntryOf(resource, entry)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return entry.size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

HGLOBAL CopyResourceToGlobal(HMODULE module, HRSRC resource) {
  Entry entry;
  if (!IsProgramModule(module) || !EntryOf(resource, entry)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, entry.size);
  if (!block) return 0;
  if (entry.size) std::memcpy(HostPtr(GlobalLock(block)), entry.data, entry.size);
  GlobalUnlock(block);
  return block;
}

int LoadString(HINSTANCE instance, UINT id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!IsProgramModule(instance)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  Table& table = Resources();
  std::lock_guard lock(table.mutex);
  auto it = table.strings.find(id);
  if (it == table.strings.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  size_t n = std::min(it->second.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace host
