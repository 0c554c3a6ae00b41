// Small Standard MIDI Files built byte by byte for the import and export
// tests: a header, track chunks of raw event bytes, and the pieces of
// events (delta times, metas, SysEx).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvandel::testing {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline Bytes VarLen(uint32_t v) {
  Bytes out;
  out.push_back(static_cast<uint8_t>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
  return out;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A chunk: its four-letter tag, the body's length (big-endian), the body.
inline Bytes Chunk(const char* tag, const Bytes& body) {
  Bytes b(tag, tag + 4);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
// An event: the delta time, then its bytes.
inline Bytes Ev(uint32_t delta, Bytes bytes) { return Cat({VarLen(delta), bytes}); }
inline Bytes Meta(uint32_t delta, uint8_t type, const Bytes& data) {
  return Cat({VarLen(delta), Bytes{0xFF, type}, VarLen(static_cast<uint32_t>(data.size())), data});
}
inline Bytes MetaText(uint32_t delta, uint8_t type, const std::string& text) {
  return Meta(delta, type, Bytes(text.begin(), text.end()));
}
inline Bytes EndOfTrack(uint32_t delta = 0) { return Meta(delta, 0x2F, {}); }

inline Bytes Header(uint16_t format, uint16_t tracks, uint16_t division, uint32_t length = 6) {
  Bytes b = {'M', 'T', 'h', 'd'};
  Put32(b, length);
  Put16(b, format);
  Put16(b, tracks);
  Put16(b, division);
  for (uint32_t i = 6; i < length && i < 64; ++i) b.push_back(0);
  return b;
}
// A track chunk; `declared` replaces its true length when not negative.
inline Bytes Track(const Bytes& events, int64_t declared = -1) {
  Bytes b = {'M', 'T', 'r', 'k'};
  Put32(b, declared < 0 ? static_cast<uint32_t>(events.size()) : static_cast<uint32_t>(declared));
  b.insert(b.end(), events.begin(), events.end());
  return b;
}
inline Bytes File(uint16_t format, uint16_t division, std::initializer_list<Bytes> tracks) {
  Bytes b = Header(format, static_cast<uint16_t>(tracks.size()), division);
  for (const Bytes& t : tracks) b.insert(b.end(), t.begin(), t.end());
  return b;
}

}  // namespace orvandel::testing
