/*
 * Streams a movie's decoded sound into a looping buffer of two halves, refilling one while the
 * other plays. Open builds the chain of track, device, buffer, event and thread, and answers null
 * at a failed step, leaving the destructor to release what exists by then. The refill thread
 * sleeps on the event and works under lock_, which Play and Stop take too, so a restart never
 * mixes with a refill.
 */
#include "host/dshow/movie_sound.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "host/dsound/audio_output.h"
#include "host/dsound/mixer.h"
#include "host/dsound/sound_buffer.h"
#include "host/kernel/clock.h"
#include "host/kernel/handles.h"
#include "host/kernel/sync.h"
#include "host/kernel/threads.h"

namespace host {

std::unique_ptr<MovieSound> MovieSound::Open(const std::string& path) {
  const MixerTiming timing = TheMixer().Timing();
  const uint32_t rate = timing.running && timing.rate > 0 ? timing.rate : kAudioRate;
  std::unique_ptr<MovieAudio> audio = OpenMovieAudio(path, static_cast<int>(rate));
  if (!audio) return nullptr;
  std::unique_ptr<MovieSound> sound(new MovieSound());
  sound->audio_ = std::move(audio);
  if (DirectSoundCreate(nullptr, &sound->device_, nullptr) != DS_OK || !sound->device_) return nullptr;
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = rate * 4;
  // Rounded down to whole frames before the 4 bytes of a frame are multiplied in: a rate of 44100
  // gives 11025 frames, 44100 bytes.
  sound->halfBytes_ = rate * kMovieSoundHalfMillis / 1000 * 4;
  DSBUFFERDESC description;
  description.dwSize = kDsBufferDescSize;
  description.dwFlags = DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;
  description.dwBufferBytes = 2 * sound->halfBytes_;
  description.lpwfxFormat = &format;
  if (sound->device_->CreateSoundBuffer(&description, &sound->buffer_, nullptr) != DS_OK || !sound->buffer_)
    return nullptr;
  void* notify = nullptr;
  if (sound->buffer_->QueryInterface(IID_IDirectSoundNotify, &notify) != DS_OK || !notify) return nullptr;
  sound->notify_ = static_cast<IDirectSoundNotify*>(notify);
  // Auto-reset: wakes that come before the thread waits again merge into one, so RunRefills goes
  // by the cursor and does not count wakes.
  sound->event_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!sound->event_) return nullptr;
  // The cursor entering either half wakes the refills.
  const DSBPOSITIONNOTIFY positions[2] = {{0, sound->event_}, {sound->halfBytes_, sound->event_}};
  if (sound->notify_->SetNotificationPositions(2, positions) != DS_OK) return nullptr;
  DWORD id = 0;
  sound->thread_ = CreateThread(nullptr, 0, &MovieSound::RefillThread, sound.get(), 0, &id);
  if (!sound->thread_) return nullptr;
  SetThreadPriority(sound->thread_, THREAD_PRIORITY_ABOVE_NORMAL);
  // Ready when the thread waits for its first wake (virtual time then knows
  // whose refill it waits for).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!IsThreadBlockedInWait(id) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return sound;
}

// The thread uses the event, the buffer and the track, so it is joined before they go. ending_ is
// set before the event, so the woken thread sees it.
MovieSound::~MovieSound() {
  if (buffer_) buffer_->Stop();
  if (thread_) {
    ending_.store(true, std::memory_order_release);
    SetEvent(event_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  if (notify_) notify_->Release();
  if (buffer_) buffer_->Release();
  if (device_) device_->Release();
  if (event_) CloseHandle(event_);
}

DWORD MovieSound::RefillThread(void* self) {
  static_cast<MovieSound*>(self)->RunRefills();
  return 0;
}

void MovieSound::RunRefills() {
  for (;;) {
    WaitForSingleObject(event_, INFINITE);
    if (ending_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(lock_);
    if (!playing_) continue;  // a wake from before a stop
    DWORD play = 0;
    if (buffer_->GetCurrentPosition(&play, nullptr) != DS_OK) continue;
    // With halves of 48000 bytes, a cursor at 50000 is in half 1: half 0 is filled if it is due,
    // and half 1 is due next. Another wake in the same half fills nothing.
    const int half = play >= halfBytes_ ? 1 : 0;
    // The half the cursor left is filled again.
    if (nextToFill_ != half) {
      FillHalf(nextToFill_);
      nextToFill_ ^= 1;
    }
  }
}

// The range is one half, which does not wrap around the buffer's end, so only the first piece is
// written.
void MovieSound::FillHalf(int half) {
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0, secondBytes = 0;
  if (buffer_->Lock(static_cast<DWORD>(half) * halfBytes_, halfBytes_, &first, &firstBytes, &second, &secondBytes,
                    0) != DS_OK)
    return;
  const int frames = static_cast<int>(firstBytes / 4);
  const int got = audio_->Read(static_cast<int16_t*>(first), frames);
  framesRead_.fetch_add(static_cast<uint64_t>(std::max(0, got)), std::memory_order_relaxed);
  if (got < frames)
    std::memset(static_cast<uint8_t*>(first) + static_cast<size_t>(std::max(0, got)) * 4, 0,
                static_cast<size_t>(frames - std::max(0, got)) * 4);
  buffer_->Unlock(first, firstBytes, second, secondBytes);
}

// The buffer stands still while both halves are written. If the seek fails it stays stopped. The
// cursor starts in half 0, so that half is due first, once the cursor enters half 1.
void MovieSound::Play(int64_t fromMicros) {
  std::lock_guard lock(lock_);
  buffer_->Stop();
  playing_ = false;
  if (!audio_->Seek(fromMicros)) return;
  buffer_->SetCurrentPosition(0);
  FillHalf(0);
  FillHalf(1);
  nextToFill_ = 0;
  playing_ = buffer_->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
}

void MovieSound::Stop() {
  std::lock_guard lock(lock_);
  playing_ = false;
  buffer_->Stop();
}

bool MovieSound::Playing() const {
  std::lock_guard lock(lock_);
  return playing_;
}

}  // namespace host
