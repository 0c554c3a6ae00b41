// Resources compiled into the program: typed byte blocks found by type and
// name, and the string table.
//
// The build's resource compiler (tools/rescomp) turns resources/resources.list
// and resources/strings.txt into C++ data that registers itself here when the
// program starts; tests register fixtures the same way.  Types and names are
// 16-bit ids (MAKEINTRESOURCE values, or "#123") or strings compared without
// regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/kernel/errors.h"
#include "host/kernel/folders.h"
#include "host/types.h"

namespace host {


using LPCSTR = const char*;

// An integer resource id in a string argument: a pointer value below 0x10000.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR value) { return reinterpret_cast<uintptr_t>(value) < 0x10000; }

// A resource type or name: an id, or a string.  The string form does not own
// its characters; it lives as long as the argument it was made from.
class ResName {
 public:
  constexpr ResName() = default;
  // MAKEINTRESOURCE values give ids, "#123" gives id 123, other strings names.
  ResName(LPCSTR value);  // NOLINT(google-explicit-constructor): stands where the platform takes a string
  static constexpr ResName Id(WORD id) {
    ResName r;
    r.isId_ = true;
    r.id_ = id;
    return r;
  }
  static ResName Name(std::string_view name);  // "#123" here is also id 123

  bool isId() const { return isId_; }
  WORD id() const { return id_; }
  std::string_view name() const { return name_; }

 private:
  bool isId_ = false;
  WORD id_ = 0;
  std::string_view name_;
};

inline constexpr ResName RT_CURSOR = ResName::Id(1);
inline constexpr ResName RT_BITMAP = ResName::Id(2);
inline constexpr ResName RT_ICON = ResName::Id(3);
inline constexpr ResName RT_MENU = ResName::Id(4);
inline constexpr ResName RT_DIALOG = ResName::Id(5);
inline constexpr ResName RT_STRING = ResName::Id(6);
inline constexpr ResName RT_RCDATA = ResName::Id(10);
inline constexpr ResName RT_GROUP_CURSOR = ResName::Id(12);
inline constexpr ResName RT_GROUP_ICON = ResName::Id(14);

// Registers a resource (a later registration of the same type and name
// replaces the bytes).  The bytes are not copied: they must stay valid for the
// rest of the run (static data).
void RegisterResource(ResName type, ResName name, const uint8_t* data, uint32_t size);
// Registers (or replaces) string `id` of the string table; the text is copied.
void RegisterString(UINT id, std::string_view text);

// The module must be 0 or kProgramModule.  Null when missing (last error
// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND).
HRSRC FindResource(HMODULE module, ResName name, ResName type);
// The loaded resource (the bytes are always present); 0 for a bad HRSRC.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The bytes of a loaded resource in host memory (read only), null for a bad
// handle.  An empty resource answers a valid pointer to no bytes.
const uint8_t* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources stay loaded for the whole run; answers FALSE as the platform does.
BOOL FreeResource(HGLOBAL loaded);
// A copy of the resource's bytes in a new fixed block of the 32-bit space
// (its HGLOBAL is its Addr32; free it with GlobalFree); 0 on failure.
HGLOBAL CopyResourceToGlobal(HMODULE module, HRSRC resource);

// Copies string `id` into the buffer, at most size - 1 bytes, and terminates
// it; answers the bytes copied.  0 (and an empty buffer) when the string is
// missing or the buffer has no room.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int size);

inline HRSRC FindResourceA(HMODULE module, ResName name, ResName type) { return FindResource(module, name, type); }
inline int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int size) {
  return LoadString(instance, id, buffer, size);
}

}  // namespace host
