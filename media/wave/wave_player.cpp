/*
 * Plays wave files from 128 key slots in answer to MIDI messages. AssignSlot turns a key record
 * into a configured voice outside the lock and swaps it into its slot under the lock; MidiIn holds
 * that same lock while it starts, stops and adjusts voices, so it meets either the old voice or
 * the finished new one. Tune, bend, volume and pan are kept apart from the voices, so that each
 * note-on can apply them afresh. GetSlotInfo goes the other way and writes a slot's state back
 * into a record.
 */
#include "media/wave/wave_player.h"

#include <cmath>
#include <new>
#include <vector>

#include "host/kernel/clock.h"
#include "media/dsound/sound_devices.h"

namespace orvandel {
namespace {

std::atomic<int32_t> liveWavePlayers{0};

// The cast cuts toward zero, so half is added away from zero first: 2.5 gives 3 and -2.5 gives -3.
int32_t PlayerRoundHalfAway(double v) { return static_cast<int32_t>(v > 0 ? v + 0.5 : v < 0 ? v - 0.5 : 0.0); }

// The frequency ratio of one semitone, the twelfth root of 2. FrequencyFor and FrequencyToCents
// must share it to undo each other.
constexpr double kWavePlayerSemitone = 1.059463094;

}  // namespace

WavePlayer::WavePlayer(uint32_t ignored, bool polyphonic, uint16_t channelMask)
    : polyphonic_(polyphonic), channelMask_(channelMask) {
  (void)ignored;
  liveWavePlayers.fetch_add(1, std::memory_order_acq_rel);
  directSound_ = InitSoundDevices();
}

// Voices go before the device their buffers were created with, and the device before the sound
// devices are freed. fetch_sub answers the count before the subtraction, so 1 means this was the
// last player.
WavePlayer::~WavePlayer() {
  DeleteAllVoices();
  if (device_) device_->Release();
  device_ = nullptr;
  if (liveWavePlayers.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeSoundDevices();
}

// Takes over the caller's reference: nothing is added here, and the old device is released. Voices
// already in slots are not rebuilt; the next AssignSlot that makes a voice uses the new device.
void WavePlayer::SetDevice(ZqSound* device) {
  if (device_) device_->Release();
  device_ = device;
}

// Cents are hundredths of a semitone, and the result is cut to whole Hz: 44100 Hz raised by 100
// cents is 46722.3, so 46722.
uint32_t WavePlayer::FrequencyFor(const WaveVoice* voice, int32_t cents) {
  if (!voice || !voice->File()) return 0;
  return static_cast<uint32_t>(voice->File()->Format().nSamplesPerSec * std::pow(kWavePlayerSemitone, cents * 0.01));
}

uint32_t WavePlayer::KeyFrequency(int32_t key, int32_t cents) { return FrequencyFor(VoiceOf(key), cents); }

// The inverse of FrequencyFor; rounding makes up for the Hz cut off there: 46722 against 44100 is
// 99.99 cents, so 100.
int32_t WavePlayer::FrequencyToCents(int32_t key, uint32_t frequency) {
  WaveVoice* v = VoiceOf(key);
  if (!v || !v->File() || frequency == 0) return 0;
  double rate = v->File()->Format().nSamplesPerSec;
  return PlayerRoundHalfAway(100.0 * std::log(frequency / rate) / std::log(kWavePlayerSemitone));
}

// Hundredths of a decibel below full level: 127 gives 0 and 64 gives -595. Zero is answered apart
// because its logarithm is minus infinity.
int32_t WavePlayer::VolumeToDirectSound(int32_t v) {
  if (v <= 0) return -10000;
  return static_cast<int32_t>(2000.0 * std::log10(v / 127.0));
}

// Negative is left, positive right, and the far side is the one attenuated. Using 128 - p mirrors
// the halves around 64: 32 gives -602 and 96 gives 602. The ends are set outright, as the formula
// would reach only 3612 either way.
int32_t WavePlayer::PanToDirectSound(int32_t p) {
  if (p <= 0) return -10000;
  if (p >= 127) return 10000;
  if (p == 64) return 0;
  if (p < 64) return static_cast<int32_t>(2000.0 * std::log10(p / 64.0));
  return static_cast<int32_t>(-2000.0 * std::log10((128 - p) / 64.0));
}

// The lock covers only the reading of the pointer. The voice stays valid until AssignSlot or
// DeleteAllVoices replaces it, so callers must not run alongside those. MidiIn already holds the
// lock and reads the slots directly.
WaveVoice* WavePlayer::VoiceOf(int32_t key) {
  if (key < 0 || key > 127) return nullptr;
  std::lock_guard lock(lock_);
  return slots_[static_cast<size_t>(key)].voice;
}

int32_t WavePlayer::NoteOnCount(int32_t key) const {
  return key >= 0 && key < 128 ? slots_[static_cast<size_t>(key)].noteOns.load(std::memory_order_relaxed) : 0;
}

bool WavePlayer::IsFreerun(int32_t key) const {
  return key >= 0 && key < 128 && slots_[static_cast<size_t>(key)].freerun.load(std::memory_order_relaxed);
}

bool WavePlayer::HasVoice(int32_t key) { return VoiceOf(key) != nullptr; }

// Reads and clears the flag in one go, so a new file is reported once. Without a voice the flag is
// left as it is.
uint8_t WavePlayer::TakeNewVoiceFlag(int32_t key) {
  if (key < 0 || key > 127) return 0;
  WavePlayerSlot& s = slots_[static_cast<size_t>(key)];
  if (!VoiceOf(key)) return 0;
  uint8_t flag = s.newVoice;
  s.newVoice = 0;
  return flag;
}

// Bit 0 of `flags` builds a new voice from the record, bit 1 takes over the Freerun and option
// switches; no record or no flags empties the slot. With bit 1 alone the present voice is kept.
int32_t WavePlayer::AssignSlot(int32_t key, WaveKeyRecordRef record, int32_t flags) {
  if (key < 0 || key > 127) return kVoiceInvalidRange;
  WavePlayerSlot& s = slots_[static_cast<size_t>(key)];
  // Swaps `voice` into the slot and destroys the one it replaces once the
  // lock is left (a fill of its own may still be running).
  auto swapIn = [&](WaveVoice* voice) {
    WaveVoice* old;
    {
      std::lock_guard lock(lock_);
      old = s.voice;
      s.voice = voice;
    }
    if (old != voice) delete old;
  };
  if (!record || flags == 0) {
    swapIn(nullptr);
    s.noteOns.store(0, std::memory_order_relaxed);
    s.aliasKey = s.parameterKey = -1;
    s.freerun.store(0, std::memory_order_relaxed);
    return kWaveOk;
  }
  int32_t code = kWaveOk;
  WaveVoice* current = s.voice;  // only this thread changes it
  if (flags & 1) {
    // A path must end inside its field; one that does not names no file.
    if (!record.HasTerminatedPath()) {
      swapIn(nullptr);
      return kWaveFileNotFound;
    }
    const char* path = record.PathText();
    // The same file at the same path is used again without opening it, and the old voice stays in
    // its slot until its successor is ready. Otherwise the slot is emptied first, so a file that
    // fails to open leaves the key without a voice.
    const bool keep = current && IsWaveFileListed(current->File(), path);
    WaveFile* file = keep ? current->File() : nullptr;
    if (!keep) {
      swapIn(nullptr);
      current = nullptr;
      code = GetWaveFile(path, &file);
      if (code != kWaveOk) return code;
    }
    // The voice is made and configured here, outside the lock; MidiIn
    // meets it only once it is complete.
    auto* voice = new (std::nothrow) WaveVoice(file);
    if (!voice) return kWaveNoMemory;
    // Carried over because a call without bit 1 would otherwise lose the setting along with the
    // old voice.
    if (current) voice->SetOptionFlag(current->OptionFlag());
    s.newVoice = keep ? 0 : 1;
    code = voice->CreateBuffer(device_);
    if (code == kWaveOk) {
      voice->Stop();
      code = voice->SetRange(record.RegionStart(), record.RegionLength());
    }
    if (code == kWaveOk) {
      s.tune.store(record.Tune(), std::memory_order_relaxed);
      if (!voice->SetFrequency(FrequencyFor(voice, record.Tune()))) code = kPlayerCannotTranspose;
    }
    if (code == kWaveOk) {
      code = voice->SetVelocityRange(record.VelocityRange(), static_cast<int8_t>(record.LowVelocity()),
                                     static_cast<int8_t>(record.HighVelocity()));
    }
    // Swapped in even when a step above failed: the key then has a voice although an error code is
    // answered.
    swapIn(voice);
    current = voice;
    if (code != kWaveOk) return code;
  }
  if (!current) return kPlayerNoFileAssigned;
  if (flags & 2) {
    s.freerun.store(record.Flags() & WaveKeyRecordRef::kFlagFreerun ? 1 : 0, std::memory_order_relaxed);
    current->SetOptionFlag(record.Flags() & WaveKeyRecordRef::kFlagOption ? 1 : 0);
  }
  return kWaveOk;
}

int32_t WavePlayer::GetSlotInfo(int32_t key, WaveKeyRecordRef record) {
  WaveVoice* v = VoiceOf(key);
  if (!v) return kPlayerNoFileAssigned;
  if (!record) return kPlayerInvalidPointer;
  WaveFile* f = v->File();
  if (!f) return kWaveFileNotFound;
  // A path that does not fit leaves the field untouched, so its first byte is cleared to keep an
  // older path from showing.
  if (f->GetWavePath(record.PathField(), static_cast<int32_t>(WaveKeyRecordRef::kPathBytes)) == 0)
    record.PathField()[0] = 0;
  record.SetRegionStart(v->RegionStart());
  record.SetRegionLength(v->RegionLength());
  int32_t range = 0;
  int8_t low = 0, high = 0;
  v->GetVelocityRange(&range, &low, &high);
  record.SetLowVelocity(static_cast<uint8_t>(low));
  record.SetHighVelocity(static_cast<uint8_t>(high));
  record.SetVelocityRange(range);
  uint32_t frequency = 0;
  v->GetFrequency(&frequency);
  // The key's own tune: a pitch bend sounds but is not written back.
  uint32_t tuned = 0;
  {
    std::lock_guard lock(lock_);
    tuned = FrequencyFor(v, slots_[static_cast<size_t>(key)].tune.load(std::memory_order_relaxed));
  }
  record.SetTune(static_cast<int16_t>(FrequencyToCents(key, tuned ? tuned : frequency)));
  record.SetFileFrames(f->Frames());
  record.SetSampleRate(static_cast<int32_t>(f->Format().nSamplesPerSec));
  record.SetBytesPerSampleMinus1(static_cast<uint8_t>(f->Format().wBitsPerSample / 8 - 1));
  record.SetChannelsMinus1(static_cast<uint8_t>(f->Format().nChannels - 1));
  // Only these two bits are replaced; the others, such as the initialised bit, stay as the record
  // had them.
  uint8_t flags = record.Flags() & ~(WaveKeyRecordRef::kFlagOption | WaveKeyRecordRef::kFlagFreerun);
  if (v->OptionFlag()) flags |= WaveKeyRecordRef::kFlagOption;
  if (IsFreerun(key)) flags |= WaveKeyRecordRef::kFlagFreerun;
  record.SetFlags(flags);
  return kWaveOk;
}

int32_t WavePlayer::ReadSamples(int32_t key, int32_t position, int32_t count, int16_t* out) {
  WaveVoice* v = VoiceOf(key);
  if (!v) return kPlayerNoFileAssigned;
  if (!out) return kPlayerInvalidPointer;
  v->ReadSamples16(position, count, out);
  return kWaveOk;
}

// The caller must hold the lock. Counts go to 0 as well, so notes stopped here leave no note-offs
// owing.
void WavePlayer::StopAllVoicesLocked() {
  for (WavePlayerSlot& s : slots_) {
    if (s.voice) s.voice->Stop();
    s.noteOns.store(0, std::memory_order_relaxed);
  }
}

void WavePlayer::StopAllVoices() {
  std::lock_guard lock(lock_);
  StopAllVoicesLocked();
}

// Pointers are collected under the lock and deleted after it, so MidiIn finds empty slots and is
// not held up by the destructors.
void WavePlayer::DeleteAllVoices() {
  std::array<WaveVoice*, 128> gone{};
  {
    std::lock_guard lock(lock_);
    for (size_t k = 0; k < slots_.size(); ++k) {
      gone[k] = slots_[k].voice;
      slots_[k].voice = nullptr;
      slots_[k].noteOns.store(0, std::memory_order_relaxed);
      slots_[k].aliasKey = slots_[k].parameterKey = -1;
      slots_[k].freerun.store(0, std::memory_order_relaxed);
    }
  }
  for (WaveVoice* v : gone) delete v;
}

void WavePlayer::MidiIn(uint8_t status, uint8_t data1, uint8_t data2, int32_t delayMs) {
  std::lock_guard lock(lock_);
  // The low four bits of the status pick the mask bit: 0x93 needs bit 3.
  if (!((channelMask_ >> (status & 0x0F)) & 1)) return;
  uint8_t kind = status & 0xF0;
  // By MIDI convention a note-on with velocity 0 is a note-off.
  if (kind == 0x90 && data2 == 0) kind = 0x80;
  switch (kind) {
    case 0x80: {
      if (data1 > 127) return;
      WavePlayerSlot& s = slots_[data1];
      if (!s.voice) return;
      // Overlapping notes on one key are counted: after two note-ons the first note-off leaves 1
      // and the voice sounds on, the second stops it. A Freerun voice ignores note-offs, though
      // its count still falls.
      int32_t count = s.noteOns.fetch_sub(1, std::memory_order_relaxed) - 1;
      if (!s.freerun.load(std::memory_order_relaxed) && count <= 0) {
        s.voice->Stop();
        s.noteOns.store(0, std::memory_order_relaxed);
      }
      return;
    }
    case 0x90: {
      if (data1 > 127) return;
      WavePlayerSlot& s = slots_[data1];
      if (!s.voice) return;
      s.voice->SetPan(PanToDirectSound(channelPan_.load(std::memory_order_relaxed)));
      // In double: the float scale of 100/127 times 127 stays below 100.
      uint8_t v = static_cast<uint8_t>(static_cast<int32_t>(data2 * static_cast<double>(volumeScale_.load(std::memory_order_relaxed))));
      // Velocity 127 under controller volume 100 comes to 99 after the cut, which is -216 here.
      s.voice->SetVolume(VolumeToDirectSound(v));
      if (!polyphonic_) StopAllVoicesLocked();
      // A bend in force applies to the voices started after it too.
      s.voice->SetPlaybackFrequency(
          FrequencyFor(s.voice, s.tune.load(std::memory_order_relaxed) + bendCents_.load(std::memory_order_relaxed)));
      // The start is an absolute time on the timeGetTime clock, in milliseconds. Start gets the
      // velocity as played, not the scaled value.
      s.voice->Start(host::timeGetTime() + static_cast<uint32_t>(delayMs), static_cast<int8_t>(data2));
      s.noteOns.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    case 0xB0: {
      if (data1 == 7) {
        channelVolume_.store(data2, std::memory_order_relaxed);
        volumeScale_.store(data2 * (1.0f / 127.0f), std::memory_order_relaxed);
        // Only sounding voices are changed now; the others take the stored scale at their next
        // note-on.
        for (WavePlayerSlot& s : slots_)
          if (s.voice && s.voice->IsPlaying()) s.voice->SetVolume(VolumeToDirectSound(data2));
      } else if (data1 == 10) {
        channelPan_.store(data2, std::memory_order_relaxed);
        for (WavePlayerSlot& s : slots_)
          if (s.voice && s.voice->IsPlaying()) s.voice->SetPan(PanToDirectSound(data2));
      }
      return;
    }
    case 0xE0: {
      // Two 7-bit halves, `data2` the upper one, centred on 8192: 64 and 0 give no bend, 0 and 0
      // the lowest, -8192.
      int32_t b = data2 * 128 + data1 - 8192;
      // `bendRange_` is the bend in cents at full travel: with 200, a `b` of 4096 gives 100.
      int32_t cents = PlayerRoundHalfAway(static_cast<double>(b) * bendRange_ / 8192.0);
      bendCents_.store(cents, std::memory_order_relaxed);
      // Worked out from the key's tune each time, not from the current frequency, so successive
      // bends do not add up.
      for (WavePlayerSlot& s : slots_)
        if (s.voice && s.voice->IsPlaying())
          s.voice->SetPlaybackFrequency(FrequencyFor(s.voice, s.tune.load(std::memory_order_relaxed) + cents));
      return;
    }
    default: return;
  }
}

}  // namespace orvandel
