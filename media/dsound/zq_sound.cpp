/*
 * Wraps an opened DirectSound device for making buffers and counts the references to the wrapper
 * itself. The last Release deletes the wrapper, which gives back its one reference on the device.
 */
#include "media/dsound/zq_sound.h"

#include "platform/debug_trace.h"

namespace orvandel {

host::WAVEFORMATEX DefaultBufferFormat() {
  host::WAVEFORMATEX f;
  f.wFormatTag = host::WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 44100;
  f.nAvgBytesPerSec = 176400;
  f.nBlockAlign = 4;
  f.wBitsPerSample = 16;
  f.cbSize = 18;
  return f;
}

ZqSound::~ZqSound() {
  if (device_) device_->Release();
}

bool ZqSound::CreateSoundBuffer(host::DSBUFFERDESC* d, host::IDirectSoundBuffer** out) {
  ORVANDEL_ASSERT(d);
  ORVANDEL_ASSERT(device_);
  if (!d || !device_) return false;
  if (d->dwBufferBytes && !d->lpwfxFormat) {
    defaultFormat_ = DefaultBufferFormat();
    // The caller's description now points into this object, so its format is readable only until
    // the last Release.
    d->lpwfxFormat = &defaultFormat_;
  }
  host::HRESULT hr = device_->CreateSoundBuffer(d, out, nullptr);
  ORVANDEL_ASSERT(host::SUCCEEDED(hr));
  return host::SUCCEEDED(hr);
}

int32_t ZqSound::Release() {
  if (--refs_ <= 0) {
    delete this;
    return 0;
  }
  return refs_;
}

}  // namespace orvandel
