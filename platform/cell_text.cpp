/*
 * Measures and draws 8-bit strings with the port's colours, cell size and text mode. DrawTextAt
 * puts out a whole string at its natural spacing, while DrawTextRun cuts it into runs and gives
 * each byte one cell. Both save the DC's text state, load the port's colours and use up the
 * right-align width, which therefore has to be set before each call that needs it. The small and
 * embossed variants change port fields around calls to DrawTextAt.
 */
#include "platform/cell_text.h"

#include <cstring>
#include <utility>

#include "host/gdi.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {

bool IsBlankOrFigure(char c) { return c == ' ' || c == kFigureSpace; }

// A minus sign, a point or a letter makes the run non-numeric, so "-12" does not start right
// alignment.
bool IsNumericRun(const char* s, int n) {
  for (int i = 0; i < n; ++i) {
    char c = s[i];
    if (!((c >= '0' && c <= '9') || c == ' ' || c == ':')) return false;
  }
  return true;
}

host::HDC MeasureDc() { return Port().dc ? Port().dc : ScreenMeasureDC(); }

// The DC's alignment, colours and background mode, put back on scope exit.
class DcTextState {
 public:
  // Must be built before the first change to the DC, since it reads the values to put back.
  explicit DcTextState(host::HDC dc)
      : dc_(dc),
        align_(host::GetTextAlign(dc)),
        text_(host::GetTextColor(dc)),
        back_(host::GetBkColor(dc)),
        mode_(host::GetBkMode(dc)) {}
  ~DcTextState() {
    host::SetTextAlign(dc_, align_);
    host::SetTextColor(dc_, text_);
    host::SetBkColor(dc_, back_);
    host::SetBkMode(dc_, mode_);
  }
  DcTextState(const DcTextState&) = delete;
  DcTextState& operator=(const DcTextState&) = delete;

 private:
  host::HDC dc_;
  host::UINT align_;
  host::COLORREF text_, back_;
  int mode_;
};

// The port's colours into the DC, exchanged with the reverse flag or in
// text mode 6; answers whether they were exchanged.
bool ApplyPortColours(host::HDC dc) {
  const DrawingPort& p = Port();
  // Either condition exchanges the colours once; both together do not cancel out.
  bool swap = p.reverse != 0 || p.textMode == kTextModeSwapped;
  host::COLORREF fg = p.textColor, bg = p.backColor;
  if (swap) std::swap(fg, bg);
  host::SetTextColor(dc, fg);
  host::SetBkColor(dc, bg);
  return swap;
}

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

}  // namespace

int TextWidth(const char* text) {
  if (!text) return 0;
  int n = Length(text);
  // The first byte decides for the whole text: three bytes starting with 0xA0 at a character width
  // of 7 give 21, whatever the other glyphs measure.
  if (n > 0 && text[0] == kFigureSpace) return n * Port().charWidth;
  host::SIZE size{};
  host::GetTextExtentPoint32(MeasureDc(), text, n, &size);
  return size.cx;
}

int TextWidth(const Text& text) { return TextWidth(text.Get()); }

int TextWidthN(int n, const char* text) {
  if (!text) return 0;
  int length = Length(text);
  if (n <= 0 || n > length) n = length;
  host::SIZE size{};
  host::GetTextExtentPoint32(MeasureDc(), text, n, &size);
  return size.cx;
}

int CharWidth(char ch) {
  host::SIZE size{};
  host::GetTextExtentPoint32(MeasureDc(), &ch, 1, &size);
  return size.cx;
}

void DrawTextAt(int x, int y, const char* text) {
  DrawingPort& p = Port();
  host::HDC dc = p.dc;
  if (!dc || !text) return;
  DcTextState saved(dc);
  bool swapped = ApplyPortColours(dc);
  int n = Length(text);
  bool opaque = p.textMode == kTextModeOpaque;
  host::SetBkMode(dc, opaque ? host::OPAQUE : host::TRANSPARENT);
  if (p.rightAlignWidth != 0) {
    // -1 asks for one cell per byte. With a character width of 7, "  42" at x 10 gets a box from
    // 10 to 38; the two blanks are skipped and the digits end at 38.
    int w = p.rightAlignWidth == -1 ? n * p.charWidth : p.rightAlignWidth;
    p.rightAlignWidth = 0;
    host::RECT box{x, y, x + w, y + p.lineHeight};
    int skip = 0;
    while (skip < n && IsBlankOrFigure(text[skip])) ++skip;
    host::SetTextAlign(dc, host::TA_RIGHT | host::TA_TOP);
    // Nothing clips here, so a text wider than the box runs out to the left of x.
    host::ExtTextOut(dc, box.right, y, opaque ? host::ETO_OPAQUE : 0u, &box, text + skip,
                     static_cast<host::UINT>(n - skip), nullptr);
  } else if (swapped) {
    // The text's own extent is the box: filled with the exchanged
    // background (the text colour) unless the mode is transparent.
    host::SIZE size{};
    host::GetTextExtentPoint32(dc, text, n, &size);
    host::RECT box{x, y, x + size.cx, y + size.cy};
    // In mode 6 the box is not filled and the background is transparent, so just the glyphs
    // appear, in the port's background colour.
    host::UINT options = (p.reverse && p.textMode != kTextModeSwapped && opaque) ? host::ETO_OPAQUE : 0u;
    host::ExtTextOut(dc, x, y, options, &box, text, static_cast<host::UINT>(n), nullptr);
  } else {
    host::TextOut(dc, x, y, text, n);
  }
}

