// The views of the score style records: a `ScoreStyle` of the song's
// ScoreStyleList (52 bytes of header, then 40 bytes per stave) and its
// stave entries.  The style copy a sequence keeps at the end of its header
// is the style's bytes from offset 38; its stave entries start 14 bytes in.
// Every offset is private to these views.  Style records come from song
// files: their sizes and counts are checked by the style code before use.
// User-interface thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr uint32_t kStyleHeaderSize = 52;
inline constexpr uint32_t kStaveEntrySize = 40;
inline constexpr int kMaxStaves = 7;
inline constexpr uint32_t kStyleCopiedFrom = 38;  // the style copy starts here
inline constexpr uint32_t kStyleNameLength = 24;
inline constexpr uint8_t kStyleKindNormal = 1;
inline constexpr uint8_t kStyleKindMapped = 2;

class StaveEntryRef {
 public:
  explicit StaveEntryRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }
  uint8_t Flags() const { return host::Load8(a_, 0); }
  void SetFlags(uint8_t v) const { host::Store8(a_, 0, v); }
  bool Shown() const { return (Flags() & 0x03) == 0x03; }
  bool NewStave() const { return (Flags() & 0x04) != 0; }
  uint8_t BracketBits() const { return host::Load8(a_, 1); }
  void SetBracketBits(uint8_t v) const { host::Store8(a_, 1, v); }
  int16_t SpaceAbove() const { return host::LoadS16(a_, 2); }
  void SetSpaceAbove(int16_t v) const { host::Store16(a_, 2, static_cast<uint16_t>(v)); }
  int16_t SpaceBelow() const { return host::LoadS16(a_, 4); }
  void SetSpaceBelow(int16_t v) const { host::Store16(a_, 4, static_cast<uint16_t>(v)); }
  uint8_t Clef() const { return host::Load8(a_, 6); }
  void SetClef(uint8_t v) const { host::Store8(a_, 6, v); }
  uint8_t SizeByte() const { return host::Load8(a_, 7); }
  void SetSizeByte(uint8_t v) const { host::Store8(a_, 7, v); }
  uint8_t KeyFlags() const { return host::Load8(a_, 8); }
  void SetKeyFlags(uint8_t v) const { host::Store8(a_, 8, v); }
  uint8_t Channel() const { return host::Load8(a_, 10); }
  void SetChannel(uint8_t v) const { host::Store8(a_, 10, v); }
  uint8_t SplitPitch() const { return host::Load8(a_, 11); }
  void SetSplitPitch(uint8_t v) const { host::Store8(a_, 11, v); }
  uint16_t ChannelMask() const { return host::Load16(a_, 12); }
  void SetChannelMask(uint16_t v) const { host::Store16(a_, 12, v); }
  uint8_t LowestPitch() const { return host::Load8(a_, 14); }
  void SetLowestPitch(uint8_t v) const { host::Store8(a_, 14, v); }
  uint8_t HighestPitch() const { return host::Load8(a_, 15); }
  void SetHighestPitch(uint8_t v) const { host::Store8(a_, 15, v); }
  int8_t Transpose() const { return host::LoadS8(a_, 16); }
  void SetTranspose(int8_t v) const { host::Store8(a_, 16, static_cast<uint8_t>(v)); }
  uint8_t Byte17() const { return host::Load8(a_, 17); }
  void SetByte17(uint8_t v) const { host::Store8(a_, 17, v); }
  uint8_t VoiceByte() const { return host::Load8(a_, 18); }
  void SetVoiceByte(uint8_t v) const { host::Store8(a_, 18, v); }
  uint8_t StemBeamTuplet() const { return host::Load8(a_, 19); }
  void SetStemBeamTuplet(uint8_t v) const { host::Store8(a_, 19, v); }
  uint32_t DisplayList() const { return host::Load32(a_, 20); }
  void SetDisplayList(uint32_t v) const { host::Store32(a_, 20, v); }
  // The truncation position (+28): lowered by each truncation of the list.
  int32_t TruncationPosition() const { return host::LoadS32(a_, 28); }
  void SetTruncationPosition(int32_t v) const { host::Store32(a_, 28, static_cast<uint32_t>(v)); }
  // The word kept beside the list handle (+24), cleared with it.
  void ClearListWord() const { host::Store32(a_, 24, 0); }
  // The run-time fields (+20 .. +31), cleared in a new copy.
  void ClearRunTime() const {
    for (uint32_t off = 20; off < 32; off += 4) host::Store32(a_, off, 0);
  }
  // The bytes EqualStyles compares: 0-10 and 14-19.
  bool SameNotation(StaveEntryRef other) const {
    return std::memcmp(host::HostPtr(a_), host::HostPtr(other.a_), 11) == 0 &&
           std::memcmp(host::HostPtr(a_ + 14), host::HostPtr(other.a_ + 14), 6) == 0;
  }

 private:
  host::Addr32 a_;
};

