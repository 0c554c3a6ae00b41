/*
 * Turns the cells of signature events into checked values that the list editing and the position
 * readers calculate with. Lengths come in two scales, plain ticks and position lengths of ticks
 * times 256, because the low byte of an event word holds the status. Numbers outside their range
 * are replaced before they reach a shift or a table.
 */
#include "song/signature_events.h"

#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int32_t kDivisionTicks[kMaxDivisionIndex + 1] = {3840, 1920, 1280, 960, 640, 480, 320, 240,
                                                           160,  120,  80,   60,  40,  20,  1};

}  // namespace

int32_t NoteLengthOfCode(int code) {
  if (code < 0 || code > kMaxDenominatorCode) code = kDefaultCode;
  // A whole note is 3840 ticks, 0xF00, hence 0xF0000 as a position length; code 3 gives 0x1E000,
  // which is 480 ticks.
  return 0xF0000 >> code;
}

int32_t DivisionTicksOfIndex(int index) {
  if (index < 0 || index > kMaxDivisionIndex) index = kDefaultDivision;
  return kDivisionTicks[index];
}

int SongDivisionIndex(SongPtr song) {
  if (!IsSong(song)) return kDefaultDivision;
  int index = SongHeaderRef(song).Division();
  return index <= kMaxDivisionIndex ? index : kDefaultDivision;
}

// A field keeps its default unless the cell that holds it lies inside the span, so an event
// outside gives 4/4 with cells 0.
TimeSignatureFields ReadTimeSignature(const CellSpan& span, Ptr32 event) {
  TimeSignatureFields f;
  if (!span.Holds(event)) return f;
  f.cells = CountEventCellsIn(span, event);
  EventCellRef first(event);
  f.position = PositionOfWord(first.Word());
  f.requested = f.position;
  int numerator = first.Byte(5) & 0x7F;
  int code = first.Byte(4);
  f.legal = numerator != 0 && code <= kMaxDenominatorCode;
  if (f.legal) {
    f.numerator = numerator;
    f.code = code;
  }
  if (f.cells >= 2) {
    EventCellRef second = first.Next(1);
    // The requested position is kept as a negated word; any other word
    // (a position word where the continuation belongs) reads as the
    // event's own position.
    int64_t requested = -int64_t{static_cast<int32_t>(second.Word())};
    // Negated in 64 bits, a plain 0x80000000 word becomes 2147483648, which this range test
    // rejects.
    if (requested >= 0 && requested <= kMaxEventPosition) f.requested = static_cast<int32_t>(requested);
    f.barIndex = static_cast<int16_t>(second.Data());
  }
  if (f.cells >= 3) {
    EventCellRef third = first.Next(2);
    f.displayFlags = third.Byte(4);
    uint8_t division = third.Byte(5);
    f.divisionIndex = division <= kMaxDivisionIndex ? division : 0;
  }
  return f;
}

uint8_t KeyOfSignature(Ptr32 event) {
  uint8_t code = EventCellRef(event).Byte(5) & 0x7F;
  return IsLegalKeyCode(code) ? static_cast<uint8_t>(code & ~kKeyMinorBit) : kKeyCMajor;
}

bool KeyIsMinor(Ptr32 event) {
  uint8_t code = EventCellRef(event).Byte(5) & 0x7F;
  return IsLegalKeyCode(code) && (code & kKeyMinorBit) != 0;
}

}  // namespace orvandel
