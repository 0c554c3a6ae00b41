/*
 * Turns a value and its format code into text cells, draws them, and finds, draws and matches the
 * entries of string lists. FormatValueCells chooses the text and its layout, and DrawValue draws
 * by that layout and answers the width in pixels. The number writers answer the end of what they
 * wrote without a final zero, so the caller adds it or goes on writing there. The fill character,
 * the zero text and the result widths are in one static state that the accessors hand out by
 * reference, so a setting made through them acts on later calls.
 */
#include "forms/value_display.h"

#include <algorithm>
#include <cstring>

#include "forms/small_icons.h"
#include "forms/value_parser.h"
#include "host/kernel/text_case.h"
#include "platform/boxed_text.h"
#include "platform/current_editor_window.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {

constexpr char kHard = static_cast<char>(kHardSpace);
constexpr int kZeroSeparatedMax = 255;
// More entries than any list holds: the matcher never walks a range wider.
constexpr int64_t kMatchRangeLimit = 0x10000;
// The view byte of an editor window whose bit 0 shows System Exclusive
// data in hexadecimal.
constexpr uint8_t kViewHexSysex = 0x01;

// The first two fields and listWidth are inputs to formatting and drawing. The others are results:
// DrawValue leaves autoWidth, DrawEntry leaves fitted and CompareNoCase leaves textEnded, and they
// hold until the next such call.
struct DisplayState {
  uint8_t fill = kHardSpace;
  const char* zeroText = " ";
  int16_t autoWidth = 0;
  int16_t listWidth = 0;
  int16_t fitted = 0;
  bool textEnded = false;
};

DisplayState& S() {
  static DisplayState state;
  return state;
}

// The negation is done in 64 bits, so INT32_MIN gives 2147483648 instead of overflowing.
uint64_t Magnitude(int32_t value) {
  return value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
}

