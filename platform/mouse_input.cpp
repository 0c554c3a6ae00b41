// ENTRY POINT: see mouse_input.h.
#include "platform/mouse_input.h"

#include "forms/change_queue.h"

namespace orvandel {
namespace {
host::POINT lastMouse{};
}  // namespace

void SetLastMousePosition(host::POINT screen) { lastMouse = screen; }
host::POINT LastMousePosition() { return lastMouse; }
void IdleTick() { uperiodic(); }

}  // namespace orvandel
