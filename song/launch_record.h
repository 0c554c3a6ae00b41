// The Launch record: four event cells that place a sequence or folder on a
// track of a folder.
//
// Launch (status exactly 0x20), four cells:
//   +0  u32  position | 0x20 (relative to the song start offset, +274)
//   +4  byte mute bits (bit 0 muted, bit 1 muted by solo, bit 3 excluded from
//            packing, bit 4 placed on a flagged track); plays only when 0
//   +5  byte bit 1 loop, bit 6 flag of value code 47, bit 7 selected
//   +6  u32  0x81000000
//   +10 u16  0, after a deep copy the number of the sequence copied from
//   +12 i16  sequence number (a multiple of 4)
//   +14 i16  track word: NOT of the 0-based track index (always negative)
//   +16 i16  instrument object number (masked with 0x7FFC)
//   +18 6 bytes LaunchParameters
// Status 0x24 is a placeholder with the same cells, one 4/4 bar long.
//
// `LaunchRef` is the only code that knows these offsets.  It holds the
// event's 32-bit address: it is invalid after any call that may move memory
// (`ins`, an insertion or deletion of events).  Its accessors are inline and
// never allocate; engine threads may use them.
#pragma once

#include <cstdint>

#include "host/mem/bytes.h"
#include "song/event_cell.h"

namespace orvandel {

inline constexpr uint32_t kLaunchBytes = 24;
inline constexpr uint32_t kLaunchCell1Word = 0x81000000u;
inline constexpr uint8_t kMuteSolo = 0x02;

// The track word of a 1-based track, and back.
inline int16_t TrackWord(int32_t track) { return static_cast<int16_t>(~(track - 1)); }
inline int32_t TrackOfWord(int16_t word) { return ~word + 1; }

class LaunchRef {
 private:
  // Field offsets of the record.
  static constexpr uint32_t kLaunchMute = 4;
  static constexpr uint32_t kLaunchFlags = 5;
  static constexpr uint32_t kLaunchCopiedFrom = 10;
  static constexpr uint32_t kLaunchSequence = 12;
  static constexpr uint32_t kLaunchTrack = 14;
  static constexpr uint32_t kLaunchInstrument = 16;
  static constexpr uint32_t kLaunchParameterCell = 18;

 public:
  // The bytes an event needs to hold the track word.
  static constexpr uint32_t kBytesThroughTrackWord = kLaunchTrack + 2;
  explicit LaunchRef(host::Addr32 event) : a_(event) {}
  // The view of `event` when it is a Launch (status exactly 0x20) whose
  // first three cells lie in the 32-bit space; a null view otherwise.
  static LaunchRef IfLaunch(host::Addr32 event) {
    if (!event || !host::InSpace(event, 3 * kEventCellSize) || host::Load8(event) != 0x20) return LaunchRef(0);
    return LaunchRef(event);
  }
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }
  EventCellRef Cell(uint32_t k) const { return EventCellRef(a_ + k * kEventCellSize); }

  uint8_t Mute() const { return host::Load8(a_, kLaunchMute); }
  void SetMute(uint8_t v) const { host::Store8(a_, kLaunchMute, v); }
  uint8_t Flags() const { return host::Load8(a_, kLaunchFlags); }
  void SetFlags(uint8_t v) const { host::Store8(a_, kLaunchFlags, v); }
  uint16_t CopiedFrom() const { return host::Load16(a_, kLaunchCopiedFrom); }
  void SetCopiedFrom(uint16_t v) const { host::Store16(a_, kLaunchCopiedFrom, v); }
  int16_t Sequence() const { return host::LoadS16(a_, kLaunchSequence); }
  void SetSequence(int32_t v) const { host::Store16(a_, kLaunchSequence, static_cast<uint32_t>(v)); }
  int16_t TrackWord() const { return host::LoadS16(a_, kLaunchTrack); }
  void SetTrackWord(int16_t v) const { host::Store16(a_, kLaunchTrack, static_cast<uint32_t>(v)); }
  // The 1-based track.
  int32_t Track() const { return TrackOfWord(TrackWord()); }
  void SetTrack(int32_t track) const { SetTrackWord(orvandel::TrackWord(track)); }
  int16_t Instrument() const { return host::LoadS16(a_, kLaunchInstrument); }
  void SetInstrument(int32_t v) const { host::Store16(a_, kLaunchInstrument, static_cast<uint32_t>(v)); }
  // Byte k (0 .. 5) of the LaunchParameters cell.
  uint8_t Parameter(uint32_t k) const { return host::Load8(a_, kLaunchParameterCell + k); }
  void SetParameter(uint32_t k, uint8_t v) const { host::Store8(a_, kLaunchParameterCell + k, v); }
  // The parameters by name: velocity offset and transpose (signed), gate
  // and dynamics indexes, the delay word.
  int8_t VelocityOffset() const { return host::LoadS8(a_, kLaunchParameterCell + 0); }
  void SetVelocityOffset(int8_t v) const { host::Store8(a_, kLaunchParameterCell + 0, static_cast<uint8_t>(v)); }
  int8_t Transpose() const { return host::LoadS8(a_, kLaunchParameterCell + 1); }
  void SetTranspose(int8_t v) const { host::Store8(a_, kLaunchParameterCell + 1, static_cast<uint8_t>(v)); }
  uint8_t Gate() const { return host::Load8(a_, kLaunchParameterCell + 2); }
  void SetGate(uint8_t v) const { host::Store8(a_, kLaunchParameterCell + 2, v); }
  uint8_t Dynamics() const { return host::Load8(a_, kLaunchParameterCell + 3); }
  void SetDynamics(uint8_t v) const { host::Store8(a_, kLaunchParameterCell + 3, v); }
  uint16_t Delay() const { return host::Load16(a_, kLaunchParameterCell + 4); }
  void SetDelay(uint16_t v) const { host::Store16(a_, kLaunchParameterCell + 4, v); }
  // The LaunchParameters cell (the fourth).
  EventCellRef ParameterCell() const { return EventCellRef(a_ + kLaunchParameterCell); }

 private:
  host::Addr32 a_;
};

}  // namespace orvandel
