// The view of the song's global score format: item 12 of the
// GlobalObjectList, 1288 bytes (distances in 1/1024 inch, 403 = 1 cm; line
// widths in 1/300 inch), with its tablature tunings and layout slots.  Every
// offset is private to these views.  User-interface thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr int32_t kGlobalFormatItem = 12;  // item number in the GlobalObjectList
inline constexpr uint32_t kGlobalFormatSize = 1288;
inline constexpr uint8_t kGlobalFormatVersion = 14;
inline constexpr int kTuningCount = 12;
inline constexpr int kTuningStrings = 8;
inline constexpr int kDrumGroupCount = 64;
inline constexpr int kLayoutSlotCount = 4;
inline constexpr uint32_t kLayoutSlotSize = 14;

// A tablature tuning (22 bytes): name of 12 characters, 8 string pitches,
// a zero byte and the string count.
class TuningRef {
 public:
  explicit TuningRef(host::Addr32 a) : a_(a) {}
  std::string Name() const {
    std::string name;
    for (uint32_t i = 0; i < kNameLength; ++i) {
      char c = static_cast<char>(host::Load8(a_, i));
      if (!c) break;
      name.push_back(c);
    }
    return name;
  }
  // Up to 12 characters, zero-padded.
  void SetName(const char* name) const {
    size_t n = std::min<size_t>(std::strlen(name), kNameLength);
    for (uint32_t i = 0; i < kNameLength; ++i) host::Store8(a_, i, i < n ? static_cast<uint8_t>(name[i]) : 0);
  }
  uint8_t Pitch(int string) const { return host::Load8(a_, kPitchesAt + static_cast<uint32_t>(string & 7)); }
  void SetPitch(int string, uint8_t pitch) const {
    host::Store8(a_, kPitchesAt + static_cast<uint32_t>(string & 7), pitch);
  }
  uint8_t Spare() const { return host::Load8(a_, kSpareAt); }
  void SetSpare(uint8_t v) const { host::Store8(a_, kSpareAt, v); }
  uint8_t StringCount() const { return host::Load8(a_, kCountAt); }
  void SetStringCount(uint8_t v) const { host::Store8(a_, kCountAt, v); }

  static constexpr uint32_t kSize = 22;
  static constexpr uint32_t kNameLength = 12;
  // The offsets a form binds inside an entry: the name, string pitch i
  // (0-7) and the string count.
  static constexpr uint32_t NameFormOffset() { return 0; }
  static constexpr uint32_t PitchFormOffset(int string) { return kPitchesAt + static_cast<uint32_t>(string & 7); }
  static constexpr uint32_t CountFormOffset() { return kCountAt; }

 private:
  static constexpr uint32_t kPitchesAt = 12;
  static constexpr uint32_t kSpareAt = 20;
  static constexpr uint32_t kCountAt = 21;
  host::Addr32 a_;
};

// The fields the score settings forms bind (GlobalFormatRef::FormOffset).
enum class GlobalFormatField {
  kSignatureOptions,   // byte 12
  kPageOptions,        // byte 14
  kClefOption,         // signed byte 17
  kBeamSlopes,         // bytes 19-21
  kMinBarsPerLine,     // byte 22
  kMaxBarsPerLine,     // byte 23
  kSpacingFactor,      // byte 24
  kFixedSpacing,       // byte 25
  kMargins,            // four 16-bit values from 26
  kExtraLineDistance,  // 34
  kFirstPageTop,       // 36
  kTunings,            // 12 entries of 22 bytes from 38
  kDrumGroupNames,     // 64 names of 12 bytes from 302
  kNotationOptions,    // byte 1075
  kSymbolMeasure,      // 16-bit 1076
  kDisplayOptions,     // byte 1078
  kPageNumbers,        // byte 1082
  kBarNumberInterval,  // byte 1083
  kBarNumberOptions,   // byte 1084
  kInstrumentNames,    // byte 1085
  kPageNumberPrefix,   // 8 bytes from 1086
  kNumbersSize,        // byte 1094
  kNumbersFace,        // byte 1095
  kNumbersFont,        // byte 1096
  kExtended,           // bytes 1100-1127
};

