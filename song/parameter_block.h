// The parameter block of the arrange parameter box: 28 bytes and a count,
// kept in a folder's sequence header (and saved with the song), that hold
// the merged parameters of the folder's selected Launches.  A differs flag
// marks a field whose selected Launches disagree (the field then holds 0).
//
// The program-wide MIDI thru block has the same layout; it is the record
// settings (song/song_files.h), which the engine's thru and the takes take
// their parameters from.  A folder with nothing selected receives a copy
// of it, and a change with nothing selected writes it, under the song
// edit lock.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/mem/bytes.h"
#include "song/song_block.h"

namespace orvandel {

// Differs flags.
inline constexpr uint16_t kDiffersQuantize = 0x0001;
inline constexpr uint16_t kDiffersLoop = 0x0002;
inline constexpr uint16_t kDiffersTranspose = 0x0004;
inline constexpr uint16_t kDiffersVelocity = 0x0008;
inline constexpr uint16_t kDiffersDelay = 0x0040;
inline constexpr uint16_t kDiffersSecondFlag = 0x0800;
inline constexpr uint16_t kDiffersSeqFlag = 0x1000;

// Bits of the block's byte 7.
inline constexpr uint8_t kBlockLoopBit = 0x02;
inline constexpr uint8_t kBlockSecondFlagBit = 0x04;
inline constexpr uint8_t kBlockSeqFlagBit = 0x08;

// A view of one block (28 bytes and the count behind them).  It holds a
// host pointer because the thru block lives outside the song; a view of a
// folder's block is stale after anything that may move song memory.
class ParameterBlockRef {
 private:
  static constexpr uint32_t kQuantize = 0;       // i16: quantize table index (sequence +60)
  static constexpr uint32_t kMuteByte = 6;       // the Launch's data byte 2 (bit 0 muted)
  static constexpr uint32_t kFlagsByte = 7;      // the Launch's data byte 1, bit 3 from sequence +67
  static constexpr uint32_t kDelay = 10;         // i16: delay ticks (sequence +70)
  static constexpr uint32_t kLaunchParameters = 18;  // 6 bytes
  static constexpr uint32_t kSequence = 24;      // i16: the first merged Launch's sequence
  static constexpr uint32_t kDiffers = 26;       // u16
  static constexpr uint32_t kCount = 28;         // i16: Launch-kind events merged

 public:
  static constexpr uint32_t kBlockBytes = 28;
  static constexpr uint32_t kBytesWithCount = 30;
  // The bytes 0 .. 17 that mirror the sequence header's play parameters
  // (+60 .. +77); the block offset of the LaunchParameters.
  static constexpr uint32_t kSequenceFieldBytes = 18;
  static constexpr uint32_t kLaunchParametersOffset = kLaunchParameters;

  explicit ParameterBlockRef(uint8_t* bytes) : p_(bytes) {}
  uint8_t* Bytes() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  int16_t Quantize() const { return Get16(kQuantize); }
  void SetQuantize(int16_t v) const { Put16(kQuantize, static_cast<uint16_t>(v)); }
  uint8_t MuteByte() const { return p_[kMuteByte]; }
  void SetMuteByte(uint8_t v) const { p_[kMuteByte] = v; }
  uint8_t FlagsByte() const { return p_[kFlagsByte]; }
  void SetFlagsByte(uint8_t v) const { p_[kFlagsByte] = v; }
  int16_t Delay() const { return Get16(kDelay); }
  void SetDelay(int16_t v) const { Put16(kDelay, static_cast<uint16_t>(v)); }
  uint8_t Parameter(uint32_t k) const { return p_[kLaunchParameters + k]; }
  void SetParameter(uint32_t k, uint8_t v) const { p_[kLaunchParameters + k] = v; }
  int8_t VelocityOffset() const { return static_cast<int8_t>(p_[kLaunchParameters + 0]); }
  void SetVelocityOffset(int8_t v) const { p_[kLaunchParameters + 0] = static_cast<uint8_t>(v); }
  int8_t Transpose() const { return static_cast<int8_t>(p_[kLaunchParameters + 1]); }
  void SetTranspose(int8_t v) const { p_[kLaunchParameters + 1] = static_cast<uint8_t>(v); }
  int16_t Sequence() const { return Get16(kSequence); }
  void SetSequence(int16_t v) const { Put16(kSequence, static_cast<uint16_t>(v)); }
  uint16_t Differs() const { return Get16(kDiffers); }
  void SetDiffers(uint16_t v) const { Put16(kDiffers, v); }
  void AddDiffers(uint16_t flag) const { SetDiffers(static_cast<uint16_t>(Differs() | flag)); }
  int16_t Count() const { return Get16(kCount); }
  void SetCount(int16_t v) const { Put16(kCount, static_cast<uint16_t>(v)); }
  // The bytes that mirror the header's play parameters, and the six
  // LaunchParameters.
  uint8_t* SequenceFields() const { return p_; }
  uint8_t* LaunchParameters() const { return p_ + kLaunchParameters; }

 private:
  uint16_t Get16(uint32_t o) const {
    uint16_t v;
    std::memcpy(&v, p_ + o, 2);
    return v;
  }
  void Put16(uint32_t o, uint16_t v) const { std::memcpy(p_ + o, &v, 2); }
  uint8_t* p_;
};

// The program-wide MIDI thru block (30 bytes; its initial value is
// InitialRecordSettings of song/song_files.h).
ParameterBlockRef MidiThruBlock();
// Writes the MIDI thru block from 30 bytes under the edit lock (when a
// song is current), so the engine never reads it half-written.
void SetMidiThruBlock(const uint8_t* bytes);

// The block of a folder of the current song; a null view when the number
// names no folder.
ParameterBlockRef FolderParameterBlock(int32_t folder);

// Fills a block from one Launch-kind event: for a Launch (status 0x20)
// playing a sequence, its LaunchParameters, the sequence's play
// parameters, the Launch's data bytes and the sequence number; for another
// Launch-kind event the sequence fields of the default sequence header,
// the event's data bytes and sequence 0.  The differs flags become 0; the
// count is left alone.
void FillBlockFromLaunch(ParameterBlockRef block, Ptr32 event);
// Compares a Launch with the block: each field that differs sets its flag
// and is cleared.
void MergeLaunchIntoBlock(ParameterBlockRef block, Ptr32 launch);

// Merges the selected Launches of a folder into its block: incrementally
// when `launch` (an event address, 0 for none) is selected and the block
// already differs somewhere, else from scratch (a copy of the MIDI thru
// block when nothing is selected).  Nothing for a sequence that is no
// folder.
void LoadSequenceParameterBox(int32_t sequence, int32_t launch);

// Whether the box of a folder shows selected Launches (its count is not
// 0): recording then applies their parameters to the takes' events.
bool ParameterBoxHasLaunchParameters(int32_t folder);

}  // namespace orvandel
