/*
 * Rederives the 16-bit client position from the last recorded screen position, relative to
 * whichever window the drawing port holds now.
 */
#include "forms/mouse_position.h"

#include "forms/mouse_input.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"

namespace orvandel {

void UpdateMousePosition() {
  host::POINT p = LastMousePosition();
  if (Port().window) host::ScreenToClient(Port().window, &p);
  Input().mouseX = static_cast<int16_t>(p.x);
  Input().mouseY = static_cast<int16_t>(p.y);
}

}  // namespace orvandel
