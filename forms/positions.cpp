/*
 * Converts song positions and lengths to bar, beat, division and tick text and back, and steps
 * them by mouse, for the custom field types built at the end. Positions count 1/256 ticks while
 * the fields hold whole ticks, so values are multiplied by 256 for the formatter and floor-divided
 * on the way back. The split into columns rests on the current bar grid, which is shared state: it
 * has to be set first, by SetBarBeatGrid or SplitPosition, and LoadGridSteps then reads its
 * lengths. Change routines find their field through the walk context's current item, and the
 * getter stored in a type tells the shared text routines what its data is.
 */
#include "forms/positions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "forms/field_values.h"
#include "forms/form_click_state.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/standard_value_types.h"
#include "forms/timecode_values.h"
#include "forms/value_display.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "host/kernel/arith.h"
#include "host/mem/address_space.h"
#include "platform/cell_text.h"
#include "platform/current_editor_window.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/song_pointers.h"
#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/signature_events.h"
#include "song/signature_state.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/tempo_map.h"

namespace orvandel {
namespace {

constexpr char kExtensionText[] = " Extension   ";
// The smallest tempo (1/10000 BPM): what a tempo of 0 is read as.
constexpr int32_t kSmallestFieldTempo = 500;
constexpr char kWithoutLengthText[] = " without len. ";
// The view bit of the current window's third view byte that shows an
// event's end position in place of its length.
constexpr uint8_t kViewEndPosition = 0x40;

// The view bit of the second view byte of a window showing one sequence
// that counts its bars from the song rather than from the sequence.
constexpr uint8_t kViewBarsFromSong = 0x08;

// The value address the bar grid is set for: in a window showing one
// sequence with bars counted from the song, an address of the song's own
// transport positions, which the grid counts from the song (the sequence's
// signature offset 0).
host::Addr32 BarCountAddress(host::Addr32 valueAddress) {
  // Each test that fails leaves the address as it came, so bars are counted from the song only
  // when the window, its view bit and a valid song all agree.
  const EditorWindowPtr window = CurrentEditorWindow();
  if (!window || !(EditorWindowType(window) & kWindowTypeOneSequence)) return valueAddress;
  if (!(EditorWindowRef(window).ViewByte(2) & kViewBarsFromSong)) return valueAddress;
  const SongPtr song = CurrentSong();
  if (!IsSong(song)) return valueAddress;
  return SongBlockRef(song).Display().AddressOf(SongField::kPosition);
}

struct PositionsState {
  SplitPositionState split{};
  // 0 is the bar, 1 the beat, 2 the division and 3 the tick, as StepOfColumn reads it.
  int column = 0;
};
PositionsState& PositionsGlobals() {
  static PositionsState state;
  return state;
}

// Rounds towards minus infinity for a positive b, where plain division rounds towards zero: -1 /
// 256 gives -1 here, not 0. Positions before bar 1 depend on this to land in the bar before.
int64_t PositionFloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int32_t PositionClamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A typed part (bars, beats, divisions, ticks): held to 23 bits before it
// is weighted, so that no weighted sum of typed parts leaves 64 bits.
constexpr int64_t kLargestTypedPart = (int64_t{1} << 23) - 1;
// With parts below 2^23 and grid lengths below 2^31, each product stays below 2^54, so four of
// them add up without overflow.
int64_t TypedPart(int32_t v) { return std::clamp<int64_t>(v, -kLargestTypedPart, kLargestTypedPart); }
int64_t NextIndexPart() { return TypedPart(ParseNextIndex()); }
int64_t NextNumberPart() { return TypedPart(ParseNextNumber()); }
// The bars a typed position may lie before bar 1 (positions start ten
// 4/4 bars before it).
constexpr int64_t kBarsBeforeBar1 = 99;

// The grid lengths of the current bar grid, each at least one tick: the
// steps of the bar, beat and division columns, loaded before each change.
struct PositionGrid {
  // The defaults make a bar of four beats and a beat of four divisions; LoadGridSteps replaces
  // them all.
  int64_t bar = 3840, beat = 960, division = 240;
  bool showDivision = true;
};
PositionGrid LoadGridSteps() {
  const BarGrid& g = CurrentBarGrid();
  PositionGrid p;
  // These lengths are used as divisors, so none may be 0.
  p.bar = std::max<int64_t>(1, g.barTicks);
  p.beat = std::max<int64_t>(1, g.beatTicks);
  p.division = std::max<int64_t>(1, g.divisionTicks);
  // A division as long as the beat or longer gets no column. Formatters and parsers both follow
  // this flag, so that a typed text has as many parts as the shown one.
  p.showDivision = p.division < p.beat;
  return p;
}

// The correction that shows a Launch cell relative to the song start.
int64_t LaunchCorrection() {
  // The value is in 1/256 ticks, like the positions it is added to; without a song there is no
  // correction.
  const SongPtr song = CurrentSong();
  if (!song) return 0;
  return int64_t{kPositionBar1} - SongHeaderRef(song).StartOffset();
}
// Only the high half of the status is compared, so 0x20 to 0x2F all count.
bool IsLaunchWord(uint32_t word) { return (StatusOfWord(word) & 0xF0) == 0x20; }

// Hard spaces become blanks: the text goes into an edit box.
void BlanksForHardSpaces(char* text) {
  for (char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) == kHardSpace) *p = ' ';
}

// Copies a text into a caller's buffer of `size` bytes, zero-ended.
void CopyTextOut(char* buffer, int size, const char* text) {
  if (!buffer || size <= 0) return;
  // A text that is too long is cut to leave room for the zero: a buffer of 8 bytes takes 7
  // characters.
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

// A count in `cells` characters; a zero count shown as "_" in the last
// character when `zeroMark`.
char* LengthCount(char* p, int64_t count, int cells, bool zeroMark) {
  // The marked form fills all the cells: with 4 cells it is three hard spaces and the underscore,
  // which keeps the columns after it in place.
  if (count == 0 && zeroMark) {
    for (int i = 0; i < cells - 1; ++i) *p++ = static_cast<char>(kHardSpace);
    *p++ = '_';
    return p;
  }
  return FormatInt(p, PositionClamp32(count), cells - 1);
}

// The column of the mouse in a position or length field: bar, beat,
// division or tick (boundaries at 4, 7 and 10 digit cells).
int MouseColumn() {
  static constexpr uint8_t kBoundaries[] = {kStepCellBoundary + 4, kStepCellBoundary + 7, kStepCellBoundary + 10, 0};
  static constexpr int32_t kColumns[] = {0, 1, 2};
  // The step returned here is dropped, because the real step depends on the grid. The call is made
  // for the column it records, which LastStepColumn hands back.
  StepForColumn(Input().mouseX - Walk().x, kBoundaries, kColumns);
  return LastStepColumn();
}
int64_t StepOfColumn(const PositionGrid& g, int column) {
  switch (column) {
    case 0: return g.bar;
    case 1: return g.beat;
    case 2: return g.division;
    default: return 1;
  }
}

CustomValueType* CurrentCustom() {
  SpecItem* item = Walk().currentItem;
  // Callers use the result as a custom type with its own routines, so containers and other kinds
  // are turned away here.
  if (!item || IsContainer(item->flags) || EndKind(item->flags) != kKindCustom) return nullptr;
  return As<CustomValueType>(item);
}
int32_t CurrentCustomValue(CustomValueType* t) {
  SpecItem* item = t->spec();
  // A type without a getter is read through its inner value description, and StoreCurrentCustom
  // writes by the same rule, so a type should set both routines or neither.
  return t->get ? t->get(item, Walk().fieldData) : GetInnerFieldValue(item, Walk().fieldData);
}
void StoreCurrentCustom(CustomValueType* t, int32_t value) {
  SpecItem* item = t->spec();
  if (t->set) t->set(item, Walk().fieldData, value);
  else PutInnerFieldValue(item, Walk().fieldData, value);
}
// The change step shared by the position and length types.
int ApplyPositionChange(CustomValueType* t, int32_t old, int32_t next) {
  // An unchanged value is neither stored, redrawn nor reported, and the answer 0 tells the caller
  // so.
  if (next == old) return 0;
  HideFocusFrame();
  StoreCurrentCustom(t, next);
  RedrawCurrentField();
  // Runs after the store and the redraw, so whatever it calls finds the new value in the data and
  // on the screen.
  RunFieldChange(next, old, 0);
  return 1;
}

bool ShowsEndPosition() {
  return (EditorWindowViewByte(CurrentEditorWindow(), 3) & kViewEndPosition) != 0;
}
bool CellIsNote(host::Addr32 cell) {
  if (!cell) return false;
  const uint32_t word = CellWord(cell);
  // Continuation words are excluded first, so their status bits are never taken for a note.
  return !IsContinuationWord(word) && (StatusOfWord(word) & 0xF0) == 0x90;
}

// The length text or the end position of the current field.
char* FormatLengthOrEnd(char* buffer, host::Addr32 cell, SpecItem* item, DataPtr data) {
  const int32_t ticks = GetFieldValue(item, data);
  // The length is passed as an offset to the cell's own position, which gives the end. A length of
  // 240 ticks becomes 61440, and a negative length counts as 0.
  if (cell && ShowsEndPosition())
    return FormatPosition(buffer, cell, PositionClamp32(std::clamp<int64_t>(int64_t{ticks} * 256, 0, INT32_MAX)));
  // Lengths are split with the grid at bar 1, wherever the event lies. ChangeLength and LengthText
  // use the same grid, so a column means the same number of ticks in all three.
  SetBarBeatGrid(kPositionBar1, -1, 0);
  return FormatLength(buffer, ticks);
}

// Whether a number follows at the parse cursor (blanks skipped); leaves
// the cursor on it.
bool NumberFollows() {
  const char* p = ParseCursor();
  if (!p) return false;
  while (*p == ' ' || static_cast<unsigned char>(*p) == kHardSpace) ++p;
  // The cursor moves past the blanks even when the answer turns out to be false.
  ParseCursor() = p;
  for (const char* q = p; *q; ++q) {
    if (*q >= '0' && *q <= '9') return true;
    if (*q == ' ' || static_cast<unsigned char>(*q) == kHardSpace) break;
  }
  // A sign or "$" without a digit also counts as a number, so a caller that loops must check that
  // the parser really moved on.
  return *p != 0 && (*p == '-' || *p == '+' || *p == '$');
}

CustomValueType MakePositionType(CustomDrawRoutine draw, CustomChangeRoutine change, CustomSetRoutine set,
                                 CustomGetRoutine get, CustomTextRoutine text, int32_t minimum, int32_t maximum,
                                 uint16_t format) {
  CustomValueType t{.draw = draw, .change = change, .set = set, .get = get, .text = text, .inner = {}};
  t.inner.head.minimum = minimum;
  t.inner.head.maximum = maximum;
  t.inner.head.format = format;
  // The bit position counts from 1 and the width code is one less than the width, so 1 and 31
  // describe a full 32-bit value from bit 0.
  t.inner.head.bitPosition = 1;
  t.inner.head.widthCode = 31;
  return t;
}

}  // namespace

// Holds until the next SplitPosition, which drawing or formatting any position also calls.
const SplitPositionState& LastSplitPosition() { return PositionsGlobals().split; }
int& PositionStepColumn() { return PositionsGlobals().column; }

int32_t SetDivisionTicks() {
  return DivisionTicksOfIndex(SongDivisionIndex(CurrentSong()));
}

int32_t SplitPosition(int32_t position, host::Addr32 valueAddress) {
  // A negative position looks up the grid at 0 but keeps its sign in the sum below.
  SetBarBeatGrid(std::max(position, 0), -1, BarCountAddress(valueAddress));
  const BarGrid& g = CurrentBarGrid();
  const PositionGrid lengths = LoadGridSteps();
  SplitPositionState& s = PositionsGlobals().split;
  const int64_t fromSignature =
      PositionFloorDiv(int64_t{position} + g.offset - kPositionBar1 - g.start, 256);
  // Ticks from bar 1: the whole bars before the signature in force, then the distance from that
  // signature. With index, start and offset 0 and bars of 3840 ticks, a position 4000 ticks after
  // bar 1 gives 4000 and bar 2, while one tick before bar 1 gives -1 and bar 0.
  s.ticks = int64_t{g.barIndex} * lengths.bar + fromSignature;
  s.bar = PositionClamp32(PositionFloorDiv(s.ticks, lengths.bar) + 1);
  s.barTicks = static_cast<int32_t>(lengths.bar);
  s.beatTicks = static_cast<int32_t>(lengths.beat);
  s.divisionTicks = static_cast<int32_t>(lengths.division);
  s.numerator = g.numerator;
  s.code = g.code;
  return s.bar;
}

char* FormatPosition(char* buffer, host::Addr32 cell, int32_t offset) {
  int64_t position = offset;
  if (cell) {
    const uint32_t word = CellWord(cell);
    // A continuation word holds no position of its own, so a fixed text stands in its place. Like
    // the normal path, this returns a pointer to the closing zero, so that more text can be
    // appended.
    if (IsContinuationWord(word)) {
      std::memcpy(buffer, kExtensionText, sizeof kExtensionText);
      return buffer + sizeof kExtensionText - 1;
    }
    position += PositionOfWord(word);
    if (IsLaunchWord(word)) position += LaunchCorrection();
  }
  // Sets the grid that the next lines read, so it has to come before LoadGridSteps.
  const int32_t bar = SplitPosition(PositionClamp32(std::clamp<int64_t>(position, 0, INT32_MAX)), cell);
  const PositionGrid g = LoadGridSteps();
  int64_t rest = LastSplitPosition().ticks - (int64_t{bar} - 1) * g.bar;
  // Keeps the remainder inside the bar even if the split and the clamped bar number disagree. With
  // 4000 ticks, bar 2 leaves 160, which shows as beat 1, division 1 and tick 161.
  rest = std::clamp<int64_t>(rest, 0, g.bar - 1);
  const int64_t beat = rest / g.beat;
  rest %= g.beat;
  char* p = FormatInt(buffer, bar, 3);
  p = FormatInt(p, PositionClamp32(beat + 1), 2);
  if (g.showDivision) {
    p = FormatInt(p, PositionClamp32(rest / g.division + 1), 2);
    rest %= g.division;
  } else {
    // Blanks take the place of the hidden division, so the tick column stays where MouseColumn
    // expects it.
    for (int i = 0; i < 3; ++i) *p++ = static_cast<char>(kHardSpace);
  }
  p = FormatInt(p, PositionClamp32(rest + 1), 3);
  *p = 0;
  return p;
}

int64_t ParsePosition(const char* text) { return ParsePosition(text, 0); }

int64_t ParsePosition(const char* text, host::Addr32 valueAddress) {
  ParseCursor() = text;
  const bool relative = RelativeParse();
  int64_t ticks;
  if (relative) {
    // A relative entry is weighted with the grid already loaded; no new one is set for it.
    ticks = NextIndexPart() * LoadGridSteps().bar;
  } else {
    // The bar as shown: bar 0 and the bars before it lie before bar 1 (a
    // shown bar 0 types back to bar 0, not to bar 1).  Held to the bars
    // any position of the field has.
    const int64_t index = std::clamp<int64_t>(NextNumberPart() - 1, -kBarsBeforeBar1, 0xFFFF);
    SetBarBeatGridForBar(static_cast<int32_t>(std::max<int64_t>(index, 0)), BarCountAddress(valueAddress));
    const BarGrid& g = CurrentBarGrid();
    // Undoes the sum in SplitPosition. With index, start and offset 0 and bars of 3840 ticks, a
    // typed bar 3 gives index 2 and 7680 ticks. The result counts from bar 1, so callers that want
    // a stored position add kBar1Ticks.
    ticks = (index - g.barIndex) * LoadGridSteps().bar + PositionFloorDiv(int64_t{g.start} - g.offset, 256);
  }
  const PositionGrid g = LoadGridSteps();
  ticks += NextIndexPart() * g.beat;
  if (g.showDivision) ticks += NextIndexPart() * g.division;
  ticks += NextIndexPart();
  return ticks;
}

char* FormatLength(char* buffer, int32_t ticks) {
  // Negative ticks stand for an event without a length and get a fixed text. The grid is not set
  // here: the caller must have done so.
  if (ticks < 0) {
    std::memcpy(buffer, kWithoutLengthText, sizeof kWithoutLengthText);
    return buffer + sizeof kWithoutLengthText - 1;
  }
  const PositionGrid g = LoadGridSteps();
  int64_t rest = ticks;
  const int64_t bars = rest / g.bar;
  rest %= g.bar;
  const int64_t beats = rest / g.beat;
  rest %= g.beat;
  char* p = LengthCount(buffer, bars, 4, true);
  // Only leading zeros become underscores. With a bar of 3840, a beat of 960 and a division of
  // 240, 1000 ticks shows "_" for the bars, then 1, 0 and 40.
  p = LengthCount(p, beats, 3, bars == 0);
  if (g.showDivision) {
    p = LengthCount(p, rest / g.division, 3, bars == 0 && beats == 0);
    rest %= g.division;
  } else {
    for (int i = 0; i < 3; ++i) *p++ = static_cast<char>(kHardSpace);
  }
  p = FormatInt(p, PositionClamp32(rest), 3);
  *p = 0;
  return p;
}

int64_t ParseLength(const char* text, int32_t gridPosition, bool freeForm) {
  SetBarBeatGrid(gridPosition, -1, 0);
  const PositionGrid g = LoadGridSteps();
  ParseCursor() = text;
  // The fixed form reads its columns from the left. Each call moves the shared cursor on, so the
  // order of these statements is the order of the columns.
  if (!freeForm) {
    int64_t ticks = NextNumberPart() * g.bar;
    ticks += NextNumberPart() * g.beat;
    if (g.showDivision) ticks += NextNumberPart() * g.division;
    return ticks + NextNumberPart();
  }
  int64_t parts[4] = {0, 0, 0, 0};
  int n = 0;
  // In the free form the count of numbers decides their weights, so they are collected before any
  // is weighted.
  while (n < 4 && NumberFollows()) {
    const char* before = ParseCursor();
    parts[n++] = NextNumberPart();
    // Stops when the parser could not move past the text, as after a lone sign, which would
    // otherwise be read again as further parts.
    if (ParseCursor() == before) break;
  }
  // The weights of n numbers, from the left.
  int64_t weights[4] = {0, 0, 0, 0};
  // The last number is always ticks and those before it are the next larger units. With divisions
  // of 240 and beats of 960, "10" is 10 ticks, "2 10" is 490 and "1 2 10" is 1450.
  switch (n) {
    case 1: weights[0] = 1; break;
    case 2:
      weights[0] = g.showDivision ? g.division : g.beat;
      weights[1] = 1;
      break;
    case 3:
      weights[0] = g.showDivision ? g.beat : g.bar;
      weights[1] = g.showDivision ? g.division : g.beat;
      weights[2] = 1;
      break;
    case 4:
      weights[0] = g.bar;
      weights[1] = g.beat;
      weights[2] = g.division;
      weights[3] = 1;
      break;
    default: break;
  }
  int64_t ticks = 0;
  for (int i = 0; i < n; ++i) ticks += parts[i] * weights[i];
  return ticks;
}

// ---- storage ----

int32_t GetCellTicks(SpecItem*, DataPtr data) {
  const host::Addr32 cell = host::ToAddr32(data);
  // Ticks sit in bits 8 to 30, between the status byte and bit 31: the word 0x00F00090 gives
  // 61440.
  return cell ? static_cast<int32_t>((CellWord(cell) & 0x7FFFFFFFu) >> 8) : 0;
}
void SetCellTicks(SpecItem*, DataPtr data, int32_t ticks) {
  const host::Addr32 cell = host::ToAddr32(data);
  if (!cell) return;
  const uint32_t word = CellWord(cell);
  // Held to the 23 bits the word has room for, so a large value cannot spill into bit 31, which is
  // kept along with the status byte.
  const uint32_t t = static_cast<uint32_t>(std::clamp<int32_t>(ticks, 0, 0x7FFFFF));
  SetCellWord(cell, (word & 0x800000FFu) | (t << 8));
}
int32_t GetRawValue(SpecItem*, DataPtr data) {
  if (!data) return 0;
  int32_t v;
  // Copied bytewise, so the data need not be aligned.
  std::memcpy(&v, data, sizeof v);
  return v;
}
void SetRawValue(SpecItem*, DataPtr data, int32_t value) {
  if (data) std::memcpy(data, &value, sizeof value);
}
int32_t GetLength(SpecItem*, DataPtr data) {
  const host::Addr32 cell = host::ToAddr32(data);
  // Floor division keeps a negative length negative: -1 becomes -1 tick, not 0, and still shows as
  // having no length.
  return cell ? static_cast<int32_t>(PositionFloorDiv(GetEventLength(cell), 256)) : 0;
}
void SetLength(SpecItem*, DataPtr data, int32_t ticks) {
  const host::Addr32 cell = host::ToAddr32(data);
  // The shortest length stored is 256, one tick, so 0 or a negative number never reaches the event
  // from here.
  if (cell) SetEventLength(cell, static_cast<int32_t>(std::clamp<int64_t>(int64_t{ticks} * 256, 256, 0x7EF10000)));
}

// ---- change routines ----

int ChangePositionValue(int mode, int32_t amount) {
  CustomValueType* t = CurrentCustom();
  if (!t) return 0;
  mode &= 0xFF;
  const int32_t old = std::clamp(CurrentCustomValue(t), 0, kLargestPositionTicks);
  const bool backwards = mode != kSetAbsolute && amount < 0;
  // A step back from a bar line must use the length of the bar being entered, so the grid is
  // looked up one tick earlier. If a bar of 2880 ticks comes before one of 3840, stepping back
  // from the line between them moves 2880.
  SplitPosition((old - (backwards && old > 0 ? 1 : 0)) << 8, host::ToAddr32(Walk().fieldData));
  int64_t next;
  if (mode == kSetAbsolute) {
    next = amount;
  } else if (mode == kSetRelative) {
    next = int64_t{old} + amount;
  } else {
    PositionStepColumn() = MouseColumn();
    // The amount counts steps of the column under the mouse: 1 over the beats adds 960 ticks when
    // a beat is 960.
    next = int64_t{old} + int64_t{amount} * StepOfColumn(LoadGridSteps(), PositionStepColumn());
  }
  next = std::clamp<int64_t>(next, 0, kLargestPositionTicks);
  // The stored value is read again without the clamp, so a value outside the range is still seen
  // as changed and gets corrected.
  return ApplyPositionChange(t, CurrentCustomValue(t), static_cast<int32_t>(next));
}

int ChangeLength(int mode, int32_t amount) {
  CustomValueType* t = CurrentCustom();
  if (!t) return 0;
  mode &= 0xFF;
  SetBarBeatGrid(kPositionBar1, -1, 0);
  const int32_t old = CurrentCustomValue(t);
  int64_t next;
  if (mode == kSetAbsolute) {
    next = amount;
  } else {
    int64_t step = amount;
    if (mode == kSetFromPress) {
      PositionStepColumn() = MouseColumn();
      step *= StepOfColumn(LoadGridSteps(), PositionStepColumn());
    }
    // Leaves before the clamp below, so a step of nothing cannot turn an event without a length
    // into one of 1 tick.
    if (step == 0) return 0;
    next = int64_t{old} + step;
  }
  // A step down past the start stops at 1: a length of 5 less a beat of 960 becomes 1.
  next = std::clamp<int64_t>(next, 1, kLongestLengthTicks);
  return ApplyPositionChange(t, old, static_cast<int32_t>(next));
}

// ---- text routines ----

int32_t PositionText(int mode, char* buffer, int size) {
  CustomValueType* t = CurrentCustom();
  if (!t || !buffer) return 0;
  // The getter tells the two users of this routine apart: cell data carries a status and may need
  // the Launch correction, raw ticks do not.
  const bool isCell = t->get == &GetCellTicks;
  const host::Addr32 cell = isCell ? host::ToAddr32(Walk().fieldData) : 0;
  if (mode == 0) {
    char text[32];
    if (isCell) {
      FormatPosition(text, cell, 0);
    } else {
      const int64_t ticks = std::clamp(CurrentCustomValue(t), 0, kLargestPositionTicks);
      FormatPosition(text, 0, static_cast<int32_t>(ticks * 256));
    }
    BlanksForHardSpaces(text);
    CopyTextOut(buffer, size, text);
    return kPositionTextLength;
  }
  int64_t ticks = ParsePosition(buffer);
  // A relative entry is a bare difference and is returned as it is. An absolute one counts from
  // bar 1, so it is moved to the stored origin and the correction added for display is taken off
  // again.
  if (!RelativeParse()) {
    ticks += kBar1Ticks;
    if (cell && IsLaunchWord(CellWord(cell))) ticks -= PositionFloorDiv(LaunchCorrection(), 256);
  }
  return PositionClamp32(ticks);
}

int32_t LengthText(int mode, char* buffer, int size) {
  CustomValueType* t = CurrentCustom();
  if (!t || !buffer) return 0;
  const bool isEvent = t->get == &GetLength;
  const host::Addr32 cell = isEvent ? host::ToAddr32(Walk().fieldData) : 0;
  if (mode == 0) {
    char text[32];
    FormatLengthOrEnd(text, cell, t->spec(), Walk().fieldData);
    BlanksForHardSpaces(text);
    CopyTextOut(buffer, size, text);
    return kPositionTextLength;
  }
  // While the field shows the end, the typed text is an end too, and the event's start is
  // subtracted to get the length.
  if (cell && ShowsEndPosition()) {
    int64_t end = ParsePosition(buffer) + kBar1Ticks;
    const uint32_t word = CellWord(cell);
    if (IsLaunchWord(word)) end -= PositionFloorDiv(LaunchCorrection(), 256);
    return PositionClamp32(end - PositionOfWord(word) / 256);
  }
  // Only notes read the free form, where a single number means ticks; other data reads its numbers
  // from the bar column on.
  return PositionClamp32(ParseLength(buffer, kPositionBar1, isEvent && CellIsNote(cell)));
}

// ---- draw routines ----

void DrawPosition(SpecItem*, int x, int y, DataPtr data) {
  char text[32];
  FormatPosition(text, host::ToAddr32(data), 0);
  DrawTextRun(x, y, text);
}
void DrawTickPosition(SpecItem* item, int x, int y, DataPtr data) {
  const int64_t ticks = std::clamp(GetFieldValue(item, data), 0, kLargestPositionTicks);
  DrawPositionValue(static_cast<int32_t>(ticks * 256), x, y);
}
void DrawLength(SpecItem* item, int x, int y, DataPtr data) {
  char text[32];
  CustomValueType* t = As<CustomValueType>(item);
  // Only the event length type has a cell as its data. A stored length passes 0, so it is never
  // shown as an end position.
  FormatLengthOrEnd(text, t->get == &GetLength ? host::ToAddr32(data) : 0, item, data);
  DrawTextRun(x, y, text);
}
void DrawPositionValue(int32_t position, int x, int y) {
  char text[32];
  FormatPosition(text, 0, position);
  DrawTextRun(x, y, text);
}
// Also replaces the result of LastSplitPosition, as every split does.
void DrawBarNumber(int32_t position, int x, int y) { DrawValue(SplitPosition(position, 0), 3, x, y); }

// ---- signed lengths and division counts ----

char* FormatSignedLength(char* buffer, int32_t ticks) {
  SetBarBeatGrid(kPositionBar1, -1, 0);
  // Negated in 64 bits, because the smallest 32-bit number has no positive counterpart; it is then
  // held to INT32_MAX.
  const int64_t magnitude = ticks < 0 ? -int64_t{ticks} : ticks;
  char* end = FormatLength(buffer, static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX)));
  // The minus replaces the first character instead of being inserted, so the columns do not move.
  if (ticks < 0) buffer[0] = '-';
  return end;
}

