// The song's video settings record: the movie's file, its SMPTE start on
// the song's time axis and whether its sound is heard, stored in the song
// byte for byte.  Read and written only through this view.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr int32_t kVideoSettingsItem = 92;
inline constexpr int32_t kVideoSettingsBytes = 308;
inline constexpr uint32_t kVideoPathBytes = 260;

// Item 92 of the song's GlobalObjectList, 308 bytes.
class VideoSettingsRef {
 public:
  explicit VideoSettingsRef(host::Addr32 item) : a_(item) {}
  explicit operator bool() const { return a_ != 0; }
  host::Addr32 Address() const { return a_; }
  // The path: the bytes up to the zero the field holds.
  std::string Path() const {
    const char* p = reinterpret_cast<const char*>(host::HostPtr(a_ + kPath));
    return std::string(p, strnlen(p, kVideoPathBytes));
  }
  // False (nothing written) when the path and its zero do not fit.
  bool SetPath(const std::string& path) const {
    if (path.size() + 1 > kVideoPathBytes) return false;
    std::memcpy(host::HostPtr(a_ + kPath), path.c_str(), path.size() + 1);
    return true;
  }
  int32_t SmpteStart() const { return host::LoadS32(a_, kSmpteStart); }
  void SetSmpteStart(int32_t v) const { host::Store32(a_, kSmpteStart, static_cast<uint32_t>(v)); }
  bool AudioEnabled() const { return (host::Load8(a_, kAudio) & 1) != 0; }
  void SetAudioEnabled(bool on) const {
    host::Store8(a_, kAudio, static_cast<uint8_t>((host::Load8(a_, kAudio) & ~1) | (on ? 1 : 0)));
  }
  // A path field without a zero gets one in its last byte.
  void TerminatePath() const {
    if (!std::memchr(host::HostPtr(a_ + kPath), 0, kVideoPathBytes)) host::Store8(a_, kPath + kVideoPathBytes - 1, 0);
  }

 private:
  static constexpr uint32_t kPath = 2;         // 260 bytes, zero-terminated
  static constexpr uint32_t kSmpteStart = 262;  // i32 FrameTime; 0: not set
  static constexpr uint32_t kAudio = 306;      // bit 0: the movie's sound is heard
  host::Addr32 a_;
};

}  // namespace orvandel
