/*
 * Streams sound through a looping DirectSound buffer. Start only raises a counter and signals an
 * event; the streaming thread in RunStream takes the request, locks the whole buffer, runs the
 * fill callback and, through Commit, starts playback. From then on the notification events wake
 * the same thread to refill one part at a time. The play position decides whether a wake-up is
 * worth a fill, and the counter tells a start from a notification, since both use the half event.
 */
#include "media/dsound/zq_buffer.h"

#include <chrono>
#include <thread>

#include "host/kernel/clock.h"
#include "host/kernel/handles.h"
#include "host/kernel/sync.h"
#include "host/kernel/threads.h"
#include "platform/debug_trace.h"

namespace orvandel {

ZqBuffer::ZqBuffer(ZqSound* sound, const host::DSBUFFERDESC& description) {
  if (!sound) return;
  // A copy, because the size asked for is replaced below by the one the buffer really got before
  // ZqTransfer sees it.
  host::DSBUFFERDESC d = description;
  if (!sound->CreateSoundBuffer(&d, &m_pZqBuffer) || !m_pZqBuffer) {
    m_pZqBuffer = nullptr;
    return;
  }
  host::DSBCAPS caps;
  caps.dwSize = host::kDsBufferCapsSize;
  host::HRESULT hr = m_pZqBuffer->GetCaps(&caps);
  ORVANDEL_ASSERT(host::SUCCEEDED(hr));
  // Without a usable block size no frame count can be worked out. The object then stays without
  // transfer and thread, and Start answers false.
  if (host::FAILED(hr) || !d.lpwfxFormat || d.lpwfxFormat->nBlockAlign == 0) return;
  m_bufferBytes = static_cast<int32_t>(caps.dwBufferBytes);
  m_bufferFrames = m_bufferBytes / d.lpwfxFormat->nBlockAlign;
  m_framesToLock = m_bufferFrames;

  d.dwBufferBytes = caps.dwBufferBytes;
  m_pTransfer = new ZqTransfer(m_pZqBuffer, d, m_parts);

  // Auto-reset and initially unsignalled: the thread sleeps until the first Start, and each signal
  // releases it once.
  m_halfEvent = host::CreateEvent(nullptr, host::FALSE, host::FALSE, nullptr);
  m_endEvent = host::CreateEvent(nullptr, host::FALSE, host::FALSE, nullptr);
  m_stop.store(0, std::memory_order_release);
  host::DWORD threadId = 0;
  m_thread = host::CreateThread(nullptr, 0, &ZqBuffer::StreamingThread, this, 0, &threadId);
  ORVANDEL_ASSERT(m_thread);
  if (m_thread) host::SetThreadPriority(m_thread, host::THREAD_PRIORITY_ABOVE_NORMAL);

  void* notify = nullptr;
  if (host::SUCCEEDED(m_pZqBuffer->QueryInterface(host::IID_IDirectSoundNotify, &notify)) && notify) {
    m_pNotify = static_cast<host::IDirectSoundNotify*>(notify);
    // For 8000 bytes in 2 parts, `part` is 4000: the first position is 4000 (half event), the
    // second 4000 + 3999 = 7999 (end event), the last byte, as offset 8000 would lie outside the
    // buffer.
    const host::DWORD part = static_cast<host::DWORD>(m_bufferBytes / m_parts);
    host::DWORD at = part;
    for (int32_t i = 0; i < m_parts; ++i) {
      if (i > 0) at += part - 1;
      m_positions[i].dwOffset = at;
      m_positions[i].hEventNotify = i == m_parts - 1 ? m_endEvent : m_halfEvent;
    }
    hr = m_pNotify->SetNotificationPositions(static_cast<host::DWORD>(m_parts), m_positions);
    if (hr == host::E_INVALIDARG) ORVANDEL_ASSERT(!"DSERR_INVALIDPARAM");
    if (hr == host::E_OUTOFMEMORY) ORVANDEL_ASSERT(!"DSERR_OUTOFMEMORY");
  }
  // The buffer is ready when its thread waits for its first event: a Start
  // right after construction is then taken like any other (and virtual
  // time knows whose fill it waits for).
  if (m_thread) {
    // The deadline keeps construction from hanging if the thread doesn't reach its wait within a
    // second.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!host::IsThreadBlockedInWait(threadId) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
  }
}

ZqBuffer::~ZqBuffer() {
  if (m_thread) {
    // The flag is set before the signal. The other way round, the thread could use up the
    // auto-reset event, still read 0 and go back to sleep.
    m_stop.store(1, std::memory_order_release);
    host::SetEvent(m_halfEvent);
    // In virtual time a wait with a time-out would move the clock: the
    // thread ends without it, so the wait has none there.
    const host::DWORD wait = host::IsVirtualClock() ? host::INFINITE : 500;
    while (host::WaitForSingleObject(m_thread, wait) == host::WAIT_TIMEOUT)
      DebugTrace("Timeout while terminating thread\n", 0);
  }
  // The thread has ended by now, so nothing uses the transfer, the buffer or the events any more.
  delete m_pTransfer;
  if (m_pNotify) m_pNotify->Release();
  if (m_pZqBuffer) m_pZqBuffer->Release();
  if (m_halfEvent) host::CloseHandle(m_halfEvent);
  if (m_endEvent) host::CloseHandle(m_endEvent);
  if (m_thread) host::CloseHandle(m_thread);
}

void ZqBuffer::SetFillCallback(ZqFillCallback callback, void* user) {
  m_callback = callback;
  m_user = user;
}

host::DWORD ZqBuffer::StreamingThread(void* self) {
  static_cast<ZqBuffer*>(self)->RunStream();
  return 0;
}

// Measures how far the play cursor is past the write offset, wrapping at the end. With 8000 bytes,
// 2000 frames and 1000 to lock, the distance must reach 4000: from write offset 4000, a cursor at
// 50 gives 4050 and the half is free, while one at 5000 gives 1000 and it is still playing.
bool ZqBuffer::WriteHalfIsFree() {
  if (!IsPlaying() || m_bufferBytes <= 0) return false;
  host::DWORD play = 0;
  if (host::FAILED(m_pZqBuffer->GetCurrentPosition(&play, nullptr))) return false;
  const uint32_t size = static_cast<uint32_t>(m_bufferBytes);
  const uint32_t from = m_pTransfer->WriteOffset();
  const uint32_t into = (play + size - from) % size;
  return into >= static_cast<uint32_t>(m_framesToLock) * (size / static_cast<uint32_t>(m_bufferFrames));
}

void ZqBuffer::RunStream() {
  const host::HANDLE events[2] = {m_halfEvent, m_endEvent};
  for (;;) {
    // Which event fired doesn't matter: the part to refill follows from the transfer's write
    // offset.
    host::WaitForMultipleObjects(2, events, host::FALSE, host::INFINITE);
    if (m_stop.load(std::memory_order_acquire)) return;
    uint32_t requests = m_startRequests.load(std::memory_order_acquire);
    if (requests != m_startsTaken) {
      // A start: the events are cleared before the request is taken, so a
      // start posted after this point signals again and is not lost.
      host::ResetEvent(m_halfEvent);
      host::ResetEvent(m_endEvent);
      // A stop posted since the check above may have had its signal
      // cleared with them: it is looked at again, or the thread would wait
      // for ever while its owner waits for it to end.
      if (m_stop.load(std::memory_order_acquire)) return;
      // Read again after the reset, so several Starts posted by now are taken as one.
      m_startsTaken = m_startRequests.load(std::memory_order_acquire);
      m_initialFillPending = 1;
      m_framesToLock = m_bufferFrames;
      m_pTransfer->Reset();
    } else if (m_initialFillPending || !WriteHalfIsFree()) {
      continue;  // a stale notification
    }
    int32_t frames = m_framesToLock;
    // If the lock fails in a first fill, that fill stays pending and notifications are ignored
    // until another Start.
    if (!m_pTransfer->Lock(&frames)) continue;
    if (m_callback) m_callback(m_user, 1);
    if (m_pTransfer->StateValue() != ZqTransfer::eCOMPLETE) {
      // The callback did not commit: the area is silence, and unlocked.
      m_pTransfer->FillLockWithSilence();
      // Going through Commit lets a silent first fill start playback too.
      Commit(0);
    }
  }
}

bool ZqBuffer::Start(bool autoPlay) {
  if (!m_pZqBuffer || !m_thread) return false;
  // Stored before the counter is raised, so the thread that sees the new request also sees its
  // autoPlay value.
  m_autoPlay.store(autoPlay ? 1 : 0, std::memory_order_relaxed);
  m_startRequests.fetch_add(1, std::memory_order_acq_rel);
  host::SetEvent(m_halfEvent);
  return true;
}

// Runs on the streaming thread, called by the fill callback or by RunStream. The first commit
// after a start cuts later locks to one part (2000 frames become 1000) and starts playback only
// after the unlock. The result is that of the unlock alone.
bool ZqBuffer::Commit(int32_t ignored) {
  (void)ignored;
  if (!m_pTransfer) return false;
  bool ok = m_pTransfer->Unlock();
  m_fills.fetch_add(1, std::memory_order_acq_rel);
  if (m_initialFillPending) {
    m_initialFillPending = 0;
    m_framesToLock = m_bufferFrames / m_parts;
    if (m_autoPlay.load(std::memory_order_relaxed)) Play();
  }
  return ok;
}

bool ZqBuffer::Play() {
  if (!m_pZqBuffer) return false;
  // Looping makes the cursor wrap, so the two notification positions keep being reached.
  host::HRESULT hr = m_pZqBuffer->Play(0, 0, host::DSBPLAY_LOOPING);
  ORVANDEL_ASSERT(host::SUCCEEDED(hr));
  return host::SUCCEEDED(hr);
}

bool ZqBuffer::Stop() {
  if (!m_pZqBuffer) return false;
  host::DWORD status = 0;
  if (host::SUCCEEDED(m_pZqBuffer->GetStatus(&status)) && (status & host::DSBSTATUS_PLAYING)) {
    host::HRESULT hr = m_pZqBuffer->Stop();
    ORVANDEL_ASSERT(host::SUCCEEDED(hr));
  }
  return true;
}

bool ZqBuffer::IsPlaying() {
  if (!m_pZqBuffer) return false;
  host::DWORD status = 0;
  return host::SUCCEEDED(m_pZqBuffer->GetStatus(&status)) && (status & host::DSBSTATUS_PLAYING);
}

bool ZqBuffer::GetLockPointer(int32_t ignored, TransferChannel** channel, int32_t index) {
  (void)ignored;
  if (!m_pTransfer) return false;
  return m_pTransfer->GetChannel(index, channel);
}

bool ZqBuffer::SetVolume(int32_t volume) {
  return m_pZqBuffer && host::SUCCEEDED(m_pZqBuffer->SetVolume(volume));
}

bool ZqBuffer::SetPan(int32_t pan) { return m_pZqBuffer && host::SUCCEEDED(m_pZqBuffer->SetPan(pan)); }

bool ZqBuffer::SetFrequency(uint32_t frequency) {
  return m_pZqBuffer && host::SUCCEEDED(m_pZqBuffer->SetFrequency(frequency));
}

bool ZqBuffer::GetFrequency(uint32_t* frequency) {
  if (!m_pZqBuffer || !frequency) return false;
  host::DWORD f = 0;
  // On failure `*frequency` is left untouched.
  if (host::FAILED(m_pZqBuffer->GetFrequency(&f))) return false;
  *frequency = f;
  return true;
}

}  // namespace orvandel