void DrawSignedLength(SpecItem* item, int x, int y, DataPtr data) {
  char text[32];
  FormatSignedLength(text, GetFieldValue(item, data));
  DrawTextRun(x, y, text);
}

int ChangeSignedLength(int mode, int32_t amount) {
  if (!CurrentCustom()) return 0;
  int64_t step = amount;
  if ((mode & 0xFF) == kSetFromPress) {
    SetBarBeatGrid(kPositionBar1, -1, 0);
    PositionStepColumn() = MouseColumn();
    step *= StepOfColumn(LoadGridSteps(), PositionStepColumn());
  }
  // The mode is passed on, so for the other modes the amount goes through unscaled and the field
  // layer applies it to the stored value.
  return SetFieldValueDirect(static_cast<uint16_t>(mode & 0xFF),
                             static_cast<int32_t>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX)));
}

// The text shows what the field draws, the minus included, so that a
// shown negative length typed back is the same length (the formatter
// alone has no negative form).
int32_t SignedLengthText(int mode, char* buffer, int size) {
  CustomValueType* t = CurrentCustom();
  if (!t || !buffer) return 0;
  if (mode == 0) {
    char text[32];
    FormatSignedLength(text, CurrentCustomValue(t));
    BlanksForHardSpaces(text);
    CopyTextOut(buffer, size, text);
    return kPositionTextLength;
  }
  const char* p = buffer;
  while (*p == ' ' || static_cast<unsigned char>(*p) == kHardSpace) ++p;
  // The minus is taken off first so that it covers the whole length. With bars of 3840 and beats
  // of 960, "-1 2 0 0" is -5760; left in place, it would belong to the bars alone.
  const bool negative = *p == '-';
  const int64_t ticks = ParseLength(negative ? p + 1 : p, kPositionBar1, false);
  return PositionClamp32(negative ? -ticks : ticks);
}

