// Packed event text: the 7-bit codes the text and lyric events of a
// sequence carry behind their header cells, six codes a cell.
//
// A character 3..127 is its own code; 1 and 2 are written as 1 then the
// character; 128..191 as 1 then the character minus 64; 192..255 as 2
// then the character minus 128.  The codes fill continuation cells in the
// byte order 3, 2, 1, 0, 5, 4; byte 3 carries bit 7 (the continuation
// flag) and a last cell of n < 6 codes holds 0x80 + n in byte 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/mem/bytes.h"
#include "song/event_cells.h"

namespace orvandel {

// The kinds (first data byte) of the score meta events that carry text.
inline constexpr uint8_t kTextKindChord = 59;
inline constexpr uint8_t kTextKindText = 60;
inline constexpr uint8_t kTextKindLyric = 61;
inline constexpr uint8_t kTextKindRepeatEnding = 76;
// At most 21 text cells of six codes are read.
inline constexpr int kMaxTextCodes = 126;

// The pitch classes of a chord symbol (kind 59) in its second cell: the
// low nibbles of bytes 8 and 9; the high nibble of byte 8 holds flags and
// byte 9's bit 7 is the continuation flag, both kept by the setters.  The
// caller makes sure the event holds its second cell.
class ChordSymbolCellsRef {
 private:
  static constexpr uint32_t kFirstPitch = 8;
  static constexpr uint32_t kSecondPitch = 9;

 public:
  explicit ChordSymbolCellsRef(host::Addr32 event) : a_(event) {}
  uint8_t FirstPitchClass() const { return host::Load8(a_, kFirstPitch) & 0x0F; }
  uint8_t SecondPitchClass() const { return host::Load8(a_, kSecondPitch) & 0x0F; }
  void SetFirstPitchClass(uint8_t v) const {
    host::Store8(a_, kFirstPitch, static_cast<uint8_t>((host::Load8(a_, kFirstPitch) & 0xF0) | (v & 0x0F)));
  }
  void SetSecondPitchClass(uint8_t v) const {
    host::Store8(a_, kSecondPitch, static_cast<uint8_t>((host::Load8(a_, kSecondPitch) & 0xF0) | (v & 0x0F)));
  }

 private:
  host::Addr32 a_;
};

// The fields of a text or lyric event (kinds 60 and 61) that the event
// value changes write: the text style (bytes 8-9, bit 15 always set), the
// font reference (16-17, a style offset, 0 none) and the size change in
// points (22-23).  The caller makes sure the event holds the cell of each
// field it reads or writes: the second for the style, the third for the
// font reference, the fourth for the size change.
class TextEventValuesRef {
 private:
  static constexpr uint32_t kStyleAt = 8;
  static constexpr uint32_t kFontReferenceAt = 16;
  static constexpr uint32_t kSizeChangeAt = 22;

 public:
  explicit TextEventValuesRef(host::Addr32 event) : a_(event) {}
  static constexpr int kStyleCell = 1;
  static constexpr int kFontReferenceCell = 2;
  static constexpr int kSizeChangeCell = 3;

  // The style offset without bit 15; the setter keeps bit 15 set.
  uint16_t Style() const { return host::Load16(a_, kStyleAt) & 0x7FFF; }
  void SetStyle(uint16_t v) const { host::Store16(a_, kStyleAt, static_cast<uint16_t>(0x8000 | (v & 0x7FFF))); }
  uint16_t FontReference() const { return host::Load16(a_, kFontReferenceAt); }
  void SetFontReference(uint16_t v) const { host::Store16(a_, kFontReferenceAt, v); }
  int16_t SizeChange() const { return host::LoadS16(a_, kSizeChangeAt); }
  void SetSizeChange(int16_t v) const { host::Store16(a_, kSizeChangeAt, static_cast<uint16_t>(v)); }

 private:
  host::Addr32 a_;
};

// Codes a zero-terminated text into at most size - 1 codes and a
// terminating 0; answers the number of codes.  A size below 2 gives an
// empty buffer (when there is room for its 0) and 0.
int PackEventText(const char* text, uint8_t* codes, int size);

// Appends the text cells of `count` codes to a cell image (6 bytes a cell).
void AppendTextCells(std::vector<uint8_t>& cells, const uint8_t* codes, int count);

// Decodes the codes of the text cells that start at `cells` (at most
// `cellCount` cells, never more than 21) into `out` (room for `size`
// bytes, at least 1), zero-terminated; answers the text length.
int DecodeTextCells(const uint8_t* cells, size_t cellCount, char* out, int size);

// The header cells in front of the text of a text-carrying meta event
// (status 0x70): 3 for a chord symbol (kind 59), 4 for a text or lyric
// (60, 61), 2 for a repeat ending (76); 0 for every other kind.
int TextHeaderCells(uint8_t kind);

// Decodes the text of a text-carrying event of a list (bounded by `span`)
// into `buffer` (at least 127 bytes), zero-terminated.  Answers the text
// length, or -1 (and an empty text) for no event, another status or kind,
// or a second (and for texts and lyrics third) cell that is not a
// continuation cell.  A further header cell that is not one (the fourth of
// a text, the third of a chord symbol) gives the empty text: the text would
// begin inside the next event.
int UnpackEventText(const CellSpan& span, Ptr32 event, char* buffer);

// The text of a text or lyric event (kinds 60, 61), cut to length - 1
// characters and terminated; answers its length, or -1 (and an empty
// text) for any other event.  The event list shows texts through it.
int GetTextObjectString(const CellSpan& span, Ptr32 event, char* buffer, int length);

// Moves both pitch classes of a chord symbol by `semitones` (mod 12); the
// flag bits stay.  False, and nothing changed, for any other event or a
// chord symbol without its second cell.
bool TransposeChordSymbol(const CellSpan& span, Ptr32 event, int semitones);

}  // namespace orvandel
