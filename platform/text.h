// Texts of static data: a string or a TextID, resolved on first use.
//
// A TextID is a 32-bit value that stands where a string is expected: byte 3
// is 0xFF, byte 2 the table letter (C, G, H, K), bytes 1 and 0 the two key
// characters of the entry in that table.  Any value of 0xFF000000 or more is
// a TextID.  The text tables (platform/text_tables.h) turn it into the text of
// the current language.
#pragma once

#include <cstdint>

namespace orvandel {

using TextID = uint32_t;

inline constexpr uint32_t kTextIDMark = 0xFF000000u;

constexpr bool IsTextID(uint32_t value) { return value >= kTextIDMark; }

constexpr TextID MakeTextID(char letter, char key1, char key2) {
  return kTextIDMark | static_cast<uint32_t>(static_cast<uint8_t>(letter)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(key1)) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(key2));
}
// MakeTextID('G', "H5"): the entry "H5" of table G.
constexpr TextID MakeTextID(char letter, const char (&key)[3]) { return MakeTextID(letter, key[0], key[1]); }

constexpr uint8_t TextIDLetter(TextID id) { return static_cast<uint8_t>(id >> 16); }
constexpr uint8_t TextIDKey1(TextID id) { return static_cast<uint8_t>(id >> 8); }
constexpr uint8_t TextIDKey2(TextID id) { return static_cast<uint8_t>(id); }

// The text of a TextID in the current language (never null; a missing entry
// gives " Text not found! ").  Defined with the text tables.
const char* ResolveTextID(TextID id);

// A text field of static data: none, a string, or a TextID that becomes the
// text of the current language the first time it is read and keeps that text
// for the rest of the run.  Tables of Texts may be const: the resolved text
// is cached in a mutable member.  User-interface thread only, as all text
// resolution.
class Text {
 public:
  constexpr Text() = default;
  constexpr Text(const char* text) : text_(text) {}  // NOLINT(google-explicit-constructor): static data
  // A value below 0xFF000000 is not a TextID and gives an empty Text.
  constexpr Text(TextID id) : id_(IsTextID(id) ? id : 0) {}  // NOLINT(google-explicit-constructor)

  // The string; a TextID is resolved on the first call.  Null for none.
  const char* Get() const {
    if (!text_ && id_) text_ = ResolveTextID(id_);
    return text_;
  }
  const char* c_str() const { return Get(); }

  bool IsNone() const { return !text_ && !id_; }
  // True while the field holds a TextID that has not been resolved yet.
  bool HoldsTextID() const { return !text_ && id_; }
  // The TextID the field was made from (0 when it was made from a string or
  // replaced by one).
  TextID Id() const { return id_; }

 private:
  mutable const char* text_ = nullptr;
  TextID id_ = 0;
};

}  // namespace orvandel
