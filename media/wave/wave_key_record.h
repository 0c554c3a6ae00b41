// The 252-byte key record of the sample player, kept in the song's sample
// player object (one per key from its first to its last key) and stored in
// the song file byte for byte.  Read and written only through this view.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

class WaveKeyRecordRef {
 public:
  static constexpr uint32_t kSize = 252;
  static constexpr uint32_t kPathBytes = 212;
  static constexpr uint32_t kParameterCount = 12;
  static constexpr uint8_t kFlagFreerun = 0x01;
  static constexpr uint8_t kFlagOption = 0x20;
  static constexpr uint8_t kFlagInitialised = 0x80;

  explicit WaveKeyRecordRef(host::Addr32 record) : a_(record) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  int32_t RegionStart() const { return host::LoadS32(a_, kRegionStart); }
  void SetRegionStart(int32_t v) const { host::Store32(a_, kRegionStart, static_cast<uint32_t>(v)); }
  int32_t RegionLength() const { return host::LoadS32(a_, kRegionLength); }
  void SetRegionLength(int32_t v) const { host::Store32(a_, kRegionLength, static_cast<uint32_t>(v)); }
  int16_t Tune() const { return host::LoadS16(a_, kTune); }
  void SetTune(int16_t v) const { host::Store16(a_, kTune, static_cast<uint16_t>(v)); }
  uint8_t LowVelocity() const { return host::Load8(a_, kLowVelocity); }
  void SetLowVelocity(uint8_t v) const { host::Store8(a_, kLowVelocity, v); }
  uint8_t Flags() const { return host::Load8(a_, kFlags); }
  void SetFlags(uint8_t v) const { host::Store8(a_, kFlags, v); }
  int32_t FileFrames() const { return host::LoadS32(a_, kFileFrames); }
  void SetFileFrames(int32_t v) const { host::Store32(a_, kFileFrames, static_cast<uint32_t>(v)); }
  int32_t SampleRate() const { return host::LoadS32(a_, kSampleRate); }
  void SetSampleRate(int32_t v) const { host::Store32(a_, kSampleRate, static_cast<uint32_t>(v)); }
  uint8_t BytesPerSampleMinus1() const { return host::Load8(a_, kBytesPerSample); }
  void SetBytesPerSampleMinus1(uint8_t v) const { host::Store8(a_, kBytesPerSample, v); }
  uint8_t ChannelsMinus1() const { return host::Load8(a_, kChannels); }
  void SetChannelsMinus1(uint8_t v) const { host::Store8(a_, kChannels, v); }
  uint8_t HighVelocity() const { return host::Load8(a_, kHighVelocity); }
  void SetHighVelocity(uint8_t v) const { host::Store8(a_, kHighVelocity, v); }
  int32_t VelocityRange() const { return host::LoadS32(a_, kVelocityRange); }
  void SetVelocityRange(int32_t v) const { host::Store32(a_, kVelocityRange, static_cast<uint32_t>(v)); }
  uint8_t Parameter(uint32_t i) const { return i < kParameterCount ? host::Load8(a_, kParameters + i) : 0; }
  void SetParameter(uint32_t i, uint8_t v) const {
    if (i < kParameterCount) host::Store8(a_, kParameters + i, v);
  }
  // Parameters 8 and 9 (record bytes 244 and 245): the keys below and above
  // cleared with this one when its file is removed.
  static constexpr uint32_t kClearBelowParameter = 8;
  static constexpr uint32_t kClearAboveParameter = 9;
  // Parameter 11 (record byte 247), cleared by every initialisation.
  static constexpr uint32_t kClearedParameter = 11;

  // The path: the bytes up to the first zero within the field (a field
  // without a zero is not a path: empty).
  bool HasTerminatedPath() const { return std::memchr(host::HostPtr(a_ + kPath), 0, kPathBytes) != nullptr; }
  const char* PathText() const { return reinterpret_cast<const char*>(host::HostPtr(a_ + kPath)); }
  bool PathEmpty() const { return !HasTerminatedPath() || host::Load8(a_, kPath) == 0; }
  // False (nothing written) when the path with its zero does not fit.
  bool SetPath(const char* path) const {
    size_t n = std::strlen(path);
    if (n + 1 > kPathBytes) return false;
    std::memcpy(host::HostPtr(a_ + kPath), path, n + 1);
    return true;
  }
  char* PathField() const { return reinterpret_cast<char*>(host::HostPtr(a_ + kPath)); }

  // The whole record's bytes (copies for undo and tests).
  uint8_t* Bytes() const { return host::HostPtr(a_); }

 private:
  static constexpr uint32_t kRegionStart = 0;     // i32 frames
  static constexpr uint32_t kRegionLength = 4;    // i32 frames (start 0 length 0: the whole file)
  static constexpr uint32_t kTune = 8;            // i16 cents
  static constexpr uint32_t kLowVelocity = 10;    // byte
  static constexpr uint32_t kFlags = 11;          // byte: bit 0 Freerun, bit 5 option, bit 7 initialised
  static constexpr uint32_t kFileFrames = 12;     // i32 (written back)
  static constexpr uint32_t kSampleRate = 16;     // i32 Hz (written back)
  static constexpr uint32_t kBytesPerSample = 20;  // byte: bytes per sample - 1
  static constexpr uint32_t kChannels = 21;       // byte: channels - 1
  static constexpr uint32_t kHighVelocity = 22;   // byte
  static constexpr uint32_t kPath = 24;           // 212 bytes, zero-terminated
  static constexpr uint32_t kParameters = 236;    // 12 bytes
  static constexpr uint32_t kVelocityRange = 248;  // i32 frames

  host::Addr32 a_;
};

}  // namespace orvandel
