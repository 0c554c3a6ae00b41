/*
 * Passes variable-length records from one writer thread to one reader thread through a ring of
 * bytes, without locks. write_ and read_ count bytes since the start and are masked only to find a
 * position, so their difference is the number of bytes in use. Push stores only write_ and Pop
 * only read_, each after it has finished with the bytes concerned.
 */
#include "host/mm/midi_event_queue.h"

#include <cstring>

namespace host {

MidiEventQueue::MidiEventQueue(size_t capacity) {
  // A power of two lets mask_ turn a count into a position; a capacity of 5000 gives 8192.
  size_t size = 4096;
  while (size < capacity) size <<= 1;
  ring_ = std::make_unique<BYTE[]>(size);
  mask_ = size - 1;
}

void MidiEventQueue::CopyIn(size_t at, const void* from, size_t count) {
  size_t start = at & mask_;
  // A run past the ring's end goes on at its start: in a 4096-byte ring, 24 bytes at position 4090
  // are copied as 6 and then 18.
  size_t first = count < mask_ + 1 - start ? count : mask_ + 1 - start;
  std::memcpy(ring_.get() + start, from, first);
  if (count > first) std::memcpy(ring_.get(), static_cast<const BYTE*>(from) + first, count - first);
}

void MidiEventQueue::CopyOut(size_t at, void* to, size_t count) const {
  size_t start = at & mask_;
  size_t first = count < mask_ + 1 - start ? count : mask_ + 1 - start;
  std::memcpy(to, ring_.get() + start, first);
  if (count > first) std::memcpy(static_cast<BYTE*>(to) + first, ring_.get(), count - first);
}

bool MidiEventQueue::Push(const MidiRecordHead& head, const BYTE* bytes) {
  const uint64_t write = write_.load(std::memory_order_relaxed);
  const uint64_t read = read_.load(std::memory_order_acquire);
  const uint64_t need = sizeof(MidiRecordHead) + uint64_t{head.length};
  if (need > mask_ + 1 - (write - read)) return false;
  CopyIn(static_cast<size_t>(write), &head, sizeof head);
  if (head.length) CopyIn(static_cast<size_t>(write + sizeof head), bytes, head.length);
  // Release order makes the copied bytes visible before the new count, which the reader loads with
  // acquire.
  write_.store(write + need, std::memory_order_release);
  return true;
}

bool MidiEventQueue::Peek(MidiRecordHead* head) const {
  const uint64_t read = read_.load(std::memory_order_relaxed);
  if (write_.load(std::memory_order_acquire) == read) return false;
  CopyOut(static_cast<size_t>(read), head, sizeof *head);
  return true;
}

void MidiEventQueue::CopyBytes(BYTE* out) const {
  const uint64_t read = read_.load(std::memory_order_relaxed);
  if (write_.load(std::memory_order_acquire) == read) return;
  MidiRecordHead head;
  CopyOut(static_cast<size_t>(read), &head, sizeof head);
  if (head.length) CopyOut(static_cast<size_t>(read + sizeof head), out, head.length);
}

void MidiEventQueue::Pop() {
  const uint64_t read = read_.load(std::memory_order_relaxed);
  if (write_.load(std::memory_order_acquire) == read) return;
  MidiRecordHead head;
  CopyOut(static_cast<size_t>(read), &head, sizeof head);
  // From here on Push may overwrite the record, so CopyBytes has to come before Pop.
  read_.store(read + sizeof head + head.length, std::memory_order_release);
}

size_t MidiEventQueue::Used() const {
  return static_cast<size_t>(write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
}

}  // namespace host
