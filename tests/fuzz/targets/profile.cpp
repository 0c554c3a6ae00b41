// win.ini-style profile files: the INI parser and the profile calls that
// read a file from outside (lists and values into buffers of every size)
// and rewrite it.
//
// Input: two buffer sizes (a byte each), then the file's text.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/kernel/profile.h"

using host::DWORD;

namespace {

using orvandel::fuzz::FuzzInput;

// The strings of a zero-separated list answer of `length` bytes.
std::vector<std::string> ListItems(const char* buffer, size_t length) {
  std::vector<std::string> items;
  size_t at = 0;
  while (at < length) {
    size_t end = at;
    while (end < length && buffer[end] != '\0') ++end;
    items.emplace_back(buffer + at, end - at);
    at = end + 1;
  }
  return items;
}

// Calls a reader with a heap buffer of exactly `size` bytes, so a write past
// it is caught, and checks the answer's promises: it fits with its zero.
template <typename Read>
std::string ReadInto(DWORD size, bool list, Read read) {
  std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
  std::memset(buffer.get(), 0x55, size ? size : 1);
  DWORD answer = read(size ? buffer.get() : nullptr, size);
  if (size == 0) {
    FUZZ_CHECK(answer == 0);
    return {};
  }
  FUZZ_CHECK(answer < size);
  FUZZ_CHECK(buffer[answer] == '\0');
  // A list ends in two zeros: its last string's and one more (a cut list
  // has them at size - 2 and size - 1).
  if (list && size >= 2) {
    bool endsAfter = answer + 1 < size && buffer[answer + 1] == '\0';
    bool endsBefore = answer > 0 && buffer[answer - 1] == '\0';
    FUZZ_CHECK(endsAfter || endsBefore);
  }
  return std::string(buffer.get(), answer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& home = orvandel::fuzz::HomeFolder::ForInput();
  FuzzInput in(data, size);
  DWORD smallSize = in.Byte() % 24;
  DWORD bigSize = 24 + in.Byte();
  std::string_view text = in.Rest();

  // The document model: its text parses back to the same text.
  host::IniDocument document;
  document.Parse(text);
  std::string written = document.Text();
  host::IniDocument again;
  again.Parse(written);
  FUZZ_CHECK(again.Text() == written);
  std::vector<std::string> sections = document.SectionNames();
  FUZZ_CHECK(again.SectionNames() == sections);
  for (const std::string& section : sections) FUZZ_CHECK(again.Entries(section) == document.Entries(section));

  // The profile calls over the same text as a file.
  const std::string path = home + "/fuzz.ini";
  if (host::WriteFileAtomically(path, text) != host::ERROR_SUCCESS) return 0;
  const char* file = path.c_str();
  for (DWORD bufferSize : {smallSize, bigSize}) {
    ReadInto(bufferSize, true, [&](char* b, DWORD s) {
      return host::GetPrivateProfileString(nullptr, nullptr, nullptr, b, s, file);
    });
  }
  std::string names = ReadInto(4096, true, [&](char* b, DWORD s) {
    return host::GetPrivateProfileString(nullptr, nullptr, nullptr, b, s, file);
  });
  size_t checked = 0;
  for (const std::string& section : ListItems(names.data(), names.size())) {
    if (++checked > 8) break;
    const char* name = section.c_str();
    std::string keys = ReadInto(bigSize, true, [&](char* b, DWORD s) {
      return host::GetPrivateProfileString(name, nullptr, nullptr, b, s, file);
    });
    for (const std::string& key : ListItems(keys.data(), keys.size())) {
      std::string whole = ReadInto(65536, false, [&](char* b, DWORD s) {
        return host::GetPrivateProfileString(name, key.c_str(), "", b, s, file);
      });
      std::string cut = ReadInto(smallSize, false, [&](char* b, DWORD s) {
        return host::GetPrivateProfileString(name, key.c_str(), "", b, s, file);
      });
      // A value cut to a small buffer is the start of the whole value.
      FUZZ_CHECK(whole.compare(0, cut.size(), cut) == 0);
      (void)host::GetPrivateProfileInt(name, key.c_str(), -1, file);
    }
    // A key written is read back as written.
    if (host::WritePrivateProfileString(name, "fuzz key", "written value", file)) {
      std::string back = ReadInto(64, false, [&](char* b, DWORD s) {
        return host::GetPrivateProfileString(name, "fuzz key", "missing", b, s, file);
      });
      FUZZ_CHECK(back == "written value");
    }
  }
  return 0;
}
