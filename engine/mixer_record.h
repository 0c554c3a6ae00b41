// The view of a port mixer record (`MidiMixerRecord`): the GM, GS and XG
// mixer state of one MIDI output port, kept as an item of the song's
// GlobalObjectList (items 28, 80, 84 and 88 for port indexes 0 to 3).
//
// This view is the only code of the mixer panel that knows the record's
// offsets.  It holds the record's 32-bit address and is stale after any
// call that may move song memory.
//
// The engine writes the channel values, the activity bytes and the three
// change masks on the timer thread (engine/mixer_tracking); every byte the
// two threads share is read and written here through std::atomic_ref, and
// the masks are taken a byte at a time by exchange, so a bit the engine
// sets while the panel clears the mask is kept for the next redraw.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr uint32_t kMidiMixerRecordBytes = 192;
inline constexpr int kMixerPortRecords = 4;
// The GlobalObjectList item of each port index.
inline constexpr int32_t kMixerRecordItems[kMixerPortRecords] = {28, 80, 84, 88};

// Module modes (+114).
inline constexpr uint8_t kMixerModeGM = 0;
inline constexpr uint8_t kMixerModeGS = 1;
inline constexpr uint8_t kMixerModeXG = 2;

// Kinds of the change mask +140 and the panel's redraw masks.
inline constexpr uint16_t kMixerKindProgram = 0x01;
inline constexpr uint16_t kMixerKindVolume = 0x02;
inline constexpr uint16_t kMixerKindRowD = 0x04;
inline constexpr uint16_t kMixerKindRowA = 0x10;
inline constexpr uint16_t kMixerKindRowB = 0x20;
inline constexpr uint16_t kMixerKindRowC = 0x40;

inline constexpr uint8_t kMixerMuteBit = 0x80;

// The four assignable rows, top to bottom.
enum class MixerRow : uint8_t { A, B, C, D };

// The record's three masks: the channels the engine saw active, the
// channels and the kinds whose values changed since the panel drew them.
enum class MixerMask : uint8_t { kActiveChannels, kChangedChannels, kChangedKinds };

// The fields of the master section.
enum class MixerMaster : uint8_t { kMode, kReverb, kReverbTime, kChorus, kVariation };
inline constexpr int kMixerMasterFields = 5;

// One byte of the record that a control of the panel is bound to: a
// channel's volume, row value, program or bank byte, the sample-player
// strip, or a master field.  Only the view makes one, so a field always
// names a byte of the record; a default field names none, and storing
// through it does nothing.
class MixerField {
 public:
  constexpr MixerField() = default;
  constexpr bool operator==(const MixerField&) const = default;
  explicit constexpr operator bool() const { return offset_ != 0; }

 private:
  friend class MidiMixerRecordRef;
  constexpr explicit MixerField(uint32_t offset) : offset_(static_cast<uint8_t>(offset)) {}
  uint8_t offset_ = 0;
};

class MidiMixerRecordRef {
 private:
  // Field offsets of the record.
  static constexpr uint32_t kSize = 0;            // u16
  static constexpr uint32_t kVolume = 2;          // 16 bytes, bit 7 muted
  static constexpr uint32_t kRowD = 18;           // 16 bytes
  static constexpr uint32_t kRowA = 34;           // 16 bytes
  static constexpr uint32_t kRowB = 50;           // 16 bytes
  static constexpr uint32_t kRowC = 66;           // 16 bytes
  static constexpr uint32_t kProgram = 82;        // 16 bytes
  static constexpr uint32_t kMode = 114;          // byte
  static constexpr uint32_t kReverb = 116;        // byte
  static constexpr uint32_t kReverbTime = 117;    // byte
  static constexpr uint32_t kChorus = 118;        // byte
  static constexpr uint32_t kWaveStrip = 120;     // byte, bit 7 muted
  static constexpr uint32_t kByte121 = 121;       // byte
  static constexpr uint32_t kRowCController = 122;
  static constexpr uint32_t kRowBController = 123;
  static constexpr uint32_t kRowAController = 124;
  static constexpr uint32_t kRowDController = 125;
  static constexpr uint32_t kByte127 = 127;
  static constexpr uint32_t kActiveChannels = 136;   // u16
  static constexpr uint32_t kChangedChannels = 138;  // u16
  static constexpr uint32_t kChangedKinds = 140;     // u16
  static constexpr uint32_t kBanks = 142;            // 16 x 2 bytes: byte 1 bank + 1
  static constexpr uint32_t kActivity = 174;         // 16 bytes
  static constexpr uint32_t kVariation = 190;        // byte

