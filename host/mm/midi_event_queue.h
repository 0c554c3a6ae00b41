// A bounded lock-free queue of timed MIDI records between two threads: one
// writer and one reader (the JACK backend's sending side and its process
// callback, or its process callback and its input thread).
//
// The queue is a ring of bytes allocated once; each record is a fixed head
// (time, device, kind, generation, length) followed by its bytes, so a
// short message takes a few dozen bytes and a SysEx of 64 KiB fits whole.
// Push answers false when the record does not fit (nothing is written);
// the reader sees a record only when it is complete.  The reader may look
// at the first record and leave it for later (Peek), or take it (Pop).
// Push, Peek, CopyBytes and Pop never allocate and never block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/types.h"

namespace host {

struct MidiRecordHead {
  int64_t micros = 0;      // host-clock time
  uint32_t length = 0;     // bytes after the head
  uint32_t generation = 0; // the device's reset generation when written
  uint16_t device = 0;
  uint8_t kind = 0;        // the user's meaning (message, reset, ...)
  uint8_t reserved = 0;
};

class MidiEventQueue {
 public:
  // `capacity` bytes (rounded up to a power of two, at least 4 KiB).
  explicit MidiEventQueue(size_t capacity);
  MidiEventQueue(const MidiEventQueue&) = delete;
  MidiEventQueue& operator=(const MidiEventQueue&) = delete;

  // Writer.
  bool Push(const MidiRecordHead& head, const BYTE* bytes);
  // The longest record payload that could ever fit.
  size_t MaxPayload() const { return mask_ + 1 - sizeof(MidiRecordHead); }

  // Reader: the first record's head, or false when the queue is empty.
  bool Peek(MidiRecordHead* head) const;
  // Reader: copies the first record's bytes (its whole length) to `out`.
  void CopyBytes(BYTE* out) const;
  // Reader: drops the first record.
  void Pop();

  // Bytes in use (either side; a snapshot).
  size_t Used() const;

 private:
  void CopyIn(size_t at, const void* from, size_t count);
  void CopyOut(size_t at, void* to, size_t count) const;

  std::unique_ptr<BYTE[]> ring_;
  size_t mask_ = 0;
  alignas(64) std::atomic<uint64_t> write_{0};  // bytes ever written
  alignas(64) std::atomic<uint64_t> read_{0};   // bytes ever read
};

}  // namespace host
