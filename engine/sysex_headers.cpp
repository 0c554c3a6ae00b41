#include "engine/sysex_headers.h"

#include <array>
#include <atomic>
#include <new>

namespace orvandel {
namespace {

// Where a header of the pool is.
enum HeaderState : uint8_t { kHeaderAbsent, kHeaderFree, kHeaderTaken, kHeaderSent };

struct HeaderSlot {
  host::MIDIHDR header;
  std::atomic<int32_t> next{-1};  // the next free entry, -1 none (while free)
  std::atomic<uint8_t> state{kHeaderAbsent};
  // The handle the header is prepared for; touched only by whoever holds
  // the header (the taker, or the pool while the ports are quiet).
  host::HMIDIOUT preparedFor = 0;
  char* buffer = nullptr;
};

std::array<HeaderSlot, kSysExHeaderCount> poolEntries;
// The free list's head: the entry index + 1 (0 empty) in the low 32 bits,
// a generation count bumped by every change in the high 32 bits.
std::atomic<uint64_t> freeHead{0};
// Free headers not yet promised to a taker (see TakeSysExHeader).
std::atomic<int> freeCount{0};
std::atomic<int> poolSize{0};
int allocationLimit = -1;

constexpr uint64_t MakeHead(uint64_t generation, int32_t index) {
  return (generation << 32) | static_cast<uint32_t>(index + 1);
}
constexpr int32_t HeadIndex(uint64_t head) { return static_cast<int32_t>(static_cast<uint32_t>(head)) - 1; }
constexpr uint64_t HeadGeneration(uint64_t head) { return head >> 32; }

void PoolPush(int32_t index) {
  uint64_t head = freeHead.load(std::memory_order_relaxed);
  uint64_t next = 0;
  do {
    poolEntries[static_cast<size_t>(index)].next.store(HeadIndex(head), std::memory_order_relaxed);
    next = MakeHead(HeadGeneration(head) + 1, index);
  } while (!freeHead.compare_exchange_weak(head, next, std::memory_order_release, std::memory_order_relaxed));
}

int32_t PoolPop() {
  uint64_t head = freeHead.load(std::memory_order_acquire);
  while (HeadIndex(head) >= 0) {
    int32_t index = HeadIndex(head);
    int32_t after = poolEntries[static_cast<size_t>(index)].next.load(std::memory_order_relaxed);
    if (freeHead.compare_exchange_weak(head, MakeHead(HeadGeneration(head) + 1, after), std::memory_order_acquire,
                                       std::memory_order_acquire)) {
      return index;
    }
  }
  return -1;
}

// The entry a header belongs to, -1 for a header that is not the pool's.
int32_t PoolIndexOf(const host::MIDIHDR* header) {
  if (!header) return -1;
  for (size_t i = 0; i < poolEntries.size(); ++i) {
    if (&poolEntries[i].header == header) return static_cast<int32_t>(i);
  }
  return -1;
}

// Moves a header from `from` back to the free list; does nothing when it
// was not in that state (given back twice, or never out).
void PoolGiveBack(int32_t index, uint8_t from) {
  if (index < 0) return;
  uint8_t expected = from;
  if (!poolEntries[static_cast<size_t>(index)].state.compare_exchange_strong(expected, kHeaderFree,
                                                                          std::memory_order_acq_rel)) {
    return;
  }
  PoolPush(index);
  // Counted only once it is on the list: a promised header is always there.
  freeCount.fetch_add(1, std::memory_order_release);
}

}  // namespace

host::MIDIHDR* TakeSysExHeader(host::HMIDIOUT out) {
  if (!out) return nullptr;
  // Promise a header first: while the count stays at or below the headers
  // on the list, every promised pop finds one.
  int count = freeCount.load(std::memory_order_acquire);
  do {
    if (count <= 0) return nullptr;
  } while (!freeCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_acquire));
  int32_t index = PoolPop();
  if (index < 0) {
    freeCount.fetch_add(1, std::memory_order_release);
    return nullptr;
  }
  HeaderSlot& entry = poolEntries[static_cast<size_t>(index)];
  uint8_t expected = kHeaderFree;
  if (!entry.state.compare_exchange_strong(expected, kHeaderTaken, std::memory_order_acq_rel)) return nullptr;
  host::MIDIHDR* header = &entry.header;
  if (entry.preparedFor && entry.preparedFor != out) {
    host::MMRESULT result = host::midiOutUnprepareHeader(entry.preparedFor, header, sizeof(host::MIDIHDR));
    if (result == host::MMSYSERR_INVALHANDLE) {
      // The handle it was prepared for is closed: so is its preparation.
      std::atomic_ref<host::DWORD>(header->dwFlags).fetch_and(~host::MHDR_PREPARED, std::memory_order_acq_rel);
    } else if (result != host::MMSYSERR_NOERROR) {
      PoolGiveBack(index, kHeaderTaken);
      return nullptr;
    }
    entry.preparedFor = 0;
  }
  header->dwBufferLength = kSysExBufferBytes;
  header->dwBytesRecorded = 0;
  if (entry.preparedFor != out) {
    if (host::midiOutPrepareHeader(out, header, sizeof(host::MIDIHDR)) != host::MMSYSERR_NOERROR) {
      PoolGiveBack(index, kHeaderTaken);
      return nullptr;
    }
    entry.preparedFor = out;
  }
  return header;
}