int DigitCount(uint64_t v) {
  // Zero counts as one digit.
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Writes the digits of v, highest first.
char* WriteDigits(char* out, uint64_t v) {
  char digits[24];
  int n = 0;
  // The digits come out lowest first and are copied back in reverse; the loop runs at least once,
  // so 0 is written as "0".
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

// Puts the minus of a negative value over the text's first character when
// that is a fill, else in front of the text (a whole part wider than its
// field keeps every digit).  Answers the new end.
char* PutMinus(char* buffer, char* end) {
  if (buffer[0] == kHard) {
    buffer[0] = '-';
    return end;
  }
  // Here the text grows by one, so the buffer needs a spare character: "1234.5" becomes "-1234.5".
  std::memmove(buffer + 1, buffer, static_cast<size_t>(end - buffer));
  buffer[0] = '-';
  return end + 1;
}

// Writes `digits` digits of v, zero-filled on the left.
char* WriteZeroFilled(char* out, uint64_t v, int digits) {
  // 25 in 4 digits gives "0025"; higher digits that do not fit are dropped.
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return out + digits;
}

void SetText(ValueCells& c, const char* text, int length, CellLayout layout) {
  // The text need not be zero-ended but must hold the given length; anything beyond the cell
  // buffer is cut.
  length = std::clamp(length, 0, static_cast<int>(sizeof c.text) - 1);
  std::memcpy(c.text, text, static_cast<size_t>(length));
  c.text[length] = 0;
  c.cells = length;
  c.layout = layout;
}

void SetText(ValueCells& c, const char* text, CellLayout layout) {
  SetText(c, text, static_cast<int>(std::strlen(text)), layout);
}

void HardSpaces(ValueCells& c, int n, CellLayout layout) {
  char blanks[16];
  std::memset(blanks, kHard, sizeof blanks);
  SetText(c, blanks, std::min(n, static_cast<int>(sizeof blanks)), layout);
}

void Decimal(ValueCells& c, int32_t value, int widthCode) {
  char* end = FormatInt(c.text, value, widthCode);
  *end = 0;
  c.cells = static_cast<int>(end - c.text);
  c.layout = CellLayout::kRightAligned;
}

// Decimal of the blank-when-zero formats: 0 shows the zero text.
void DecimalOrZeroText(ValueCells& c, int32_t value, int widthCode) {
  if (value != 0) return Decimal(c, value, widthCode);
  const char* zero = S().zeroText ? S().zeroText : " ";
  int w = widthCode & 7;
  // A zero text that is empty or starts with a blank leaves the whole field blank.
  if (zero[0] == ' ' || zero[0] == 0) return HardSpaces(c, w + 1, CellLayout::kRightAligned);
  char text[64];
  // Otherwise the zero text begins in the field's last cell: with width code 2 and "off", two hard
  // spaces come first and the run takes five cells.
  std::memset(text, kHard, static_cast<size_t>(w));
  int n = static_cast<int>(strnlen(zero, sizeof text - 1 - static_cast<size_t>(w)));
  std::memcpy(text + w, zero, static_cast<size_t>(n));
  SetText(c, text, w + n, CellLayout::kRightAligned);
}

void FixedPoint(ValueCells& c, int32_t value, int p, int cut) {
  char* end = FormatFixedPoint(c.text, value, p);
  int n = static_cast<int>(end - c.text);
  // A cut of 0 keeps the whole text. Code 234 cuts to 6: 123456 is first " 12.3456" and then "
  // 12.34".
  if (cut > 0 && n > cut) n = cut;
  c.text[n] = 0;
  c.cells = n;
  c.layout = CellLayout::kRightAligned;
}

// The entry of a list of the table, drawn as one run; the dash text for an
// index outside the list.
void ListEntryCells(ValueCells& c, int32_t value, int code) {
  ListOfCode of = ListForCode(code);
  int width = of.width;
  const char* entry = nullptr;
  if (of.list && value >= 0 && value <= INT16_MAX) {
    const char* text = of.list->text.Get();  // a TextID is resolved in place
    // A list text that begins with a zero byte holds zero-separated entries of varying length, so
    // the fixed entry width is replaced by a generous bound.
    if (text && text[0] == 0) width = kZeroSeparatedMax;
    entry = GetListString(static_cast<int16_t>(value), &width, *of.list);
  }
  if (!entry) {
    width = of.width;
    entry = DashText(width);
  }
  // An entry of a fixed-width list runs straight into the next one, so its length is bounded by
  // the width.
  SetText(c, entry, static_cast<int>(strnlen(entry, static_cast<size_t>(width))), CellLayout::kRun);
}

// Draws the cells right-aligned: the leading hard spaces are erased, the
// rest is right-aligned in the cells it takes; a minus in the first cell
// is drawn at the field's left edge after the digits.
void DrawRightAligned(const ValueCells& c, int x, int y) {
  char text[sizeof c.text];
  std::memcpy(text, c.text, sizeof text);
  bool minus = text[0] == '-';
  // The minus is taken out so that the cells up to the digits count as blanks. For -12 in five
  // cells of 8 pixels, three cells are erased and the digits get 16 pixels from x + 24. The minus
  // is drawn last because the erasing covers its cell.
  if (minus) text[0] = kHard;
  int cw = Port().charWidth;
  int lead = 0;
  while (lead < c.cells && text[lead] == kHard) ++lead;
  if (lead > 0) EraseCells(x, y, lead);
  if (lead < c.cells) {
    Port().rightAlignWidth = (c.cells - lead) * cw;
    DrawTextAt(x + lead * cw, y, text + lead);
  }
  if (minus) DrawTextAt(x, y, "-");
}

// The first n characters of the entry that fit into `box` pixels.
int FittingLength(const char* text, int n, int box) {
  while (n > 0 && TextWidthN(n, text) > box) --n;
  return n;
}

ListEntry DrawEntry(const char* entry, int length, int width, int x, int y, bool stripped) {
  char buffer[kZeroSeparatedMax + 1];
  length = std::clamp(length, 0, kZeroSeparatedMax);
  // The entry may lack a final zero, so a bounded copy is made for stripping and measuring.
  std::memcpy(buffer, entry, static_cast<size_t>(length));
  buffer[length] = 0;
  const char* shown = buffer;
  char strippedText[200];
  if (stripped) {
    StripHotkey(strippedText, buffer, '&', static_cast<int>(sizeof strippedText));
    shown = strippedText;
  }
  // A list field width that is set overrides the width in character cells.
  int box = S().listWidth ? S().listWidth : width * Port().charWidth;
  int n = FittingLength(shown, static_cast<int>(std::strlen(shown)), box);
  if (n > 0) DrawTextPrefix(n, x, y, shown);
  S().fitted = static_cast<int16_t>(n > 0 ? TextWidthN(n, shown) : 0);
  // The answer points to the entry in the list with its length before stripping and fitting, not
  // to what was drawn.
  return ListEntry{entry, length};
}

ListEntry DrawListEntry(int16_t index, int width, const StringList& list, int x, int y, bool stripped) {
  int w = width;
  const char* entry = GetListString(index, &w, list);
  if (!entry) {
    w = width;
    entry = DashText(width);
  }
  return DrawEntry(entry, static_cast<int>(strnlen(entry, static_cast<size_t>(w))), width, x, y, stripped);
}

unsigned char Fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // A hard space matches a plain one, so typed blanks fit the blanks in list entries.
  if (u == kHardSpace) return ' ';
  return host::ToLower1252(u);
}

}  // namespace