void DrawDivisionCount(SpecItem* item, int x, int y, DataPtr data) {
  const int32_t ticks = GetFieldValue(item, data);
  // Used as a divisor, hence at least 1. With a division of 240, 500 ticks draws as 2 and 20.
  const int32_t division = std::max<int32_t>(1, SetDivisionTicks());
  const char* saved = ZeroText();
  // The zero text is shared by all value drawing, so it is changed for the division count alone
  // and put back before the remainder is drawn.
  ZeroText() = "_";
  DrawValue(ticks / division, 2, x, y);
  ZeroText() = saved;
  DrawValue(ticks % division, 11, x + 3 * std::max<int>(1, Port().charWidth), y);
}

int ChangeDivisionCount(int mode, int32_t amount) {
  if (!CurrentCustom()) return 0;
  int64_t step = amount;
  if ((mode & 0xFF) == kSetFromPress) {
    // The position columns shifted by seven cells: the first three cells
    // step by a division, the rest by a tick.
    const int cell = std::max<int>(1, Port().charWidth);
    const bool divisions = Input().mouseX - Walk().x < 3 * cell;
    step *= divisions ? SetDivisionTicks() : 1;
    PositionStepColumn() = divisions ? 2 : 3;
  }
  return SetFieldValueDirect(static_cast<uint16_t>(mode & 0xFF),
                             static_cast<int32_t>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX)));
}