 public:
  explicit MidiMixerRecordRef(host::Addr32 record) : a_(record) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  uint16_t Size() const { return host::Load16(a_, kSize); }
  void SetSize(uint16_t v) const { host::Store16(a_, kSize, v); }
  // Sets every byte after the size word to 0.
  void ClearFields() const {
    for (uint32_t at = kSize + 2; at < kMidiMixerRecordBytes; ++at) Put(at, 0);
  }

  // Channel values (channel & 15).
  uint8_t Volume(int c) const { return Get(kVolume + Ch(c)); }
  void SetVolume(int c, uint8_t v) const { Put(kVolume + Ch(c), v); }
  bool Muted(int c) const { return (Volume(c) & kMixerMuteBit) != 0; }
  uint8_t Row(MixerRow r, int c) const { return Get(RowOffset(r) + Ch(c)); }
  void SetRow(MixerRow r, int c, uint8_t v) const { Put(RowOffset(r) + Ch(c), v); }
  uint8_t Program(int c) const { return Get(kProgram + Ch(c)); }
  void SetProgram(int c, uint8_t v) const { Put(kProgram + Ch(c), v); }
  // Bank + 1 (0: no bank).
  uint8_t BankByte(int c) const { return Get(kBanks + 2 * Ch(c) + 1); }
  void SetBankByte(int c, uint8_t v) const { Put(kBanks + 2 * Ch(c) + 1, v); }
  uint8_t Activity(int c) const { return Get(kActivity + Ch(c)); }
  void SetActivity(int c, uint8_t v) const { Put(kActivity + Ch(c), v); }

  // The master section.
  uint8_t Mode() const { return Get(kMode); }
  void SetMode(uint8_t v) const { Put(kMode, v); }
  uint8_t Reverb() const { return Get(kReverb); }
  void SetReverb(uint8_t v) const { Put(kReverb, v); }
  uint8_t ReverbTime() const { return Get(kReverbTime); }
  void SetReverbTime(uint8_t v) const { Put(kReverbTime, v); }
  uint8_t Chorus() const { return Get(kChorus); }
  void SetChorus(uint8_t v) const { Put(kChorus, v); }
  uint8_t Variation() const { return Get(kVariation); }
  void SetVariation(uint8_t v) const { Put(kVariation, v); }
  // A master field by its name.
  uint8_t Master(MixerMaster m) const { return Get(MasterOffset(m)); }
  void SetMaster(MixerMaster m, uint8_t v) const { Put(MasterOffset(m), v); }
  uint8_t WaveStrip() const { return Get(kWaveStrip); }
  void SetWaveStrip(uint8_t v) const { Put(kWaveStrip, v); }
  // The two bytes without a meaning of their own that a new record sets
  // (+121 to 64, +127 to 32 like a controller number).
  uint8_t Byte121() const { return Get(kByte121); }
  void SetByte121(uint8_t v) const { Put(kByte121, v); }
  uint8_t Byte127() const { return Get(kByte127); }
  void SetByte127(uint8_t v) const { Put(kByte127, v); }

  // The controller number of a row.
  uint8_t RowController(MixerRow r) const { return Get(ControllerOffset(r)); }
  void SetRowController(MixerRow r, uint8_t v) const { Put(ControllerOffset(r), v); }

