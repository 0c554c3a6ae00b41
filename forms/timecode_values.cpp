/*
 * Converts frame times and tempos to text and back, and turns mouse presses on their fields into
 * steps. The type makers tie a text, a change and sometimes a draw routine together; a text
 * routine writes the field's text in mode 0 and parses the buffer in other modes. Timecode follows
 * the preferences' setting and the song's SMPTE format, with format 1 when there is no song.
 * Parsing works through the shared cursor and digit limit, so the limit is saved first and put
 * back afterwards.
 */
#include "forms/timecode_values.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/standard_value_types.h"
#include "forms/value_display.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "song/song_header.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr int32_t kTimecodeFrameUnits = 80;
constexpr int32_t kUnitsPerFoot35 = 1280;  // 16 frames
constexpr int32_t kUnitsPerFoot16 = 3200;  // 40 frames

struct TimecodeRates {
  int32_t unitsPerSecond = 2000;
  int32_t fps = 25;
  bool drop = false;
};
TimecodeRates RatesOfFormat(int format) {
  const SmpteFormatRow& row = SmpteFormat(format);
  TimecodeRates r;
  r.unitsPerSecond = row.frameTimePerSecond;
  r.fps = row.framesPerSecond;
  // The drop flag comes from the format number, and ParseTimecodeIn uses it to take out the
  // skipped frame numbers.
  r.drop = format == 2 || format == 4;
  return r;
}
TimecodeRates SongRates() {
  const SongPtr song = CurrentSong();
  return RatesOfFormat(song ? SongHeaderRef(song).SmpteFormat() : 1);
}
int SmpteFormatOfSong() {
  const SongPtr song = CurrentSong();
  return song ? SongHeaderRef(song).SmpteFormat() : 1;
}

bool IsFeetForm(int form) { return form == 3 || form == 4; }
int32_t UnitsPerFoot(int form) { return form == 4 ? kUnitsPerFoot16 : kUnitsPerFoot35; }

// FormatIntFill takes one less than the number of cells, hence cells - 1. With fill '0', the value
// 7 in 2 cells gives "07"; a negative value is shown as 0.
char* TimecodeField(char* p, int64_t v, int cells, uint8_t fill) {
  return FormatIntFill(p, static_cast<int32_t>(std::clamp<int64_t>(v, 0, 99999)), cells - 1, fill);
}

// An edit text gets plain blanks; the drawn text keeps its hard spaces.
void TimecodeBlanks(char* text) {
  for (char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) == kHardSpace) *p = ' ';
}

// A text that does not fit is cut to size - 1 characters, so the buffer is zero-ended whenever its
// size is positive.
void TimecodeCopyOut(char* buffer, int size, const char* text) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

// Mode 0 answers the fixed text length, not the number of characters copied; other modes answer
// the parsed time.
int32_t TimecodeTextOf(int mode, char* buffer, int size, int formBits) {
  if (!buffer) return 0;
  if (mode == 0) {
    const WalkContext& w = Walk();
    char text[32];
    FormatTimecode(text, GetFieldValue(w.currentItem, w.fieldData), TimecodeSetting() | formBits);
    TimecodeBlanks(text);
    TimecodeCopyOut(buffer, size, text);
    return kTimecodeTextLength;
  }
  // Read in the form the field shows (the full form whatever the setting).
  const SongPtr song = CurrentSong();
  return ParseTimecodeIn(buffer, TimecodeSetting() | formBits, song ? SongHeaderRef(song).SmpteFormat() : 1);
}

void DrawTimecodeOf(SpecItem* item, int x, int y, DataPtr data, int formBits) {
  char text[32];
  FormatTimecode(text, GetFieldValue(item, data), TimecodeSetting() | formBits);
  // The sign position is skipped, so the first digit stands at x and the column boundaries of
  // TimecodeStep count from there.
  DrawTextRun(x, y, text + 1);
}

// The step of the column under the mouse (boundaries in digit cells from
// the field's left edge), 1 beyond them all.
int32_t ColumnStepAt(const uint8_t* boundaries, const int32_t* steps) {
  return StepForColumn(Input().mouseX - Walk().x, boundaries, steps);
}

// The step a press on the tempo found, used again for relative changes.
int32_t& TempoStep() {
  static int32_t step = 1;
  return step;
}

