#include "platform/bevel_frames.h"

#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/port_colours.h"

namespace orvandel {
namespace {

// Lines drawn in white, the text colour put back afterwards.
class WhitePenText {
 public:
  WhitePenText() {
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

void DrawRaisedFrame(int x, int y, int w, int h) { BevelFrameLines(x, y, w, h, true); }
void DrawSunkenFrame(int x, int y, int w, int h) { BevelFrameLines(x, y, w, h, false); }

void DrawEtchedFrame(int x, int y, int w, int h) {
  DrawRaisedFrame(x, y, w, h);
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
