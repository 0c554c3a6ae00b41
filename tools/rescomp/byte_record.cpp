/*
 * Builds a byte record from its text form in one pass over the lines. The size line allocates a
 * zeroed record and a parallel map of placed bytes; the lines after it write through both, which
 * is how overruns and overlaps are caught. The result is built in a local string and moved to the
 * output at the end, so a failed call leaves the caller's output as it was.
 */
#include "tools/rescomp/byte_record.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace rescomp {
namespace {

// 1048576 bytes, the largest allocation a size line can cause.
constexpr uint64_t kMaxRecordSize = 1u << 20;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// At most nine digits are taken, so the value stays below 1000000000 and cannot overflow. Signs
// and inner blanks are refused.
bool ParseDecimal(std::string_view s, uint64_t& value) {
  if (s.empty() || s.size() > 9) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ByteRecordFromSource(std::string_view source, std::string& out, std::string& error) {
  bool haveSize = false;
  std::vector<bool> placed;
  std::string record;
  int number = 0;
  while (!source.empty()) {
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    // The last line may lack its newline: substr(0, npos) has then taken the rest, and the source
    // becomes empty to end the loop.
    source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
    ++number;
    std::string where = "line " + std::to_string(number) + ": ";
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    if (line.starts_with("size ")) {
      uint64_t size = 0;
      if (haveSize) return error = where + "a second size", false;
      if (!ParseDecimal(Trim(line.substr(5)), size) || size == 0 || size > kMaxRecordSize) {
        return error = where + "bad size", false;
      }
      haveSize = true;
      record.assign(static_cast<size_t>(size), '\0');
      placed.assign(static_cast<size_t>(size), false);
      continue;
    }
    if (!line.starts_with("at ")) return error = where + "expected \"size N\" or \"at OFFSET: bytes\"", false;
    // Offsets are checked against the allocated record, so the size has to be known first.
    if (!haveSize) return error = where + "bytes before the size", false;
    size_t colon = line.find(':');
    uint64_t offset = 0;
    // In "at 456: 30" the colon is at 6 and the offset is the 3 characters from 3. The "at "
    // prefix guarantees that a colon is at 3 or later, so colon - 3 cannot wrap.
    if (colon == std::string_view::npos || !ParseDecimal(Trim(line.substr(3, colon - 3)), offset)) {
      return error = where + "bad offset", false;
    }
    std::string_view bytes = line.substr(colon + 1);
    while (true) {
      bytes = Trim(bytes);
      if (bytes.empty()) break;
      // Looking at the third character refuses digits run together, such as "3000", which would
      // otherwise pass as two bytes.
      if (bytes.size() < 2 || HexValue(bytes[0]) < 0 || HexValue(bytes[1]) < 0 ||
          (bytes.size() > 2 && !std::isspace(static_cast<unsigned char>(bytes[2])))) {
        return error = where + "a byte is two hexadecimal digits", false;
      }
      // This test must come before the two indexed accesses below.
      if (offset >= record.size()) return error = where + "a byte past the record's size", false;
      // A separate map is needed because a byte placed as 00 looks the same in the record as one
      // never placed.
      if (placed[static_cast<size_t>(offset)]) return error = where + "byte " + std::to_string(offset) + " placed twice", false;
      record[static_cast<size_t>(offset)] = static_cast<char>(HexValue(bytes[0]) << 4 | HexValue(bytes[1]));
      placed[static_cast<size_t>(offset)] = true;
      ++offset;
      bytes.remove_prefix(2);
    }
  }
  if (!haveSize) return error = "no size", false;
  out = std::move(record);
  return true;
}

}  // namespace rescomp