// The width of 31 bits agrees with the 0x7FFFFFFF mask that the formatting applies to a field
// value.
CustomValueType MakeTimecodeType(CustomDrawRoutine draw, CustomChangeRoutine change, CustomTextRoutine text,
                                 int32_t minimum, int32_t maximum, uint16_t format) {
  CustomValueType t{.draw = draw, .change = change, .text = text, .inner = {}};
  t.inner.head.minimum = minimum;
  t.inner.head.maximum = maximum;
  t.inner.head.format = format;
  t.inner.head.bitPosition = 1;
  t.inner.head.widthCode = 30;  // 31 bits
  return t;
}

}  // namespace

int TimecodeSetting() {
  const int s = Preferences().TimecodeFormat();
  return s >= 0 && s <= 5 ? s : 0;
}

char* FormatTimecode(char* buffer, int32_t value, int form, bool signedTime) {
  // The full-form flag is split off before the mask; from here on it overrides the form left in
  // the low bits.
  const bool full = (form & kTimecodeFullForm) != 0;
  form &= 0x7F;
  if (!signedTime) value &= 0x7FFFFFFF;
  const uint8_t fill = Preferences().TimecodeBlankFill() ? kHardSpace : '0';
  char* p = buffer;
  if (!full && IsFeetForm(form)) {
    // In 35 mm form, 2840 units are 2 feet (2560), 3 frames (240) and 2 quarters (40), shown as
    // "2.03/2" behind the blanks.
    const int64_t v = std::max<int64_t>(value, 0);
    const int32_t perFoot = UnitsPerFoot(form);
    *p++ = static_cast<char>(kHardSpace);
    p = FormatInt(p, static_cast<int32_t>(v / perFoot), 4);
    const int64_t rest = v % perFoot;
    *p++ = '.';
    p = TimecodeField(p, rest / kTimecodeFrameUnits, 2, fill);
    *p++ = '/';
    p = TimecodeField(p, rest % kTimecodeFrameUnits / 20, 1, fill);
    *p = 0;
    return p;
  }
  const TimecodeRates rates = SongRates();
  int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  // Half of the smallest shown part is added, so these two forms round to the nearest frame or
  // quarter: in form 1, 75 units become 115 and show as frame 1, not 0.
  if (!negative && !full && form == 1) v += 40;
  if (!negative && !full && form == 2) v += 10;
  SmpteTime t;
  // The sum is held in 64 bits and capped, because the rounding can pass INT32_MAX.
  SplitSmpte(static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)), SmpteFormatOfSong(), &t);
  *p++ = static_cast<char>(kHardSpace);
  char* hours = p;
  p = TimecodeField(p, t.hours, 2, fill);
  if (negative) *hours = '-';
  *p++ = ':';
  p = TimecodeField(p, t.minutes, 2, fill);
  *p++ = ':';
  p = TimecodeField(p, t.seconds, 2, fill);
  if (full || form == 0) {
    *p++ = ':';
    p = TimecodeField(p, t.frames, 2, fill);
    *p++ = '.';
    p = TimecodeField(p, t.subFrames, 2, fill);
  } else if (form == 1) {
    *p++ = ':';
    p = TimecodeField(p, t.frames, 2, fill);
    // The blanks bring this form to the 14 cells that the full form takes after its sign position.
    for (int i = 0; i < 3; ++i) *p++ = static_cast<char>(kHardSpace);
  } else if (form == 2) {
    *p++ = ':';
    p = TimecodeField(p, t.frames, 2, fill);
    *p++ = '/';
    p = TimecodeField(p, t.subFrames / 20, 1, fill);
    *p++ = static_cast<char>(kHardSpace);
  } else {
    // Milliseconds of the units within the second, at the song's units per
    // second (the typed milliseconds are read back the same way).
    const int64_t units = int64_t{t.frames} * kTimecodeFrameUnits + t.subFrames;
    *p++ = '.';
    // At 2000 units a second, 12 frames and 40 units are 1000 units, shown as 500. The fill is '0'
    // here whatever the preference says.
    p = TimecodeField(p, units * 1000 / std::max(1, rates.unitsPerSecond), 3, '0');
  }
  *p = 0;
  return p;
}

