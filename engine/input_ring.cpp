#include "engine/input_ring.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/midi_input_parser.h"
#include "engine/output_routing.h"
#include "engine/play_nodes.h"
#include "engine/sequencer_input.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

constexpr uint64_t kRingEntries = kInputRingEntries;
constexpr int32_t kRingPhysicalInputObject = 24;
constexpr int32_t kRingSequencerInputObject = 20;
// How often the user-interface reader retries after it was passed.
constexpr int kRingReaderRetries = 8;

// One slot.  `sequence` is 2p + 1 while the entry of position p is being
// written and 2p + 2 once it is published; a reader of position p reads
// the entry only when it finds 2p + 2 before and after reading.
struct RingSlot {
  std::atomic<uint64_t> sequence{0};
  std::atomic<uint64_t> payload{0};
};

std::array<RingSlot, kInputRingEntries> ringSlots;
// Positions count entries since the reset; the slot is position % 2000.
std::atomic<uint64_t> ringClaimed{0};     // the next position a writer reserves
std::atomic<uint64_t> ringEngineRead{0};  // the next position the drain reads
std::atomic<uint64_t> ringInterfaceRead{0};
std::atomic<bool> ringOverflow{false};
std::atomic<int> ringDropped{0};
std::atomic<int> ringResumes{0};
std::atomic<bool> ringDraining{false};
std::atomic<uint8_t> ringDrainSource{0};
std::atomic<uint8_t> ringPoppedPort{0};
std::atomic<uint8_t> ringPoppedSource{0};

// Two-cell buffers in the 32-bit space, one per user, made once.
std::array<host::Addr32, kInputScratchBuffers> ringScratch{};

uint64_t RingPack(const InputEntry& e) {
  return uint64_t{e.word} | uint64_t{e.data} << 32 | uint64_t{e.port} << 48 | uint64_t{e.source} << 56;
}

InputEntry RingUnpack(uint64_t v) {
  InputEntry e;
  e.word = static_cast<uint32_t>(v);
  e.data = static_cast<uint16_t>(v >> 32);
  e.port = static_cast<uint8_t>(v >> 48);
  e.source = static_cast<uint8_t>(v >> 56);
  return e;
}

RingSlot& RingSlotAt(uint64_t position) { return ringSlots[static_cast<size_t>(position % kRingEntries)]; }

void RingFill(uint64_t position, const InputEntry& e) {
  RingSlot& s = RingSlotAt(position);
  // The release store of the payload keeps the "being written" mark before
  // it: a reader that sees the new payload sees the mark too.
  s.sequence.store(2 * position + 1, std::memory_order_relaxed);
  s.payload.store(RingPack(e), std::memory_order_release);
  s.sequence.store(2 * position + 2, std::memory_order_release);
}

void RingWriteCopy(host::Addr32 buffer, const InputEntry& e) {
  EventCellRef c(buffer);
  c.Set(e.word, e.data);
  c.Next().Set(kInputEndWord, 0);
}

// The destination of an object's first cable (4-byte entries behind its
// fixed part, up to its total size; the first 16-bit field names the
// destination object), 0 when it has none.
host::Addr32 RingFirstCableDestination(SongPtr song, host::Addr32 object) {
  if (!InSongBlock(song, object, kObjectTypePart)) return 0;
  EnvObjectRef o(object);
  uint32_t size = o.Size();
  int32_t fixed = o.FixedSize();
  if (fixed < static_cast<int32_t>(kObjectTypePart) || !InSongBlock(song, object, size)) return 0;
  for (uint32_t at = static_cast<uint32_t>(fixed); at + kCableBytes <= size; at += kCableBytes) {
    int16_t number = EnvCableRef(object + at).Destination();
    if (number < 0 || (number & 3)) continue;
    host::Addr32 destination = GetSongItem(song, kEnvObjectList, number);
    if (destination && InSongBlock(song, destination, kObjectTypePart)) return destination;
    return 0;
  }
  return 0;
}

}  // namespace

void ResetInputRing() {
  for (RingSlot& s : ringSlots) {
    s.sequence.store(0, std::memory_order_relaxed);
    s.payload.store(0, std::memory_order_relaxed);
  }
  ringClaimed.store(0, std::memory_order_relaxed);
  ringEngineRead.store(0, std::memory_order_relaxed);
  ringInterfaceRead.store(0, std::memory_order_relaxed);
  ringOverflow.store(false, std::memory_order_relaxed);
  ringDropped.store(0, std::memory_order_relaxed);
  ringResumes.store(0, std::memory_order_relaxed);
  ringDraining.store(false, std::memory_order_relaxed);
  ringPoppedPort.store(0, std::memory_order_relaxed);
  ringPoppedSource.store(0, std::memory_order_relaxed);
  for (host::Addr32& b : ringScratch) {
    if (!b) b = host::SpaceAlloc(2 * kEventCellSize, true);
  }
  ResetInputCable();
}

bool WriteInputEntries(const InputEntry* entries, int count) {
  if (count <= 0) return true;
  uint64_t n = static_cast<uint64_t>(count);
  uint64_t position = ringClaimed.load(std::memory_order_relaxed);
  for (;;) {
    if (n > kRingEntries || position + n - ringEngineRead.load(std::memory_order_acquire) > kRingEntries) {
      ringDropped.fetch_add(count, std::memory_order_relaxed);
      ringOverflow.store(true, std::memory_order_release);
      return false;
    }
    if (ringClaimed.compare_exchange_weak(position, position + n, std::memory_order_acq_rel,
                                      std::memory_order_relaxed)) {
      break;
    }
  }
  for (uint64_t i = 0; i < n; ++i) RingFill(position + i, entries[i]);
  return true;
}

