// Secondary sound buffers: a looping block of sample bytes the program
// fills through Lock and Unlock while the mixer (host/dsound/mixer.h) plays
// it, and the notification positions whose events are signalled when the
// play cursor reaches them (only while the buffer plays).
//
// Reference counted: the buffer and its notify interface share one count,
// and the buffer leaves the mixer with its last Release.  Play, Stop, the
// setters and Lock may come from any thread; two threads never lock one
// buffer at once (the program's streaming thread is the only one that does).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "host/dsound/buffer_state.h"
#include "host/dsound/dsound_types.h"

namespace host {

class IDirectSoundNotify;

class IDirectSoundBuffer {
 public:
  // Made by IDirectSound::CreateSoundBuffer.
  static HRESULT Create(const DSBUFFERDESC* description, IDirectSoundBuffer** out);

  HRESULT QueryInterface(REFIID iid, void** out);
  ULONG AddRef();
  ULONG Release();

  HRESULT GetCaps(DSBCAPS* caps);
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written);
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
  HRESULT GetStatus(DWORD* status);
  HRESULT GetVolume(LONG* volume);
  HRESULT GetPan(LONG* pan);
  HRESULT GetFrequency(DWORD* frequency);
  // Locks `bytes` from `offset` (both within the buffer; bytes 0 only with
  // DSBLOCK_ENTIREBUFFER), in two pieces when the region wraps.
  HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second, DWORD* secondBytes,
               DWORD flags);
  HRESULT Unlock(void* first, DWORD firstBytes, void* second, DWORD secondBytes);
  // Starts playback (looping with DSBPLAY_LOOPING) from the cursor, audible
  // one fixed latency after now (Mixer::StartFrameFor).
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT Stop();
  HRESULT SetCurrentPosition(DWORD offset);
  HRESULT SetVolume(LONG volume);  // DSBVOLUME_MIN..DSBVOLUME_MAX
  HRESULT SetPan(LONG pan);        // DSBPAN_LEFT..DSBPAN_RIGHT
  // DSBFREQUENCY_MIN..DSBFREQUENCY_MAX, or DSBFREQUENCY_ORIGINAL for the
  // format's rate.
  HRESULT SetFrequency(DWORD frequency);
  HRESULT Restore();

  // Tests: the next Lock answers DSERR_BUFFERLOST until Restore; the first
  // `failedRestores` Restores fail (DSERR_BUFFERLOST) and leave it lost.
  void LoseForTesting(int failedRestores = 0);
  // Tests and figures: the shared state.
  const BufferState& State() const { return *state_; }

 private:
  friend class IDirectSoundNotify;
  IDirectSoundBuffer() = default;
  ~IDirectSoundBuffer();
  bool Has(DWORD control) const { return (state_->flags & control) != 0; }

  std::atomic<ULONG> refs_{1};
  std::unique_ptr<BufferState> state_;
  std::unique_ptr<IDirectSoundNotify> notify_;
};

class IDirectSoundNotify {
 public:
  HRESULT QueryInterface(REFIID iid, void** out);
  ULONG AddRef();
  ULONG Release();
  // Replaces the positions (at most kMaxNotificationPositions, each an
  // offset within the buffer or DSBPN_OFFSETSTOP, each with an event); not
  // while the buffer plays (DSERR_INVALIDCALL).  Count 0 removes them.
  HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions);

 private:
  friend class IDirectSoundBuffer;
  explicit IDirectSoundNotify(IDirectSoundBuffer* owner) : owner_(owner) {}
  IDirectSoundBuffer* owner_;
};

// The sample format codes of a format (1 8-bit, 2 16-bit, 3 24-bit, 4
// 32-bit integer, 5 32-bit and 6 64-bit float), 0 when it cannot be played.
int SoundFormatCode(const WAVEFORMATEX& format);

}  // namespace host
