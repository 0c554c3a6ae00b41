/*
 * Hands the next stretch of a circular sound buffer to a writer and commits it. The constructor
 * checks format and size and leaves the state unusable unless they fit; after that Lock,
 * GetChannel and Unlock take the state from complete through locked and in progress back to
 * complete. Lock points the channels straight at the buffer or, when the stretch wraps past the
 * end, at a cache that Unlock copies into the two pieces. Only Unlock moves the write offset
 * forward, so consecutive locks cover consecutive stretches.
 */
#include "media/dsound/zq_transfer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/debug_trace.h"

namespace orvandel {
namespace {

struct TransferFormatRow {
  host::WORD tag;
  host::WORD bits;
  int32_t code;
  int32_t bytesPerSample;
  float fullScale;
};
constexpr TransferFormatRow kTransferFormats[] = {
    {1, 8, 1, 1, 32767.0f}, {1, 16, 2, 2, 32767.0f}, {1, 24, 3, 3, 32767.0f},
    {1, 32, 4, 4, 32767.0f}, {3, 32, 5, 4, 1.0f},     {3, 64, 6, 8, 1.0f},
};

}  // namespace

ZqTransfer::ZqTransfer(host::IDirectSoundBuffer* buffer, const host::DSBUFFERDESC& d, int32_t parts) {
  (void)parts;
  ORVANDEL_ASSERT(d.lpwfxFormat);
  if (!d.lpwfxFormat || !buffer) return;
  m_pBuffer = buffer;
  m_pBuffer->AddRef();
  const host::WAVEFORMATEX& f = *d.lpwfxFormat;
  m_size = d.dwBufferBytes;
  m_bufferFrames = f.nBlockAlign ? static_cast<int32_t>(m_size / f.nBlockAlign) : 0;
  try {
    m_cache.assign(m_size, 0);
  } catch (const std::bad_alloc&) {
    // Losing the cache does not make the transfer unusable: only a lock that wraps needs it, and
    // Lock refuses that one.
    m_cache.clear();
  }
  const TransferFormatRow* row = nullptr;
  for (const TransferFormatRow& r : kTransferFormats) {
    if (r.tag == f.wFormatTag && r.bits == f.wBitsPerSample) row = &r;
  }
  // Returning here or below leaves the state eUNUSABLE, so Lock, GetChannel and Unlock all refuse.
  // The buffer reference is already held and the destructor gives it back.
  if (!row || f.nChannels == 0 || m_bufferFrames == 0) return;
  m_bytesPerSample = row->bytesPerSample;
  m_eightBit = row->code == 1;
  try {
    m_pTxf.resize(f.nChannels);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (TransferChannel& c : m_pTxf) {
    c.lItemsPerFrame = f.nChannels;
    c.format = row->code;
    c.fullScale = row->fullScale;
  }
  m_state = eCOMPLETE;
}

ZqTransfer::~ZqTransfer() {
  Complete();
  if (m_pBuffer) m_pBuffer->Release();
}

bool ZqTransfer::Lock(int32_t* frames) {
  ORVANDEL_ASSERT(m_state == eCOMPLETE);
  if (m_state != eCOMPLETE || !frames) return false;
  if (*frames > m_bufferFrames) *frames = m_bufferFrames;
  if (*frames < 0) *frames = 0;
  const uint32_t bytesPerFrame = m_size / static_cast<uint32_t>(m_bufferFrames);
  m_lock = LockRecord{};
  m_lock.bytes = static_cast<uint32_t>(*frames) * bytesPerFrame;
  if (m_lock.bytes == 0) return false;
  host::HRESULT hr = m_pBuffer->Lock(m_writeOffset, m_lock.bytes, &m_lock.ptr1, &m_lock.size1, &m_lock.ptr2,
                                     &m_lock.size2, m_lock.flags);
  // DirectSound drops the memory of a lost buffer; Restore gets it back, and the lock is tried
  // once more.
  if (hr == host::DSERR_BUFFERLOST) {
    m_pBuffer->Restore();
    hr = m_pBuffer->Lock(m_writeOffset, m_lock.bytes, &m_lock.ptr1, &m_lock.size1, &m_lock.ptr2, &m_lock.size2,
                         m_lock.flags);
  }
  ORVANDEL_ASSERT(host::SUCCEEDED(hr));
  if (host::FAILED(hr)) {
    m_lock = LockRecord{};
    return false;
  }
  uint8_t* first = static_cast<uint8_t*>(m_lock.ptr1);
  if (m_lock.ptr2 && m_lock.size2) {
    ORVANDEL_ASSERT(m_cache.size() >= m_lock.bytes);
    if (m_cache.size() < m_lock.bytes) {
      // Nothing was written, so both pieces go back with a length of 0 and the write offset stays.
      m_pBuffer->Unlock(m_lock.ptr1, 0, m_lock.ptr2, 0);
      m_lock = LockRecord{};
      return false;
    }
    DebugTrace("Additional Playback-Cache needed!\n", 0);
    first = m_cache.data();
  }
  for (size_t i = 0; i < m_pTxf.size(); ++i) {
    m_pTxf[i].data = first + i * static_cast<size_t>(m_bytesPerSample);
    m_pTxf[i].frames = *frames;
  }
  m_state = eLOCKED;
  return true;
}

bool ZqTransfer::GetChannel(int32_t index, TransferChannel** out) {
  ORVANDEL_ASSERT(m_state != eCOMPLETE);
  if (m_state == eCOMPLETE || m_state == eUNUSABLE || !out) return false;
  if (index < 0 || index >= static_cast<int32_t>(m_pTxf.size())) return false;
  *out = &m_pTxf[static_cast<size_t>(index)];
  m_state = ePROGRESS;
  return true;
}

void ZqTransfer::FillLockWithSilence() {
  if (m_state != eLOCKED && m_state != ePROGRESS) return;
  // 8-bit PCM is unsigned with its middle at 0x80; the other formats are silent at zero.
  const int fill = m_eightBit ? 0x80 : 0;
  if (m_lock.ptr2 && m_lock.size2) {
    std::memset(m_cache.data(), fill, m_lock.bytes);
  } else if (m_lock.ptr1) {
    std::memset(m_lock.ptr1, fill, m_lock.size1);
  }
}

bool ZqTransfer::Unlock() {
  if (m_state != eLOCKED && m_state != ePROGRESS) return false;
  if (m_lock.ptr2 && m_lock.size2) {
    std::memcpy(m_lock.ptr1, m_cache.data(), m_lock.size1);
    std::memcpy(m_lock.ptr2, m_cache.data() + m_lock.size1, m_lock.size2);
  }
  host::HRESULT hr = m_pBuffer->Unlock(m_lock.ptr1, m_lock.size1, m_lock.ptr2, m_lock.size2);
  ORVANDEL_ASSERT(host::SUCCEEDED(hr));
  // With 176400 bytes and offset 170000, a lock of 17640 splits into 6400 and 11240, and the
  // offset becomes 187640 - 176400 = 11240. One subtraction is enough, as a lock is never longer
  // than the buffer.
  m_writeOffset += m_lock.bytes;
  if (m_writeOffset >= m_size) m_writeOffset -= m_size;
  for (TransferChannel& c : m_pTxf) {
    c.data = nullptr;
    c.frames = 0;
  }
  m_lock = LockRecord{};
  m_state = eCOMPLETE;
  return host::SUCCEEDED(hr);
}

bool ZqTransfer::Complete() {
  if (m_state == eCOMPLETE || m_state == eUNUSABLE) return true;
  // Still eLOCKED means that no channel was handed out, as GetChannel moves the state to
  // ePROGRESS.
  if (m_state == eLOCKED) {
    Unlock();
    return true;
  }
  ORVANDEL_ASSERT(m_state != ePROGRESS);
  Unlock();
  return false;
}

bool ZqTransfer::Reset() {
  m_writeOffset = 0;
  if (!m_pBuffer) return false;
  return host::SUCCEEDED(m_pBuffer->SetCurrentPosition(0));
}

}  // namespace orvandel
