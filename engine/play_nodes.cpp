#include "engine/play_nodes.h"

#include <atomic>

namespace orvandel {
namespace {

std::atomic<int32_t> firstNodeTime{kSentinelNodeTime};
std::atomic<bool> clockRunning{false};
std::atomic<int32_t> locateTarget{0x960000};

}  // namespace

// Entry point: there are no play nodes yet, so there is nothing to visit.
bool WalkActiveCallbackNodes(const std::function<void(CallbackNodeView&)>&) { return true; }

int32_t FirstActiveNodeTime() { return firstNodeTime.load(std::memory_order_acquire); }
void SetFirstActiveNodeTime(int32_t time) { firstNodeTime.store(time, std::memory_order_release); }

bool ClockRunning() { return clockRunning.load(std::memory_order_acquire); }
void SetClockRunning(bool running) { clockRunning.store(running, std::memory_order_release); }
int32_t LocateTarget() { return locateTarget.load(std::memory_order_acquire); }
void SetLocateTarget(int32_t position) { locateTarget.store(position, std::memory_order_release); }

}  // namespace orvandel