bool CurrentWindowShowsHex() {
  return (EditorWindowViewByte(CurrentEditorWindow(), 1) & kViewHexSysex) != 0;
}

// A fill set here lasts until the next FormatIntFill, which puts the hard space back.
uint8_t& FillCharacter() { return S().fill; }
// The pointer itself is kept, so a text set here must stay alive while values are formatted.
const char*& ZeroText() { return S().zeroText; }
int16_t& AutoWidthResult() { return S().autoWidth; }
int16_t& ListFieldWidth() { return S().listWidth; }
int16_t& FittedResult() { return S().fitted; }
bool& TextEndedInCompare() { return S().textEnded; }

// ---- integer texts ----

char* FormatInt(char* buffer, int32_t value, int widthCode) {
  const char fill = static_cast<char>(S().fill);
  const bool negative = value < 0;
  const uint64_t magnitude = Magnitude(value);
  const int digits = DigitCount(magnitude);
  // The width code is the number of cells less one. With code 3 and hard-space fill, 42 gives two
  // fills and "42", and -42 gives "-", one fill and "42". A number too wide is written whole:
  // 12345 with code 2 takes five cells. The automatic code adds no fill.
  int w = widthCode == kAutoWidthCode ? std::min(digits, 6) - 1 + (negative ? 1 : 0) : (widthCode & 7);
  char* out = buffer;
  if (value == 0) {
    for (int i = 0; i < w; ++i) *out++ = fill;
    *out++ = '0';
    return out;
  }
  if (negative) {
    *out++ = '-';
    // A single cell has no room besides the sign, so a negative value shows as "-" alone.
    if (w == 0) return out;
    --w;
  }
  for (; w + 1 > digits; --w) *out++ = fill;
  return WriteDigits(out, magnitude);
}

char* FormatIntFill(char* buffer, int32_t value, int widthCode, uint8_t fill) {
  S().fill = fill;
  char* end = FormatInt(buffer, value, widthCode);
  // The hard space is restored, not the fill that was set before the call.
  S().fill = kHardSpace;
  return end;
}

char* FormatIntSpaces(char* buffer, int32_t value, int widthCode) {
  return FormatIntFill(buffer, value, widthCode, ' ');
}

char* FormatIntByCode(char* buffer, int32_t value, char widthCharacter) {
  // The character names the number of cells: '4' gives width code 3, four cells.
  return FormatInt(buffer, value, (widthCharacter - '1') & 7);
}

char* FormatHexByte(char* buffer, int32_t value, int mode) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char* out = buffer;
  // Both nibbles come from the low byte, so 300 (0x12C) is written as "$2C"; mode 232 adds the
  // leading cell.
  if (mode == 232) *out++ = kHard;
  *out++ = '$';
  *out++ = kHex[(value >> 4) & 0xF];
  *out++ = kHex[value & 0xF];
  return out;
}

