// TEXT resources: a table as a translator (or a damaged resource) may bring
// it, loaded and converted as at run time and searched for entries.  A text
// found lies inside its table and ends there; a tail resolved from an entry
// does the same.
//
// Input: a count of extra keys to look up (a byte), two bytes per key, then
// the table's bytes.
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "host/kernel/resources.h"
#include "platform/text_tables.h"

namespace {

using orvandel::Handle;
using orvandel::fuzz::FuzzInput;

// The table letter used here: no table of the program has it.
constexpr uint8_t kLetter = 'Q';
constexpr int kEnglishTableId = 200 + kLetter;

// Whether `text` is the not-found text or starts inside the table and ends
// before its end.
bool FoundInside(const char* text, Handle table) {
  if (text == orvandel::kTextNotFound) return true;
  if (!orvandel::IsValidHandle(table)) return false;
  const auto* bytes = reinterpret_cast<const char*>(orvandel::HandleBytes(table));
  uint32_t size = orvandel::GetHandleSize(table);
  if (text < bytes || text >= bytes + size) return false;
  return std::memchr(text, 0, static_cast<size_t>(bytes + size - text)) != nullptr;
}

// The keys of the entries as they stand in the raw table: two bytes and a
// ':' at the start or after a line end or separator.
std::vector<std::pair<uint8_t, uint8_t>> KeysInTable(std::string_view raw) {
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  for (size_t i = 0; i + 2 < raw.size() && keys.size() < 24; ++i) {
    bool starts = i == 0 || raw[i - 1] == '\n' || raw[i - 1] == '\r' || raw[i - 1] == '\x0B' || raw[i - 1] == '\0';
    if (starts && raw[i + 2] == ':') keys.emplace_back(raw[i], raw[i + 1]);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  FuzzInput in(data, size);
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  for (int n = in.Byte() % 8; n > 0; --n) {
    uint8_t first = in.Byte();
    keys.emplace_back(first, in.Byte());
  }
  std::string_view raw = in.Rest();
  for (auto key : KeysInTable(raw)) keys.push_back(key);

  // Registered resources are not copied: the bytes stay here until the next
  // input replaces them.
  static std::vector<uint8_t> resource;
  orvandel::ResetTextTablesForTesting();
  resource.assign(raw.begin(), raw.end());
  resource.reserve(1);
  host::RegisterResource(host::ResName::Name("TEXT"), host::ResName::Id(kEnglishTableId), resource.data(),
                         static_cast<uint32_t>(resource.size()));

  for (auto [key1, key2] : keys) {
    orvandel::TextID id = orvandel::MakeTextID(static_cast<char>(kLetter), static_cast<char>(key1),
                                               static_cast<char>(key2));
    const char* text = orvandel::ResolveTextID(id);
    FUZZ_CHECK(FoundInside(text, orvandel::CachedTextTable(kLetter)));
    orvandel::Text field(id);
    const char* tail = orvandel::ResolveTextTail(field);
    FUZZ_CHECK(FoundInside(tail, orvandel::CachedTextTable(kLetter)));
    FUZZ_CHECK(field.Get() == tail);
  }

  // A table converted without the loader's care for its last line: the
  // search still stays inside it.
  Handle table = orvandel::NewHandle(static_cast<uint32_t>(raw.size()));
  if (table) {
    if (!raw.empty()) std::memcpy(orvandel::HandleBytes(table), raw.data(), raw.size());
    uint32_t length = orvandel::ConvertTextTable(orvandel::HandleBytes(table), static_cast<uint32_t>(raw.size()));
    FUZZ_CHECK(length <= raw.size());
    orvandel::SetHandleSize(table, length);
    for (auto [key1, key2] : keys) {
      const char* text = orvandel::FindTextEntry(
          table, orvandel::MakeTextID(static_cast<char>(kLetter), static_cast<char>(key1), static_cast<char>(key2)));
      FUZZ_CHECK(FoundInside(text, table));
    }
    orvandel::DisposeHandle(table);
  }
  orvandel::ResetTextTablesForTesting();
  return 0;
}