  // The fields the panel's controls are bound to, and their bytes.
  static constexpr MixerField VolumeField(int c) { return MixerField(kVolume + Ch(c)); }
  static constexpr MixerField RowField(MixerRow r, int c) { return MixerField(RowOffset(r) + Ch(c)); }
  static constexpr MixerField ProgramField(int c) { return MixerField(kProgram + Ch(c)); }
  static constexpr MixerField BankField(int c) { return MixerField(kBanks + 2 * Ch(c) + 1); }
  static constexpr MixerField WaveStripField() { return MixerField(kWaveStrip); }
  static constexpr MixerField MasterField(MixerMaster m) { return MixerField(MasterOffset(m)); }
  // 0 for the default field.
  uint8_t FieldValue(MixerField f) const { return f ? Get(f.offset_) : 0; }
  void SetFieldValue(MixerField f, uint8_t v) const {
    if (f) Put(f.offset_, v);
  }

  // The masks: read, set bits, and take (read and clear in one exchange
  // per byte).
  uint16_t Mask(MixerMask m) const {
    const uint32_t offset = MaskOffset(m);
    return static_cast<uint16_t>(Get(offset) | Get(offset + 1) << 8);
  }
  void OrMask(MixerMask m, uint16_t bits) const {
    const uint32_t offset = MaskOffset(m);
    if (bits & 0xFF) Ref(offset).fetch_or(static_cast<uint8_t>(bits), std::memory_order_relaxed);
    if (bits >> 8) Ref(offset + 1).fetch_or(static_cast<uint8_t>(bits >> 8), std::memory_order_relaxed);
  }
  uint16_t TakeMask(MixerMask m) const {
    const uint32_t offset = MaskOffset(m);
    uint8_t lo = Ref(offset).exchange(0, std::memory_order_acq_rel);
    uint8_t hi = Ref(offset + 1).exchange(0, std::memory_order_acq_rel);
    return static_cast<uint16_t>(lo | hi << 8);
  }
  // Clears the given bits only.
  void ClearMaskBits(MixerMask m, uint16_t bits) const {
    const uint32_t offset = MaskOffset(m);
    if (bits & 0xFF) Ref(offset).fetch_and(static_cast<uint8_t>(~bits), std::memory_order_relaxed);
    if (bits >> 8) Ref(offset + 1).fetch_and(static_cast<uint8_t>(~(bits >> 8)), std::memory_order_relaxed);
  }

 private:
  static constexpr uint32_t RowOffset(MixerRow r) {
    switch (r) {
      case MixerRow::A:
        return kRowA;
      case MixerRow::B:
        return kRowB;
      case MixerRow::C:
        return kRowC;
      default:
        return kRowD;
    }
  }
  static constexpr uint32_t ControllerOffset(MixerRow r) {
    switch (r) {
      case MixerRow::A:
        return kRowAController;
      case MixerRow::B:
        return kRowBController;
      case MixerRow::C:
        return kRowCController;
      default:
        return kRowDController;
    }
  }
  static constexpr uint32_t MasterOffset(MixerMaster m) {
    switch (m) {
      case MixerMaster::kMode:
        return kMode;
      case MixerMaster::kReverb:
        return kReverb;
      case MixerMaster::kReverbTime:
        return kReverbTime;
      case MixerMaster::kChorus:
        return kChorus;
      default:
        return kVariation;
    }
  }
  static constexpr uint32_t Ch(int c) { return static_cast<uint32_t>(c & 0x0F); }
  static constexpr uint32_t MaskOffset(MixerMask m) {
    return m == MixerMask::kActiveChannels ? kActiveChannels : m == MixerMask::kChangedChannels ? kChangedChannels : kChangedKinds;
  }
  std::atomic_ref<uint8_t> Ref(uint32_t offset) const { return std::atomic_ref<uint8_t>(*host::HostPtr(a_ + offset)); }
  uint8_t Get(uint32_t offset) const { return Ref(offset).load(std::memory_order_relaxed); }
  void Put(uint32_t offset, uint8_t v) const { Ref(offset).store(v, std::memory_order_relaxed); }
  host::Addr32 a_;
};

}  // namespace orvandel
