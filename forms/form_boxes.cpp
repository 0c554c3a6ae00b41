/*
 * Draws simple boxes into the current port, choosing between fill and erase by text mode and
 * leaving the check box to the system's frame control.
 */
#include "forms/form_boxes.h"

#include "forms/mouse_input.h"
#include "host/gdi.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"

namespace orvandel {

void FrameBoxRect(const BoxRecord& box) { FrameBox(box.x, box.y, box.w, box.h); }

void DrawCheckBox(int x, int y, int w, int h, bool on) {
  host::HDC dc = Port().dc;
  if (!dc) return;
  const InputState& in = Input();
  // With x 10 and w 12, the mouse counts as inside from 10 to 22 inclusive.
  bool pushed = in.buttons != 0 && in.mouseX >= x && in.mouseX <= x + w && in.mouseY >= y && in.mouseY <= y + h;
  host::RECT r{x, y, x + w, y + h};
  host::UINT state = host::DFCS_BUTTONCHECK | (on ? host::DFCS_CHECKED : 0u) | (pushed ? host::DFCS_PUSHED : 0u);
  host::DrawFrameControl(dc, &r, host::DFC_BUTTON, state);
}

void FillBackground(int x, int y, int w, int h) {
  int mode = Port().textMode;
  if (mode > 0 && mode != kTextModeOpaque) FillBox(x, y, w, h);
  else EraseBox(x, y, w, h);
}

}  // namespace orvandel
