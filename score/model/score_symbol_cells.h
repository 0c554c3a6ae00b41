// The fields the score keeps in the cells of its symbol events (score meta
// events, sustain-pedal events, notes' placeholder marks), read and written
// only through this view.
//
// From the event's head cell: byte 4 the head's second data byte; the
// second cell's words at 0 and 4 the x and y offsets (sixteenths of a staff
// space, y positive up) and its byte 2 the size delta; the third cell's
// byte 3 a text's placement (bit 7 keeps the cell's continuation bit). A
// two-point shape keeps its points in cells 2 (start), 3 (end) and 4
// (apex), x in the cell's word at 0 and y in the one at 4; a slur keeps
// them biased by 0x4000 in bits 0-14.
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
  // A hairpin's graphic offsets: the high halves of its start and end
  // points' words, biased by 0x4000 in bits 0-14.
  int HairpinXOffset() const { return (host::Load16(a_, PointCell(0) + kPointHigh) & 0x7FFF) - 0x4000; }
  int HairpinYOffset() const { return (host::Load16(a_, PointCell(1) + kPointHigh) & 0x7FFF) - 0x4000; }

  // The offsets of point k (0 start, 1 end, 2 apex) of a two-point shape.
  int16_t PointX(int k) const { return static_cast<int16_t>(host::Load16(a_, PointCell(k) + kPointX)); }
  int16_t PointY(int k) const { return static_cast<int16_t>(host::Load16(a_, PointCell(k) + kPointY)); }
  // A slur's point offsets, unbiased.
  int SlurPointX(int k) const { return (host::Load16(a_, PointCell(k) + kPointX) & 0x7FFF) - 0x4000; }
  int SlurPointY(int k) const { return (host::Load16(a_, PointCell(k) + kPointY) & 0x7FFF) - 0x4000; }

 private:
  static constexpr uint32_t kSecondDataByte = 4;  // u8, head cell
  static constexpr uint32_t kXOffset = 6;         // i16, second cell's word at 0
  static constexpr uint32_t kSizeDelta = 8;       // i8, second cell's byte 2
  static constexpr uint32_t kYOffset = 10;        // i16, second cell's word at 4
  static constexpr uint32_t kPlacement = 15;      // u8, third cell's byte 3
  static constexpr uint32_t kFirstPointCell = 2;
  static constexpr uint32_t kPointX = 0;  // of a point's cell
  static constexpr uint32_t kPointY = 4;
  static constexpr uint32_t kPointHigh = 2;  // the word's high half
  static uint32_t PointCell(int k) { return (kFirstPointCell + static_cast<uint32_t>(k)) * kEventCellSize; }

  host::Addr32 a_;
};

}  // namespace orvandel