int32_t TicksToTimeUnits(int32_t position) {
  const SongPtr song = CurrentSong();
  const int32_t tempo = song ? SongHeaderRef(song).Tempo() : 0;
  // The tempo is in 1/10000 BPM, so the result is in 1/10000 seconds: 960 ticks at 1200000 give
  // 5000. The product, 6,000,000,000 here, does not fit in 32 bits, which is why MulDiv is used.
  return host::MulDiv(position / 256, 6250000, tempo > 0 ? tempo : kSmallestFieldTempo);
}

// ---- the types ----

// ---- event times ----

int32_t EventPositionOffset(host::Addr32 cell) {
  int64_t offset = 0;
  // Cell positions count from the start of their sequence, so that start is added to get a song
  // position. A window with a negative sequence number adds nothing.
  if (const EditorWindowPtr window = CurrentEditorWindow()) {
    const int32_t sequence = EditorWindowSeq(window);
    if (sequence >= 0) offset = GetSeqStart(sequence);
  }
  if (cell && IsLaunchWord(CellWord(cell))) offset += LaunchCorrection();
  return PositionClamp32(offset);
}

namespace {

// The time of the cell's event (its position and the window's offset).
int64_t EventTimeOf(host::Addr32 cell) {
  // Summed in 64 bits and held to 0 or more before the conversion to time.
  const int64_t position = int64_t{PositionOfWord(CellWord(cell))} + EventPositionOffset(cell);
  return PositionToTime(PositionClamp32(std::clamp<int64_t>(position, 0, INT32_MAX)));
}

}  // namespace