class GlobalFormatRef {
 public:
  explicit GlobalFormatRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }

  int16_t Value4() const { return host::LoadS16(a_, 4); }
  void SetValue4(int16_t v) const { host::Store16(a_, 4, static_cast<uint16_t>(v)); }
  int16_t Value6() const { return host::LoadS16(a_, 6); }
  void SetValue6(int16_t v) const { host::Store16(a_, 6, static_cast<uint16_t>(v)); }
  uint8_t Byte9() const { return host::Load8(a_, 9); }
  void SetByte9(uint8_t v) const { host::Store8(a_, 9, v); }
  uint8_t SignatureByte() const { return host::Load8(a_, 12); }
  void SetSignatureByte(uint8_t v) const { host::Store8(a_, 12, v); }
  uint8_t LineStartByte() const { return host::Load8(a_, 13); }
  void SetLineStartByte(uint8_t v) const { host::Store8(a_, 13, v); }
  uint8_t PageOptions() const { return host::Load8(a_, 14); }
  void SetPageOptions(uint8_t v) const { host::Store8(a_, 14, v); }
  uint8_t Byte15() const { return host::Load8(a_, 15); }
  void SetByte15(uint8_t v) const { host::Store8(a_, 15, v); }
  uint8_t Version() const { return host::Load8(a_, kVersionAt); }
  void SetVersion(uint8_t v) const { host::Store8(a_, kVersionAt, v); }
  int8_t ClefOption() const { return host::LoadS8(a_, 17); }
  void SetClefOption(int8_t v) const { host::Store8(a_, 17, static_cast<uint8_t>(v)); }
  uint8_t ChordMeasure(int i) const { return host::Load8(a_, 19 + static_cast<uint32_t>(i % 3)); }
  void SetChordMeasure(int i, uint8_t v) const { host::Store8(a_, 19 + static_cast<uint32_t>(i % 3), v); }
  uint8_t LineFit(int i) const { return host::Load8(a_, 22 + static_cast<uint32_t>(i & 1)); }
  void SetLineFit(int i, uint8_t v) const { host::Store8(a_, 22 + static_cast<uint32_t>(i & 1), v); }
  uint8_t SpacingFactor() const { return host::Load8(a_, 24); }
  void SetSpacingFactor(uint8_t v) const { host::Store8(a_, 24, v); }
  uint8_t FixedSpacing() const { return host::Load8(a_, 25); }
  void SetFixedSpacing(uint8_t v) const { host::Store8(a_, 25, v); }
  // The page margins, left, right, top and bottom (0-3).
  int16_t Margin(int i) const { return host::LoadS16(a_, kMarginsAt + 2u * static_cast<uint32_t>(i & 3)); }
  void SetMargin(int i, int16_t v) const {
    host::Store16(a_, kMarginsAt + 2u * static_cast<uint32_t>(i & 3), static_cast<uint16_t>(v));
  }
  int16_t ExtraLineDistance() const { return host::LoadS16(a_, 34); }
  void SetExtraLineDistance(int16_t v) const { host::Store16(a_, 34, static_cast<uint16_t>(v)); }
  int16_t FirstPageTop() const { return host::LoadS16(a_, 36); }
  void SetFirstPageTop(int16_t v) const { host::Store16(a_, 36, static_cast<uint16_t>(v)); }
  TuningRef Tuning(int i) const {
    return TuningRef(a_ + kTuningsAt + TuningRef::kSize * static_cast<uint32_t>(i % kTuningCount));
  }
  // Drum group i's name: 12 bytes, zero-terminated in the last byte.
  std::string DrumGroupName(int i) const {
    host::Addr32 at = DrumNameAt(i);
    std::string name;
    for (uint32_t k = 0; k + 1 < kDrumNameLength; ++k) {
      char c = static_cast<char>(host::Load8(at, k));
      if (!c) break;
      name.push_back(c);
    }
    return name;
  }
  void SetDrumGroupName(int i, const char* name) const {
    host::Addr32 at = DrumNameAt(i);
    size_t n = std::min<size_t>(std::strlen(name), kDrumNameLength - 1);
    for (uint32_t k = 0; k < kDrumNameLength; ++k) host::Store8(at, k, k < n ? static_cast<uint8_t>(name[k]) : 0);
  }
  uint8_t Byte1072() const { return host::Load8(a_, 1072); }
  void SetByte1072(uint8_t v) const { host::Store8(a_, 1072, v); }
  uint8_t NotationOptions() const { return host::Load8(a_, 1075); }
  void SetNotationOptions(uint8_t v) const { host::Store8(a_, 1075, v); }
  int16_t SymbolMeasure() const { return host::LoadS16(a_, 1076); }
  void SetSymbolMeasure(int16_t v) const { host::Store16(a_, 1076, static_cast<uint16_t>(v)); }
  uint8_t DisplayOptions() const { return host::Load8(a_, 1078); }
  void SetDisplayOptions(uint8_t v) const { host::Store8(a_, 1078, v); }
  int16_t Value1080() const { return host::LoadS16(a_, 1080); }
  void SetValue1080(int16_t v) const { host::Store16(a_, 1080, static_cast<uint16_t>(v)); }
  // The extended layout bytes 1100-1127 by their index 0-27: dot
  // distances (0, 1), chord measure (2), stem width (4), bar line width
  // (6), line-start measure (7), tuplet bracket width (8), staff line width
  // (12), ledger line width (15), tie width (16), bracket and brace
  // measures (20, 21), accidental column distances (22, 23).
  uint8_t Extended(int i) const { return host::Load8(a_, kExtendedAt + static_cast<uint32_t>(i % kExtendedCount)); }
  void SetExtended(int i, uint8_t v) const {
    host::Store8(a_, kExtendedAt + static_cast<uint32_t>(i % kExtendedCount), v);
  }
  uint8_t BracketMeasure() const { return Extended(20); }
  uint8_t BraceMeasure() const { return Extended(21); }

  // Layout slots: per slot bytes 22-23 and 26-37.
  void LoadLayoutSlot(int slot) const {
    host::Addr32 from = SlotAt(slot);
    for (uint32_t i = 0; i < kLayoutSlotSize; ++i) host::Store8(a_, SlotFieldOffset(i), host::Load8(from, i));
  }
  void StoreLayoutSlot(int slot) const {
    host::Addr32 to = SlotAt(slot);
    for (uint32_t i = 0; i < kLayoutSlotSize; ++i) host::Store8(to, i, host::Load8(a_, SlotFieldOffset(i)));
  }
  void StoreAllLayoutSlots() const {
    for (int slot = 0; slot < kLayoutSlotCount; ++slot) StoreLayoutSlot(slot);
  }
  // The 14 bytes of a slot.
  uint8_t SlotByte(int slot, int i) const {
    return host::Load8(a_, kSlotsAt + kLayoutSlotSize * static_cast<uint32_t>(slot & 3) +
                               static_cast<uint32_t>(i % kLayoutSlotSize));
  }

  // The numbers and names of the pages (bytes the format leaves to the
  // settings): the page numbers' position (an alignment choice in bits 0-1
  // and 6) with bit 0x04 hiding the first page's number; bar numbers every
  // n bars (0: at each line's start) with their options; instrument names
  // (0: hidden, else the number of lines that show them in full); a page
  // number prefix of up to 7 characters; the numbers' font size, face bits
  // (1 bold, 2 italic, 4 underline) and font (an index of the score's font
  // list).
  uint8_t PageNumbers() const { return host::Load8(a_, kPageNumbersAt); }
  uint8_t BarNumberInterval() const { return host::Load8(a_, kPageNumbersAt + 1); }
  uint8_t BarNumberOptions() const { return host::Load8(a_, kPageNumbersAt + 2); }
  uint8_t InstrumentNames() const { return host::Load8(a_, kPageNumbersAt + 3); }
  std::string PageNumberPrefix() const {
    std::string prefix;
    for (uint32_t i = 0; i + 1 < kPrefixLength; ++i) {
      const char c = static_cast<char>(host::Load8(a_, kPrefixAt + i));
      if (!c) break;
      prefix.push_back(c);
    }
    return prefix;
  }
  uint8_t NumbersSize() const { return host::Load8(a_, kPrefixAt + kPrefixLength); }
  uint8_t NumbersFace() const { return host::Load8(a_, kPrefixAt + kPrefixLength + 1); }
  uint8_t NumbersFont() const { return host::Load8(a_, kPrefixAt + kPrefixLength + 2); }
  static constexpr uint8_t kHideFirstPageNumber = 0x04;
  static constexpr uint8_t kBarNumbersOuterStavesOnly = 0x01;
  static constexpr uint8_t kBarNumbersCountMultiRests = 0x02;
  static constexpr uint8_t kBarNumbersAtDoubleBars = 0x04;
  static constexpr uint32_t kPrefixLength = 8;  // with its ending zero

  // Any byte of the record; 0 past its end.
  uint8_t Byte(uint32_t offset) const { return offset < kGlobalFormatSize ? host::Load8(a_, offset) : 0; }

  // The offset a form binds for a field (its first byte).
  static constexpr uint32_t FormOffset(GlobalFormatField field) {
    switch (field) {
      case GlobalFormatField::kSignatureOptions: return 12;
      case GlobalFormatField::kPageOptions: return 14;
      case GlobalFormatField::kClefOption: return 17;
      case GlobalFormatField::kBeamSlopes: return 19;
      case GlobalFormatField::kMinBarsPerLine: return 22;
      case GlobalFormatField::kMaxBarsPerLine: return 23;
      case GlobalFormatField::kSpacingFactor: return 24;
      case GlobalFormatField::kFixedSpacing: return 25;
      case GlobalFormatField::kMargins: return kMarginsAt;
      case GlobalFormatField::kExtraLineDistance: return 34;
      case GlobalFormatField::kFirstPageTop: return 36;
      case GlobalFormatField::kTunings: return kTuningsAt;
      case GlobalFormatField::kDrumGroupNames: return kDrumNamesAt;
      case GlobalFormatField::kNotationOptions: return 1075;
      case GlobalFormatField::kSymbolMeasure: return 1076;
      case GlobalFormatField::kDisplayOptions: return 1078;
      case GlobalFormatField::kPageNumbers: return kPageNumbersAt;
      case GlobalFormatField::kBarNumberInterval: return kPageNumbersAt + 1;
      case GlobalFormatField::kBarNumberOptions: return kPageNumbersAt + 2;
      case GlobalFormatField::kInstrumentNames: return kPageNumbersAt + 3;
      case GlobalFormatField::kPageNumberPrefix: return kPrefixAt;
      case GlobalFormatField::kNumbersSize: return kPrefixAt + kPrefixLength;
      case GlobalFormatField::kNumbersFace: return kPrefixAt + kPrefixLength + 1;
      case GlobalFormatField::kNumbersFont: return kPrefixAt + kPrefixLength + 2;
      case GlobalFormatField::kExtended: return kExtendedAt;
    }
    return 0;
  }
  static constexpr uint32_t kDrumGroupNameLength = 12;

  static constexpr int kExtendedCount = 28;

 private:
  static constexpr uint32_t kPageNumbersAt = 1082;
  static constexpr uint32_t kPrefixAt = 1086;
  static constexpr uint32_t kVersionAt = 16;
  static constexpr uint32_t kMarginsAt = 26;
  static constexpr uint32_t kTuningsAt = 38;
  static constexpr uint32_t kDrumNamesAt = 302;
  static constexpr uint32_t kDrumNameLength = 12;
  static constexpr uint32_t kExtendedAt = 1100;
  static constexpr uint32_t kSlotsAt = 1232;
  host::Addr32 DrumNameAt(int i) const {
    return a_ + kDrumNamesAt + kDrumNameLength * static_cast<uint32_t>(i % kDrumGroupCount);
  }
  host::Addr32 SlotAt(int slot) const { return a_ + kSlotsAt + kLayoutSlotSize * static_cast<uint32_t>(slot & 3); }
  // A slot's bytes in the format: 22, 23, then 26-37.
  static constexpr uint32_t SlotFieldOffset(uint32_t i) { return i < 2 ? 22u + i : 24u + i; }
  host::Addr32 a_;
};

}  // namespace orvandel
