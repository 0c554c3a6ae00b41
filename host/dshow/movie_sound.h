// The sound of a movie played through the host's sound layer: the track
// decoded and resampled (host/dshow/movie_source's MovieAudio) into a
// looping secondary buffer of two halves, which a thread of its own
// refills whenever the play cursor passes into the other half (the
// buffer's notification positions wake it).  Play starts the sound at a
// movie time, filling both halves first; Stop silences it.
//
// Play and Stop come from the user-interface thread or the movie player's
// worker thread; the refill thread is no audio thread (it decodes, which
// allocates): the mixer only reads the buffer.  The fields both use are
// guarded by one lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "host/dshow/movie_source.h"
#include "host/dsound/direct_sound.h"
#include "host/types.h"

namespace host {

// Each half of the buffer holds this long of sound.
inline constexpr int kMovieSoundHalfMillis = 250;

class MovieSound {
 public:
  // The movie's sound at the output's rate, or null when the movie has no
  // sound that decodes or the sound layer makes no buffer.
  static std::unique_ptr<MovieSound> Open(const std::string& path);
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  // Sounds from the movie time `fromMicros` on (again while sounding:
  // from there).
  void Play(int64_t fromMicros);
  void Stop();
  bool Playing() const;
  // Frames the track gave since the open (tests).
  uint64_t FramesRead() const { return framesRead_.load(std::memory_order_relaxed); }

 private:
  MovieSound() = default;
  static DWORD RefillThread(void* self);
  void RunRefills();
  // Fills one half from the track (silence after its end).  Under lock_.
  void FillHalf(int half);

  std::unique_ptr<MovieAudio> audio_;
  IDirectSound* device_ = nullptr;
  IDirectSoundBuffer* buffer_ = nullptr;
  IDirectSoundNotify* notify_ = nullptr;
  HANDLE event_ = 0;
  HANDLE thread_ = 0;
  uint32_t halfBytes_ = 0;
  std::atomic<bool> ending_{false};
  std::atomic<uint64_t> framesRead_{0};

  mutable std::mutex lock_;
  bool playing_ = false;
  int nextToFill_ = 0;  // the half to refill once the cursor leaves it
};

}  // namespace host