class ScoreStyleRef {
 public:
  explicit ScoreStyleRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }
  uint16_t Size() const { return host::Load16(a_, 0); }
  void SetSize(uint16_t v) const { host::Store16(a_, 0, v); }
  uint8_t Marks() const { return host::Load8(a_, 2); }
  void SetMarks(uint8_t v) const { host::Store8(a_, 2, v); }
  uint8_t TemplateByte() const { return host::Load8(a_, 3); }
  void SetTemplateByte(uint8_t v) const { host::Store8(a_, 3, v); }
  int16_t NextInOrder() const { return host::LoadS16(a_, 12); }
  void SetNextInOrder(int16_t v) const { host::Store16(a_, 12, static_cast<uint16_t>(v)); }
  std::string Name() const {
    std::string name;
    for (uint32_t i = 0; i + 1 < kStyleNameLength; ++i) {
      char c = static_cast<char>(host::Load8(a_, kNameAt + i));
      if (!c) break;
      name.push_back(c);
    }
    return name;
  }
  // Up to 23 characters, zero-filled.
  void SetName(const std::string& name) const {
    size_t n = std::min<size_t>(name.size(), kStyleNameLength - 1);
    for (uint32_t i = 0; i < kStyleNameLength; ++i)
      host::Store8(a_, kNameAt + i, i < n ? static_cast<uint8_t>(name[i]) : 0);
  }
  uint16_t CopiedLength() const { return host::Load16(a_, kCopiedLengthAt); }
  void SetCopiedLength(uint16_t v) const { host::Store16(a_, kCopiedLengthAt, v); }
  uint8_t Kind() const { return host::Load8(a_, 40); }
  void SetKind(uint8_t v) const { host::Store8(a_, 40, v); }
  uint8_t StaveCount() const { return host::Load8(a_, 41); }
  void SetStaveCount(uint8_t v) const { host::Store8(a_, 41, v); }
  // Bytes 42-51, cleared by the repair.
  void ClearRepairFields() const {
    for (uint32_t off = 42; off < kStyleHeaderSize; ++off) host::Store8(a_, off, 0);
  }
  // Stave i's entry (the caller bounds i by the record's real size).
  StaveEntryRef Stave(int i) const {
    return StaveEntryRef(a_ + kStyleHeaderSize + kStaveEntrySize * static_cast<uint32_t>(i));
  }
  // Where the copied part begins.
  host::Addr32 CopiedPart() const { return a_ + kStyleCopiedFrom; }
  // Stave i of a style copy (the copied part at `copy`).
  static StaveEntryRef CopyStave(host::Addr32 copy, int i) {
    return StaveEntryRef(copy + (kStyleHeaderSize - kStyleCopiedFrom) + kStaveEntrySize * static_cast<uint32_t>(i));
  }

 private:
  static constexpr uint32_t kNameAt = 14;
  static constexpr uint32_t kCopiedLengthAt = 38;
  host::Addr32 a_;
};

}  // namespace orvandel
