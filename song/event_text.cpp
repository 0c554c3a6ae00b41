#include "song/event_text.h"

#include <algorithm>
#include <cstring>

#include "host/mem/bytes.h"

namespace orvandel {

namespace {

// Byte offsets of the six codes inside a text cell, in writing order.
constexpr int kTextCodeOrder[6] = {3, 2, 1, 0, 5, 4};
constexpr size_t kMaxTextCells = kMaxTextCodes / 6;

}  // namespace

int PackEventText(const char* text, uint8_t* codes, int size) {
  if (!codes || size < 1) return 0;
  if (size < 2 || !text) {
    codes[0] = 0;
    return 0;
  }
  int n = 0;
  int pending = 0;  // the value the next code is taken relative to
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p && n < size - 1) {
    unsigned c = *p;
    if (c >= 128) {
      if (pending) {
        codes[n++] = static_cast<uint8_t>((c - static_cast<unsigned>(pending)) & 0x7F);
        pending = 0;
        ++p;
      } else {
        codes[n++] = c < 192 ? 1 : 2;
        pending = c < 192 ? 64 : 128;
      }
    } else if (c == 1 || c == 2) {
      if (pending) {
        codes[n++] = static_cast<uint8_t>(c);
        pending = 0;
        ++p;
      } else {
        codes[n++] = 1;
        pending = -1;  // a marker: the character itself follows
      }
    } else {
      codes[n++] = static_cast<uint8_t>(c & 0x7F);
      ++p;
    }
  }
  codes[n] = 0;
  return n;
}

void AppendTextCells(std::vector<uint8_t>& cells, const uint8_t* codes, int count) {
  for (int start = 0; start < count; start += 6) {
    uint8_t cell[kEventCellSize] = {};
    int n = std::min(6, count - start);
    for (int k = 0; k < n; ++k) cell[kTextCodeOrder[k]] = static_cast<uint8_t>(codes[start + k] & 0x7F);
    cell[3] |= 0x80;
    if (n < 6) cell[4] = static_cast<uint8_t>(0x80 + n);
    cells.insert(cells.end(), cell, cell + kEventCellSize);
  }
}

int DecodeTextCells(const uint8_t* cells, size_t cellCount, char* out, int size) {
  if (!out || size < 1) return 0;
  int length = 0;
  int second = 0;  // 0: none pending; else the value of a second code
  bool secondPending = false;
  for (size_t c = 0; c < std::min(cellCount, kMaxTextCells); ++c) {
    const uint8_t* cell = cells + c * kEventCellSize;
    if (!(cell[3] & 0x80)) break;
    uint8_t b4 = cell[4];
    // A cell without a count byte holds six codes; with one (bit 7 set) it
    // holds at most five, byte 4 being the count itself: counts that would
    // read more (0x86, 0x87, ...) read five.
    int n = !(b4 & 0x80) ? 6 : std::min(b4 <= 0xFA ? (b4 & 7) : 256 - b4, 5);
    for (int k = 0; k < n; ++k) {
      int code = cell[kTextCodeOrder[k]] & 0x7F;
      int ch = -1;
      if (secondPending) {
        ch = code >= 64 ? code + second : code;
        secondPending = false;
      } else if (code == 1 || code == 2) {
        secondPending = true;
        second = code == 1 ? 64 : 128;
      } else if (code != 0) {
        ch = code;
      }
      if (ch > 0 && length < size - 1) out[length++] = static_cast<char>(ch);
    }
  }
  out[length] = 0;
  return length;
}

int TextHeaderCells(uint8_t kind) {
  switch (kind & 0x7F) {
    case 59: return 3;
    case 60:
    case 61: return 4;
    case 76: return 2;
    default: return 0;
  }
}

int UnpackEventText(const CellSpan& span, Ptr32 event, char* buffer) {
  if (buffer) buffer[0] = 0;
  if (!buffer || !span.Holds(event) || IsContinuationWord(CellWord(event)) || (CellStatus(event) & 0xF0) != 0x70)
    return -1;
  int header = TextHeaderCells(Data1OfWord(CellData(event)));
  if (header == 0) return -1;
  // Texts and lyrics need their second and third cells, the other kinds
  // their second cell, to continue the event.
  int needed = header == 4 ? 3 : 2;
  for (int k = 1; k < needed; ++k) {
    Ptr32 cell = event + static_cast<uint32_t>(k) * kEventCellSize;
    if (!span.Holds(cell) || !IsContinuationWord(CellWord(cell))) return -1;
  }
  // A header cell beyond those that is not a continuation cell (a damaged
  // event) puts the text's first byte inside the next event: that event's
  // cells are no text of this one, so the text is empty.
  for (int k = needed; k < header; ++k) {
    Ptr32 cell = event + static_cast<uint32_t>(k) * kEventCellSize;
    if (!span.Holds(cell) || !IsContinuationWord(CellWord(cell))) return 0;
  }
  Ptr32 first = event + static_cast<uint32_t>(header) * kEventCellSize;
  if (!span.Holds(first) && first != span.end) return -1;
  size_t cells = first < span.end ? (span.end - first) / kEventCellSize : 0;
  cells = std::min(cells, kMaxTextCells);
  uint8_t image[kMaxTextCells * kEventCellSize] = {};
  if (cells) std::memcpy(image, host::HostPtr(first), cells * kEventCellSize);
  return DecodeTextCells(image, cells, buffer, 127);
}

int GetTextObjectString(const CellSpan& span, Ptr32 event, char* buffer, int length) {
  if (!buffer || length < 1) return -1;
  buffer[0] = 0;
  if (!span.Holds(event) || IsContinuationWord(CellWord(event)) || (CellStatus(event) & 0xF0) != 0x70) return -1;
  uint8_t kind = Data1OfWord(CellData(event)) & 0x7F;
  if (kind != kTextKindText && kind != kTextKindLyric) return -1;
  char text[kMaxTextCodes + 1];
  int n = UnpackEventText(span, event, text);
  if (n < 0) return -1;
  n = std::min(n, length - 1);
  std::memcpy(buffer, text, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

bool TransposeChordSymbol(const CellSpan& span, Ptr32 event, int semitones) {
  if (!span.Holds(event) || IsContinuationWord(CellWord(event)) || (CellStatus(event) & 0xF0) != 0x70) return false;
  if ((Data1OfWord(CellData(event)) & 0x7F) != kTextKindChord) return false;
  Ptr32 second = event + kEventCellSize;
  if (!span.Holds(second) || !IsContinuationWord(CellWord(second))) return false;
  ChordSymbolCellsRef chord(event);
  // (pitch class + semitones + 132) mod 12, kept non-negative for any shift.
  auto shift = [semitones](int pitchClass) {
    int v = (pitchClass + semitones % 12 + 132) % 12;
    return static_cast<uint8_t>(v);
  };
  chord.SetFirstPitchClass(shift(chord.FirstPitchClass()));
  chord.SetSecondPitchClass(shift(chord.SecondPitchClass()));
  return true;
}

}  // namespace orvandel