char* FormatFraction(char* buffer, int32_t a, int32_t b) {
  if (b < 1) b = 1;
  uint64_t m = Magnitude(a);
  // With b = 10, 123 gives a whole part of 12 in four cells and then ".3". A divisor below 1 has
  // already become 1, and the cap keeps the quotient of INT32_MIN by 1 within 32 bits.
  char* out = FormatIntFill(buffer, static_cast<int32_t>(std::min<uint64_t>(m / static_cast<uint64_t>(b), INT32_MAX)),
                            3, kHardSpace);
  *out++ = '.';
  *out++ = static_cast<char>('0' + (m % static_cast<uint64_t>(b)) % 10);
  return a < 0 ? PutMinus(buffer, out) : out;
}

char* FormatTempoValue(char* buffer, int32_t value) {
  uint64_t m = Magnitude(value);
  // 1205000 is 120 in four cells, then ".5000".
  char* out = FormatIntFill(buffer, static_cast<int32_t>(m / 10000), 3, kHardSpace);
  *out++ = '.';
  out = WriteZeroFilled(out, m % 10000, 4);
  return value < 0 ? PutMinus(buffer, out) : out;
}

char* FormatFixedPoint(char* buffer, int32_t value, int p) {
  // The lower bound keeps the width code p - 2 from going negative. With p = 3, 15000 gives a
  // whole part of two cells and reads " 1.5000".
  p = std::clamp(p, 2, 8);
  uint64_t m = Magnitude(value);
  char* out = FormatIntFill(buffer, static_cast<int32_t>(m / 10000), p - 2, kHardSpace);
  // A whole part wider than its characters is written whole: the point and
  // the fraction follow it.
  *out++ = '.';
  out = WriteZeroFilled(out, m % 10000, 4);
  return value < 0 ? PutMinus(buffer, out) : out;
}

void FormatNoteName(char* out, int note) {
  const char* entry = NoteNameEntry(note);
  int skip = 0;
  while (skip < kNoteNameWidth && entry[skip] == ' ') ++skip;
  int n = kNoteNameWidth - skip;
  std::memcpy(out, entry + skip, static_cast<size_t>(n));
  out[n] = 0;
}

// ---- the display of a value ----

