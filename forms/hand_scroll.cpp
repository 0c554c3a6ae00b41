#include "forms/hand_scroll.h"

#include <cstdlib>

#include "host/gdi/bitmap.h"
#include "host/gdi/blit.h"
#include "host/gdi/dc.h"
#include "host/gdi/objects.h"
#include "platform/drawing_port.h"

namespace orvandel {

BitmapDesc& HandScrollImage(int which) {
  static BitmapDesc images[3] = {BitmapDesc{kHandImageHorizontal}, BitmapDesc{kHandImageVertical},
                                 BitmapDesc{kHandImageBoth}};
  return images[which < 0 || which > 2 ? 2 : which];
}

int HandImageFor(bool horizontal, bool vertical) {
  if (horizontal && vertical) return 2;
  if (horizontal) return 0;
  if (vertical) return 1;
  return -1;
}

uint32_t HandCursorFor(int dx, int dy, bool horizontal, bool vertical) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  if (ax == 0 && ay == 0) return kHandCursorFirst + static_cast<uint32_t>(std::max(HandImageFor(horizontal, vertical), 0));
  const bool diagonal = ax != 0 && ay != 0 && ax < 2 * ay && ay < 2 * ax;
  if (diagonal) {
    if (dy < 0) return dx > 0 ? 304 : 310;
    return dx > 0 ? 306 : 308;
  }
  if (ax >= ay) return dx > 0 ? 305 : 309;
  return dy < 0 ? 303 : 307;
}

int HandScrollScale(int32_t total, int windowSize, int thumb, int margin) {
  const int space = windowSize - thumb - margin;
  if (space <= 0 || space >= total) return 256;
  return static_cast<int>(static_cast<int64_t>(total) * 256 / space);
}

void DrawDragImage(BitmapDesc* desc, int x, int y) {
  if (!desc || !Port().dc || !LoadBitmapDesc(desc)) return;
  host::HDC source = host::CreateCompatibleDC(Port().dc);
  host::HGDIOBJ old = host::SelectObject(source, desc->bitmap);
  host::BitBlt(Port().dc, x, y, desc->width, desc->height, source, 0, 0, 0x00990066);
  host::SelectObject(source, old);
  host::DeleteDC(source);
}

}  // namespace orvandel
