/*
 * Draws lines, frames, fills and patterns into the port's current device context, and draws
 * nothing while there is none. Lines bring the pen in step with the port's colours and end in
 * Segment; solid frames and fills take a brush from PortBrush and end in Ring or Fill. Frames lie
 * outside the box they are given, so a box can be framed and filled without overlap. DrawBox
 * combines both from one style word, and the bevelled frames are built from plain lines with the
 * text colour switched for a while.
 */
#include "platform/drawing_primitives.h"

#include <algorithm>
#include <utility>

#include "host/gdi.h"
#include "platform/brush_table.h"
#include "platform/drawing_port.h"
#include "platform/screen.h"

namespace orvandel {
namespace {

host::HDC Dc() { return Port().dc; }

// A brush of the port's text or background value: the entry's brush when
// its colour is that value, else a temporary brush of the value (code that
// sets the port's value directly still draws in it).
class PortBrush {
 public:
  PortBrush(const BrushTableRow& entry, host::COLORREF value) {
    // Only the three colour bytes are compared, so 0x02FFFFFF matches an entry of 0x00FFFFFF. The
    // entry's brush belongs to the brush table and is not deleted here; only a brush created below
    // is.
    if ((entry.color & 0x00FFFFFF) == (value & 0x00FFFFFF) && entry.brush) {
      brush_ = entry.brush;
    } else {
      brush_ = host::CreateSolidBrush(value);
      owned_ = true;
    }
  }
  ~PortBrush() {
    if (owned_) host::DeleteObject(brush_);
  }
  PortBrush(const PortBrush&) = delete;
  PortBrush& operator=(const PortBrush&) = delete;
  host::HBRUSH get() const { return brush_; }

