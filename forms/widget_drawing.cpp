// ENTRY POINT: see widget_drawing.h.
#include "forms/widget_drawing.h"

namespace orvandel {
namespace {
ButtonRequest last;
}  // namespace

void DrawButton(const IconRecord* icon, int x, int y, int w, int h, int state) {
  int count = last.count + 1;
  last = ButtonRequest{icon, x, y, w, h, state, count};
}

const ButtonRequest& LastButtonRequest() { return last; }

}  // namespace orvandel