int32_t ParseTimecode(const char* text) {
  const SongPtr song = CurrentSong();
  return ParseTimecodeIn(text, TimecodeSetting(), song ? SongHeaderRef(song).SmpteFormat() : 1);
}

int32_t ParseTimecodeIn(const char* text, int form, int smpteFormat) {
  // The full form is read like setting 0, with hours, minutes, seconds, frames and units.
  const int setting = (form & kTimecodeFullForm) ? 0 : form;
  ParseCursor() = text;
  const int savedLimit = DigitLimit();
  int64_t v;
  if (IsFeetForm(setting)) {
    DigitLimit() = 0;
    const int64_t feet = ParseNextNumber();
    const int64_t frames = ParseNextNumber();
    const int64_t quarters = ParseNextNumber();
    // In 35 mm form, 1.02/3 gives 1280 + 160 + 60 + 4 = 1504. The added 4 stays below the 20 units
    // of a quarter, so the time is shown again as typed.
    v = feet * UnitsPerFoot(setting) + frames * kTimecodeFrameUnits + quarters * 20 + 4;
  } else {
    const TimecodeRates rates = RatesOfFormat(smpteFormat);
    DigitLimit() = 2;
    const int64_t hours = ParseNextNumber();
    const int64_t minutes = ParseNextNumber();
    const int64_t seconds = ParseNextNumber();
    v = (hours * 3600 + minutes * 60 + seconds) * rates.unitsPerSecond;
    if (setting == 5) {
      DigitLimit() = 3;
      // At 1920 units a second, 1 ms becomes (1920 + 999) / 1000 = 2 units, which FormatTimecode
      // shows as 2 * 1000 / 1920 = 1. Rounding down would give 1 unit and show 0.
      const int64_t ms = ParseNextNumber();
      // The first unit at or after the millisecond: shown again as typed.
      v += (ms * rates.unitsPerSecond + 999) / 1000;
    } else {
      v += int64_t{ParseNextNumber()} * kTimecodeFrameUnits;
      // The quarter-frame setting shows quarters after the frames: read
      // them as shown.
      v += int64_t{ParseNextNumber()} * (setting == 2 ? 20 : 1);
    }
    // Drop-frame counting skips two frame numbers (160 units) in each minute except every tenth.
    // One hour has m = 60, so (6 - 60) * 160 takes off 8640 units. A relative entry is a distance,
    // not a position, and keeps its full length.
    if (rates.drop && !RelativeParse()) {
      const int64_t m = hours * 60 + minutes;
      v += (m / 10 - m) * 160;
    }
  }
  // The limit is shared with the other parsing code and must not stay at this routine's value.
  DigitLimit() = savedLimit;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Just a press is scaled by the column; for another mode the amount is already the change.
int32_t TimecodeStep(int mode, int32_t amount) {
  if ((mode & 0xFF) != kSetFromPress) return amount;
  const int setting = TimecodeSetting();
  int32_t step;
  if (IsFeetForm(setting)) {
    static constexpr uint8_t kBoundaries[] = {kStepCellBoundary + 5, kStepCellBoundary + 7, kStepCellBoundary + 16, 0};
    // Boundaries and steps are parallel: entry i is the step left of boundary i, and the final 0
    // ends the list.
    const int32_t steps[] = {UnitsPerFoot(setting), kTimecodeFrameUnits, 20};
    step = ColumnStepAt(kBoundaries, steps);
  } else {
    const TimecodeRates r = SongRates();
    static constexpr uint8_t kBoundaries[] = {kStepCellBoundary + 2,  kStepCellBoundary + 5,  kStepCellBoundary + 8,
                                              kStepCellBoundary + 11, kStepCellBoundary + 14, 0};
    // The milliseconds form has no frame column, so that place steps by a tenth of a second, 200
    // units at 25 fps.
    const int32_t frame = setting == 5 ? r.unitsPerSecond / 10 : kTimecodeFrameUnits;
    const int32_t steps[] = {3600 * r.unitsPerSecond, 60 * r.unitsPerSecond, r.unitsPerSecond, frame, 1};
    step = ColumnStepAt(kBoundaries, steps);
  }
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{amount} * step, INT32_MIN, INT32_MAX));
}

