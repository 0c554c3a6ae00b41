#include "platform/tick_clock.h"

#include "host/kernel/clock.h"

namespace orvandel {

uint32_t TickCount() { return static_cast<uint32_t>(host::GetTickCount()) / kMsPerUiTick; }

int DelayMilliseconds(int n) { return static_cast<int16_t>(n * 60) / 1000; }

void Delay(int n) {
  int ms = DelayMilliseconds(n);
  if (ms <= 0) return;
  // Waiting through the clock (rather than spinning on it) lets virtual
  // time pass as well.
  host::DWORD start = host::GetTickCount();
  while (static_cast<int>(host::GetTickCount() - start) < ms) {
    host::Sleep(static_cast<host::DWORD>(ms - static_cast<int>(host::GetTickCount() - start)));
  }
}

}  // namespace orvandel