void DrawTextAt(int x, int y, const Text& text) { DrawTextAt(x, y, text.Get()); }

// The position moves by n cells per run, not by the measured glyphs, which keeps columns in line.
// With 8-pixel cells "12:34" at x 0 becomes "12:" in 0 to 24 and "34" in 24 to 40.
void DrawTextRun(int x, int y, const char* text) {
  DrawingPort& p = Port();
  host::HDC dc = p.dc;
  if (!dc || !text) return;
  int width = p.rightAlignWidth;
  p.rightAlignWidth = 0;
  bool rightAligned = width != 0;
  DcTextState saved(dc);
  ApplyPortColours(dc);
  host::SetBkMode(dc, host::OPAQUE);
  const int cw = p.charWidth;
  const char* s = text;
  int cx = x;
  while (*s) {
    if (*s == kFigureSpace) {
      int k = 0;
      while (s[k] == kFigureSpace) ++k;
      cx += EraseCells(cx, y, k);
      // The cells were erased in the background colour of the call.
      ApplyPortColours(dc);
      s += k;
      continue;
    }
    int n = 0;
    while (s[n] && s[n] != kFigureSpace) {
      ++n;
      if (s[n - 1] == ':') break;
    }
    // Once a numeric run is met, right alignment holds for the rest of the text: in "1:ab" the
    // "ab" is right-aligned too.
    if (!rightAligned && IsNumericRun(s, n)) {
      rightAligned = true;
      width = -1;
    }
    host::RECT box{cx, y, cx + n * cw, y + p.lineHeight};
    if (rightAligned) {
      int skip = 0;
      while (skip < n && IsBlankOrFigure(s[skip])) ++skip;
      // Width -1: the run's own cells.
      box.right = width == -1 ? cx + n * cw : cx + width;
      host::SetTextAlign(dc, host::TA_RIGHT | host::TA_TOP);
      // Clipping keeps glyphs wider than their cells out of the neighbouring runs.
      host::ExtTextOut(dc, box.right, y, host::ETO_OPAQUE | host::ETO_CLIPPED, &box, s + skip,
                       static_cast<host::UINT>(n - skip), nullptr);
    } else {
      host::SetTextAlign(dc, host::TA_LEFT | host::TA_TOP);
      host::ExtTextOut(dc, cx, y, host::ETO_OPAQUE | host::ETO_CLIPPED, &box, s, static_cast<host::UINT>(n),
                       nullptr);
    }
    cx += n * cw;
    s += n;
  }
}

void DrawTextRun(int x, int y, const Text& text) { DrawTextRun(x, y, text.Get()); }

namespace {

// Draws in size 100 and puts the size (or the metrics-only state) back.
void InSmallSize(int x, int y, const char* text) {
  DrawingPort& p = Port();
  int16_t index = p.fontSizeIndex;
  int16_t line = p.lineHeight, cell = p.charWidth, ascent = p.ascent;
  SetFontSize(100);
  DrawTextAt(x, y, text);
  // A negative index names no size to select again, so the saved metrics are written back by hand
  // instead.
  if (index >= 0) {
    SetFontSize(index);
  } else {
    p.fontSizeIndex = -1;
    p.lineHeight = line;
    p.charWidth = cell;
    p.ascent = ascent;
  }
}

}  // namespace

void DrawSmallText(int x, int y, const char* text) {
  uint16_t reverse = Port().reverse;
  // Text mode 6 still exchanges the colours, since only the flag is cleared.
  Port().reverse = 0;
  InSmallSize(x, y, text);
  Port().reverse = reverse;
}

void DrawSmallTextKeepMode(int x, int y, const char* text) { InSmallSize(x, y, text); }

void DrawEmbossedText(int x, int y, const char* text) {
  DrawingPort& p = Port();
  if (!p.dc || !text) return;
  host::COLORREF text0 = p.textColor;
  int mode = host::GetBkMode(p.dc);
  // The text-colour copy goes first so that the white one covers it where they overlap.
  p.textMode = kTextModeTransparentAlt;
  DrawTextAt(x + 1, y + 1, text);
  p.textMode = kTextModeTransparent;
  p.textColor = kPaletteWhite;
  DrawTextAt(x, y, text);
  p.textColor = text0;
  host::SetTextColor(p.dc, text0);
  host::SetBkMode(p.dc, mode);
  // The caller's text mode is not kept; the port ends opaque whatever it was before.
  p.textMode = kTextModeOpaque;
}

int EraseCells(int x, int y, int n) {
  int w = n * Port().charWidth;
  // The cells take the background whatever mode the text is drawn in (a
  // field of a dialog draws transparent); only the swapped mode's
  // background is the text colour.
  if (Port().textMode == kTextModeSwapped) FillBox(x, y, w, Port().lineHeight);
  else EraseBox(x, y, w, Port().lineHeight);
  // DrawTextRun adds this width to its position to step over the erased cells.
  return w;
}

}  // namespace orvandel
