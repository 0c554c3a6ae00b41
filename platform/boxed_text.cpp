/*
 * Draws strings into fixed-width fields and fills what the glyphs leave uncovered. A caller first
 * stores flags and cell height through one of the font setters, then calls DrawFieldText, which
 * measures the text in the current font, derives margins and bands from that state and passes text
 * that does not fit to DrawTextFitted. One static BoxedTextState carries this between calls, so a
 * setter has to run before the drawing it is meant for. Clip and font size are changed under scope
 * guards; text mode, reverse flag and colours are reset by explicit statements after drawing.
 */
#include "platform/boxed_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "forms/color_records.h"
#include "forms/color_schemes.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_window_record.h"

namespace orvandel {
namespace {

inline constexpr int kTextBuffer = 256;
// In the kRowColours table of brush_table.cpp, row 59 is entry 15 of the third bank (2 * 22 + 15),
// which is 0, 0, 0.
inline constexpr int kBlackRow = 59;
inline constexpr uint16_t kFillErase = 1;
inline constexpr uint16_t kFillText = 15;
inline constexpr uint16_t kFillPattern = 4;
inline constexpr uint16_t kFillPatternReverse = 12;

struct BoxedTextState {
  FieldTextState field;
  int16_t listNesting = 0;
  int captionWidth = 0;
};

BoxedTextState& BoxedText() {
  static BoxedTextState state;
  return state;
}

// A copy of at most the first n bytes (all when n <= 0) of a text.
struct TextPrefix {
  char bytes[kTextBuffer];
  int length = 0;
  // Null counts as empty text, and the copy is cut at 255 bytes to leave room for the terminator.
  // strnlen stops at the limit, so with a positive n the source needs no terminator within its
  // first n bytes.
  TextPrefix(const char* text, int n) {
    if (!text) text = "";
    size_t limit = n <= 0 ? sizeof(bytes) - 1 : std::min<size_t>(static_cast<size_t>(n), sizeof(bytes) - 1);
    length = static_cast<int>(strnlen(text, limit));
    std::memcpy(bytes, text, static_cast<size_t>(length));
    bytes[length] = '\0';
  }
  void DropTrailingBlanks() {
    while (length > 0 && bytes[length - 1] == ' ') bytes[--length] = '\0';
  }
};

// The walk's clip, put back and reapplied on scope exit.
class SavedFieldClip {
 public:
  SavedFieldClip() : l_(Walk().clipLeft), t_(Walk().clipTop), r_(Walk().clipRight), b_(Walk().clipBottom) {}
  // The members hold the clip as it was at construction, so the guard has to be created before the
  // clip is narrowed. Writing the four fields alone is not enough; ApplyClip puts them into
  // effect.
  ~SavedFieldClip() {
    WalkContext& w = Walk();
    w.clipLeft = l_;
    w.clipTop = t_;
    w.clipRight = r_;
    w.clipBottom = b_;
    ApplyClip();
  }
  SavedFieldClip(const SavedFieldClip&) = delete;
  SavedFieldClip& operator=(const SavedFieldClip&) = delete;

 private:
  int32_t l_, t_, r_, b_;
};

// The font size index, put back on scope exit.
class SavedFieldFontSize {
 public:
  SavedFieldFontSize() : index_(Port().fontSizeIndex) {}
  ~SavedFieldFontSize() {
    // A negative index is not handed to SetFontSize; in that case the size selected inside the
    // scope stays current.
    if (index_ >= 0) SetFontSize(index_);
  }
  SavedFieldFontSize(const SavedFieldFontSize&) = delete;
  SavedFieldFontSize& operator=(const SavedFieldFontSize&) = delete;

