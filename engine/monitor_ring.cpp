/*
 * A single-writer, single-reader ring whose two growing positions carry the synchronization. The
 * writer fills a slot and then publishes it with the release store of writePosition; the reader
 * takes a pass end, reads the slots below it and hands them back with SetMonitorRingReadPosition,
 * which lets the writer use them again.
 */
#include "engine/monitor_ring.h"

#include <atomic>

namespace orvandel {
namespace {

struct MonitorSlot {
  std::atomic<uint32_t> launch{0};
  std::atomic<uint32_t> bytes{0};  // unused, status, data1, data2 from the low byte up
};
MonitorSlot monitorSlots[kMonitorRingEntries];
std::atomic<uint32_t> writePosition{0};
std::atomic<uint32_t> readPosition{0};
std::atomic<uint32_t> monitorDropped{0};
uint32_t passEnd = 0;  // user-interface thread only

}  // namespace

void WriteMonitorEntry(host::Addr32 launch, uint8_t status, uint8_t data1, uint8_t data2) {
  uint32_t w = writePosition.load(std::memory_order_relaxed);
  // The unsigned difference is the number of unread entries: write 85 and read 5 leave 80, so the
  // ring is full. The acquire pairs with the reader's release, so a slot is reused only after it
  // has been handed back.
  if (w - readPosition.load(std::memory_order_acquire) >= kMonitorRingEntries) {
    monitorDropped.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  MonitorSlot& s = monitorSlots[w % kMonitorRingEntries];
  s.launch.store(launch, std::memory_order_relaxed);
  // Status 0x90 with data 0x3C and 0x64 is packed as 0x643C9000.
  s.bytes.store(uint32_t{status} << 8 | uint32_t{data1} << 16 | uint32_t{data2} << 24, std::memory_order_relaxed);
  writePosition.store(w + 1, std::memory_order_release);
}

MonitorEntry MonitorRingEntry(uint32_t position) {
  const MonitorSlot& s = monitorSlots[position % kMonitorRingEntries];
  uint32_t b = s.bytes.load(std::memory_order_relaxed);
  return {s.launch.load(std::memory_order_relaxed), static_cast<uint8_t>(b), static_cast<uint8_t>(b >> 8),
          static_cast<uint8_t>(b >> 16), static_cast<uint8_t>(b >> 24)};
}

uint32_t MonitorRingDropped() { return monitorDropped.load(std::memory_order_relaxed); }

uint32_t MonitorRingWritePosition() { return writePosition.load(std::memory_order_acquire); }
void SetMonitorRingReadPosition(uint32_t position) { readPosition.store(position, std::memory_order_release); }
uint32_t MonitorRingReadPosition() { return readPosition.load(std::memory_order_acquire); }

uint32_t TakeMonitorRingPassEnd() {
  passEnd = writePosition.load(std::memory_order_acquire);
  return passEnd;
}
uint32_t MonitorRingPassEnd() { return passEnd; }

void ResetMonitorRing() {
  passEnd = writePosition.load(std::memory_order_acquire);
  readPosition.store(passEnd, std::memory_order_release);
}

}  // namespace orvandel