 private:
  host::HBRUSH brush_ = 0;
  bool owned_ = false;
};

// Use get() within the same expression: the temporary lives until that full expression ends, and a
// brush it owns is deleted with it.
PortBrush TextColourBrush() { return PortBrush(TextBrush(), Port().textColor); }
PortBrush BackColourBrush() { return PortBrush(BackBrush(), Port().backColor); }

void Fill(int x, int y, int w, int h, host::HBRUSH brush) {
  host::RECT r{x, y, x + w, y + h};
  host::FillRect(Dc(), &r, brush);
}

// Ring `out` pixels outside the box.
void Ring(int x, int y, int w, int h, int out, host::HBRUSH brush) {
  // FrameRect draws just inside its rectangle. A box at 10, 10 of 20 by 5 with `out` 1 gives 9, 9
  // to 31, 16, so the ring covers columns 9 and 30 and rows 9 and 15.
  host::RECT r{x - out, y - out, x + w + out, y + h + out};
  host::FrameRect(Dc(), &r, brush);
}

void Segment(int x1, int y1, int x2, int y2) {
  // LineTo leaves out the end pixel, so a length of 4 from x covers x to x + 3, and a length of -4
  // covers x - 3 to x.
  host::MoveToEx(Dc(), x1, y1, nullptr);
  host::LineTo(Dc(), x2, y2);
}

void Line(int x, int y, int dx, int dy) {
  if (!Dc() || (dx == 0 && dy == 0)) return;
  SyncPenToText();
  Segment(x, y, x + dx, y + dy);
}

void WindowPenLine(int x, int y, int dx, int dy) {
  if (!Dc() || (dx == 0 && dy == 0)) return;
  PenToBackColour();
  Segment(x, y, x + dx, y + dy);
  // Hands the pen back to the text colour for the lines that follow.
  PenFollowsText();
}

void XorLine(int x, int y, int dx, int dy) {
  if (!Dc() || (dx == 0 && dy == 0)) return;
  SyncPenToText();
  // Drawing the same line a second time in this mode restores the pixels. Afterwards the mode is
  // set to R2_COPYPEN, whatever it was before.
  host::SetROP2(Dc(), host::R2_NOTXORPEN);
  Segment(x, y, x + dx, y + dy);
  host::SetROP2(Dc(), host::R2_COPYPEN);
}

// The pixels a line from (x, y) by the length covers along one axis, as a
// rectangle of one pixel across.
host::RECT LineRect(int x, int y, int length, bool horizontal) {
  // Matches the pixels of a pen line: length 4 gives offsets 0 to 4, and length -3 gives -2 to 1,
  // which is x - 2, x - 1 and x.
  int from = length > 0 ? 0 : length + 1;
  int to = length > 0 ? length : 1;
  return horizontal ? host::RECT{x + from, y, x + to, y + 1} : host::RECT{x, y + from, x + 1, y + to};
}

void PatternLine(int x, int y, int length, bool horizontal) {
  if (!Dc() || length == 0) return;
  host::RECT r = LineRect(x, y, length, horizontal);
  int pattern = (Port().patternLineSelector & 1) ? 20 : 8;
  // The pattern brush takes its two colours from the context: clear bits show the text colour, set
  // bits the background colour.
  host::SetTextColor(Dc(), Port().textColor);
  host::SetBkColor(Dc(), Port().backColor);
  host::FrameRect(Dc(), &r, BrushRow(kPatternRow0 + pattern).brush);
}

void FourXorLines(int x, int y, int w, int h) {
  // The outside frame: left x - 1 .. right x + w, top y - 1 .. bottom y + h.
  int l = x - 1, t = y - 1, r = x + w, b = y + h;
  // Each pixel may be drawn only once, or the second pass would cancel the first. For a box at 10,
  // 10 of 4 by 3 the rows run from 9 to 14 with the corners, and the columns only from 10 to 12.
  // The mode stays set for the caller to deal with.
  host::SetROP2(Dc(), host::R2_NOTXORPEN);
  Segment(l, t, r + 1, t);
  Segment(l, b, r + 1, b);
  Segment(l, t + 1, l, b);
  Segment(r, t + 1, r, b);
}

// The rings of a frame kind, inside to outside: 't' text, 'b' background.
const char* RingsOf(uint16_t style) {
  // Indexed by the top three bits of the style: 0x6000 gives 3, "tb", a text ring next to the box
  // and a background ring around it.
  static constexpr const char* kRings[8] = {"", "b", "tt", "tb", "t", "bt", "ttt", "ttbbt"};
  return kRings[(style >> 13) & 7];
}

void FillCode(int x, int y, int w, int h, int code) {
  bool colourScreen = ScreenColourBits() > 3;
  // Codes above 21 can arrive, since DrawBox passes five bits, and they fill nothing. Code 21
  // fills only on screens of few colours. The codes without a case of their own use a bank 3
  // colour row, or a pattern when the screen has few colours or patternFill is set.
  if (code == 0 || code >= 22) return;
  if (code == 1) {
    EraseBox(x, y, w, h);
  } else if (code == 15) {
    FillBox(x, y, w, h);
  } else if (code == 21) {
    if (!colourScreen) Fill(x, y, w, h, BrushRow(kRowWhite).brush);
  } else if (colourScreen && Port().patternFill == 0) {
    Fill(x, y, w, h, BrushRow(code + kBank3).brush);
  } else {
    host::SetTextColor(Dc(), Port().textColor);
    host::SetBkColor(Dc(), Port().backColor);
    Fill(x, y, w, h, BrushRow(kPatternRow0 + code).brush);
  }
}

// Lines drawn in white, the text colour put back afterwards.
class WhitePenText {
 public:
  WhitePenText() {
    // The line routines take their colour from the port's text colour, so that is what changes.
    // Each object holds one slot of the text colour stack until it is destroyed.
    PushTextRgb();
    SetTextColorRgb(kPaletteWhite);
  }
  ~WhitePenText() { PopTextRgb(); }
  WhitePenText(const WhitePenText&) = delete;
  WhitePenText& operator=(const WhitePenText&) = delete;
};

// Top and left edges one pixel outside the box, then bottom and right; the
// first pair white when `raised`, else in the text colour.
void BevelFrameLines(int x, int y, int w, int h, bool raised) {
  // The pairs share no pixel, so their order does not show. With x 10 and w 4 the top line covers
  // 9 to 13, and the right line at 14 takes the top right corner.
  auto topLeft = [&] {
    DrawHLine(x - 1, y - 1, w + 1);
    DrawVLine(x - 1, y - 1, h + 1);
  };
  auto bottomRight = [&] {
    DrawHLine(x - 1, y + h, w + 2);
    DrawVLine(x + w, y - 1, h + 2);
  };
  if (raised) {
    {
      // The block ends the white before the other two edges are drawn.
      WhitePenText white;
      topLeft();
    }
    bottomRight();
  } else {
    topLeft();
    WhitePenText white;
    bottomRight();
  }
}

}  // namespace

void DrawHLine(int x, int y, int length) { Line(x, y, length, 0); }
void DrawVLine(int x, int y, int length) { Line(x, y, 0, length); }
void DrawHLineWindowPen(int x, int y, int length) { WindowPenLine(x, y, length, 0); }
void DrawVLineWindowPen(int x, int y, int length) { WindowPenLine(x, y, 0, length); }
void XorHLine(int x, int y, int length) { XorLine(x, y, length, 0); }
void XorVLine(int x, int y, int length) { XorLine(x, y, 0, length); }
void DrawHLinePattern(int x, int y, int length) { PatternLine(x, y, length, true); }
void DrawVLinePattern(int x, int y, int length) { PatternLine(x, y, length, false); }

void MoveTo(int x, int y) {
  Port().penX = x;
  Port().penY = y;
}

void MoveBy(int dx, int dy) {
  Port().penX += dx;
  Port().penY += dy;
}

void LineBy(int dx, int dy) {
  // The position is the port's own, not the context's, and it advances even when nothing can be
  // drawn. After MoveTo(5, 5), LineBy(10, 0) covers 5 to 14 and leaves the position at 15, 5,
  // where the next segment starts.
  int x = Port().penX, y = Port().penY;
  if (Dc()) {
    SyncPenToText();
    Segment(x, y, x + dx, y + dy);
  }
  MoveTo(x + dx, y + dy);
}

void DrawLineBy(int x, int y, int dx, int dy) { Line(x, y, dx, dy); }
void DrawLineTo(int x1, int y1, int x2, int y2) { Line(x1, y1, x2 - x1, y2 - y1); }

void DrawPolyline(int count, const host::POINT* points) {
  if (!Dc() || !points || count < 2) return;
  SyncPenToText();
  host::Polyline(Dc(), points, count);
}

void DrawArc(const host::RECT& r, int direction) {
  if (!Dc() || r.bottom - r.top < 2 || r.right <= r.left) return;
  SyncPenToText();
  // Arc runs counterclockwise by default, so going from right to left gives the upper arc and from
  // left to right the lower one. With top 0 and bottom 20, h is 10 and y is 4 for the upper arc,
  // 16 for the lower, so each is less than half the ellipse.
  int h = (r.bottom - r.top) / 2;
  int left = r.left - 1, right = r.right + 1;
  if (direction <= 0) {
    int y = r.top + h - h / 2 - 1;
    host::Arc(Dc(), left, r.top, right, r.bottom, right, y, left, y);
  } else {
    int y = r.top + h + h / 2 + 1;
    host::Arc(Dc(), left, r.top, right, r.bottom, left, y, right, y);
  }
}

void FrameBox(int x, int y, int w, int h) {
  if (!Dc() || w < 0 || h < 0) return;
  // In this mode the frame is made of pen lines, which obey the raster operation, so that a second
  // call removes it. The mode is left as the caller set it, unlike in XorFrameBox.
  if (host::GetROP2(Dc()) == host::R2_NOTXORPEN) {
    SyncPenToText();
    FourXorLines(x, y, w, h);
    return;
  }
  Ring(x, y, w, h, 1, TextColourBrush().get());
}

void FrameBoxInTextColour(int x, int y, int w, int h) {
  if (!Dc() || w < 0 || h < 0) return;
  Ring(x, y, w, h, 1, TextColourBrush().get());
}

void FrameBoxInFrameColour(int x, int y, int w, int h) {
  if (!Dc() || w < 0 || h < 0) return;
  Ring(x, y, w, h, 1, BackColourBrush().get());
}

void XorFrameBox(int x, int y, int w, int h) {
  if (!Dc() || w < 0 || h < 0) return;
  SyncPenToText();
  FourXorLines(x, y, w, h);
  host::SetROP2(Dc(), host::R2_COPYPEN);
}

void FillBox(int x, int y, int w, int h) {
  if (!Dc() || w <= 0 || h <= 0) return;
  Fill(x, y, w, h, TextColourBrush().get());
}

void FillBoxes(const host::RECT* boxes, int count) {
  if (!Dc() || !boxes || count <= 0) return;
  host::FillRects(Dc(), boxes, count, TextColourBrush().get());
}

void EraseBox(int x, int y, int w, int h) {
  if (!Dc() || w < 1 || h < 1) return;
  // An opaque text output without text, in the port's background value.
  host::COLORREF previous = host::SetBkColor(Dc(), Port().backColor);
  host::RECT r{x, y, x + w, y + h};
  host::ExtTextOut(Dc(), x, y, host::ETO_OPAQUE, &r, "", 0, nullptr);
  host::SetBkColor(Dc(), previous);
}

int DrawBox(int x, int y, int w, int h, uint16_t style) {
  if (!Dc() || w <= 0 || h <= 0) return w;
  if (style & kBoxFrameGlyph) {
    DrawFrameGlyph(x, y, w, h, static_cast<uint16_t>(style & 0xF000));
  } else {
    const char* rings = RingsOf(style);
    for (int i = 0; rings[i]; ++i) {
      Ring(x, y, w, h, i + 1, rings[i] == 't' ? TextColourBrush().get() : BackColourBrush().get());
    }
  }
  // A colour index wins over the fill code: 0x0305 fills with row 3 on a colour screen, and falls
  // back to fill code 5 when the screen has few colours or patternFill is set.
  int index = (style >> 8) & 15;
  if (index != 0 && ScreenColourBits() > 3 && Port().patternFill == 0) {
    // Bit 3 of the style picks bank 2 for the colour index, whatever the
    // fill code (so fill code 15 with index 15 fills with row 37).
    Fill(x, y, w, h, BrushRow(index + ((style & kBoxBank2) ? kBank2 : 0)).brush);
  } else {
    FillCode(x, y, w, h, style & 0x1F);
  }
  return w;
}

void InvertBox(int x, int y, int w, int h) {
  if (!Dc() || w < 1 || h < 1) return;
  host::RECT r{x, y, x + w, y + h};
  host::InvertRect(Dc(), &r);
}

void InvertVStrip(int x, int y, int h) {
  if (!Dc() || h < 1) return;
  // Three pixels wide, with x in the middle.
  host::RECT r{x - 1, y, x + 2, y + h};
  host::InvertRect(Dc(), &r);
}

void OrPatternBox(int x, int y, int w, int h) {
  if (!Dc() || w < 1 || h < 1) return;
  // Clear pattern bits black, set bits white: ORing whitens every other pixel.
  host::HGDIOBJ previous = host::SelectObject(Dc(), BrushRow(kPatternRow0 + 8).brush);
  host::COLORREF text = host::SetTextColor(Dc(), host::RGB(0, 0, 0));
  host::COLORREF back = host::SetBkColor(Dc(), host::RGB(255, 255, 255));
  host::PatBlt(Dc(), x, y, w, h, 0x00FA0089);  // DPo: destination OR pattern
  host::SetTextColor(Dc(), text);
  host::SetBkColor(Dc(), back);
  host::SelectObject(Dc(), previous);
}

void OrGreyPattern(int x, int y, int w, int h) { OrPatternBox(x, y, w, h); }

void FillPolygon(int count, const host::POINT* points) {
  if (!Dc() || !points || count < 3) return;
  SyncPenToText();
  // The inside is black whatever the text colour; only the outline follows the text colour.
  host::HGDIOBJ previous = host::SelectObject(Dc(), BrushRow(kRowBlack).brush);
  host::Polygon(Dc(), points, count);
  host::SelectObject(Dc(), previous);
}

void FillEllipse(const host::RECT& rect) {
  if (!Dc()) return;
  // Without a pen there is no outline, only the white inside.
  host::HGDIOBJ pen = host::SelectObject(Dc(), host::GetStockObject(host::NULL_PEN));
  host::HGDIOBJ brush = host::SelectObject(Dc(), BrushRow(kRowWhite).brush);
  host::Ellipse(Dc(), rect.left, rect.top, rect.right, rect.bottom);
  host::SelectObject(Dc(), brush);
  host::SelectObject(Dc(), pen);
}

void DrawRaisedFrame(int x, int y, int w, int h) { BevelFrameLines(x, y, w, h, true); }
void DrawSunkenFrame(int x, int y, int w, int h) { BevelFrameLines(x, y, w, h, false); }

void DrawEtchedFrame(int x, int y, int w, int h) {
  DrawRaisedFrame(x, y, w, h);
  // Moving out by one pixel and growing by two puts the second frame directly around the first.
  DrawSunkenFrame(x - 1, y - 1, w + 2, h + 2);
}

void DrawDoubleRaisedFrame(int x, int y, int w, int h) {
  DrawRaisedFrame(x, y, w, h);
  DrawRaisedFrame(x - 1, y - 1, w + 2, h + 2);
}

void DrawDoubleSunkenFrame(int x, int y, int w, int h) {
  DrawSunkenFrame(x, y, w, h);
  DrawSunkenFrame(x - 1, y - 1, w + 2, h + 2);
}

void DrawFrameGlyph(int x, int y, int w, int h, uint16_t style) {
  // Other kinds draw no frame, though DrawBox still fills the box.
  switch (style & 0xF000) {
    case 0x1000: DrawSunkenFrame(x, y, w, h); break;
    case 0x3000: DrawDoubleSunkenFrame(x, y, w, h); break;
    case 0x5000: DrawRaisedFrame(x, y, w, h); break;
    case 0x7000: DrawDoubleRaisedFrame(x, y, w, h); break;
    case 0x9000: DrawEtchedFrame(x, y, w, h); break;
    default: break;
  }
}

}  // namespace orvandel
