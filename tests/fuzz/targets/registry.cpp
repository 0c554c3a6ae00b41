// The registry file: registry.ini as the user (or another program) may have
// left it, read through the registry calls.  Every value the enumeration
// names must read back the same through a query by that name, names and
// data must fit the buffers they are given, and a value written is read
// back as written.
//
// Input: a name buffer size, a data buffer size, a value name for the write
// (length byte and bytes), then the file's text.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/kernel/profile.h"
#include "host/kernel/registry.h"

using host::DWORD;
using host::LONG;

namespace {

using orvandel::fuzz::FuzzInput;

struct Read {
  LONG error = 0;
  DWORD type = 0;
  std::string name;
  std::string data;
};

// The index-th value with buffers of exactly the given sizes.
Read Enumerate(host::HKEY key, DWORD index, DWORD nameSize, DWORD dataSize) {
  Read out;
  std::unique_ptr<char[]> name(new char[nameSize ? nameSize : 1]);
  std::unique_ptr<host::BYTE[]> data(new host::BYTE[dataSize ? dataSize : 1]);
  DWORD nameLength = nameSize, dataLength = dataSize;
  out.error = host::RegEnumValue(key, index, name.get(), &nameLength, nullptr, &out.type, data.get(), &dataLength);
  if (out.error != host::ERROR_SUCCESS) return out;
  FUZZ_CHECK(nameLength < nameSize);
  FUZZ_CHECK(name[nameLength] == '\0');
  // The length answered is the name's: no zero inside it.
  FUZZ_CHECK(std::strlen(name.get()) == nameLength);
  FUZZ_CHECK(dataLength <= dataSize);
  out.name.assign(name.get(), nameLength);
  out.data.assign(reinterpret_cast<const char*>(data.get()), dataLength);
  return out;
}

Read Query(host::HKEY key, const char* name) {
  Read out;
  DWORD needed = 0;
  out.error = host::RegQueryValueEx(key, name, nullptr, &out.type, nullptr, &needed);
  if (out.error != host::ERROR_SUCCESS) return out;
  std::unique_ptr<host::BYTE[]> data(new host::BYTE[needed ? needed : 1]);
  DWORD length = needed;
  out.error = host::RegQueryValueEx(key, name, nullptr, &out.type, data.get(), &length);
  FUZZ_CHECK(out.error == host::ERROR_SUCCESS);
  FUZZ_CHECK(length == needed);
  out.data.assign(reinterpret_cast<const char*>(data.get()), length);
  return out;
}

void CheckKey(host::HKEY key, DWORD nameSize, DWORD dataSize, const std::string& writeName) {
  for (DWORD index = 0; index < 64; ++index) {
    Read whole = Enumerate(key, index, 1024, 1 << 16);
    if (whole.error == host::ERROR_NO_MORE_ITEMS) break;
    if (whole.error != host::ERROR_SUCCESS) continue;
    Read small = Enumerate(key, index, nameSize, dataSize);
    FUZZ_CHECK(small.error == host::ERROR_SUCCESS || small.error == host::ERROR_MORE_DATA);
    if (small.error == host::ERROR_SUCCESS) FUZZ_CHECK(small.name == whole.name && small.data == whole.data);
    Read byName = Query(key, whole.name.c_str());
    FUZZ_CHECK(byName.error == host::ERROR_SUCCESS);
    FUZZ_CHECK(byName.type == whole.type);
    FUZZ_CHECK(byName.data == whole.data);
  }
  std::string bytes = "fuzz value";
  if (host::RegSetValueEx(key, writeName.c_str(), 0, host::REG_BINARY, reinterpret_cast<const host::BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size())) == host::ERROR_SUCCESS) {
    Read back = Query(key, writeName.c_str());
    FUZZ_CHECK(back.error == host::ERROR_SUCCESS);
    FUZZ_CHECK(back.type == host::REG_BINARY);
    FUZZ_CHECK(back.data == bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // registry.ini is written into the home folder.
  orvandel::fuzz::HomeFolder::ForInput();
  FuzzInput in(data, size);
  DWORD nameSize = in.Byte() % 40;
  DWORD dataSize = in.Byte() % 40;
  std::string writeName = in.ShortString(40);
  std::string_view text = in.Rest();

  const std::string path = host::RegistryFilePath();
  if (host::WriteFileAtomically(path, text) != host::ERROR_SUCCESS) return 0;
  host::ResetRegistryForTesting();

  // The keys the file names, as written (names without escapes open as
  // they stand), and HKEY_CURRENT_USER itself.
  host::IniDocument document;
  document.Parse(text);
  std::vector<std::string> keys = document.SectionNames();
  if (keys.size() > 8) keys.resize(8);
  keys.insert(keys.begin(), std::string());
  for (const std::string& name : keys) {
    host::HKEY key = 0;
    if (host::RegOpenKeyEx(host::HKEY_CURRENT_USER, name.c_str(), 0, host::KEY_ALL_ACCESS, &key) !=
        host::ERROR_SUCCESS) {
      FUZZ_CHECK(key == 0);
      continue;
    }
    CheckKey(key, nameSize, dataSize, writeName);
    FUZZ_CHECK(host::RegCloseKey(key) == host::ERROR_SUCCESS);
  }
  host::ResetRegistryForTesting();
  return 0;
}
