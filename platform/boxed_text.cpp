// ENTRY POINT: see boxed_text.h.
#include "platform/boxed_text.h"

#include <cstring>

#include "host/gdi.h"
#include "platform/drawing_port.h"

namespace orvandel {

void DrawTextPrefix(int n, int x, int y, const char* text) {
  host::HDC dc = Port().dc;
  if (!dc || !text || n <= 0) return;
  int length = static_cast<int>(strnlen(text, static_cast<size_t>(n)));
  int mode = host::SetBkMode(dc, Port().textMode == kTextModeOpaque ? host::OPAQUE : host::TRANSPARENT);
  host::TextOut(dc, x, y, text, length);
  host::SetBkMode(dc, mode);
}

}  // namespace orvandel
