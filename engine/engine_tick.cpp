#include "engine/engine_tick.h"

#include <atomic>

#include "engine/engine_commands.h"

namespace orvandel {
namespace {

std::atomic<uint32_t> ticks{0};

}  // namespace

// Entry point: of the tick only the command list exists yet.
void ClockTimerTick() {
  ticks.fetch_add(1, std::memory_order_relaxed);
  RunEngineCommands();
}

uint32_t EngineTickCount() { return ticks.load(std::memory_order_relaxed); }

// Entry points: the subsystems these reach are not built yet.
void FlushNoteOffs() {}
void SendResetMessages() {}
void PlayEventThroughNode(host::Addr32, int32_t, uint32_t) {}
void RecordCommandEvent(host::Addr32, int32_t) {}
void ReleaseHeldInputKeys() {}
void SendAllChannelsMessage(host::Addr32) {}
void SendToEveryPort(host::Addr32) {}
void RouteCommandToObject(host::Addr32, int32_t) {}
void SendToPort(host::Addr32, int32_t) {}

}  // namespace orvandel
