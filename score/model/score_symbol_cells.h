// The fields the score keeps in the cells of its symbol events (score meta
// events, sustain-pedal events, notes' placeholder marks), read and written
// only through this view.
//
// From the event's head cell: byte 4 the head's second data byte; the
// second cell's words at 0 and 4 the x and y offsets (sixteenths of a staff
// space, y positive up) and its byte 2 the size delta; the third cell's
// byte 3 a text's placement (bit 7 keeps the cell's continuation bit).
//
// Two-point shapes keep their length in cell 1 (negated, like a note's)
// and their points' offsets from their own positions behind it:
// - a hairpin (meta 65): the start point in cell 2, the end point in cell
//   3, each x in the word's low half and y in the data word, plain signed;
//   the high half of cell 3 holds the opening in bits 0-14 (how far each
//   line stands from the middle at the open end, in sixteenths).
// - a slur (meta 64): the start point's x in the high half of cell 2's
//   word and its y in the high half of cell 3's word, each biased by
//   0x4000 in bits 0-14 (bit 15 is the continuation bit); the end point in
//   cell 4, x in the word's low half and y in the data word, plain signed.
//   The low halves and data words of cells 2 and 3 are the curve's two
//   control points: the place along the line from start to end in
//   1/16384 of its length, and the height off that line in sixteenths
//   (y positive up).  The high half of cell 4 is not read.
//
// The caller makes sure the event holds the cells it reads or writes. A
// view holds an address: it is invalid after any call that may move
// memory. All accessors are inline and never allocate.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "song/song_layout.h"

namespace orvandel {

class ScoreSymbolCellsRef {
 public:
  explicit ScoreSymbolCellsRef(host::Addr32 event) : a_(event) {}

  uint8_t SecondDataByte() const { return host::Load8(a_, kSecondDataByte); }
  void SetSecondDataByte(uint8_t v) const { host::Store8(a_, kSecondDataByte, v); }

  int16_t XOffset() const { return static_cast<int16_t>(host::Load16(a_, kXOffset)); }
  void SetXOffset(int16_t v) const { host::Store16(a_, kXOffset, static_cast<uint16_t>(v)); }
  int16_t YOffset() const { return static_cast<int16_t>(host::Load16(a_, kYOffset)); }
  void SetYOffset(int16_t v) const { host::Store16(a_, kYOffset, static_cast<uint16_t>(v)); }
  int8_t SizeDelta() const { return static_cast<int8_t>(host::Load8(a_, kSizeDelta)); }

  void SetPlacement(uint8_t v) const { host::Store8(a_, kPlacement, v); }
  // A chord symbol's alignment: bits 0-2 of the placement byte.
  uint8_t Alignment() const { return host::Load8(a_, kPlacement) & 0x07; }

  // The offsets of a hairpin's point k (0 start, 1 end); the caller makes
  // sure cell 2 + k is there.
  int16_t HairpinPointX(int k) const { return static_cast<int16_t>(host::Load16(a_, Cell(2 + k) + kLow)); }
  int16_t HairpinPointY(int k) const { return static_cast<int16_t>(host::Load16(a_, Cell(2 + k) + kData)); }
  // A hairpin's opening (cell 3).
  int HairpinOpening() const { return host::Load16(a_, Cell(3) + kHigh) & 0x7FFF; }

  // The offsets of a slur's point k (0 start: cells 2 and 3, 1 end: cell
  // 4); the caller makes sure those cells are there.
  int SlurPointX(int k) const {
    return k == 0 ? Unbias(host::Load16(a_, Cell(2) + kHigh)) : static_cast<int16_t>(host::Load16(a_, Cell(4) + kLow));
  }
  int SlurPointY(int k) const {
    return k == 0 ? Unbias(host::Load16(a_, Cell(3) + kHigh)) : static_cast<int16_t>(host::Load16(a_, Cell(4) + kData));
  }
  // A slur's control point i (0, 1: cells 2 and 3): its place along the
  // line (1/16384) and its height off it.
  int SlurControlPlace(int i) const { return host::Load16(a_, Cell(2 + i) + kLow); }
  int SlurControlHeight(int i) const { return static_cast<int16_t>(host::Load16(a_, Cell(2 + i) + kData)); }

  // The bias of a slur's start offsets; the whole length of a slur in the
  // unit of its control places.
  static constexpr int kSlurBias = 0x4000;
  static constexpr int kSlurPlaceWhole = 16384;

 private:
  static constexpr uint32_t kSecondDataByte = 4;  // u8, head cell
  static constexpr uint32_t kXOffset = 6;         // i16, second cell's word at 0
  static constexpr uint32_t kSizeDelta = 8;       // i8, second cell's byte 2
  static constexpr uint32_t kYOffset = 10;        // i16, second cell's word at 4
  static constexpr uint32_t kPlacement = 15;      // u8, third cell's byte 3
  // Of a shape cell: the word's low and high halves and the data word.
  static constexpr uint32_t kLow = 0;
  static constexpr uint32_t kHigh = 2;
  static constexpr uint32_t kData = 4;
  static uint32_t Cell(int k) { return static_cast<uint32_t>(k) * kEventCellSize; }
  static int Unbias(uint16_t half) { return (half & 0x7FFF) - kSlurBias; }

  host::Addr32 a_;
};

}  // namespace orvandel
