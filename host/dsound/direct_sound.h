// The sound device object and the library "DSound.dll" that hands it out:
// an enumeration of playback devices (the primary device without a GUID,
// then the host's one output), one of capture devices (none), and the
// creation of the device object, whose buffers the mixer plays into the
// sink that runs (host/dsound/audio_output.h).
//
// User-interface thread.
#pragma once

#include "host/dsound/dsound_types.h"
#include "host/dsound/sound_buffer.h"

namespace host {

class IDirectSound {
 public:
  HRESULT QueryInterface(REFIID iid, void** out);
  ULONG AddRef();
  ULONG Release();
  // A secondary buffer for the description (an outer object is refused).
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** out, void* outer);
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  DWORD CooperativeLevel() const { return level_; }

 private:
  friend HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, void* outer);
  IDirectSound() = default;
  std::atomic<ULONG> refs_{1};
  DWORD level_ = 0;
};

using LPDSENUMCALLBACKA = BOOL (*)(GUID* guid, const char* description, const char* module, void* context);

// The entries of "DSound.dll".
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context);
HRESULT DirectSoundCaptureEnumerateA(LPDSENUMCALLBACKA callback, void* context);
// A null GUID or the host device's opens the output; any other GUID gives
// DSERR_NODRIVER.
HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, void* outer);

// Registers "DSound.dll" with the host's libraries (host/soundcard); more
// calls do nothing.
void RegisterDirectSoundLibrary();

// The description the enumeration gives the host's output device.
inline constexpr const char* kHostSoundDeviceDescription = "Host audio output";
inline constexpr const char* kHostSoundDeviceModule = "orvandel-audio";

}  // namespace host