ValueCells FormatValueCells(int32_t value, int code) {
  ValueCells c;
  code &= 0xFFFF;
  if (code & 0xF000) {
    // The top four bits are flags and the low twelve the format. Flag 0x1000 shows a zero-based
    // value from one: code 0x1002 shows 4 as 5, and -1 becomes 0 and gets the zero text. The
    // unsigned addition wraps instead of overflowing.
    if (code & 0x1000) value = static_cast<int32_t>(static_cast<uint32_t>(value) + 1u);
    code &= 0x0FFF;
  }
  // Codes 0 to 7 and 8 to 15 have the same widths; they differ in that the first group replaces 0
  // by the zero text.
  if (code <= 7) {
    DecimalOrZeroText(c, value, code);
    return c;
  }
  if (code <= 15) {
    Decimal(c, value, code & 7);
    return c;
  }
  if (code >= kFirstListCode) {
    if (code <= kLastListCode) ListEntryCells(c, value, code);
    return c;
  }
  switch (code) {
    case 26:
    case 27: {
      char one[2] = {static_cast<char>(value & 0xFF), 0};
      // A zero byte would end the text at once and leave its cell undrawn.
      if (one[0] == 0) one[0] = kHard;
      SetText(c, one, 1, CellLayout::kRun);
      break;
    }
    case 62:
    case 63:
    // Codes 62 to 64 become width codes 5 to 7, six to eight cells.
    case 64: Decimal(c, value, code - 57); break;
    case 65: Decimal(c, static_cast<int16_t>(value), kAutoWidthCode); break;
    case 210:
      // The value is an index, and the table's denominator is what is shown.
      if (value >= 0 && value < kDenominatorCount - 1) Decimal(c, kDenominators[static_cast<size_t>(value)], 11);
      else SetText(c, DashText(4), CellLayout::kRightAligned);
      break;
    case 212: {
      char* end = FormatTempoValue(c.text, value);
      *end = 0;
      c.cells = static_cast<int>(end - c.text);
      c.layout = CellLayout::kRightAligned;
      break;
    }
    case 214: SetText(c, NoteNameEntry(value), kNoteNameWidth, CellLayout::kRightAligned); break;
    case 215:
      c.layout = CellLayout::kIcon;
      c.cells = 0;
      break;
    case 216:
    case 219:
      if (value == 0) SetText(c, "All   ", CellLayout::kRun);
      else Decimal(c, value, 10);
      break;
    case 220: SetText(c, ControllerNameEntry(value), kControllerNameWidth, CellLayout::kRightAligned); break;
    case 221:
      if (value == 0) SetText(c, "Base", CellLayout::kRun);
      else Decimal(c, value, 11);
      break;
    case 222: FixedPoint(c, value, 3, 0); break;
    case 223:
    case 224: {
      int cells = code == 223 ? 3 : 4;
      if (value == 0) {
        HardSpaces(c, cells, CellLayout::kRun);
        break;
      }
      Decimal(c, value, cells - 1);
      // The plus needs a free first cell: with code 223, 5 shows as "+ 5", but 100 fills all three
      // cells and stays without a sign.
      if (value > 0 && c.text[0] == static_cast<char>(S().fill)) c.text[0] = '+';
      c.layout = CellLayout::kRun;
      break;
    }
    case 225: SetText(c, MakerNameEntry(value), kMakerNameWidth, CellLayout::kRightAligned); break;
    case 226:
    case 227: {
      // The neutral value is shown as blanks: 100 for code 226, 0 for code 227. Otherwise 50 reads
      // "50%" or " 50%".
      bool erased = code == 226 ? value == 100 : value == 0;
      int cells = code == 226 ? 3 : 4;
      if (erased) {
        HardSpaces(c, cells, CellLayout::kRun);
        break;
      }
      char* end = FormatInt(c.text, value, cells - 2);
      *end++ = '%';
      *end = 0;
      c.cells = static_cast<int>(end - c.text);
      c.layout = CellLayout::kRun;
      break;
    }
    case 228: {
      // INT32_MIN is sorted out first because it cannot be negated in 32 bits. A value that is no
      // note value is shown as a plain number in five cells.
      int index = value == INT32_MIN ? -1 : NoteValueIndex(value < 0 ? -value : value);
      if (index < 0) {
        DecimalOrZeroText(c, value, 4);
        break;
      }
      char text[8] = {value < 0 ? '-' : ' ', '1', '/'};
      char* end = WriteDigits(text + 3, static_cast<uint64_t>(kDenominators[static_cast<size_t>(index)]));
      while (end < text + 5) *end++ = kHard;
      SetText(c, text, static_cast<int>(end - text), CellLayout::kRun);
      break;
    }
    case 229: FixedPoint(c, value, 4, 0); break;
    case 230: FixedPoint(c, value, 5, 0); break;
    case 231:
      if (value == 0) SetText(c, "off", CellLayout::kRun);
      else Decimal(c, value, 10);
      break;
    case 232:
      // Code 232 follows the window's view setting, while 233 is hexadecimal in any window.
      // Passing 232 below gives both the leading cell.
      if (!CurrentWindowShowsHex()) {
        Decimal(c, value, 11);
        break;
      }
      [[fallthrough]];
    case 233: {
      char* end = FormatHexByte(c.text, value, 232);
      *end = 0;
      c.cells = static_cast<int>(end - c.text);
      c.layout = CellLayout::kRun;
      break;
    }
    case 234: FixedPoint(c, value, 4, 6); break;
    case 255: break;
    default: SetText(c, "unknown", CellLayout::kRun); break;
  }
  return c;
}

int DrawValue(int32_t value, int code, int x, int y) {
  ValueCells c = FormatValueCells(value, code);
  int cw = Port().charWidth;
  switch (c.layout) {
    case CellLayout::kNothing: return 0;
    case CellLayout::kIcon:
      DrawSmallIcon(x, y, value, 0);
      return kSmallIconWidth;
    case CellLayout::kRun: DrawTextRun(x, y, c.text); break;
    case CellLayout::kRightAligned: DrawRightAligned(c, x, y); break;
  }
  int width = c.cells * cw;
  // The flag bits are masked off here too, since they do not change the format.
  if ((code & 0x0FFF) == kAutoWidthCode) S().autoWidth = static_cast<int16_t>(width);
  return width;
}

// ---- string lists ----

int TextLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }
int TextLength(const Text& text) { return TextLength(text.HoldsTextID() ? ResolveTextID(text.Id()) : text.Get()); }

const char* GetListString(int16_t index, int* width, const Text& list, int count) {
  const char* text = list.HoldsTextID() ? ResolveTextID(list.Id()) : list.Get();
  if (!text || !width || index < 0 || index >= count) return nullptr;
  // In a zero-separated list the walk steps over index entries, so the count must not exceed the
  // entries present. The width is reduced to the entry's length; a longer entry keeps the caller's
  // width as its limit.
  if (text[0] == 0) {
    const char* entry = text + 1;
    for (int i = 0; i < index; ++i) entry += std::strlen(entry) + 1;
    int n = static_cast<int>(std::strlen(entry));
    if (n < *width) *width = n;
    return entry;
  }
  if (*width < 1) return nullptr;
  // In a fixed-width list, index 1 of "JanFebMar" with width 3 starts at byte 3. The entry is not
  // zero-ended, so callers must use the width, and an incomplete last entry answers null.
  size_t end = (static_cast<size_t>(index) + 1) * static_cast<size_t>(*width);
  if (end > std::strlen(text)) return nullptr;
  return text + static_cast<size_t>(index) * static_cast<size_t>(*width);
}

const char* GetListString(int16_t index, int* width, const StringList& list) {
  return GetListString(index, width, list.text, list.count);
}

ListEntry DrawListString(int16_t index, int width, const StringList& list, int x, int y) {
  return DrawListEntry(index, width, list, x, y, false);
}

ListEntry DrawListStringStripped(int16_t index, int width, const StringList& list, int x, int y) {
  return DrawListEntry(index, width, list, x, y, true);
}

