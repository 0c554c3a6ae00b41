/*
 * Switches the one shared drawing port from window to window and back. Each Enter call copies the
 * port's fields and the mouse position into a SavedWindowPort, then rewrites the port in place;
 * the matching Leave call hands that copy to Restore. The copies behave like a stack, so nested
 * entries must be left in reverse order, and by the form they were entered with, because a DC from
 * GetDC and one from BeginPaint are given back differently.
 */
#include "platform/window_port.h"

#include "forms/mouse_input.h"
#include "forms/mouse_position.h"
#include "forms/screen_port.h"
#include "host/gdi.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/brush_table.h"
#include "platform/drawing_port.h"
#include "platform/monitor_functions.h"

namespace orvandel {
namespace {

SavedWindowPort Save() {
  const DrawingPort& p = Port();
  SavedWindowPort s;
  s.record = p.record;
  s.window = p.window;
  s.dc = p.dc;
  s.colorDepth = p.colorDepth;
  s.paint = p.paint;
  s.mouseX = Input().mouseX;
  s.mouseY = Input().mouseY;
  return s;
}

void PortRectFor(host::HWND window) {
  host::RECT r{};
  host::GetClientRect(window, &r);
  // An entry nested in a paint of the same window keeps the paint record, so it is cut too: client
  // 0,0,400,300 with paint 100,50,500,200 gives 100,50,400,200.
  if (Port().paint.hdc) host::IntersectRect(&r, &r, &Port().paint.rcPaint);
  SetPortRect(r.left, r.top, r.right, r.bottom);
}

void Restore(const SavedWindowPort& s) {
  DrawingPort& p = Port();
  Input().mouseX = s.mouseX;
  Input().mouseY = s.mouseY;
  ResetPen();
  // Must run before the fields are copied back, while p.dc is still the DC being left.
  if (s.previousPalette && p.dc) host::SelectPalette(p.dc, s.previousPalette, host::TRUE);
  p.record = s.record;
  p.window = s.window;
  p.dc = s.dc;
  p.colorDepth = s.colorDepth;
  p.paint = s.paint;
  // A pen that does not follow the text colour belongs to the DC that is
  // current again.
  if (p.dc && !p.penFollowsText) ApplyPen();
}

}  // namespace

SavedWindowPort EnterWindowPort(WindowRecord* record, host::HWND window, int16_t depth) {
  SavedWindowPort s = Save();
  s.entered = true;
  DrawingPort& p = Port();
  bool sameWindow = p.dc && p.window == window;
  if (!sameWindow) ResetPen();
  p.record = record;
  p.window = window;
  p.colorDepth = depth;
  if (!sameWindow) {
    // Entering the same window again skips this and leaves ownDc 0, so the inner Leave releases
    // nothing. A null window gets no DC, since GetDC(0) would return the screen's.
    s.ownDc = window ? host::GetDC(window) : 0;
    p.dc = s.ownDc;
    p.paint = host::PAINTSTRUCT{};
  }
  if (p.dc) {
    host::SetTextColor(p.dc, p.textColor);
    host::SetBkColor(p.dc, p.backColor);
    s.previousPalette = SelectPortPalette(p.dc);
    SelectFontForSize();
  }
  UpdateMousePosition();
  if (window) PortRectFor(window);
  return s;
}

void LeaveWindowPort(const SavedWindowPort& s) {
  if (!s.entered) return;
  host::HWND window = Port().window;
  host::HDC own = s.ownDc;
  Restore(s);
  if (own) host::ReleaseDC(window, own);
}

SavedWindowPort EnterPaintPort(WindowRecord* record, host::HWND window, int16_t* depth) {
  SavedWindowPort s = Save();
  s.entered = true;
  DrawingPort& p = Port();
  ResetPen();
  p.record = record;
  p.window = window;
  p.dc = host::BeginPaint(window, &p.paint);
  s.ownDc = p.dc;
  p.colorDepth = static_cast<int16_t>(host::GetDeviceCaps(p.dc, host::BITSPIXEL));
  if (CountPortMonitors(window) > 1) host::GetClientRect(window, &p.paint.rcPaint);
  if (p.dc) {
    host::SetTextColor(p.dc, p.textColor);
    host::SetBkColor(p.dc, p.backColor);
    if (p.colorDepth <= 8) s.previousPalette = SelectPortPalette(p.dc);
    SelectFontForSize();
  }
  if (depth) *depth = p.colorDepth;
  UpdateMousePosition();
  PortRectFor(window);
  return s;
}

void LeavePaintPort(const SavedWindowPort& s) {
  if (!s.entered) return;
  host::HWND window = Port().window;
  // Copied out first: Restore overwrites the port's paint record, and EndPaint needs the one
  // BeginPaint filled.
  host::PAINTSTRUCT paint = Port().paint;
  Restore(s);
  host::EndPaint(window, &paint);
}

}  // namespace orvandel
