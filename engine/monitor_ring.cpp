#include "engine/monitor_ring.h"

#include <atomic>

namespace orvandel {
namespace {
std::atomic<uint32_t> writePosition{0};
std::atomic<uint32_t> readPosition{0};
}  // namespace

uint32_t MonitorRingWritePosition() { return writePosition.load(std::memory_order_acquire); }
void SetMonitorRingReadPosition(uint32_t position) { readPosition.store(position, std::memory_order_release); }
uint32_t MonitorRingReadPosition() { return readPosition.load(std::memory_order_acquire); }

void ResetMonitorRing() {
  writePosition.store(0, std::memory_order_release);
  readPosition.store(0, std::memory_order_release);
}

}  // namespace orvandel