void DrawEventTime(SpecItem*, int x, int y, DataPtr data) {
  const host::Addr32 cell = host::ToAddr32(data);
  if (!cell) return;
  if (IsContinuationWord(CellWord(cell))) {
    DrawTextRun(x, y, kExtensionText);
    return;
  }
  char text[32];
  FormatTimecode(text, static_cast<int32_t>(EventTimeOf(cell)), TimecodeSetting());
  // The first character of the timecode is left out when drawn, while EventTimeText hands over the
  // whole text.
  DrawTextRun(x, y, text + 1);
}

int32_t EventTimeText(int mode, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Parsing needs only the text, so it comes before the test for a cell.
  if (mode == 1) return ParseTimecode(buffer);
  const host::Addr32 cell = host::ToAddr32(Walk().fieldData);
  if (!cell) return 0;
  char text[32];
  FormatTimecode(text, static_cast<int32_t>(EventTimeOf(cell)), TimecodeSetting());
  BlanksForHardSpaces(text);
  CopyTextOut(buffer, size, text);
  return 16;
}

int ChangeEventTime(int mode, int32_t amount) {
  CustomValueType* t = CurrentCustom();
  const host::Addr32 cell = host::ToAddr32(Walk().fieldData);
  if (!t || !cell) return 0;
  mode &= 0xFF;
  // Taken before anything is stored, since it depends on the cell's status and the window.
  const int64_t offset = EventPositionOffset(cell);
  const int64_t time = EventTimeOf(cell);
  const int32_t old = CurrentCustomValue(t);
  int64_t target;
  if (mode == kSetAbsolute) {
    target = amount;
  } else {
    const int64_t step = TimecodeStep(mode, amount);
    if (step == 0) return 0;
    target = time + step;
  }
  const int32_t frameTime = static_cast<int32_t>(std::clamp<int64_t>(target, 0, INT32_MAX));
  // The reverse of EventTimeOf: the offset is taken off while still in 1/256 ticks, then the
  // result is floored to whole ticks.
  int64_t ticks = PositionFloorDiv(int64_t{RealTimeToPos(frameTime)} - offset, 256);
  // A step that did not move the event moves it one tick that way.
  if (mode != kSetAbsolute) {
    // A time step can be shorter than one tick and convert back to the same place: from tick 1000
    // a step up then goes to 1001, so repeated steps never stall.
    if (amount > 0 && ticks <= old) ticks = int64_t{old} + 1;
    if (amount < 0 && ticks >= old) ticks = int64_t{old} - 1;
  }
  // Storing, redrawing and reporting are left to the position routine, which reads the same
  // current field and also applies the upper limit.
  return ChangePositionValue(kSetAbsolute, PositionClamp32(std::max<int64_t>(ticks, 0)));
}