 private:
  int16_t index_;
};

uint16_t SolidCode() { return Port().reverse ? kFillText : kFillErase; }
uint16_t FillCode() {
  if (BoxedText().field.flags & kFieldPattern) return Port().reverse ? kFillPatternReverse : kFillPattern;
  return SolidCode();
}

// A DrawBox fill; pattern codes with the port's pattern-fill counter raised.
void FillWithCode(int x, int y, int w, int h, uint16_t code) {
  // Callers pass differences such as cellHeight - e - line without checking them, so an empty or
  // negative extent has to end here.
  if (w <= 0 || h <= 0) return;
  bool pattern = code == kFillPattern || code == kFillPatternReverse;
  DrawingPort& p = Port();
  // A counter rather than a flag, so a raise made by an outer caller survives this one.
  if (pattern) ++p.patternFill;
  DrawBox(x, y, w, h, code);
  if (pattern) --p.patternFill;
}

void SelectFieldSize(int size) {
  BoxedText().field.fontSize = static_cast<int16_t>(size);
  SetFontSize(size);
}

// Draws the text clipped to the walk's clip narrowed to `right`.
void DrawClippedAt(int x, int y, const char* text, int right, TextDrawer drawer) {
  SavedFieldClip saved;
  ClipRight(right);
  drawer(x, y, text);
}

void PlainFieldDrawer(int x, int y, const char* text) { DrawTextAt(x, y, text); }

// The period of a text repeated across the current editor window: its
// client width less the header, the first pane and the vertical scroll bar.
int RepeatPeriod() {
  EditorWindowPtr window = Walk().currentWindow;
  // A period of 0 fails DrawFieldText's c > t + 10 test, so without a current window the text is
  // drawn once.
  if (!window) return 0;
  EditorWindowRef ew(window);
  return ew.Width() - ew.LeftHeaderWidth() - ew.FirstPaneSize() - host::GetSystemMetrics(host::SM_CXVSCROLL) - 1;
}

// The text repeated with period c from x (see DrawFieldText).
void DrawRepeated(int x, int y, int w, int e, int t, int c, const char* text) {
  SavedFieldClip saved;
  ClipRight(x + w);
  const int left = Walk().clipLeft;
  int start = x;
  if (x + t < left) {
    // Finds the last copy that ends at or left of the clip edge; r, from -c + 1 to 0, is that end
    // relative to the edge. With x = -700, t = 40, left = 0 and c = 300, r is -660 % 300 = -60:
    // the hidden copy starts at -100, and the next one at 0 - 60 + 300 - 40 = 200. The hidden
    // copy's text is skipped, but its fill is needed because it reaches into view.
    int r = (x + t - left) % c;  // truncated towards zero
    DrawFieldFill(left + r - t, y, c, e, t);
    start = left + r + c - t;
  }
  DrawTextAt(start, y + e, text);
  DrawFieldFill(start, y, c, e, t);
  // A second copy is drawn when its start lies inside the clip narrowed to the field's right edge.
  if (start + c < Walk().clipRight) {
    DrawTextAt(start + c, y + e, text);
    DrawFieldFill(start + c, y, c, e, t);
  }
}

}  // namespace

FieldTextState& FieldText() { return BoxedText().field; }
int16_t& ListDrawNesting() { return BoxedText().listNesting; }

// The box holds a size, not a second corner: {10, 20, 30, 40} gives right 40 and bottom 60. It
// replaces the current clip instead of intersecting with it.
void SetClipFromRect(const int16_t box[4]) {
  WalkContext& w = Walk();
  w.clipLeft = box[0];
  w.clipTop = box[1];
  w.clipRight = box[0] + box[2];
  w.clipBottom = box[1] + box[3];
  ApplyClip();
}

void SetStandardFont() { SetFontSize(2); }

void SetFieldTextFlags(int cellHeight, uint16_t flags) {
  BoxedText().field.flags = flags;
  BoxedText().field.cellHeight = static_cast<int16_t>(cellHeight);
}

void SetFontForCell(int h, uint16_t flags) {
  SetFieldTextFlags(h, flags);
  // Larger sizes are tested first, since a cell that holds size 1's line may also hold size 0's.
  // FontMetricsOf gives a size's height without selecting it; SelectFieldSize then records and
  // selects the choice.
  if (h >= FontMetricsOf(1).lineHeight) SelectFieldSize(1);
  else if (h >= FontMetricsOf(0).lineHeight) SelectFieldSize(0);
  else SelectFieldSize(h > 5 ? 100 : h);
}

void SetFontForCellMin(int h, uint16_t flags, int minimum) {
  SetFieldTextFlags(h, flags);
  // A cell that holds size 2's line but is lower than `minimum` goes on to the size 1 test.
  if (h >= FontMetricsOf(2).lineHeight && h >= minimum) SelectFieldSize(2);
  else if (h >= FontMetricsOf(1).lineHeight) SelectFieldSize(1);
  else if (h >= FontMetricsOf(0).lineHeight) SelectFieldSize(0);
  else SelectFieldSize(h > 5 ? 100 : h);
}

void SetFontForHeight(int h, uint16_t flags) {
  SetFieldTextFlags(h, flags);
  SelectFieldSize(h < 8 ? 100 : h <= 15 ? 101 : 102);
}

void SetFieldFont(int size) {
  // Cell height keeps its old value, which does no harm because it is read under kFieldCell and
  // that flag is now off.
  BoxedText().field.flags = kFieldFill;
  SelectFieldSize(size);
}

void DrawFieldFill(int x, int y, int w, int e, int t) {
  const FieldTextState& f = BoxedText().field;
  const int line = Port().lineHeight;
  // Here t is the distance from x to the end of the text, any left margin included. Pattern takes
  // precedence over underline. With w = 100, t = 30 and a line of 12, the underlined form fills 70
  // x 10 pixels and puts a 70 x 2 rule beneath.
  if ((f.flags & kFieldFill) && t < w) {
    if (f.flags & kFieldPattern) {
      FillWithCode(x + t, y + e, w - t, line, FillCode());
    } else if (f.flags & kFieldUnderline) {
      FillWithCode(x + t, y + e, w - t, line - 2, SolidCode());
      FillBox(x + t, y + e + line - 2, w - t, 2);
    } else {
      FillWithCode(x + t, y + e, w - t, line, SolidCode());
    }
  }
  // The bands span the full width, above and below the text line. For a cell of 20 and a line of
  // 13, e is 4, so 4 rows are filled above and 20 - 4 - 13 = 3 below.
  if (f.flags & kFieldCell) {
    FillWithCode(x, y, w, e, FillCode());
    FillWithCode(x, y + e + line, w, f.cellHeight - e - line, FillCode());
  }
}

int DrawFieldText(int n, int x, int y, int w, const Text& text) {
  if (w <= 0) return 0;
  TextPrefix s(text.Get(), n);
  // Blanks go before measuring; otherwise they would shift centred and right-aligned text to the
  // left.
  s.DropTrailingBlanks();
  const FieldTextState& f = BoxedText().field;
  const int line = Port().lineHeight;
  // Rounding up puts an odd spare pixel above the text. If the line is higher than the cell, e can
  // turn negative, and FillWithCode then skips the band.
  const int e = (f.flags & kFieldCell) ? (f.cellHeight - line + 1) / 2 : 0;
  if (s.length == 0) {
    DrawFieldFill(x, y, w, e, 0);
    return 0;
  }
  const int t = TextWidth(s.bytes);
  if (t < w) {
    int margin = 0;
    if (f.flags & (kFieldCentre | kFieldRight)) {
      // Centring wins when both flags are set. With w = 100 and t = 40 the margin is 30 centred,
      // or 58 right-aligned.
      margin = (f.flags & kFieldCentre) ? (w - t) / 2 : w - t - 2;
      // DrawFieldFill covers what follows margin + t, so the gap on the left has to be cleared
      // here.
      EraseBox(x, y + e, margin, line);
    } else if (f.flags & kFieldRepeat) {
      int c = RepeatPeriod();
      // Copies need more than 10 pixels between them, or the text is drawn once. The test also
      // keeps a zero period away from the remainder in DrawRepeated.
      if (c > t + 10) {
        DrawRepeated(x, y, w, e, t, c, s.bytes);
        return t;
      }
    }
    DrawTextAt(x + margin, y + e, s.bytes);
    DrawFieldFill(x, y, w, e, margin + t);
    return t;
  }
  // Reached when t >= w. No room is left after the text, so just the bands are filled, in the
  // solid code even under kFieldPattern. The answer is the full measured width, which may exceed
  // w.
  DrawTextFitted(x, y + e, s.bytes, w, 0);
  if (f.flags & kFieldCell) {
    FillWithCode(x, y, w, e, SolidCode());
    FillWithCode(x, y + e + line, w, f.cellHeight - e - line, SolidCode());
  }
  return t;
}

int DrawTextFitted(int x, int y, const char* text, int width, int mode) {
  if (!text) text = "";
  DrawingPort& p = Port();
  if (mode == -2) y += (Walk().h - p.lineHeight + 1) / 2;
  const int t = TextWidth(text);
  if (p.rightAlignWidth != 0 && width >= 0) {
    // The port field is overwritten before DrawTextAt runs and keeps this width afterwards. A
    // width of 0 therefore ends right alignment for later calls.
    p.rightAlignWidth = width;
    DrawTextAt(x, y, text);
    return std::min(t, width);
  }
  if (width < 0) {
    DrawTextAt(x, y, text);
    return t;
  }
  if (t <= width) {
    DrawTextAt(x, y, text);
    EraseBox(x + t, y, width - t, p.lineHeight);
    return t;
  }
  if (text[0] == kFigureSpace) {
    // Measured again without the leading byte. If the rest is 46 wide in a width of 50, 4 pixels
    // are erased and the text starts at x + 4, keeping its right edge at x + width.
    const int rest = TextWidth(text + 1);
    if (rest <= width) {
      EraseBox(x, y, width - rest, p.lineHeight);
      DrawTextAt(x + width - rest, y, text + 1);
      return rest;
    }
  }
  DrawClippedAt(x, y, text, x + width, PlainFieldDrawer);
  return width;
}

void DrawTextCells(int n, int x, int y, const char* text) {
  TextPrefix s(text, n);
  // Trailing blanks stay in the copy and count towards the width, unlike in DrawFieldText.
  DrawTextFitted(x, y, s.bytes, n * Port().charWidth, 0);
}

void DrawTextPrefix(int n, int x, int y, const char* text) {
  // TextPrefix reads n <= 0 as the entire text, so that case has to be stopped here.
  if (!text || n <= 0) return;
  TextPrefix s(text, n);
  DrawTextAt(x, y, s.bytes);
}

void DrawTextPrefixAt(int n, int, int x, int y, const char* text) { DrawTextPrefix(n, x, y, text); }

int DrawTextCentredOrClipped(int x, int y, int w, const char* text, TextDrawer drawer) {
  if (!text || !drawer) return 0;
  const int t = TextWidth(text);
  // A text exactly w wide takes the clipped path. An answer of 0 can also mean null arguments or a
  // spare width of one pixel, so it does not prove clipping.
  if (t < w) {
    const int offset = (w - t) / 2;
    drawer(x + offset, y, text);
    return offset;
  }
  DrawClippedAt(x, y, text, x + w, drawer);
  return 0;
}

void DrawLabelledBox(int x, int y, int w, int h, uint16_t style, uint16_t flags, const char* text) {
  if (!text || !*text) {
    DrawBox(x, y, w, h, style);
    return;
  }
  DrawingPort& p = Port();
  SavedFieldFontSize font;
  const uint16_t reverse = p.reverse;
  if ((flags & 3) == 1) SetFontSize(1);
  else if ((flags & 3) >= 2) SetFontSize(0);
  // Set before DrawBox so that box and text share the same look; the caller's value returns at the
  // end.
  p.reverse = flags & 4;
  DrawBox(x, y, w, h, style);
  // The low five bits of the style are the fill code, which decides how the text is laid over the
  // box.
  const uint16_t code = style & 0x1F;
  if (code == kFillErase || code == kFillText) p.textMode = kTextModeOpaque;
  else if (code >= 9 && code <= 14) p.textMode = kTextModeSwapped;
  else p.textMode = kTextModeTransparentAlt;
  const int t = TextWidth(text);
  if (t > w && p.dc) {
    host::HDC dc = p.dc;
    host::COLORREF fg = p.textColor, bg = p.backColor;
    // host::DrawText takes its colours from the device context, not from the port, so reverse and
    // swapped looks are produced by exchanging them here. The context's old values are put back
    // afterwards.
    if (p.reverse || p.textMode == kTextModeSwapped) std::swap(fg, bg);
    host::COLORREF oldText = host::SetTextColor(dc, fg), oldBack = host::SetBkColor(dc, bg);
    int oldMode = host::SetBkMode(dc, p.textMode == kTextModeOpaque ? host::OPAQUE : host::TRANSPARENT);
    host::UINT align = (flags & 8) ? host::DT_LEFT : (flags & 0x40) ? host::DT_RIGHT : host::DT_CENTER;
    host::RECT box{x, y, x + w, y + h};
    host::DrawText(dc, text, -1, &box,
                   host::DT_WORDBREAK | host::DT_NOPREFIX | host::DT_END_ELLIPSIS | host::DT_WORD_ELLIPSIS | align);
    host::SetTextColor(dc, oldText);
    host::SetBkColor(dc, oldBack);
    host::SetBkMode(dc, oldMode);
  } else if (t <= w) {
    // Flag 8 wins over 0x40. With w = 100 and t = 40 the text starts at x, x + 60 or x + 30.
    const int tx = (flags & 8) ? x : (flags & 0x40) ? x + (w - t) : x + (w - t) / 2;
    DrawTextAt(tx, y + (h - p.lineHeight + 1) / 2, text);
  }
  // Text mode ends as opaque whatever it was on entry.
  p.textMode = kTextModeOpaque;
  p.reverse = reverse;
}

void DrawCaptionCentred(int x, int y, int w, const char* text) {
  if (!text) return;
  SavedFieldFontSize font;
  SetFontSize(0);
  PushWindowColors();
  const int t = TextWidth(text);
  BoxedText().captionWidth = t;
  // A caption wider than w gets a negative offset and spills over both sides about equally. For a
  // line of 13 the text top is y - 8.
  DrawTextAt(w > 0 ? x + (w - t) / 2 : x, y - (Port().lineHeight + 3) / 2, text);
  PopWindowColors();
}

int LastCaptionWidth() { return BoxedText().captionWidth; }

void DrawTitleText(int x, int y, int w, const char* text) {
  if (!Walk().drawing || !text) return;
  DrawingPort& p = Port();
  SavedFieldFontSize font;
  SetFontSize(0);
  p.textMode = kTextModeTransparentAlt;
  DrawTextAt(w != 0 ? x + (w - TextWidth(text)) / 2 : x, y, text);
  p.textMode = kTextModeOpaque;
}

void DrawLabelText(int x, int y, const char* text) {
  // The port's colour is kept too: the form engine's stack restores nothing
  // when no fore colour was current.
  PushTextRgb();
  PushForeColor();
  SetForeColor(Walk().text);
  DrawTitleText(x, y, 0, text);
  // Popped in the reverse order of the pushes. Both pops also run when DrawTitleText returns early
  // because nothing is being drawn.
  PopForeColor();
  PopTextRgb();
}

// Unlike DrawTitleText, this keeps the current font size and does not test the walk's drawing
// flag.
void DrawTextTransparent(int x, int y, const char* text) {
  DrawingPort& p = Port();
  PushTextRgb();
  PushForeColor();
  SetForeColor(StandardTextColor());
  p.textMode = kTextModeTransparentAlt;
  DrawTextAt(x, y, text);
  p.textMode = kTextModeOpaque;
  PopForeColor();
  PopTextRgb();
}

void DrawCentredFieldText(int x, int y, int w, int h, const Text& text) {
  // The sign of w selects centring, so the flags must be worked out before std::abs removes it.
  SetFieldTextFlags(h, w < 0 ? kFieldFill | kFieldCell : kFieldFill | kFieldCell | kFieldCentre);
  w = std::abs(w);
  // Inside a popup list the colours already in force are kept, so the entry is drawn without the
  // push to green on black.
  if (ListDrawNesting() != 0) {
    DrawFieldText(0, x, y, w, text);
    return;
  }
  SetBackColorRow(kBlackRow);
  SetGreenForeColor();
  DrawFieldText(0, x, y, w, text);
  ResetTextColor();
  ResetBackColor();
}

// Assigns into the static object, so references from FieldText and ListDrawNesting stay valid and
// see the reset values.
void ResetBoxedTextForTesting() { BoxedText() = BoxedTextState{}; }

}  // namespace orvandel
