// One looping sound buffer cut into two halves and refilled by a streaming
// thread of its own through a fill callback: the first fill after Start
// writes the whole buffer from offset 0 and starts playback when it is
// committed; after that each notification (at the middle and at the end of
// the buffer) refills the half that has just been played.
//
// Start, Stop and the setters come from the thread that plays the voices
// (the engine's timer thread or the user-interface thread); they never
// allocate or wait.  The fill callback runs on the streaming thread and
// must not allocate or wait either.  Start posts a start request that the
// streaming thread takes (a restart during a fill is never lost); a
// notification that finds the half it would refill still playing (a stale
// one) refills nothing; and every fill ends unlocked (with silence where
// the callback wrote nothing).  Made and destroyed on the user-interface
// thread; destruction waits for a fill in progress to end.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/dsound/sound_buffer.h"
#include "host/types.h"
#include "media/dsound/zq_sound.h"
#include "media/dsound/zq_transfer.h"

namespace orvandel {

using ZqFillCallback = int32_t (*)(void* user, int32_t value);

class ZqBuffer {
 public:
  ZqBuffer(ZqSound* sound, const host::DSBUFFERDESC& description);
  virtual ~ZqBuffer();
  ZqBuffer(const ZqBuffer&) = delete;
  ZqBuffer& operator=(const ZqBuffer&) = delete;

  // Registered before the first Start (user-interface thread).
  void SetFillCallback(ZqFillCallback callback, void* user);

  bool Start(bool autoPlay);
  bool Commit(int32_t ignored);
  bool Play();
  bool Stop();
  bool IsPlaying();
  bool GetLockPointer(int32_t ignored, TransferChannel** channel, int32_t index);
  bool SetVolume(int32_t volume);
  bool SetPan(int32_t pan);
  bool SetFrequency(uint32_t frequency);
  bool GetFrequency(uint32_t* frequency);

  // Streaming thread (the fill callback): whether this fill is the first
  // of a start (the whole buffer from offset 0).
  bool IsInitialFill() const { return m_initialFillPending != 0; }

  bool HasBuffer() const { return m_pZqBuffer != nullptr; }
  bool HasNotify() const { return m_pNotify != nullptr; }
  int32_t BufferBytes() const { return m_bufferBytes; }
  int32_t BufferFrames() const { return m_bufferFrames; }
  // Tests: the buffer itself, the notification positions set, and the
  // number of fills made (the first fill of a start counts too).
  host::IDirectSoundBuffer* SoundBuffer() const { return m_pZqBuffer; }
  const host::DSBPOSITIONNOTIFY* Positions() const { return m_positions; }
  uint32_t FillsMade() const { return m_fills.load(std::memory_order_acquire); }

 private:
  static host::DWORD StreamingThread(void* self);
  void RunStream();
  // Whether the half at the write offset has been played (the cursor is in
  // the other half): a notification for it is not stale.
  bool WriteHalfIsFree();

  host::IDirectSoundBuffer* m_pZqBuffer = nullptr;
  host::IDirectSoundNotify* m_pNotify = nullptr;
  ZqTransfer* m_pTransfer = nullptr;
  host::HANDLE m_halfEvent = 0;
  host::HANDLE m_endEvent = 0;
  host::HANDLE m_thread = 0;
  std::atomic<int32_t> m_stop{0};
  std::atomic<int32_t> m_autoPlay{0};
  int32_t m_initialFillPending = 0;  // streaming thread only
  int32_t m_parts = 2;
  int32_t m_bufferBytes = 0;
  int32_t m_bufferFrames = 0;
  int32_t m_framesToLock = 0;  // streaming thread only
  ZqFillCallback m_callback = nullptr;
  void* m_user = nullptr;
  // Raised by each Start; the streaming thread remembers the one it took.
  std::atomic<uint32_t> m_startRequests{0};
  uint32_t m_startsTaken = 0;  // streaming thread only
  std::atomic<uint32_t> m_fills{0};
  host::DSBPOSITIONNOTIFY m_positions[2] = {};
};

}  // namespace orvandel
