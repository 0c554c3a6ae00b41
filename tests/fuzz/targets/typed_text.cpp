// Typed field text, as a user may type it: every parser of typed values
// runs over it.  Each answers a defined value in its range and never reads
// past the text it is given.
//
// Input: a byte choosing the parser and its options (the low two bits the
// digit limit, bit 2 the single-number mode, bit 3 a relative entry, bit 4
// the free form of lengths, the high three bits the timecode setting), then
// the text (at most the entry buffer's 20
// characters for the entry parsers, all of it for the expression parser).
#include <cstring>
#include <string>
#include <string_view>

#include "forms/positions.h"
#include "forms/standard_value_types.h"
#include "forms/timecode_values.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "fuzz_support.h"
#include "platform/preferences.h"
#include "song/song_layout.h"

namespace {

using orvandel::fuzz::FuzzInput;

// The text in a buffer exactly as long as it, so that a read past its end
// is seen by the sanitizers.
struct TypedTextCopy {
  explicit TypedTextCopy(std::string_view text) : bytes(text) {}
  std::string bytes;
  const char* c_str() const { return bytes.c_str(); }
  int size() const { return static_cast<int>(bytes.size()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  FuzzInput in(data, size);
  const uint8_t options = in.Byte();
  const std::string_view rest = in.Rest();
  orvandel::ResetValueParserForTesting();
  orvandel::DigitLimit() = options & 3;
  orvandel::RelativeParse() = (options & 8) != 0;

  // The expression parser over the whole text, without a terminator in
  // reach: it stops at the count.
  std::string raw(rest);
  const int32_t value = orvandel::ValueFromText(raw.data(), static_cast<int>(raw.size()), (options & 4) != 0);
  (void)value;
  FUZZ_CHECK(orvandel::ParseCursor() >= raw.data() && orvandel::ParseCursor() <= raw.data() + raw.size());

  // The entry parsers over an entry's 20 characters.
  const TypedTextCopy entry(rest.substr(0, 20));
  orvandel::DigitLimit() = 0;
  const int64_t position = orvandel::ParsePosition(entry.c_str());
  FUZZ_CHECK(position > -(int64_t{1} << 50) && position < (int64_t{1} << 50));
  const int64_t length = orvandel::ParseLength(entry.c_str(), orvandel::kPositionBar1, (options & 16) != 0);
  FUZZ_CHECK(length > -(int64_t{1} << 50) && length < (int64_t{1} << 50));
  FUZZ_CHECK(orvandel::ParseCursor() >= entry.c_str() && orvandel::ParseCursor() <= entry.c_str() + entry.size());

  // The timecode of every setting (chosen by the option byte's high bits)
  // and the tempo.
  orvandel::Preferences().SetTimecodeFormat(static_cast<uint8_t>((options >> 5) % 6));
  (void)orvandel::ParseTimecode(entry.c_str());
  FUZZ_CHECK(orvandel::ParseCursor() >= entry.c_str() && orvandel::ParseCursor() <= entry.c_str() + entry.size());
  orvandel::Preferences().SetTimecodeFormat(0);
  // The full form in every time-code format of a song header (as the
  // transport's time field reads it).
  (void)orvandel::ParseTimecodeIn(entry.c_str(), orvandel::kTimecodeFullForm, options % 8);
  FUZZ_CHECK(orvandel::ParseCursor() >= entry.c_str() && orvandel::ParseCursor() <= entry.c_str() + entry.size());
  // An event's data byte typed (note names allowed), into a buffer of the
  // entry's size.
  {
    orvandel::CustomValueType type = orvandel::EventData1Type();
    orvandel::Walk().currentItem = type.spec();
    char typed[21];
    std::memset(typed, 0, sizeof typed);
    std::memcpy(typed, entry.c_str(), static_cast<size_t>(entry.size()));
    (void)orvandel::EventData1Text(1, typed, sizeof typed);
    orvandel::Walk().currentItem = nullptr;
  }
  char tempo[21];
  std::memset(tempo, 0, sizeof tempo);
  std::memcpy(tempo, entry.c_str(), static_cast<size_t>(entry.size()));
  (void)orvandel::TempoText(1, tempo, sizeof tempo);
  orvandel::ResetValueParserForTesting();
  return 0;
}
