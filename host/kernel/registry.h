// The current user's registry: HKEY_CURRENT_USER and the keys below it, kept
// in registry.ini in the home folder.  Every call reads the file afresh and
// every change rewrites it atomically, so values persist across runs and a
// change is seen by every later call.  Other root keys are refused with
// ERROR_INVALID_HANDLE.  Return codes are the platform's error numbers.
//
// File format: one INI section per key, named by its path below
// HKEY_CURRENT_USER ("[]" is HKEY_CURRENT_USER itself); a key also exists when
// a key below it exists.  One line per value, "name=type:data":
//   Language=dword:00000003     REG_DWORD, 8 hex digits
//   RecentFileA=sz:/a/b.zsg     REG_SZ, the text without its terminating zero
//   Blob=hex:00,a0,3d           REG_BINARY, hex bytes separated by commas
//   Other=hex(7):61,00,00       any other type (its number in hex), the same way
//   @=sz:text                   the key's unnamed (default) value
// Escapes: "%" and two hex digits stand for one byte.  Names and key-path
// parts escape bytes below 0x20, 0x7F, '%', '=', '[', ']', '\', a leading
// ';', '#' or '@' and a space or tab at either end; sz text escapes bytes
// below 0x20, 0x7F, '%' and a space or tab at either end.  Other bytes,
// Windows-1252 letters included, are written as they are.  A line that does
// not decode reads as a missing value; so does a value name or key path part
// that decodes to a zero byte (%00), which no caller's name can hold.
#pragma once

#include <string>

#include "host/kernel/errors.h"
#include "host/types.h"

namespace host {

using REGSAM = DWORD;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;


// Opens an existing key (a null or empty subKey opens `key` again).
// ERROR_FILE_NOT_FOUND when it does not exist; *result is 0 on failure.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens or creates a key and the keys above it; *disposition (when given)
// tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.  Creating below an
// opened key needs KEY_CREATE_SUB_KEY on it.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options, REGSAM access,
                    const void* security, HKEY* result, DWORD* disposition);
// Reads a value (a null or empty name is the default value).  *type gets the
// type; with a null data pointer *dataSize gets the size needed; a buffer too
// small gives ERROR_MORE_DATA and the size needed.  REG_SZ data ends in a zero
// that its size includes.  ERROR_FILE_NOT_FOUND for a missing value.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
// Writes a value.  REG_SZ keeps the bytes before the first zero; REG_DWORD
// needs exactly 4 bytes.  Needs KEY_SET_VALUE.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValue(HKEY key, const char* valueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY key, const char* subKey);
// The index-th value of a key in file order.  *valueNameSize holds the
// buffer size and gets the name's length without its zero; ERROR_MORE_DATA
// when the name or the data does not fit; ERROR_NO_MORE_ITEMS past the end.
LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved, DWORD* type,
                  BYTE* data, DWORD* dataSize);
LONG RegCloseKey(HKEY key);

inline LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result) {
  return RegOpenKeyEx(key, subKey, options, access, result);
}
inline LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                            REGSAM access, const void* security, HKEY* result, DWORD* disposition) {
  return RegCreateKeyEx(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}
inline LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                             DWORD* dataSize) {
  return RegQueryValueEx(key, valueName, reserved, type, data, dataSize);
}
inline LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                           DWORD dataSize) {
  return RegSetValueEx(key, valueName, reserved, type, data, dataSize);
}
inline LONG RegDeleteValueA(HKEY key, const char* valueName) { return RegDeleteValue(key, valueName); }
inline LONG RegDeleteKeyA(HKEY key, const char* subKey) { return RegDeleteKey(key, subKey); }
inline LONG RegEnumValueA(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved,
                          DWORD* type, BYTE* data, DWORD* dataSize) {
  return RegEnumValue(key, index, valueName, valueNameSize, reserved, type, data, dataSize);
}

// The file behind the registry.
std::string RegistryFilePath();
// Closes every open key handle (tests: a fresh start of the registry state).
void ResetRegistryForTesting();

}  // namespace host
