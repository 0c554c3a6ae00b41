#include "engine/windows/transport_entry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/transport_operations.h"
#include "engine/windows/transport_value_items.h"
#include "engine/windows/transport_window.h"
#include "forms/positions.h"
#include "forms/text_edit_box.h"
#include "forms/timecode_values.h"
#include "forms/value_parser.h"
#include "platform/song_pointers.h"
#include "song/signature_state.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/tempo_operations.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

using F = TransportField;

// The largest number of one part of a typed value: more digits than any
// field shows are cut here before they are weighted.
constexpr int64_t kLargestPart = 99999;
constexpr int64_t kLargestPositionTicks = 0x7F0000;
constexpr int kDenominatorCodes = 7;
constexpr int kDivisionCodes = static_cast<int>(sizeof kDivisionTicks / sizeof kDivisionTicks[0]);

// Reads the numbers of a typed text one after the other through the value
// parser: whatever lies between two numbers separates them.
class PartReader {
 public:
  explicit PartReader(const char* text) : p_(text) {}
  // The next number, read with at most `digits` digits; none when no digit
  // is left.
  std::optional<int64_t> Next(int digits = 9) {
    while (*p_ && !std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
    if (!*p_) return std::nullopt;
    const char* start = p_;
    int64_t value = ValueFromText(start, digits, true);
    p_ = ParseCursor() > start ? ParseCursor() : start + 1;
    return std::min<int64_t>(value, kLargestPart);
  }

 private:
  const char* p_;
};

// The typed text without the blanks around it (hard spaces count as
// blanks), at most the entry's length.
std::string Trimmed(const char* text) {
  std::string s;
  for (int i = 0; text && text[i] && i < kTransportEntryChars; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    s += c == 0xA0 ? ' ' : static_cast<char>(c);
  }
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// The signature grid at a position: bar, beat and division lengths (as
// positions) and the bar number origin.
struct Grid {
  int64_t bar = 0xF0000, beat = 0x3C000, division = 0xF000;
  int64_t start = kPositionBar1;  // the song position of the signature
  int64_t barIndex = 0;           // its bar, counted from 0 at bar 1
};
Grid GridOf(const SignatureState& st) {
  Grid g;
  g.bar = std::max<int64_t>(256, st.barLength);
  g.beat = std::max<int64_t>(256, st.beatLength);
  g.division = std::max<int64_t>(256, st.divisionLength);
  g.start = st.startAbsolute;
  g.barIndex = st.barIndex;
  return g;
}
// The grid of the signature in force at bar `bar` (counted from 1).
Grid GridAtBar(int64_t bar) {
  SignatureState st;
  // Bar 1 and earlier: the signature at bar 1; later bars by their index.
  if (bar <= 1)
    GetSignatureState(kPositionBar1, kSignatureOfRoot, st);
  else
    GetSignatureState(static_cast<int32_t>(-(bar - 1)), kSignatureOfRoot, st);
  return GridOf(st);
}
int64_t BarStart(int64_t bar) {
  Grid g = GridAtBar(bar);
  return g.start + (bar - 1 - g.barIndex) * g.bar;
}
int32_t ClampPositionValue(int64_t position) {
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, kLargestPositionTicks << 8));
}

// Each typed value is read by the parser of its field type: positions
// (forms/positions.h), times and tempi (forms/timecode_values.h).  A
// relative entry is read as a count (the sign taken off before) and added
// to the shown value.
class RelativeParseScope {
 public:
  explicit RelativeParseScope(bool relative) : saved_(RelativeParse()) { RelativeParse() = relative; }
  ~RelativeParseScope() { RelativeParse() = saved_; }
  RelativeParseScope(const RelativeParseScope&) = delete;
  RelativeParseScope& operator=(const RelativeParseScope&) = delete;

 private:
  bool saved_;
};

// A position typed as bar, beat, division and tick, as the field shows it;
// a relative entry counts from 0 at the grid where the value stands (one
// tick earlier when it moves back: a position on a bar line steps by the
// bar before it).
int32_t ParsePositionText(const char* text, bool relative, int sign, int32_t current, host::Addr32 shownAddress) {
  RelativeParseScope scope(relative);
  if (relative) {
    SplitPosition(sign < 0 ? std::max(0, current - 256) : current, shownAddress);
    return ClampPositionValue(int64_t{current} + sign * ParsePosition(text, shownAddress) * 256);
  }
  return ClampPositionValue((ParsePosition(text, shownAddress) + kPositionBar1 / 256) * 256);
}

// A time typed as the field shows it (the full form, by the song's
// time-code format, drop frames counted out of absolute entries).
int32_t ParseTimeText(const char* text, bool relative, int sign, int32_t current, int format) {
  RelativeParseScope scope(relative);
  const int64_t time = ParseTimecodeIn(text, kTimecodeFullForm, format);
  const int64_t value = relative ? int64_t{current} + sign * time : time;
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kLargestShownTime));
}

// A tempo typed with up to four decimals (120.5 is 1205000).
int32_t ParseTempoText(const char* text, bool relative, int sign, int32_t current) {
  char buffer[kTransportEntryChars + 1] = {};
  std::strncpy(buffer, text, kTransportEntryChars);
  int64_t tempo = TempoText(1, buffer, sizeof buffer);
  if (relative) tempo = int64_t{current} + sign * tempo;
  return static_cast<int32_t>(std::clamp<int64_t>(tempo, kMinTempoValue, kMaxTempoValue));
}

