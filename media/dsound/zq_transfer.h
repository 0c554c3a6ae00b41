// The lock and unlock of the part of a sound buffer that is to be refilled:
// the write offset, the current lock (in one piece, or through a cache of
// the buffer's size when it wraps), and one transfer channel per channel of
// the format through which the fill callback writes.
//
// Made and destroyed on the user-interface thread; Lock, GetChannel,
// Unlock and Reset run on the buffer's streaming thread (never
// allocating).
#pragma once

#include <cstdint>
#include <vector>

#include "host/dsound/sound_buffer.h"

namespace orvandel {

// One channel of the locked area: samples of all channels interleaved;
// channel i begins i x bytes-per-sample after channel 0.
struct TransferChannel {
  uint8_t* data = nullptr;
  int32_t reserved = 0;
  int32_t lItemsPerFrame = 0;  // the channel count: the stride in samples
  int32_t frames = 0;          // frames that may be written
  int32_t format = 0;          // 1 8-bit, 2 16-bit, 3 24-bit, 4 32-bit integer, 5 32-bit, 6 64-bit float
  float fullScale = 0.0f;
};

class ZqTransfer {
 public:
  enum State : int32_t { eUNUSABLE = 0, eLOCKED = 1, ePROGRESS = 2, eCOMPLETE = 3 };

  // Holds a reference on `buffer`.  `description` must have a format.
  ZqTransfer(host::IDirectSoundBuffer* buffer, const host::DSBUFFERDESC& description, int32_t parts);
  virtual ~ZqTransfer();

  // Locks `*frames` at the write offset (limited to the buffer, the count
  // changed to what is locked).
  bool Lock(int32_t* frames);
  bool GetChannel(int32_t index, TransferChannel** out);
  bool Unlock();
  // Ends an outstanding lock (destruction): false when a channel was out.
  bool Complete();
  // Write offset and play cursor back to 0.
  bool Reset();
  // Writes silence of the format into the whole current lock.
  void FillLockWithSilence();

  int32_t StateValue() const { return m_state; }
  uint32_t WriteOffset() const { return m_writeOffset; }
  uint32_t SizeBytes() const { return m_size; }
  int32_t BufferFrames() const { return m_bufferFrames; }
  int32_t BytesPerSample() const { return m_bytesPerSample; }
  int32_t Channels() const { return static_cast<int32_t>(m_pTxf.size()); }

 private:
  struct LockRecord {
    uint32_t bytes = 0;
    void* ptr1 = nullptr;
    host::DWORD size1 = 0;
    void* ptr2 = nullptr;
    host::DWORD size2 = 0;
    host::DWORD flags = 0;
  };

  host::IDirectSoundBuffer* m_pBuffer = nullptr;
  uint32_t m_writeOffset = 0;
  LockRecord m_lock;
  std::vector<uint8_t> m_cache;  // the wrap cache, the buffer's whole size
  int32_t m_bytesPerSample = 0;
  std::vector<TransferChannel> m_pTxf;
  int32_t m_state = eUNUSABLE;
  int32_t m_bufferFrames = 0;
  uint32_t m_size = 0;
  bool m_eightBit = false;
};

}  // namespace orvandel
