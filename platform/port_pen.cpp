/*
 * Keeps the wanted pen as a LOGPEN in the port and turns it into a real GDI pen in ApplyPen, the
 * one place where penHandle receives a new pen. Colour and width changes edit the LOGPEN and apply
 * it, while a pen that follows the text catches up in SyncPenToText.
 */
#include "platform/port_pen.h"

#include "host/gdi.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

// Differs from any palette-relative text colour, so after ResetPen the comparison in SyncPenToText
// sees a change and applies the pen again.
constexpr host::COLORREF kPenNotApplied = 0xFFFFFFFFu;

void TakeColour(host::COLORREF colour) {
  Port().pen.lopnColor = colour;
  ApplyPen();
}

}  // namespace

void ApplyPen() {
  DrawingPort& p = Port();
  if (!p.dc) return;
  // Only the copy gets the text colour; the mark in the port's LOGPEN stays.
  host::LOGPEN lp = p.pen;
  if (lp.lopnColor == kPenNotApplied) lp.lopnColor = p.textColor;
  host::HPEN pen = host::CreatePenIndirect(&lp);
  if (!pen) return;
  // The new pen is selected before the old one is deleted, because GDI must not delete a pen still
  // selected in a DC. If creation fails, the old pen stays in use.
  host::SelectObject(p.dc, pen);
  if (p.penHandle) host::DeleteObject(p.penHandle);
  p.penHandle = pen;
}

void ResetPen() {
  DrawingPort& p = Port();
  if (p.dc) {
    host::SelectObject(p.dc, host::GetStockObject(host::BLACK_PEN));
    if (p.penHandle) host::DeleteObject(p.penHandle);
    p.penHandle = 0;
  }
  if (p.penFollowsText) p.pen.lopnColor = kPenNotApplied;
}

void SetPenColor(host::COLORREF colour) {
  Port().penFollowsText = false;
  TakeColour(colour);
}

void PenFollowsText() { Port().penFollowsText = true; }

void SyncPenToText() {
  DrawingPort& p = Port();
  if (!p.dc) return;
  if (p.penFollowsText && p.textColor != p.pen.lopnColor) {
    TakeColour(p.textColor);
  } else if (!p.penHandle) {
    // The DC holds the stock pen since the last ResetPen: put ours back.
    ApplyPen();
  }
}

void PenToBackColour() {
  Port().penFollowsText = false;
  TakeColour(Port().backColor);
}

uint16_t SetPenPattern(uint16_t word) {
  DrawingPort& p = Port();
  uint16_t previous = p.penPattern;
  p.penPattern = word;
  if (word == 0xFFFF) {
    PenFollowsText();
    SyncPenToText();
  } else if (word == 0x5555 || word == 0xAAAA) {
    SetPenColor(host::PALETTERGB(128, 128, 128));
  } else {
    // The top four bits are ignored and a component reaches at most 240: 0x0F80 gives red 240,
    // green 128, blue 0.
    SetPenColor(host::PALETTERGB(((word >> 8) & 15) * 16, ((word >> 4) & 15) * 16, (word & 15) * 16));
  }
  return previous;
}

int SetPenWidth(int width) {
  DrawingPort& p = Port();
  int previous = p.pen.lopnWidth.x;
  p.pen.lopnWidth = host::POINT{width, width};
  ApplyPen();
  return previous;
}

}  // namespace orvandel
