/*
 * Keeps two tables behind one mutex: the registered libraries, and the modules loaded from them.
 * RegisterLibrary fills the first; LoadLibrary finds an entry there by name and answers a module
 * value that shares ownership of it; GetProcAddress and FreeLibrary work from the module value
 * alone. That shared ownership is why replacing or removing a registration does not disturb a
 * loaded module.
 */
#include "host/soundcard/libraries.h"

#include <map>
#include <memory>
#include <mutex>

#include "host/kernel/errors.h"
#include "host/kernel/text_case.h"

namespace host {
namespace {

struct RegisteredLibrary {
  std::string fileName;
  std::vector<LibraryExport> exports;
};

struct LoadedLibrary {
  std::shared_ptr<const RegisteredLibrary> library;
  int loads = 0;
};

struct LibraryRegistry {
  std::mutex mutex;
  std::vector<std::shared_ptr<const RegisteredLibrary>> libraries;
  std::map<HMODULE, LoadedLibrary> loaded;
  // Goes up by one for each new module and not down on a free, so the value after 0x7A000001 is
  // 0x7A000002 even if the first is already freed.
  HMODULE next = 0x7A000001;  // apart from the program's own module value
};

LibraryRegistry& LibraryRegistryState() {
  static LibraryRegistry registry;
  return registry;
}

// Answers the slot inside the vector, so the caller can replace its contents. The pointer holds
// only while the mutex is held and the vector is unchanged.
std::shared_ptr<const RegisteredLibrary>* FindRegisteredLibrary(LibraryRegistry& r, const std::string& fileName) {
  for (auto& library : r.libraries) {
    if (EqualNoCaseAscii(library->fileName, fileName)) return &library;
  }
  return nullptr;
}

}  // namespace

void RegisterLibrary(const std::string& fileName, std::vector<LibraryExport> exports) {
  LibraryRegistry& r = LibraryRegistryState();
  std::lock_guard lock(r.mutex);
  auto library = std::make_shared<const RegisteredLibrary>(RegisteredLibrary{fileName, std::move(exports)});
  if (auto* found = FindRegisteredLibrary(r, fileName)) {
    *found = library;
  } else {
    r.libraries.push_back(library);
  }
}

void UnregisterLibrary(const std::string& fileName) {
  LibraryRegistry& r = LibraryRegistryState();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.libraries, [&](const auto& library) { return EqualNoCaseAscii(library->fileName, fileName); });
}

HMODULE LoadLibrary(LPCSTR fileName) {
  LibraryRegistry& r = LibraryRegistryState();
  std::lock_guard lock(r.mutex);
  auto* found = fileName ? FindRegisteredLibrary(r, fileName) : nullptr;
  if (!found) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  // Compares the shared pointers, not the names: loading one registration twice gives the same
  // module with a count of 2, while a load after the name was registered again gives a new module.
  for (auto& [module, loaded] : r.loaded) {
    if (loaded.library == *found) {
      ++loaded.loads;
      return module;
    }
  }
  HMODULE module = r.next++;
  r.loaded[module] = LoadedLibrary{*found, 1};
  return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  LibraryRegistry& r = LibraryRegistryState();
  std::lock_guard lock(r.mutex);
  auto it = r.loaded.find(module);
  if (it == r.loaded.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (name) {
    // Must be decided first, because an ordinal passed as a pointer cannot be read as a string.
    // Ordinal 0 matches nothing, and an export without an entry is passed over.
    bool byOrdinal = IS_INTRESOURCE(name);
    WORD ordinal = byOrdinal ? static_cast<WORD>(reinterpret_cast<uintptr_t>(name)) : 0;
    for (const LibraryExport& e : it->second.library->exports) {
      bool match = byOrdinal ? (ordinal != 0 && e.ordinal == ordinal) : (!e.name.empty() && e.name == name);
      if (match && e.entry) return e.entry;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  LibraryRegistry& r = LibraryRegistryState();
  std::lock_guard lock(r.mutex);
  auto it = r.loaded.find(module);
  if (it == r.loaded.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second.loads == 0) r.loaded.erase(it);
  return TRUE;
}

int LoadedLibraryCount() {
  LibraryRegistry& r = LibraryRegistryState();
  std::lock_guard lock(r.mutex);
  return static_cast<int>(r.loaded.size());
}

}  // namespace host