bool WriteInputEntry(const InputEntry& entry) { return WriteInputEntries(&entry, 1); }

void PhysicalInputHandler(host::Addr32 event, host::Addr32) {
  if (ringDraining.load(std::memory_order_relaxed) || !event || !host::InSpace(event, kEventCellSize)) return;
  EventCellRef c(event);
  WriteInputEntry(InputEntry{c.Word(), c.Data(), 0, kPhysicalInputSource});
}

bool InputRingHasEntries() {
  uint64_t position = ringEngineRead.load(std::memory_order_relaxed);
  return RingSlotAt(position).sequence.load(std::memory_order_acquire) == 2 * position + 2;
}

void DrainInputRing() {
  SongPtr song = PlayingSong();
  host::Addr32 drainBuffer = InputScratch(InputScratchBuffer::kDrain);
  bool deliver = IsSong(song) && drainBuffer != 0;
  if (IsSong(song) && ReadBusyByte(song) == kBusyLocked) return;
  host::Addr32 object0 = deliver ? GetSongEnvObject(song, 0) : 0;
  host::Addr32 physical = deliver ? GetSongEnvObject(song, kRingPhysicalInputObject) : 0;
  bool delivered = false;
  // At most one ring's worth per call: entries written meanwhile wait for
  // the next tick.
  for (uint64_t k = 0; k < kRingEntries; ++k) {
    uint64_t position = ringEngineRead.load(std::memory_order_relaxed);
    RingSlot& s = RingSlotAt(position);
    if (s.sequence.load(std::memory_order_acquire) != 2 * position + 2) break;
    InputEntry e = RingUnpack(s.payload.load(std::memory_order_relaxed));
    ringEngineRead.store(position + 1, std::memory_order_release);
    if (!deliver) continue;
    RingWriteCopy(drainBuffer, e);
    ringDrainSource.store(e.source, std::memory_order_relaxed);
    ringDraining.store(true, std::memory_order_relaxed);
    SetRoutingBudget(kRoutingBudget);
    if (!physical || physical == object0) {
      SequencerInputHandler(drainBuffer, GetSongEnvObject(song, kRingSequencerInputObject));
    } else if (e.port == 0) {
      CableOut(drainBuffer, physical);
    } else if (host::Addr32 destination = RingFirstCableDestination(song, physical)) {
      RouteToObject(drainBuffer, destination);
    }
    ringDraining.store(false, std::memory_order_relaxed);
    delivered = true;
  }
  // Handlers may have scheduled callbacks in front of the sorted list.
  if (delivered) SortPlayNodes(nullptr);
}

bool InputRingDraining() { return ringDraining.load(std::memory_order_relaxed); }
uint8_t DrainedEntrySource() { return ringDrainSource.load(std::memory_order_relaxed); }

host::Addr32 PopRecordEvent(int mode) {
  if (mode == kPopAllInput) {
    ringInterfaceRead.store(ringClaimed.load(std::memory_order_acquire), std::memory_order_relaxed);
    return 0;
  }
  host::Addr32 popBuffer = InputScratch(InputScratchBuffer::kPop);
  if (!popBuffer) return 0;
  for (int attempt = 0; attempt < kRingReaderRetries; ++attempt) {
    uint64_t position = ringInterfaceRead.load(std::memory_order_relaxed);
    RingSlot& s = RingSlotAt(position);
    uint64_t before = s.sequence.load(std::memory_order_acquire);
    uint64_t payload = 0;
    bool intact = false;
    if (before == 2 * position + 2) {
      payload = s.payload.load(std::memory_order_acquire);
      intact = s.sequence.load(std::memory_order_relaxed) == before;
    } else if (before < 2 * position + 2) {
      return 0;  // not written yet
    }
    if (!intact) {
      // Writers passed this reader: go on at the oldest entry still held.
      uint64_t now = ringClaimed.load(std::memory_order_acquire);
      uint64_t oldest = now > kRingEntries ? now - kRingEntries : 0;
      ringInterfaceRead.store(std::max(position + 1, oldest), std::memory_order_relaxed);
      ringResumes.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    InputEntry e = RingUnpack(payload);
    RingWriteCopy(popBuffer, e);
    ringPoppedPort.store(e.port, std::memory_order_relaxed);
    ringPoppedSource.store(e.source, std::memory_order_relaxed);
    if (mode != 0) ringInterfaceRead.store(position + 1, std::memory_order_relaxed);
    return popBuffer;
  }
  return 0;
}

host::Addr32 InputScratch(InputScratchBuffer which) {
  auto i = static_cast<size_t>(which);
  return i < ringScratch.size() ? ringScratch[i] : 0;
}

uint8_t PoppedEventPort() { return ringPoppedPort.load(std::memory_order_relaxed); }
uint8_t PoppedEventSource() { return ringPoppedSource.load(std::memory_order_relaxed); }
int InputReaderResumes() { return ringResumes.load(std::memory_order_relaxed); }

bool InputRingOverflowPending() { return ringOverflow.load(std::memory_order_acquire); }
bool TakeInputRingOverflow() { return ringOverflow.exchange(false, std::memory_order_acq_rel); }
int DroppedInputEntries() { return ringDropped.load(std::memory_order_relaxed); }

}  // namespace orvandel
