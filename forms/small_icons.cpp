// ENTRY POINT: see small_icons.h.
#include "forms/small_icons.h"

#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {
SmallIconObserver iconObserver = nullptr;
}  // namespace

void DrawSmallIcon(int x, int y, int icon, int mode) {
  if (iconObserver) iconObserver(x, y, icon, mode);
  FrameBox(x + 1, y + 1, kSmallIconWidth - 2, kSmallIconHeight - 2);
}

SmallIconObserver SetSmallIconObserver(SmallIconObserver observer) {
  SmallIconObserver old = iconObserver;
  iconObserver = observer;
  return old;
}

}  // namespace orvandel
