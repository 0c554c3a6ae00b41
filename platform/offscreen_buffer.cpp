/*
 * Draws into a memory bitmap by swapping the port's DC between BeginOffscreen and EndOffscreen.
 * The outermost begin has Prepare find or make the bitmap, carries colours, palette, font, pen and
 * clip over and points the port at the memory DC; the outermost end undoes this and copies the
 * result back. All functions share one static OffscreenBuffer, so a bracket in another window
 * replaces the held bitmap. ReleaseIdleOffscreen has to be polled, as EndOffscreen leaves the
 * bitmap allocated.
 */
#include "platform/offscreen_buffer.h"

#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/user/window_calls.h"
#include "platform/brush_table.h"
#include "platform/drawing_port.h"
#include "platform/tick_clock.h"

namespace orvandel {
namespace {

constexpr uint32_t kIdleReleaseTicks = 400;

struct OffscreenBuffer {
  // Window and rect are the key of the held bitmap: Prepare reuses it only when both match the
  // port's.
  host::HWND window = 0;
  host::RECT rect{};
  host::HDC memoryDC = 0;
  host::HBITMAP bitmap = 0;
  host::HGDIOBJ previousBitmap = 0;
  host::HGDIOBJ previousFont = 0;
  host::HPALETTE previousPalette = 0;
  host::HDC windowDC = 0;  // the port's DC before the redirection
  int nesting = 0;
  uint32_t releaseTick = 0;
};

OffscreenBuffer& OffscreenState() {
  static OffscreenBuffer buffer;
  return buffer;
}

bool SameRect(const host::RECT& a, const host::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The bitmap is deselected and its DC deleted before DeleteObject, because GDI does not delete a
// bitmap that is still selected. The handle checks let it clear up a half-made buffer too.
void FreeBuffer() {
  OffscreenBuffer& b = OffscreenState();
  if (b.memoryDC) {
    if (b.previousBitmap) host::SelectObject(b.memoryDC, b.previousBitmap);
    host::DeleteDC(b.memoryDC);
  }
  if (b.bitmap) host::DeleteObject(b.bitmap);
  b.memoryDC = 0;
  b.bitmap = 0;
  b.previousBitmap = 0;
  b.window = 0;
  b.rect = host::RECT{};
}

bool PrinterDC(host::HDC dc) { return host::GetDeviceCaps(dc, host::TECHNOLOGY) == host::DT_RASPRINTER; }

bool Prepare() {
  OffscreenBuffer& b = OffscreenState();
  DrawingPort& p = Port();
  host::RECT area{};
  if (p.paint.hdc) {
    area = p.paint.rcPaint;
  } else {
    host::GetClientRect(p.window, &area);
  }
  if (b.memoryDC && (b.window != p.window || !SameRect(b.rect, area))) FreeBuffer();
  if (b.memoryDC) return true;  // a held buffer is reused unchanged
  if (area.right <= 0 || area.bottom <= 0) return false;
  b.memoryDC = host::CreateCompatibleDC(p.dc);
  // The bitmap reaches from the client origin to the area's far corner, so drawing needs no
  // offset. A paint rectangle of 100, 50, 300, 200 gives a 300 x 200 bitmap, of which EndOffscreen
  // copies 200 x 150 pixels from 100, 50. It is made from the port's DC because a new memory DC is
  // monochrome.
  b.bitmap = b.memoryDC ? host::CreateCompatibleBitmap(p.dc, area.right, area.bottom) : 0;
  if (!b.bitmap) {
    FreeBuffer();
    return false;
  }
  host::SetMapMode(b.memoryDC, host::GetMapMode(p.dc));
  b.previousBitmap = host::SelectObject(b.memoryDC, b.bitmap);
  b.window = p.window;
  b.rect = area;
  return true;
}

}  // namespace

bool BeginOffscreen() {
  OffscreenBuffer& b = OffscreenState();
  DrawingPort& p = Port();
  if (!Walk().drawing || !p.dc || PrinterDC(p.dc) || !p.offscreenAllowed || !p.window) return false;
  if (b.nesting == 0) {
    if (!Prepare()) return false;
    ResetPen();
    b.previousPalette = SelectPortPalette(b.memoryDC);
    host::SetTextColor(b.memoryDC, p.textColor);
    host::SetBkColor(b.memoryDC, p.backColor);
    b.windowDC = p.dc;
    p.dc = b.memoryDC;
    // The font is read from the window's DC, since the port already points at the memory DC, which
    // starts with a default font.
    b.previousFont = host::SelectObject(b.memoryDC, host::GetCurrentObject(b.windowDC, host::OBJ_FONT));
    ApplyPen();
    ApplyClip();
  }
  ++b.nesting;
  return true;
}

// Call it only after BeginOffscreen answered true; after a refused nested begin it would close a
// level of the surrounding bracket.
void EndOffscreen() {
  OffscreenBuffer& b = OffscreenState();
  DrawingPort& p = Port();
  if (b.nesting == 0) return;
  if (--b.nesting > 0) return;
  if (b.previousFont) host::SelectObject(b.memoryDC, b.previousFont);
  b.previousFont = 0;
  ResetPen();
  p.dc = b.windowDC;
  const host::RECT& r = b.rect;
  host::BitBlt(p.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, b.memoryDC, r.left, r.top, 0x00CC0020);
  if (b.previousPalette) host::SelectPalette(b.memoryDC, b.previousPalette, host::TRUE);
  b.previousPalette = 0;
  ApplyPen();
  // The bitmap stays held for the next bracket of the same window and
  // rectangle; the idle poll frees it 2 s after this release.
  b.windowDC = 0;
  b.releaseTick = TickCount();
}

void ReleaseIdleOffscreen() {
  OffscreenBuffer& b = OffscreenState();
  // A buffer released at tick 1000 is kept through tick 1400 and freed from 1401 on.
  if (!b.memoryDC || TickCount() - b.releaseTick <= kIdleReleaseTicks) return;
  // A bracket was left without its end: the port goes back to the window.
  if (Port().dc == b.memoryDC) Port().dc = b.windowDC;
  if (b.previousFont) host::SelectObject(b.memoryDC, b.previousFont);
  b.previousFont = 0;
  FreeBuffer();
  b.nesting = 0;
  b.windowDC = 0;
}

void ResetOffscreenForTesting() {
  OffscreenBuffer& b = OffscreenState();
  if (b.windowDC && Port().dc == b.memoryDC) Port().dc = b.windowDC;
  FreeBuffer();
  b = OffscreenBuffer{};
}

int OffscreenNesting() { return OffscreenState().nesting; }
bool OffscreenHeld() { return OffscreenState().memoryDC != 0; }
host::RECT OffscreenRect() { return OffscreenState().rect; }

}  // namespace orvandel
