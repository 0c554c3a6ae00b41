/*
 * Backs each sound buffer with one BufferState that program threads and the mixer share through
 * atomics. Create checks the description, fills the state and registers it with the mixer last;
 * the final Release unregisters it. Setters check and store values, while Lock and Unlock hand out
 * the sample bytes under a guard word that keeps a mixing pass apart from the program's writes.
 * The notify interface has no count or data of its own: it forwards to its owner and writes
 * positions into the same state.
 */
#include "host/dsound/sound_buffer.h"

#include <algorithm>
#include <new>
#include <thread>

#include "host/dsound/mixer.h"
#include "host/kernel/clock.h"
#include "host/kernel/sync.h"

namespace host {

int SoundFormatCode(const WAVEFORMATEX& f) {
  if (f.wFormatTag == WAVE_FORMAT_PCM) {
    switch (f.wBitsPerSample) {
      case 8: return 1;
      case 16: return 2;
      case 24: return 3;
      case 32: return 4;
      default: return 0;
    }
  }
  if (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
    if (f.wBitsPerSample == 32) return 5;
    if (f.wBitsPerSample == 64) return 6;
  }
  return 0;
}

HRESULT IDirectSoundBuffer::Create(const DSBUFFERDESC* d, IDirectSoundBuffer** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!d || (d->dwSize != kDsBufferDescSize && d->dwSize != sizeof(DSBUFFERDESC))) return DSERR_INVALIDPARAM;
  if ((d->dwFlags & DSBCAPS_PRIMARYBUFFER) || !d->lpwfxFormat) return DSERR_INVALIDPARAM;
  if (d->dwBufferBytes < DSBSIZE_MIN || d->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  const WAVEFORMATEX& f = *d->lpwfxFormat;
  int code = SoundFormatCode(f);
  if (code == 0 || f.nChannels < 1 || f.nChannels > 8) return DSERR_BADFORMAT;
  // A known code means at least 8 bits, and there is at least one channel, so nBlockAlign cannot
  // be zero when it divides below. 16-bit stereo must give 2 * (16 / 8) = 4.
  if (f.nBlockAlign != f.nChannels * (f.wBitsPerSample / 8)) return DSERR_BADFORMAT;
  if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
  // Bytes past the last whole frame are dropped: 1003 bytes of 4-byte frames give 250 frames and
  // state->bytes = 1000. A size under one frame gives 0 and is refused.
  DWORD frames = d->dwBufferBytes / f.nBlockAlign;
  if (frames == 0) return DSERR_INVALIDPARAM;

  auto state = std::unique_ptr<BufferState>(new (std::nothrow) BufferState);
  if (!state) return DSERR_OUTOFMEMORY;
  state->format = f;
  state->format.cbSize = 0;
  state->flags = d->dwFlags;
  state->frames = frames;
  state->bytes = frames * f.nBlockAlign;
  state->formatCode = code;
  state->bytesPerSample = f.wBitsPerSample / 8;
  // The vector allocates with the throwing operator new, unlike the nothrow calls around it, so
  // its failure is turned into a result code here.
  try {
    // Silence of the format: 0x80 for unsigned 8-bit samples.
    state->data.assign(state->bytes, code == 1 ? 0x80 : 0x00);
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  state->frequency.store(f.nSamplesPerSec, std::memory_order_relaxed);
  auto* buffer = new (std::nothrow) IDirectSoundBuffer;
  if (!buffer) return DSERR_OUTOFMEMORY;
  buffer->state_ = std::move(state);
  if (buffer->Has(DSBCAPS_CTRLPOSITIONNOTIFY)) {
    buffer->notify_.reset(new (std::nothrow) IDirectSoundNotify(buffer));
    if (!buffer->notify_) {
      delete buffer;
      return DSERR_OUTOFMEMORY;
    }
  }
  // Registration comes last because the mixer gets a raw pointer to the state, which must be
  // complete by then. When it fails, state_ is dropped before the delete so that the destructor
  // does not unregister a state the mixer refused.
  if (!TheMixer().Register(buffer->state_.get())) {
    buffer->state_.reset();
    delete buffer;
    return DSERR_ALLOCATED;
  }
  *out = buffer;
  return DS_OK;
}

// The state leaves the mixer while it is still alive: the members are destroyed only after this
// body has run.
IDirectSoundBuffer::~IDirectSoundBuffer() {
  if (state_) TheMixer().Unregister(state_.get());
}

HRESULT IDirectSoundBuffer::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IDirectSoundBuffer || iid == IID_IUnknown) {
    AddRef();
    *out = this;
    return S_OK;
  }
  if (iid == IID_IDirectSoundNotify && notify_) {
    AddRef();
    *out = notify_.get();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG IDirectSoundBuffer::AddRef() { return refs_.fetch_add(1, std::memory_order_acq_rel) + 1; }

// The count is kept in `left` because the object may be gone after the delete. Deleting the buffer
// also frees its notify interface, whose own Release forwards here.
ULONG IDirectSoundBuffer::Release() {
  ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectSoundBuffer::GetCaps(DSBCAPS* caps) {
  if (!caps || caps->dwSize != kDsBufferCapsSize) return DSERR_INVALIDPARAM;
  caps->dwFlags = (state_->flags & ~(DSBCAPS_LOCHARDWARE)) | DSBCAPS_LOCSOFTWARE;
  caps->dwBufferBytes = state_->bytes;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
  if (!format && !written) return DSERR_INVALIDPARAM;
  if (written) *written = sizeof(WAVEFORMATEX);
  if (format) {
    if (size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    *format = state_->format;
  }
  return DS_OK;
}

// A non-negative requestedFrame overrides the cursor, so a position just set is reported at once.
// Otherwise the upper 32 bits of the cursor are the whole frame: 0x0000000A80000000 gives frame
// 10, which is byte 40 with 4-byte frames.
HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  int64_t requested = state_->requestedFrame.load(std::memory_order_acquire);
  uint64_t frame = requested >= 0 ? static_cast<uint64_t>(requested) : state_->cursor.load(std::memory_order_relaxed) >> 32;
  DWORD at = static_cast<DWORD>(frame % state_->frames) * state_->format.nBlockAlign;
  if (play) *play = at;
  if (write) *write = at;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  DWORD s = 0;
  if (state_->playing.load(std::memory_order_acquire)) {
    s |= DSBSTATUS_PLAYING;
    if (state_->looping.load(std::memory_order_relaxed)) s |= DSBSTATUS_LOOPING;
  }
  if (state_->lost.load(std::memory_order_acquire)) s |= DSBSTATUS_BUFFERLOST;
  *status = s;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  if (!Has(DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = state_->volume.load(std::memory_order_relaxed);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan) {
  if (!pan) return DSERR_INVALIDPARAM;
  if (!Has(DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = state_->pan.load(std::memory_order_relaxed);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency) {
  if (!frequency) return DSERR_INVALIDPARAM;
  if (!Has(DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  *frequency = state_->frequency.load(std::memory_order_relaxed);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                                 DWORD* secondBytes, DWORD flags) {
  BufferState& s = *state_;
  if (!first || !firstBytes) return DSERR_INVALIDPARAM;
  *first = nullptr;
  *firstBytes = 0;
  if (second) *second = nullptr;
  if (secondBytes) *secondBytes = 0;
  // The flags override the arguments before the range check, so `offset` or `bytes` may hold
  // anything when its flag is set.
  if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = s.bytes;
  if (offset >= s.bytes || bytes == 0 || bytes > s.bytes) return DSERR_INVALIDPARAM;
  // The offset is below s.bytes here, so the subtraction cannot wrap. In a 1000-byte buffer,
  // offset 900 and 300 bytes give a first part of 100 and a second of 200 from the start of the
  // data.
  DWORD firstPart = std::min(bytes, s.bytes - offset);
  if (firstPart < bytes && (!second || !secondBytes)) return DSERR_INVALIDPARAM;
  if (s.lost.load(std::memory_order_acquire)) return DSERR_BUFFERLOST;
  if (s.guard.load(std::memory_order_acquire) & kBufferGuardLocked) return DSERR_INVALIDCALL;
  // The region is stored before the guard bit, so whoever sees the bit set finds the region that
  // belongs to it; Unlock checks against the same two values.
  s.lockStart.store(offset, std::memory_order_relaxed);
  s.lockBytes.store(bytes, std::memory_order_relaxed);
  // fetch_or sets the lock and returns the earlier bits in one step; a separate read and write
  // could miss a mixing pass that begins between them.
  uint32_t before = s.guard.fetch_or(kBufferGuardLocked, std::memory_order_seq_cst);
  if (before & kBufferGuardMixing) {
    // The mixer took the buffer before the lock: it may read the region
    // now; it is done within the period.
    while (s.guard.load(std::memory_order_seq_cst) & kBufferGuardMixing) std::this_thread::yield();
  }
  *first = s.data.data() + offset;
  *firstBytes = firstPart;
  if (firstPart < bytes) {
    *second = s.data.data();
    *secondBytes = bytes - firstPart;
  }
  return DS_OK;
}

// The pieces must match what Lock handed out: the same start pointers, and byte counts no larger
// than the parts, though smaller is accepted. A mismatch leaves the buffer locked.
HRESULT IDirectSoundBuffer::Unlock(void* first, DWORD firstBytes, void* second, DWORD secondBytes) {
  BufferState& s = *state_;
  if (!(s.guard.load(std::memory_order_acquire) & kBufferGuardLocked)) return DSERR_INVALIDCALL;
  uint32_t start = s.lockStart.load(std::memory_order_relaxed);
  uint32_t bytes = s.lockBytes.load(std::memory_order_relaxed);
  uint32_t firstPart = std::min(bytes, s.bytes - start);
  if (first != s.data.data() + start || firstBytes > firstPart) return DSERR_INVALIDPARAM;
  if (secondBytes > bytes - firstPart || (secondBytes && second != s.data.data())) return DSERR_INVALIDPARAM;
  s.guard.fetch_and(~kBufferGuardLocked, std::memory_order_seq_cst);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  (void)reserved;
  (void)priority;
  BufferState& s = *state_;
  if (s.lost.load(std::memory_order_acquire)) return DSERR_BUFFERLOST;
  s.looping.store((flags & DSBPLAY_LOOPING) != 0, std::memory_order_relaxed);
  if (!s.playing.load(std::memory_order_acquire)) {
    // Stored before `playing`, whose release store makes it visible to a thread that reads
    // `playing` with acquire. A buffer that already plays keeps its start frame.
    s.startFrame.store(TheMixer().StartFrameFor(ClockMicros()), std::memory_order_relaxed);
    s.playing.store(true, std::memory_order_release);
  }
  return DS_OK;
}

// The exchange lets just one of several concurrent Stops signal the stop events, and a buffer
// already stopped signals none. The cursor is not reset here.
HRESULT IDirectSoundBuffer::Stop() {
  BufferState& s = *state_;
  if (s.playing.exchange(false, std::memory_order_acq_rel)) {
    uint32_t count = std::min<uint32_t>(s.notifyCount.load(std::memory_order_acquire), kMaxNotificationPositions);
    for (uint32_t k = 0; k < count; ++k) {
      if (s.notifyOffset[k].load(std::memory_order_relaxed) != DSBPN_OFFSETSTOP) continue;
      if (HANDLE event = s.notifyEvent[k].load(std::memory_order_relaxed)) SetEvent(event);
    }
  }
  s.startFrame.store(kNoStartFrame, std::memory_order_relaxed);
  return DS_OK;
}

// The offset is rounded down to a whole frame: 1002 with 4-byte frames becomes frame 250. Only the
// request is stored, not the cursor itself.
HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD offset) {
  if (offset >= state_->bytes) return DSERR_INVALIDPARAM;
  state_->requestedFrame.store(offset / state_->format.nBlockAlign, std::memory_order_release);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  if (!Has(DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  state_->volume.store(volume, std::memory_order_relaxed);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
  if (!Has(DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  state_->pan.store(pan, std::memory_order_relaxed);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
  if (!Has(DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // Replaced before the range check, which the special value would otherwise fail.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = state_->format.nSamplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  state_->frequency.store(frequency, std::memory_order_relaxed);
  return DS_OK;
}

// Each call uses up one pending failure, and `failing` keeps the count from before the decrement;
// a failed exchange reloads it. After LoseForTesting(2) two calls return DSERR_BUFFERLOST, and the
// third finds 0 and clears the flag. The sample data is not touched.
HRESULT IDirectSoundBuffer::Restore() {
  int failing = state_->failedRestores.load(std::memory_order_acquire);
  while (failing > 0 && !state_->failedRestores.compare_exchange_weak(failing, failing - 1, std::memory_order_acq_rel)) {
  }
  if (failing > 0) return DSERR_BUFFERLOST;
  state_->lost.store(false, std::memory_order_release);
  return DS_OK;
}

void IDirectSoundBuffer::LoseForTesting(int failedRestores) {
  // The count is stored before the flag, so a thread that sees the buffer lost also sees how many
  // restores must fail.
  state_->failedRestores.store(failedRestores > 0 ? failedRestores : 0, std::memory_order_release);
  state_->lost.store(true, std::memory_order_release);
}

HRESULT IDirectSoundNotify::QueryInterface(REFIID iid, void** out) { return owner_->QueryInterface(iid, out); }
ULONG IDirectSoundNotify::AddRef() { return owner_->AddRef(); }
ULONG IDirectSoundNotify::Release() { return owner_->Release(); }

HRESULT IDirectSoundNotify::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
  BufferState& s = *owner_->state_;
  if (count > kMaxNotificationPositions || (count && !positions)) return DSERR_INVALIDPARAM;
  // All entries are checked before any is stored, so a refused call leaves the old positions in
  // place.
  for (DWORD i = 0; i < count; ++i) {
    if (!positions[i].hEventNotify) return DSERR_INVALIDPARAM;
    if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= s.bytes) return DSERR_INVALIDPARAM;
  }
  if (s.playing.load(std::memory_order_acquire)) return DSERR_INVALIDCALL;
  // The count is zero while the slots are rewritten, and its final release store publishes them to
  // a reader that loads the count with acquire, as Stop does.
  s.notifyCount.store(0, std::memory_order_release);
  for (DWORD i = 0; i < count; ++i) {
    s.notifyOffset[i].store(positions[i].dwOffset, std::memory_order_relaxed);
    s.notifyEvent[i].store(positions[i].hEventNotify, std::memory_order_relaxed);
  }
  s.notifyCount.store(count, std::memory_order_release);
  return DS_OK;
}

}  // namespace host