int CopyListEntry(int16_t index, int code, char* buffer, int capacity) {
  if (!buffer || capacity < 1) return 0;
  // A code outside the list range gets an empty description and ends in the dash text, as does a
  // bad index.
  ListOfCode of = code >= kFirstListCode && code <= 1279 ? ListForCode(code) : ListOfCode{};
  int width = of.width;
  const char* entry = nullptr;
  if (of.list) {
    const char* text = of.list->text.Get();
    if (text && text[0] == 0) width = kZeroSeparatedMax;
    entry = GetListString(index, &width, *of.list);
  }
  if (!entry) {
    width = of.width > 0 ? of.width : 1;
    entry = DashText(width);
  }
  int n = static_cast<int>(strnlen(entry, static_cast<size_t>(width)));
  n = std::min(n, capacity - 1);
  std::memcpy(buffer, entry, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

const char* StripHotkey(char* out, const char* text, char marker, int limit) {
  if (!text) {
    if (out && limit > 0) out[0] = 0;
    return text;
  }
  int n = 0;
  auto emit = [&](char ch) {
    // A full buffer stops the copying but not the scan, so the answer still points to the text
    // after '|'.
    if (out && n < limit - 1) out[n++] = ch;
  };
  const char* p = text;
  // "Save && E&xit|Ctrl" with marker '&' writes "Save & Exit" and answers "Ctrl". A doubled marker
  // stands for itself and a single one is dropped.
  while (*p && *p != '|') {
    if (*p == marker) {
      if (p[1] == marker) {
        emit(marker);
        p += 2;
      } else {
        ++p;
      }
      continue;
    }
    // A hotkey in parentheses goes as a whole: "File(&F)" becomes "File".
    if (marker == '&' && p[0] == '(' && p[1] == '&' && p[2] && p[2] != '|' && p[3] == ')') {
      p += 4;
      continue;
    }
    emit(*p++);
  }
  if (out && limit > 0) out[n] = 0;
  return *p == '|' ? p + 1 : p;
}

// ---- list matching ----

int CountMatchingChars(const char* typed, const char* entry, int n) {
  if (!typed || !entry) return 0;
  int count = 0;
  // The loop takes at most n steps, skips included. Typed "12" against "P12" passes the P, because
  // a typed digit waits for its match, and counts 2. Blanks on either side are skipped, and other
  // differing characters are passed on both sides.
  for (int step = 0; step < n && *typed && *entry; ++step) {
    unsigned char a = Fold(*typed), b = Fold(*entry);
    if (a == b) {
      ++count;
      ++typed;
      ++entry;
    } else if (a == ' ') {
      ++typed;
    } else if (b == ' ') {
      ++entry;
    } else if (a >= '0' && a <= '9') {
      ++entry;
    } else {
      ++typed;
      ++entry;
    }
  }
  return count;
}

int32_t BestListMatch(const char* typed, SpecItem* item, ListTextRoutine text) {
  if (!item || !text) return NO_VALUE;
  FieldLimits limits = FieldLimitsOf(item, nullptr);
  if (limits.minimum > limits.maximum) return NO_VALUE;
  // The limit and the loop variable are 64 bits wide, so a maximum of INT32_MAX neither overflows
  // nor loops endlessly.
  int64_t last = std::min<int64_t>(limits.maximum, static_cast<int64_t>(limits.minimum) + kMatchRangeLimit - 1);
  int best = 0;
  int32_t bestIndex = NO_VALUE;
  for (int64_t i = limits.minimum; i <= last; ++i) {
    int length = 0;
    const char* entry = text(item, static_cast<int32_t>(i), &length);
    if (!entry) continue;
    int count = CountMatchingChars(typed, entry, length);
    // The strict comparison keeps the first of equally good entries, and an entry with no matching
    // character is not chosen.
    if (count > best) {
      best = count;
      bestIndex = static_cast<int32_t>(i);
    }
  }
  return bestIndex;
}

int32_t BestListItemMatch(const char* typed, SpecItem* item) { return BestListMatch(typed, item, ListEntryText); }

const char* ListEntryText(SpecItem* item, int32_t index, int* length) {
  if (!item || IsContainer(item->flags) || index < 0 || index > INT16_MAX) return nullptr;
  // A custom type keeps its format in the value type inside it, so the list code is read from
  // there.
  const SpecItem* valueItem = EndKind(item->flags) == kKindCustom ? As<CustomValueType>(item)->inner.spec() : item;
  int code = As<ValueHead>(valueItem)->format;
  if (code < kFirstListCode || code > 1279) return nullptr;
  ListOfCode of = ListForCode(code);
  if (!of.list) return nullptr;
  int width = of.width;
  const char* text = of.list->text.Get();
  if (text && text[0] == 0) width = kZeroSeparatedMax;
  const char* entry = GetListString(static_cast<int16_t>(index), &width, *of.list);
  // The length is written when an entry is found and is otherwise left alone; the entry itself may
  // lack a final zero.
  if (entry && length) *length = width;
  return entry;
}

int CompareNoCase(const char* a, const char* b, int n) {
  S().textEnded = false;
  if (!a) a = "";
  if (!b) b = "";
  for (int i = 0; i < n; ++i) {
    unsigned char ca = host::ToLower1252(static_cast<unsigned char>(a[i]));
    unsigned char cb = host::ToLower1252(static_cast<unsigned char>(b[i]));
    // The flag tells whether an end was reached within n characters: "ab" against "abc" is equal
    // with it clear for n = 2, but smaller with it set for n = 3.
    if (ca == 0 || cb == 0) S().textEnded = true;
    if (ca != cb) return ca > cb ? 1 : -1;
    if (ca == 0) return 0;
  }
  return 0;
}

bool TextInRangeNoCase(const char* text, const char* low, const char* high, int n) {
  // Both bounds are exclusive, and an empty or null upper bound leaves the range open. With n = 1,
  // "apple" is not above "a", because the first characters are equal.
  if (CompareNoCase(text, low, n) <= 0) return false;
  return !high || high[0] == 0 || CompareNoCase(text, high, n) < 0;
}

// ---- typed numbers ----

int32_t ParseNextNumber() { return ValueFromText(ParseCursor(), 20, true); }

int32_t ParseNextIndex() {
  int32_t value = ParseNextNumber();
  // A typed position counts from one, so 3 becomes index 2. A relative entry is a distance and
  // stays as it is, as do 0 and negative numbers. RelativeParse is asked after the number is read
  // so that it describes this entry.
  return value > 0 && !RelativeParse() ? value - 1 : value;
}

}  // namespace orvandel
