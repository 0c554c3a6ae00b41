// The program's one sample player: a slot per MIDI key, each with the
// voice of the wave file assigned to the key; note-ons start the key's
// voice at a scheduled time, note-offs stop it unless the key is Freerun,
// controllers 7 and 10 change volume and pan, pitch bend retunes.
//
// Threads: MidiIn runs on the thread that delivers the player's events
// (the engine's timer thread, the user-interface thread when a key is
// auditioned); it never allocates or waits for a disk.  AssignSlot,
// GetSlotInfo, ReadSamples, DeleteAllVoices and StopAllVoices run on the
// user-interface thread.  MidiIn and every change of a slot's voice are
// serialised by the player's lock; AssignSlot opens files and builds
// voices outside it and only swaps them in under it, and a voice taken out
// is destroyed after the lock is left.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "media/dsound/zq_sound.h"
#include "media/wave/wave_key_record.h"
#include "media/wave/wave_voice.h"

namespace orvandel {

inline constexpr int32_t kPlayerInvalidPointer = 5;
inline constexpr int32_t kPlayerCannotTranspose = 6;
inline constexpr int32_t kPlayerNoFileAssigned = 11;

struct WavePlayerSlot {
  std::atomic<int32_t> noteOns{0};
  int16_t aliasKey = -1;
  int16_t parameterKey = -1;
  std::atomic<uint8_t> freerun{0};
  uint8_t newVoice = 0;
  std::atomic<int16_t> tune{0};  // the key's tune in cents (a bend adds to it)
  WaveVoice* voice = nullptr;  // under the player's lock
};

class WavePlayer {
 public:
  // Builds the device lists (the first player) and answers whether the
  // sound library is there.
  WavePlayer(uint32_t ignored, bool polyphonic, uint16_t channelMask);
  virtual ~WavePlayer();
  WavePlayer(const WavePlayer&) = delete;
  WavePlayer& operator=(const WavePlayer&) = delete;

  bool DirectSoundAvailable() const { return directSound_; }
  ZqSound* Device() const { return device_; }
  // The device voices make their buffers from (null: they play nothing);
  // the player takes over the reference.  Before keys are assigned.
  void SetDevice(ZqSound* device);

  // Flags: 1 file and region, 2 trigger and parameters.
  int32_t AssignSlot(int32_t key, WaveKeyRecordRef record, int32_t flags);
  int32_t GetSlotInfo(int32_t key, WaveKeyRecordRef record);
  int32_t ReadSamples(int32_t key, int32_t position, int32_t count, int16_t* out);
  void MidiIn(uint8_t status, uint8_t data1, uint8_t data2, int32_t delayMs);
  bool HasVoice(int32_t key);
  uint8_t TakeNewVoiceFlag(int32_t key);
  void DeleteAllVoices();
  void StopAllVoices();

  uint32_t KeyFrequency(int32_t key, int32_t cents);
  int32_t FrequencyToCents(int32_t key, uint32_t frequency);
  static int32_t VolumeToDirectSound(int32_t value);
  static int32_t PanToDirectSound(int32_t value);

  // Tests and the interface.
  WaveVoice* VoiceOf(int32_t key);
  int32_t NoteOnCount(int32_t key) const;
  bool IsFreerun(int32_t key) const;
  int32_t BendCents() const { return bendCents_.load(std::memory_order_relaxed); }
  float VolumeScale() const { return volumeScale_.load(std::memory_order_relaxed); }

 private:
  void StopAllVoicesLocked();
  static uint32_t FrequencyFor(const WaveVoice* voice, int32_t cents);

  bool directSound_ = false;
  bool polyphonic_ = true;
  int32_t bendRange_ = 600;
  std::atomic<uint8_t> channelVolume_{100};
  std::atomic<uint8_t> channelPan_{64};
  std::atomic<float> volumeScale_{100.0f / 127.0f};
  uint16_t channelMask_ = 0xFFFF;
  std::atomic<int32_t> bendCents_{0};
  ZqSound* device_ = nullptr;
  std::array<WavePlayerSlot, 128> slots_;
  std::mutex lock_;
};

}  // namespace orvandel