host::MMRESULT SendLongMessage(host::MIDIHDR* header) {
  int32_t index = PoolIndexOf(header);
  if (index < 0) return host::MMSYSERR_INVALPARAM;
  HeaderSlot& entry = poolEntries[static_cast<size_t>(index)];
  if (entry.state.load(std::memory_order_acquire) != kHeaderTaken) return host::MMSYSERR_INVALPARAM;
  host::DWORD used = header->dwBytesRecorded;
  if (used == 0 || used > kSysExBufferBytes) {
    PoolGiveBack(index, kHeaderTaken);
    return host::MMSYSERR_INVALPARAM;
  }
  host::HMIDIOUT out = entry.preparedFor;
  header->dwBufferLength = used;
  // In the driver's hands from here: its MOM_DONE may come before the call
  // returns.
  entry.state.store(kHeaderSent, std::memory_order_release);
  host::MMRESULT result = host::midiOutLongMsg(out, header, sizeof(host::MIDIHDR));
  if (result != host::MMSYSERR_NOERROR) PoolGiveBack(index, kHeaderSent);
  return result;
}

void ReturnSysExHeader(host::MIDIHDR* header) { PoolGiveBack(PoolIndexOf(header), kHeaderTaken); }

void SysExHeaderDone(host::MIDIHDR* header) { PoolGiveBack(PoolIndexOf(header), kHeaderSent); }

int FreeSysExHeaderCount() { return freeCount.load(std::memory_order_acquire); }

int CreateSysExHeaders() {
  if (int size = poolSize.load(std::memory_order_acquire)) return size;
  int made = 0;
  for (; made < kSysExHeaderCount; ++made) {
    if (allocationLimit >= 0 && made >= allocationLimit) break;
    char* buffer = new (std::nothrow) char[kSysExBufferBytes];
    if (!buffer) break;
    HeaderSlot& entry = poolEntries[static_cast<size_t>(made)];
    entry.header = host::MIDIHDR{};
    entry.header.lpData = buffer;
    entry.header.dwBufferLength = kSysExBufferBytes;
    entry.buffer = buffer;
    entry.preparedFor = 0;
    entry.state.store(kHeaderTaken, std::memory_order_relaxed);
    PoolGiveBack(made, kHeaderTaken);
  }
  poolSize.store(made, std::memory_order_release);
  return made;
}

void DestroySysExHeaders() {
  int size = poolSize.exchange(0, std::memory_order_acq_rel);
  freeCount.store(0, std::memory_order_release);
  freeHead.store(0, std::memory_order_release);
  for (int i = 0; i < size; ++i) {
    HeaderSlot& entry = poolEntries[static_cast<size_t>(i)];
    if (entry.preparedFor) host::midiOutUnprepareHeader(entry.preparedFor, &entry.header, sizeof(host::MIDIHDR));
    entry.preparedFor = 0;
    delete[] entry.buffer;
    entry.buffer = nullptr;
    entry.header = host::MIDIHDR{};
    entry.next.store(-1, std::memory_order_relaxed);
    entry.state.store(kHeaderAbsent, std::memory_order_release);
  }
}

int SysExHeaderPoolSize() { return poolSize.load(std::memory_order_acquire); }

host::HMIDIOUT SysExHeaderPreparedFor(const host::MIDIHDR* header) {
  int32_t index = PoolIndexOf(header);
  return index < 0 ? 0 : poolEntries[static_cast<size_t>(index)].preparedFor;
}

void SetSysExAllocationLimit(int limit) { allocationLimit = limit; }

}  // namespace orvandel