void DrawTimecode(SpecItem* item, int x, int y, DataPtr data) { DrawTimecodeOf(item, x, y, data, 0); }
void DrawFullTimecode(SpecItem* item, int x, int y, DataPtr data) {
  DrawTimecodeOf(item, x, y, data, kTimecodeFullForm);
}
int ChangeTimecode(int mode, int32_t amount) {
  return SetFieldValueDirect(static_cast<uint16_t>(mode & 0xFF), TimecodeStep(mode, amount));
}
int32_t TimecodeText(int mode, char* buffer, int size) { return TimecodeTextOf(mode, buffer, size, 0); }
int32_t FullTimecodeText(int mode, char* buffer, int size) {
  return TimecodeTextOf(mode, buffer, size, kTimecodeFullForm);
}

int32_t TempoText(int mode, char* buffer, int size) {
  if (!buffer) return 0;
  if (mode == 0) {
    const WalkContext& w = Walk();
    char text[32];
    // FormatTempoValue leaves its text without a final zero, so one is added before the text is
    // used as a string.
    char* end = FormatTempoValue(text, GetFieldValue(w.currentItem, w.fieldData) & 0x7FFFFFFF);
    *end = 0;
    TimecodeBlanks(text);
    TimecodeCopyOut(buffer, size, text);
    return kTempoTextLength;
  }
  const int savedLimit = DigitLimit();
  DigitLimit() = 0;
  ParseCursor() = buffer;
  int64_t v = int64_t{ParseNextNumber()} * 10000;
  const char* p = ParseCursor();
  if (p && (*p == '.' || *p == ',')) {
    // The weight has to be set before the call, because the fraction is multiplied by what it
    // holds afterwards: for 120.5 it must then stand at 1000, giving 1200000 + 5 * 1000 = 1205000.
    DigitWeight() = 10000;
    DigitLimit() = 4;
    const int64_t fraction = ValueFromText(p + 1, 4, true);
    v += fraction * DigitWeight();
  }
  DigitLimit() = savedLimit;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Negative tempos are replaced as well as 0.
int32_t ReadableTempo(int32_t tempo) { return tempo <= 0 ? kSmallestTempo : tempo; }

CustomValueType TimecodeType() {
  // The maximum is 24 hours at 2400 units a second: 24 * 3600 * 2400 = 207360000.
  return MakeTimecodeType(&DrawTimecode, &ChangeTimecode, &TimecodeText, 0, 207360000, 64);
}
CustomValueType FullTimecodeType() {
  return MakeTimecodeType(&DrawFullTimecode, &ChangeTimecode, &FullTimecodeText, 0, 207360000, 64);
}
int ChangeTempoValue(int mode, int32_t amount) {
  int64_t change = amount;
  if ((mode & 0xFF) == kSetFromPress) {
    // The hundreds of the tempo (its first cell), its units, then each of
    // the four decimals after the point.
    const int cw = std::max<int>(1, Port().charWidth);
    // The point is measured by itself because its width may differ from a digit cell. With cells
    // of 8 and a point of 4 pixels the edges are 8, 32, 44, 52, 60 and 255, so a press at 40 takes
    // the third step, 1000, or 0.1 beats a minute.
    const int point = TextWidth(".");
    const int edges[] = {cw, 4 * cw, point + 5 * cw, point + 6 * cw, point + 7 * cw, 255};
    static constexpr int32_t kSteps[] = {100000, 10000, 1000, 100, 10, 1};
    // The step stays stored, so relative changes that follow move the same digit; before any press
    // it is 1.
    TempoStep() = StepForPixelColumn(Input().mouseX - Walk().x, edges, kSteps);
    change = int64_t{amount} * TempoStep();
  } else if ((mode & 0xFF) == kSetRelative) {
    change = int64_t{amount} * TempoStep();
  }
  return SetFieldValueDirect(static_cast<uint16_t>(mode & 0xFF),
                             static_cast<int32_t>(std::clamp<int64_t>(change, INT32_MIN, INT32_MAX)));
}

CustomValueType TempoType() {
  // Format 212 is the code that FormatValueCells writes with FormatTempoValue.
  return MakeTimecodeType(nullptr, &ChangeTempoValue, &TempoText, kSmallestTempo, kLargestTempo, 212);
}

}  // namespace orvandel
