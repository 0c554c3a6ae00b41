/*
 * Holds the port rectangle, a second copy written along with it, and the screen box in one static
 * record. Edges go in through SetPortRect, which stores an origin and a size, and PortRect adds
 * them up to edges again. The start-up step sizes the port from the screen area and alone writes
 * the screen box.
 */
#include "forms/screen_port.h"

#include "platform/drawing_port.h"
#include "platform/screen_objects.h"
#include "platform/text.h"
#include "platform/text_tables.h"
#include "platform/window_hooks.h"

namespace orvandel {
namespace {

struct PortState {
  PortRectangle rect;
  PortRectangle copy;
  PortRectangle screen;
};

PortState& P() {
  static PortState state;
  return state;
}

PortRectangle Rectangle(int left, int top, int right, int bottom) {
  return PortRectangle{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right - left),
                       static_cast<int16_t>(bottom - top)};
}

}  // namespace

void SetPortRect(int left, int top, int right, int bottom) {
  P().rect = Rectangle(left, top, right, bottom);
  P().copy = P().rect;
}

PortRectangle PortRectangleOf() { return P().rect; }
PortRectangle PortRectangleCopy() { return P().copy; }

host::RECT PortRect() {
  const PortRectangle& r = P().rect;
  return host::RECT{r.x, r.y, r.x + r.w, r.y + r.h};
}

PortRectangle ScreenBox() { return P().screen; }

bool StartupScreenPort() {
  UpdateScreenArea();
  host::RECT area = ScreenArea();
  SetPortRect(0, 0, area.right - area.left, area.bottom - area.top);
  // Read back from the port rectangle, so this must follow SetPortRect.
  P().screen = P().rect;
  UseDialogFontSize();
  WindowHooksTable().splashStatus(ResolveTextID(MakeTextID('G', "lm")));
  WindowHooksTable().splashStatus(nullptr);
  return true;
}

int GetLanguageBase() { return LanguageBase(); }

}  // namespace orvandel
