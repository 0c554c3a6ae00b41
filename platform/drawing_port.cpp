#include "platform/drawing_port.h"

#include "host/kernel/clock.h"

namespace orvandel {

DrawingPort& Port() {
  static DrawingPort port;
  return port;
}

int32_t SetDrawOption(int32_t value) {
  int32_t previous = Port().drawOption;
  Port().drawOption = value;
  return previous;
}

int32_t GetDrawOption() { return Port().drawOption; }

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

void ResetDrawingPortForTesting() {
  FreePrivateColourBrushes();
  Port() = DrawingPort{};
}

}  // namespace orvandel
