// A sound device object that makes buffers: the opened device's interface
// and a reference count.  The device lists (media/dsound/sound_devices.h)
// open one for the first playback device; the sample player holds it.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "host/dsound/direct_sound.h"

namespace orvandel {

class ZqSound {
 public:
  // Takes over one reference of `device`.
  explicit ZqSound(host::IDirectSound* device) : device_(device) {}
  virtual ~ZqSound();

  // Puts the default format (16-bit stereo PCM at 44100 Hz) into a
  // description that has a size and no format, then creates the buffer.
  // The format put in is kept in this object, so it outlives the call.
  bool CreateSoundBuffer(host::DSBUFFERDESC* description, host::IDirectSoundBuffer** out);
  void AddRef() { ++refs_; }
  // 0 when the object is gone, else the remaining count.
  int32_t Release();
  host::IDirectSound* Device() const { return device_; }

 private:
  host::IDirectSound* device_;
  int32_t refs_ = 1;
  host::WAVEFORMATEX defaultFormat_;
};

// The default format of a buffer described without one.
host::WAVEFORMATEX DefaultBufferFormat();

}  // namespace orvandel
