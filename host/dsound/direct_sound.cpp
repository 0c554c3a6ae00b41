/*
 * Creates the reference-counted sound device, lists the devices through callbacks and registers
 * the entry points by name. A caller gets the device from DirectSoundCreate holding one reference,
 * makes buffers through it and ends with Release. The device keeps no record of its buffers:
 * creation goes straight to IDirectSoundBuffer::Create.
 */
#include "host/dsound/direct_sound.h"

#include <atomic>
#include <new>

#include "host/soundcard/libraries.h"

namespace host {

HRESULT IDirectSound::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IDirectSound || iid == IID_IUnknown) {
    AddRef();
    *out = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG IDirectSound::AddRef() { return refs_.fetch_add(1, std::memory_order_acq_rel) + 1; }

ULONG IDirectSound::Release() {
  ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // The object came from new in DirectSoundCreate; left is a local because no member may be read
  // after the delete.
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** out, void* outer) {
  if (outer) {
    if (out) *out = nullptr;
    return DSERR_NOINTERFACE;
  }
  return IDirectSoundBuffer::Create(description, out);
}

HRESULT IDirectSound::SetCooperativeLevel(HWND window, DWORD level) {
  (void)window;
  // Levels 1 to 4 pass; 0 or 5 is refused and the stored level stays as it was.
  if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  level_ = level;
  return DS_OK;
}

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context) {
  if (!callback) return DSERR_INVALIDPARAM;
  // A callback answering zero ends the enumeration early, which still counts as success.
  if (!callback(nullptr, "Primary Sound Driver", "", context)) return DS_OK;
  // A local copy, as the callback takes a non-const pointer; it is valid only during the call.
  GUID device = kHostSoundDeviceGuid;
  callback(&device, kHostSoundDeviceDescription, kHostSoundDeviceModule, context);
  return DS_OK;
}

HRESULT DirectSoundCaptureEnumerateA(LPDSENUMCALLBACKA callback, void* context) {
  (void)context;
  return callback ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, void* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOINTERFACE;
  if (device && !(*device == kHostSoundDeviceGuid) && !(*device == GUID{})) return DSERR_NODRIVER;
  auto* sound = new (std::nothrow) IDirectSound;
  if (!sound) return DSERR_OUTOFMEMORY;
  *out = sound;
  return DS_OK;
}

void RegisterDirectSoundLibrary() {
  static std::atomic<bool> registered{false};
  // The exchange lets one caller through even when two arrive together; the flag is set before the
  // registration runs.
  if (registered.exchange(true)) return;
  RegisterLibrary("DSound.dll",
                  {{0, "DirectSoundEnumerateA", reinterpret_cast<FARPROC>(&DirectSoundEnumerateA)},
                   {0, "DirectSoundCaptureEnumerateA", reinterpret_cast<FARPROC>(&DirectSoundCaptureEnumerateA)},
                   {0, "DirectSoundCreate", reinterpret_cast<FARPROC>(&DirectSoundCreate)}});
}

}  // namespace host
