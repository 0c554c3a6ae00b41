// The 100-byte text style record of a song's text style list (a style is
// numbered by its byte offset in the list), read and written only through
// this view.  Records come from song files: the strings are read within
// their fields whatever their bytes hold.
#pragma once

#include <cstdint>
#include <string>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr uint16_t kTextStyleSize = 100;
// Field lengths with their terminating zero.
inline constexpr uint32_t kTextStyleNameLength = 24;
inline constexpr uint32_t kTextStyleSampleLength = 14;
inline constexpr uint32_t kTextStyleFontLength = 32;
// Face bits.
inline constexpr uint8_t kTextFaceBold = 0x01;
inline constexpr uint8_t kTextFaceItalic = 0x02;
inline constexpr uint8_t kTextFaceUnderline = 0x04;
inline constexpr uint8_t kTextFaceShadow = 0x10;
inline constexpr uint8_t kTextFaceCircled = 0x40;
inline constexpr uint8_t kTextFaceBoxed = 0x80;
// Flags.
inline constexpr uint8_t kTextStyleSystem = 0x01;
inline constexpr uint8_t kTextStyleFontReference = 0x02;
inline constexpr uint8_t kTextStyleInUse = 0x08;

class TextStyleRef {
 private:
  static constexpr uint32_t kSizeAt = 0;         // u16: 100
  static constexpr uint32_t kWord8At = 8;        // i16: 30
  static constexpr uint32_t kWord10At = 10;      // i16: 30
  static constexpr uint32_t kSortLinkAt = 12;    // i16: next in display order, < 0 at the end
  static constexpr uint32_t kNameAt = 14;        // char[24]
  static constexpr uint32_t kSampleAt = 38;      // char[14]
  static constexpr uint32_t kFontNameAt = 52;    // char[32]
  static constexpr uint32_t kFontIndexAt = 84;   // i16
  static constexpr uint32_t kFontIndex2At = 86;  // i16
  static constexpr uint32_t kPointSizeAt = 88;   // i16
  static constexpr uint32_t kFaceAt = 90;        // u8
  static constexpr uint32_t kFlagsAt = 92;       // u8

  std::string String(uint32_t at, uint32_t length) const {
    std::string s;
    for (uint32_t i = 0; i + 1 < length; ++i) {
      char c = static_cast<char>(host::Load8(a_, at + i));
      if (!c) break;
      s.push_back(c);
    }
    return s;
  }
  // Writes a string cut to length - 1 characters, the rest of the field 0.
  void SetString(uint32_t at, uint32_t length, const std::string& s) const {
    size_t n = s.size() < length - 1 ? s.size() : length - 1;
    for (uint32_t i = 0; i < length; ++i) host::Store8(a_, at + i, i < n ? static_cast<uint8_t>(s[i]) : 0);
  }

 public:
  explicit TextStyleRef(host::Addr32 record) : a_(record) {}
  host::Addr32 Address() const { return a_; }

  uint16_t Size() const { return host::Load16(a_, kSizeAt); }
  void SetSize(uint16_t v) const { host::Store16(a_, kSizeAt, v); }
  int16_t Word8() const { return host::LoadS16(a_, kWord8At); }
  int16_t Word10() const { return host::LoadS16(a_, kWord10At); }
  void SetWords8And10(int16_t a, int16_t b) const {
    host::Store16(a_, kWord8At, static_cast<uint16_t>(a));
    host::Store16(a_, kWord10At, static_cast<uint16_t>(b));
  }
  int16_t SortLink() const { return host::LoadS16(a_, kSortLinkAt); }
  void SetSortLink(int16_t v) const { host::Store16(a_, kSortLinkAt, static_cast<uint16_t>(v)); }
  std::string Name() const { return String(kNameAt, kTextStyleNameLength); }
  void SetName(const std::string& s) const { SetString(kNameAt, kTextStyleNameLength, s); }
  std::string Sample() const { return String(kSampleAt, kTextStyleSampleLength); }
  void SetSample(const std::string& s) const { SetString(kSampleAt, kTextStyleSampleLength, s); }
  std::string FontName() const { return String(kFontNameAt, kTextStyleFontLength); }
  void SetFontName(const std::string& s) const { SetString(kFontNameAt, kTextStyleFontLength, s); }
  int16_t FontIndex() const { return host::LoadS16(a_, kFontIndexAt); }
  void SetFontIndex(int16_t v) const { host::Store16(a_, kFontIndexAt, static_cast<uint16_t>(v)); }
  int16_t SecondFontIndex() const { return host::LoadS16(a_, kFontIndex2At); }
  void SetSecondFontIndex(int16_t v) const { host::Store16(a_, kFontIndex2At, static_cast<uint16_t>(v)); }
  int16_t PointSize() const { return host::LoadS16(a_, kPointSizeAt); }
  void SetPointSize(int16_t v) const { host::Store16(a_, kPointSizeAt, static_cast<uint16_t>(v)); }
  uint8_t Face() const { return host::Load8(a_, kFaceAt); }
  void SetFace(uint8_t v) const { host::Store8(a_, kFaceAt, v); }
  uint8_t Flags() const { return host::Load8(a_, kFlagsAt); }
  void SetFlags(uint8_t v) const { host::Store8(a_, kFlagsAt, v); }

 private:
  host::Addr32 a_;
};

}  // namespace orvandel