// ---- the mouse and bare lengths ----

int32_t SnapMousePosition(EditorWindowPtr window, int flags) {
  // Without a window there is no sequence to snap in, which -1 stands for.
  return SnapPosition(EditorHooksTable().mousePosition(window), window ? EditorWindowSeq(window) : -1, flags);
}

void DrawLengthValue(int32_t ticks, int x, int y) {
  // What an event's length field shows with the window's end-position and
  // length-form views off: the length itself.
  char text[32];
  SetBarBeatGrid(kPositionBar1, -1, 0);
  FormatLength(text, ticks);
  DrawTextRun(x, y, text);
}


CustomValueType EventPositionType() {
  return MakePositionType(&DrawPosition, &ChangePositionValue, &SetCellTicks, &GetCellTicks, &PositionText, 0,
                          999999, 5);
}
CustomValueType TickPositionType() {
  return MakePositionType(&DrawTickPosition, &ChangePositionValue, &SetRawValue, &GetRawValue, &PositionText, 0,
                          999999, 5);
}
CustomValueType EventTimeType() {
  // The cell's ticks are what is stored; time exists only in the draw, change and text routines.
  return MakePositionType(&DrawEventTime, &ChangeEventTime, &SetCellTicks, &GetCellTicks, &EventTimeText, -30000,
                          30000, 5);
}
CustomValueType EventLengthType() {
  return MakePositionType(&DrawLength, &ChangeLength, &SetLength, &GetLength, &LengthText, -30000, 30000, 5);
}
CustomValueType SignedLengthType() {
  // Without get and set routines the value goes through the inner description, whose limits of
  // -999999 and 999999 let it be negative.
  return MakePositionType(&DrawSignedLength, &ChangeSignedLength, nullptr, nullptr, &SignedLengthText, -999999,
                          999999, 5);
}
CustomValueType DivisionCountType() {
  CustomValueType t =
      MakePositionType(&DrawDivisionCount, &ChangeDivisionCount, nullptr, nullptr, nullptr, 0, 999999, 5);
  // These are the bits GetCellTicks reads from a cell word, so the field can lie on such a word
  // without touching its status byte or bit 31.
  t.inner.head.bitPosition = 9;  // 23 bits from bit 8
  t.inner.head.widthCode = 22;
  return t;
}
CustomValueType StoredLengthType() {
  // Shares its draw, change and text routines with the event length type. The raw getter is what
  // marks its data as plain ticks rather than a cell.
  return MakePositionType(&DrawLength, &ChangeLength, &SetRawValue, &GetRawValue, &LengthText, -30000, 30000, 5);
}

}  // namespace orvandel