// A code whose note value is typed; relative entries step the code.
std::optional<int32_t> ParseNoteValueCode(PartReader& in, bool relative, int sign, int current, int codes,
                                          int32_t (*noteValue)(uint8_t)) {
  std::optional<int64_t> typed = in.Next();
  if (!typed) return std::nullopt;
  if (relative) return static_cast<int32_t>(std::clamp<int64_t>(current + sign * *typed, 0, codes - 1));
  for (int code = 0; code < codes; ++code)
    if (noteValue(static_cast<uint8_t>(code)) == *typed) return code;
  return std::nullopt;
}

}  // namespace

bool TransportFieldTakesEntry(TransportField field) {
  switch (field) {
    case F::kSmpteTime:
    case F::kBarPosition:
    case F::kLeftLocator:
    case F::kRightLocator:
    case F::kPunchIn:
    case F::kPunchOut:
    case F::kTempo:
    case F::kNumerator:
    case F::kDenominator:
    case F::kDivision:
    case F::kSongEnd:
      return true;
    default:
      return false;
  }
}

std::string TransportEntryText(SongPtr song, TransportField field) {
  if (!TransportFieldTakesEntry(field)) return {};
  return Trimmed(TransportFieldText(song, field).c_str());
}

std::optional<int32_t> ParseTransportEntry(SongPtr song, TransportField field, const char* text) {
  if (!IsSong(song) || !TransportFieldTakesEntry(field)) return std::nullopt;
  const std::string typed = Trimmed(text);
  if (typed.empty() || typed[0] == '!') return std::nullopt;
  const bool relative = typed[0] == '+' || typed[0] == '-';
  const int sign = typed[0] == '-' ? -1 : 1;
  SongHeaderRef shown = SongBlockRef(song).Display();
  const char* value = typed.c_str() + (relative ? 1 : 0);
  PartReader in(value);
  // Signatures and grids are those of the song the entry is for; the
  // shown positions count their bars from the song.
  CurrentSongScope scope(song);
  const host::Addr32 shownAddress = shown.AddressOf(SongField::kPosition);
  switch (field) {
    case F::kBarPosition:
      return ParsePositionText(value, relative, sign, shown.Position(), shownAddress);
    case F::kLeftLocator:
      return ParsePositionText(value, relative, sign, shown.LeftLocator(), shownAddress);
    case F::kRightLocator:
      return ParsePositionText(value, relative, sign, shown.RightLocator(), shownAddress);
    case F::kPunchIn:
      return ParsePositionText(value, relative, sign, shown.PunchIn(), shownAddress);
    case F::kPunchOut:
      return ParsePositionText(value, relative, sign, shown.PunchOut(), shownAddress);
    case F::kSmpteTime:
      return ParseTimeText(value, relative, sign, shown.ShownTime(), shown.SmpteFormat());
    case F::kTempo:
      return ParseTempoText(value, relative, sign, shown.Tempo());
    case F::kNumerator: {
      std::optional<int64_t> n = in.Next();
      if (!n) return std::nullopt;
      int64_t value = relative ? shown.SignatureNumerator() + sign * *n : *n;
      return static_cast<int32_t>(std::clamp<int64_t>(value, 1, 99));
    }
    case F::kDenominator:
      return ParseNoteValueCode(in, relative, sign, shown.SignatureDenominator(), kDenominatorCodes,
                                DenominatorNoteValue);
    case F::kDivision:
      return ParseNoteValueCode(in, relative, sign, shown.Division(), kDivisionCodes, DivisionNoteValue);
    case F::kSongEnd: {
      std::optional<int64_t> bar = in.Next();
      if (!bar) return std::nullopt;
      int64_t target = relative ? SplitBarPosition(shown.End()).bar + sign * *bar : *bar;
      return TransportBarStart(target);
    }
    default:
      return std::nullopt;
  }
}

int32_t TransportBarStart(int64_t bar) {
  return ClampPositionValue(BarStart(std::clamp<int64_t>(bar, -kLargestPart, kLargestPart)));
}

void SongEndFieldStep(int bars) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || bars == 0) return;
  const int64_t bar = SplitBarPosition(SongBlockRef(song).Display().End()).bar;
  EditTransportField(F::kSongEnd, TransportBarStart(bar + bars));
}

bool ApplyTransportEntry(TransportField field, const char* text) {
  SongPtr song = CurrentSong();
  std::optional<int32_t> value = ParseTransportEntry(song, field, text);
  if (!value) return false;
  return EditTransportField(field, *value);
}

// ---- The open entry ----
// The form engine's typed entry over a value field (transport_value_items).

bool EndTransportEntry() {
  if (TransportValueEntryField() == F::kCount) return false;
  // Closing the box parses and applies its text (EntryDone).
  CloseTextEditBox();
  return true;
}

void CancelTransportEntry() {
  // Dropped from the transport's side: the box goes without its text.
  if (TransportValueEntryField() != F::kCount) DropTextEditBox();
}

TransportField OpenTransportEntryField() { return TransportValueEntryField(); }
host::HWND TransportEntryEditField() { return TransportValueEntryField() == F::kCount ? 0 : TextEditField(); }

}  // namespace orvandel
