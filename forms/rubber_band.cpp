#include "forms/rubber_band.h"

#include <algorithm>

#include "host/gdi/shapes.h"
#include "platform/drawing_port.h"

namespace orvandel {

RubberBandState& RubberBand() {
  static RubberBandState state;
  return state;
}

void MoveRubberBandPoints(int scrolledX, int scrolledY) {
  RubberBandState& b = RubberBand();
  BandPoint* points[7] = {&b.current.topLeft, &b.current.bottomRight, &b.previous.topLeft, &b.previous.bottomRight,
                          &b.scratch.topLeft, &b.scratch.bottomRight, &b.start};
  for (BandPoint* p : points) {
    p->x = static_cast<int16_t>(p->x - scrolledX);
    p->y = static_cast<int16_t>(p->y - scrolledY);
  }
}

void SpanRubberBand(int mouseX, int mouseY) {
  RubberBandState& b = RubberBand();
  b.current.topLeft = BandPoint{static_cast<int16_t>(std::min<int>(b.start.x, mouseX)),
                                static_cast<int16_t>(std::min<int>(b.start.y, mouseY))};
  b.current.bottomRight = BandPoint{static_cast<int16_t>(std::max<int>(b.start.x, mouseX)),
                                    static_cast<int16_t>(std::max<int>(b.start.y, mouseY))};
}

void DrawRubberBand() {
  if (!Port().dc) return;
  const BandRect& r = RubberBand().current;
  const host::RECT rect{r.topLeft.x, r.topLeft.y, r.bottomRight.x + 1, r.bottomRight.y + 1};
  host::DrawFocusRect(Port().dc, &rect);
}

bool ClipBoxToRect(int x, int y, int w, int h, const BandRect& rect, BandRect* out) {
  const int left = std::max<int>(rect.topLeft.x, x), top = std::max<int>(rect.topLeft.y, y);
  const int right = std::min<int>(rect.bottomRight.x, x + w - 1), bottom = std::min<int>(rect.bottomRight.y, y + h - 1);
  if (out) {
    out->topLeft = BandPoint{static_cast<int16_t>(left), static_cast<int16_t>(top)};
    out->bottomRight = BandPoint{static_cast<int16_t>(std::max(left, right)), static_cast<int16_t>(std::max(top, bottom))};
  }
  return rect.topLeft.x >= x && rect.topLeft.y >= y && rect.bottomRight.x <= x + w - 1 && rect.bottomRight.y <= y + h - 1;
}

}  // namespace orvandel
