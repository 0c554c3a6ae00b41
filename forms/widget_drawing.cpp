/*
 * Draws push, spin and icon buttons, scroll bars and a zooming outline on the current drawing
 * port. The text overload of DrawButton looks at the first two caption bytes and passes icon
 * captions to one of three icon routines; other captions it draws itself over a face from
 * DrawButtonFace. Face and caption are tied together by one static record: the caption origin has
 * to be set before the face is drawn, because the face may move it, and is read again afterwards.
 * The face word in the same record selects the colours of the face. Text and background colours
 * pushed for a drawing are popped again before it ends.
 */
#include "forms/widget_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "forms/bitmap_skins.h"
#include "forms/bitmap_textures.h"
#include "forms/image_strip.h"
#include "forms/skin_elements.h"
#include "forms/text_styles.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/frame_control.h"
#include "host/kernel/resources.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/widget_rendering.h"

namespace orvandel {
namespace {

// Face variant (bits 8-11 of the face word) -> skin colour variant.
constexpr uint8_t kFaceVariantSkin[16] = {5, 1, 0, 6, 6, 5, 6, 3, 5, 4, 4, 2, 3, 3, 3, 3};

constexpr ColorRecord kCaptionDefault = ColorFromBytes(0, 0, 0);
constexpr ColorRecord kPlainIconDefault = ColorFromBytes(48, 48, 48);
constexpr ColorRecord kHighlightDefault = ColorFromBytes(255, 255, 255);
constexpr ColorRecord kShadowDefault = ColorFromBytes(96, 96, 96);
constexpr ColorRecord kTrackTextDefault = ColorFromBytes(128, 128, 128);
constexpr ColorRecord kTrackBackDefault = ColorFromBytes(224, 224, 224);
constexpr ColorRecord kButtonBackDefault = ColorFromBytes(212, 212, 212);

// The one record behind the accessors below, which hand out references so that callers assign
// straight into it. It keeps bare pointers to colour records and owns none of them, so a record
// set here must outlive its use. DeviceColour reads through these pointers without a test; only
// pressedFace may be null, and DrawButtonFace checks it first.
struct WidgetState {
  uint16_t faceWord = 0;
  CaptionPoint origin;
  const ColorRecord* caption = &kCaptionDefault;
  const ColorRecord* plainIcon = &kPlainIconDefault;
  const ColorRecord* highlight = &kHighlightDefault;
  const ColorRecord* shadow = &kShadowDefault;
  const ColorRecord* trackText = &kTrackTextDefault;
  const ColorRecord* trackBack = &kTrackBackDefault;
  const ColorRecord* buttonBack = &kButtonBackDefault;
  const ColorRecord* pressedFace = nullptr;
  int trackNesting = 0;
};

WidgetState& WidgetS() {
  static WidgetState state;
  return state;
}

// Channels are 16 bits wide and only their high bytes are kept: red 0x1234, green 0x5678, blue
// 0x9ABC gives 0x029A5612. The 0x02 in the top byte is the GDI palette-relative form of a
// COLORREF.
host::COLORREF DeviceColour(const ColorRecord* r) {
  return 0x02000000u | static_cast<host::COLORREF>((r->red >> 8) | (r->green & 0xFF00) | (r->blue >> 8) << 16);
}

// The record's colour as the port's text colour for a drawing, restored by
// the destructor.
class TextColourFor {
 public:
  explicit TextColourFor(const ColorRecord* record) {
    PushTextRgb();
    SetTextColorRgb(DeviceColour(record));
  }
  ~TextColourFor() { PopTextRgb(); }
  // A copy would pop the text colour a second time for a single push.
  TextColourFor(const TextColourFor&) = delete;
  TextColourFor& operator=(const TextColourFor&) = delete;
};

// A one-bit image drawn at x, y: clear bits (ink) in the text colour.
void DrawOneBit(const OneBitImage& image, int x, int y, uint32_t operation) {
  if (!image.bits) return;
  DrawBitmap(x, y, image.width, image.height, image.rowBytes, image.bits, operation);
}

// The strip resource's image `index`, checked against the resource's size.
OneBitImage StripImage(const char* type, int id, int index) {
  host::HRSRC found = host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(id)), host::ResName(type));
  // Captions reach this with letter - 'A' as the index, so a character below 'A' arrives as a
  // negative number and ends here.
  if (!found || index < 0) return {};
  const ImageStripRef strip(host::LockResource(host::LoadResource(0, found)), host::SizeofResource(0, found));
  if (!strip.HasHeader()) return {};
  const int width = strip.Width(), height = strip.Height(), rowBytes = strip.RowBytes();
  // Each row has to hold the full width: 16 pixels need at least 2 bytes. A strip that fails a
  // test yields null bits, and the drawing routines then leave the icon out.
  if (width <= 0 || height <= 0 || rowBytes * 8 < width) return {};
  const uint8_t* image = strip.Image(index);
  if (!image) return {};
  return OneBitImage{image, width, height, rowBytes};
}

void FrameAndFill(int x, int y, int w, int h, const ColorRecord* back) {
  PushBackRgb();
  SetBackColorRgb(DeviceColour(back));
  EraseBox(x, y, w, h);
  // Popped before the frame is drawn, so that `back` applies to the erased area only.
  PopBackRgb();
  FrameBox(x, y, w, h);
}

// The 8-pixel triangles of a spin button, 4 rows high, their box's top-left
// corner at x, y.
void SpinTriangle(int x, int y, bool up) {
  for (int i = 0; i < 4; ++i) {
    // Pointing up, the rows are 2, 4, 6 and 8 pixels wide, starting at x + 3 and moving left;
    // pointing down, the same rows come in reverse order.
    if (up) FillBox(x + 3 - i, y + i, 2 + 2 * i, 1);
    else FillBox(x + i, y + i, 8 - 2 * i, 1);
  }
}

}  // namespace

// ---- the face word ------------------------------------------------------------

uint16_t& ButtonFaceWord() { return WidgetS().faceWord; }
int FaceVariantOf(uint16_t faceWord) { return kFaceVariantSkin[(faceWord >> 8) & 0xF]; }

// The words have their low byte clear, so a coloured face can OR in its 3: '~' with 'B' gives
// 0xA00, which becomes box style 0xA03 or, through FaceVariantOf, skin variant 4.
uint16_t CaptionFaceWord(uint8_t prefix, char letter, int type) {
  switch (prefix) {
    case kCaptionPrefixA:
      if (letter >= 'A' && letter <= 'D') return 0xA00;
      if (letter == 'E') return 0x100;
      if (letter == 'F') return 0x200;
      if (letter >= 'G' && letter <= 'J') return 0x900;
      if (letter == 'K') return 0x700;
      // Both words map to skin variant 6, so the type makes a difference only where the word
      // serves as a box style.
      if (letter == 'L') return type == 7 ? 0x600 : 0x300;
      return 0;
    case kCaptionPrefixB:
      if (letter == 'G') return 0x200;
      if (letter == 'H') return 0x800;
      if (letter == 'J') return 0xA00;
      return 0;
    case kCaptionPrefixC:
      if (letter == 'A') return 0x100;
      if (letter == 'B') return 0xB00;
      if (letter == 'E') return 0x700;
      return 0;
    case kCaptionPrefixE:
      return 0x900;
    // Set D ends here too: its button is a system frame, which takes no face word.
    default:
      return 0;
  }
}

CaptionPoint& CaptionOrigin() { return WidgetS().origin; }
const ColorRecord*& CaptionColor() { return WidgetS().caption; }
const ColorRecord*& PlainIconColor() { return WidgetS().plainIcon; }
const ColorRecord*& EmbossHighlightColor() { return WidgetS().highlight; }
const ColorRecord*& EmbossShadowColor() { return WidgetS().shadow; }
const ColorRecord*& ScrollTrackTextColor() { return WidgetS().trackText; }
const ColorRecord*& ScrollTrackBackColor() { return WidgetS().trackBack; }
const ColorRecord*& ButtonBackColor() { return WidgetS().buttonBack; }
const ColorRecord*& PressedFaceColor() { return WidgetS().pressedFace; }

OneBitImage CaptionIcon(CaptionIconSet set, int index) {
  // The second image of set D has another size than the first, and a strip has one width and
  // height for its images, so it sits alone in strip 5 as image 0.
  if (set == CaptionIconSet::D && index == 1) return StripImage("CAPTIONICONS", 5, 0);
  return StripImage("CAPTIONICONS", static_cast<int>(set), index);
}

// ---- buttons --------------------------------------------------------------------

void DrawButton(const char* caption, int x, int y, int w, int h, int type) {
  const uint8_t prefix = caption ? static_cast<uint8_t>(caption[0]) : 0;
  // The second byte is read only when the first is not the terminator. A prefix with no letter
  // after it is therefore drawn as ordinary text.
  const char letter = prefix ? caption[1] : 0;
  const bool iconCaption = letter != 0 && (prefix == kCaptionPrefixA || prefix == kCaptionPrefixB ||
                                           prefix == kCaptionPrefixC || prefix == kCaptionPrefixD ||
                                           prefix == kCaptionPrefixE);
  if (iconCaption) {
    uint16_t& word = ButtonFaceWord();
    // A word of 0xFFFF from the caller suppresses the caption's variant: it becomes 0 instead of
    // the looked-up word. `word` is a reference, so the icon routines see the new value through
    // ButtonFaceWord.
    word = word == 0xFFFF ? 0 : CaptionFaceWord(prefix, letter, type);
    const int index = letter - 'A';
    if (prefix == kCaptionPrefixD) DrawIconButton32(CaptionIconSet::D, index, x, y, w, h);
    else if (prefix == kCaptionPrefixE) DrawIconButton28(index, x, y, type);
    else {
      const CaptionIconSet set = prefix == kCaptionPrefixA   ? CaptionIconSet::A
                                 : prefix == kCaptionPrefixB ? CaptionIconSet::B
                                                             : CaptionIconSet::C;
      DrawIconButton16(set, index, x, y, w, h, type);
    }
    // Cleared after the icon routine has returned, because the face reads it while drawing; left
    // set, it would colour the next button.
    word = 0;
    return;
  }
  if (!caption || !caption[0]) {
    DrawButtonFace(x, y, w, h, type);
    const uint16_t word = ButtonFaceWord();
    // With no caption, a plain button whose caller set a face word gets a 3 x 3 box of that style
    // in its middle. The word is not cleared on this path.
    if (type < 3 && word != 0 && word != 0xFFFF) {
      DrawBox(x + w / 2 - 1, y + h / 2 - 1, 3, 3, word);
    } else if (type > 2 && w > 12 && h > 12) {
      // A spin button: 8-pixel triangles up and down, centred.
      const int left = x + (w - 8) / 2;
      const int top = y + (h - 8) / 2;
      TextColourFor ink(CaptionColor());
      SpinTriangle(left, top, true);
      SpinTriangle(left, top + 4, false);
    }
    return;
  }
  const int savedSize = Port().fontSizeIndex;
  // The font has to be chosen before anything is measured, since both the text width and the line
  // height below depend on it.
  SetFontForCell(h - 3, 0);
  const int width = TextWidth(caption);
  // Text with fewer than 3 pixels to spare starts at the left edge; otherwise it is centred. For w
  // = 60 and a 40-pixel text, space is 18 and the text starts at x + 9.
  const int space = w - width - 2;
  CaptionOrigin().x = static_cast<int16_t>(space < 3 ? x : x + space / 2);
  CaptionOrigin().y = static_cast<int16_t>(y + (h - Port().lineHeight) / 2);
  if (type == 4) Walk().textMode = 0;
  const bool bold = h >= 14;
  if (bold) BoldOn();
  DrawButtonFace(x, y, w, h, type);
  {
    TextColourFor ink(CaptionColor());
    // Transparent text leaves the face visible between the strokes. The port is set to opaque
    // afterwards, whatever its mode was before the call.
    Port().textMode = kTextModeTransparent;
    DrawTextAt(CaptionOrigin().x, CaptionOrigin().y, caption);
    Port().textMode = kTextModeOpaque;
  }
  if (bold) BoldOff();
  if (savedSize >= 0 && savedSize != Port().fontSizeIndex) SetFontSize(savedSize);
}

void DrawButton(const IconRecord* icon, int x, int y, int w, int h, int type) {
  // Set to the button's corner so that, after the face is drawn, the difference from x and y is
  // exactly the shift the face applied. The icon is then centred with that shift added.
  CaptionOrigin() = CaptionPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  DrawButtonFace(x, y, w, h, type);
  if (!icon) return;
  const uint8_t* record = reinterpret_cast<const uint8_t*>(icon);
  IconRecordView view(record);
  const int dx = CaptionOrigin().x - x, dy = CaptionOrigin().y - y;
  TextColourFor ink(CaptionColor());
  DrawIcon(x + dx + (w - view.Width()) / 2, y + dy + (h - view.Rows()) / 2, record, kRopSrcPaint);
}

void DrawButtonFace(int x, int y, int w, int h, int type) {
  // Bit 0x20 is removed before the type is passed on, so 0x27 becomes a flat type 7, which is
  // pressed, and 0x26 a flat type 6, which is not.
  if (type >= 6 && (type & 0x20)) {
    DrawFlatButton(x, y, w, h, type & ~0x20);
    return;
  }
  const bool pressed = type == 4 || type == 7;
  const bool lit = type == 2 || type == 5;
  const uint16_t word = ButtonFaceWord() == 0xFFFF ? 0 : ButtonFaceWord();
  // Plain faces use the fixed style 8 and ignore the face word; from type 3 on, the word supplies
  // the style.
  const uint16_t style = type < 3 ? 8 : static_cast<uint16_t>(word | 3);
  // Skins exist for square buttons only; any other shape, or skins switched off, falls through to
  // the drawn faces below.
  if (w == h && UseBitmapSkins()) {
    const int variant = FaceVariantOf(word);
    if (w >= 21) {
      // Four elements per variant: up, pressed, lit and one this sum never selects, as no type is
      // both pressed and lit.
      int element = 4 * variant + (pressed ? 1 : 0) + (lit ? 2 : 0);
      int kind = 12, face = 0, faceH = 0;
      if (w >= 37) {
        kind = 15, face = faceH = 42;
        // The variants are split over two kinds: here 15 serves elements 0 to 11 and 16 the rest,
        // counted from 0 again; the next size splits at 20. A pressed 40-pixel button with word
        // 0xA00 has variant 4, so element 17, which becomes kind 16, element 5.
        if (element >= 12) kind = 16, element -= 12;
      } else if (w >= 27) {
        kind = 13, face = faceH = 32;
        if (element >= 20) kind = 14, element -= 20;
      } else {
        face = 25, faceH = 26;
      }
      // The face image can be larger than the button, and centring then gives a negative offset: a
      // 42-pixel face on a 40-pixel button starts at x - 1.
      DrawSkinElement(x + (w - face) / 2, y + (h - faceH) / 2, kind, element);
    } else {
      // Below 21 pixels the variant plays no part: there are just two looks, and pressed and lit
      // share the second.
      const int face = w >= 17 ? 21 : w >= 13 ? 17 : 13;
      const int kind = w >= 17 ? 19 : w >= 13 ? 18 : 17;
      DrawSkinElement(x + (w - face) / 2, y + (h - face) / 2, kind, pressed || lit ? 1 : 0);
    }
    if (pressed) {
      ++CaptionOrigin().x;
      ++CaptionOrigin().y;
    }
    return;
  }
  if (pressed) {
    // One pixel lower and to the right, then the face box (or the
    // colour-table colour) with the lines along the right and bottom.
    // (The framed box's rounded edge lies 3 pixels outside its box: an
    // inset of 3 keeps it inside the button.)
    DrawFramedBox(x + 4, y + 4, w - 6, h - 6);
    if (PressedFaceColor()) FrameAndFill(x + 4, y + 4, w - 7, h - 7, PressedFaceColor());
    else DrawBox(x + 4, y + 4, w - 7, h - 7, style);
    DrawVLine(x + w - 1, y, h);
    DrawHLine(x, y + h - 1, w);
    ++CaptionOrigin().x;
    ++CaptionOrigin().y;
  } else if (lit) {
    DrawBox(x, y, w, h, style);
    DrawVLine(x + w - 1, y, h);
    DrawHLine(x, y + h - 1, w);
  } else {
    DrawFramedBox(x + 3, y + 3, w - 5, h - 5);
    // The area is erased in the button's back colour first, then textured; a coloured face adds
    // its box last, on top of both.
    PushBackRgb();
    SetBackColorRgb(DeviceColour(ButtonBackColor()));
    EraseBox(x + 3, y + 3, w - 6, h - 6);
    PopBackRgb();
    DrawBarTexture(x + 3, y + 3, w - 6, h - 6, 0, 0, 0);
    // Clearing the low five bits takes out the 3 that was ORed in: word 0x900 gives style 0x903
    // and is drawn here as 0x900.
    if (type >= 3) DrawBox(x + 3, y + 3, w - 6, h - 6, static_cast<uint16_t>(style & ~0x1F));
    ++CaptionOrigin().x;
    ++CaptionOrigin().y;
  }
}

// Expects a type without bit 0x20, as DrawButtonFace passes it. Lit types have no look of their
// own here and are drawn like the up state.
void DrawFlatButton(int x, int y, int w, int h, int type) {
  const uint16_t word = ButtonFaceWord() == 0xFFFF ? 0 : ButtonFaceWord();
  const uint16_t style = type < 3 ? 8 : static_cast<uint16_t>(word | 3);
  const bool pressed = type == 4 || type == 7;
  if (pressed) {
    DrawEtchedFrame(x + 1, y + 1, w - 2, h - 2);
    DrawBox(x + 1, y + 1, w - 2, h - 2, style);
    ++CaptionOrigin().x;
    ++CaptionOrigin().y;
  } else {
    DrawDoubleSunkenFrame(x + 2, y + 2, w - 4, h - 4);
    DrawBox(x + 2, y + 2, w - 4, h - 4, style);
    DrawHLine(x, y + h - 1, w);
    DrawVLine(x + w - 1, y, h);
  }
}

void DrawIconButton16(CaptionIconSet set, int index, int x, int y, int w, int h, int type) {
  CaptionOrigin() = CaptionPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  DrawButtonFace(x, y, w, h, type);
  const OneBitImage icon = CaptionIcon(set, index);
  if (!icon.bits) return;
  // Read after the face is drawn, so that the icon moves along with it.
  const int ix = CaptionOrigin().x + (w - 16) / 2, iy = CaptionOrigin().y + (h - 16) / 2;
  TextColourFor ink(type > 1 ? CaptionColor() : PlainIconColor());
  DrawOneBit(icon, ix, iy, type == 7 ? kRopNotSrcCopy : kRopSrcPaint);
}

// Uses neither the face word nor the caption origin. Without a device context the frame is left
// out, but the icon is still passed to the drawing port.
void DrawIconButton32(CaptionIconSet set, int index, int x, int y, int w, int h) {
  if (Port().dc) {
    host::RECT r{x, y, x + w, y + h};
    host::DrawFrameControl(Port().dc, &r, host::DFC_BUTTON, host::DFCS_BUTTONPUSH);
  }
  const OneBitImage icon = CaptionIcon(set, index);
  if (!icon.bits) return;
  const int ix = x + (w - icon.width) / 2, iy = y + (h - icon.height) / 2;
  {
    // The highlight goes first, one pixel up and to the left, then the shadow image at the centre,
    // which gives the embossed look. The inner block ends the highlight's colour before the
    // shadow's is pushed.
    TextColourFor light(EmbossHighlightColor());
    DrawOneBit(icon, ix - 1, iy - 1, kRopSrcPaint);
  }
  TextColourFor dark(EmbossShadowColor());
  DrawOneBit(icon, ix, iy, kRopSrcPaint);
}

void DrawIconButton28(int index, int x, int y, int type) {
  // Set here as well as by the caption, so the variant also holds for direct calls and for a
  // caller that passed 0xFFFF. It stays set on return; DrawButton clears it for caption buttons.
  ButtonFaceWord() = 0x900;
  CaptionOrigin() = CaptionPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  // The 24-pixel face sits 2 pixels inside the 28-pixel button. Types below 3 use the pressed face
  // and the others the plain one: with skins on, word 0x900 gives variant 4, so elements 17 and 16
  // of kind 12.
  DrawButtonFace(x + 2, y + 2, 24, 24, type < 3 ? 4 : 0);
  const OneBitImage icon = CaptionIcon(CaptionIconSet::E, index);
  if (!icon.bits) return;
  TextColourFor ink(CaptionColor());
  DrawOneBit(icon, x + 1, y, kRopSrcPaint);
}

// ---- frames and scroll bars -----------------------------------------------------

void FillScrollTrack(int x, int y, int w, int h) {
  // The scroll bars rely on this: with the thumb at either end, one of their two track pieces has
  // length 0.
  if (w <= 0 || h <= 0) return;
  // Raised only around the drawing, so code that runs inside DrawBox can tell through
  // ScrollTrackNesting that a track is being filled.
  ++WidgetS().trackNesting;
  PushTextRgb();
  PushBackRgb();
  SetTextColorRgb(DeviceColour(ScrollTrackTextColor()));
  SetBackColorRgb(DeviceColour(ScrollTrackBackColor()));
  DrawBox(x, y, w, h, 6);
  PopBackRgb();
  PopTextRgb();
  --WidgetS().trackNesting;
}

int ScrollTrackNesting() { return WidgetS().trackNesting; }

namespace {

void PlainPanel(int x, int y, int w, int h) {
  PushBackRgb();
  SetBackColorRgb(DeviceColour(ButtonBackColor()));
  EraseBox(x + 1, y + 1, w - 2, h - 2);
  PopBackRgb();
  DrawRaisedFrame(x + 1, y + 1, w - 2, h - 2);
}

void Thumb(int x, int y, int w, int h) {
  if (UseBitmapSkins()) DrawBox(x, y, w, h, 0x5007);
  else PlainPanel(x, y, w, h);
}

void ScrollArrow(int x, int y, int w, int h, host::UINT kind) {
  if (!Port().dc || w <= 0 || h <= 0) return;
  host::RECT r{x, y, x + w, y + h};
  host::DrawFrameControl(Port().dc, &r, host::DFC_SCROLL, kind);
}

}  // namespace

void PaintVScrollBar(int x, int y, int w, int h, int position, int thumb) {
  const int arrow = w;  // the system's square arrow buttons
  // Passing this test also means that the thumb is no longer than the track computed below.
  if (thumb + 2 * arrow > h || w <= 0) {
    PlainPanel(x, y, w, h);
    return;
  }
  ScrollArrow(x, y, w, arrow, host::DFCS_SCROLLUP);
  ScrollArrow(x, y + h - arrow, w, arrow, host::DFCS_SCROLLDOWN);
  const int track = h - 2 * arrow;
  // The position is held within the track and the thumb is cut at its end. With w = 16, h = 100,
  // thumb 20 and position 60, the track is 68, p is 60 and t is 8.
  const int p = std::clamp(position, 0, track);
  const int t = std::min(thumb, track - p);
  const int top = y + arrow;
  FillScrollTrack(x, top, w, p);
  FillScrollTrack(x, top + p + t, w, track - p - t);
  if (t > 0) Thumb(x, top + p, w, t);
}

void PaintHScrollBar(int x, int y, int w, int h, int position, int thumb) {
  const int arrow = h;
  if (thumb + 2 * arrow > w || h <= 0) {
    PlainPanel(x, y, w, h);
    return;
  }
  ScrollArrow(x, y, arrow, h, host::DFCS_SCROLLLEFT);
  ScrollArrow(x + w - arrow, y, arrow, h, host::DFCS_SCROLLRIGHT);
  const int track = w - 2 * arrow;
  int p = std::max(position, 0);
  int t = thumb;
  if (p + t > track) {
    // A thumb far from the start is moved back to end at the track's end;
    // one near the start is shortened.
    if (p > 40) p = std::max(0, track - t);
    t = std::min(t, track - p);
  }
  const int left = x + arrow;
  FillScrollTrack(left, y, p, h);
  FillScrollTrack(left + p + t, y, track - p - t, h);
  if (t > 0) Thumb(left + p, y, t, h);
}

// ---- the zoom animation ---------------------------------------------------------

int ZoomRectAnimation(const host::RECT& from, const host::RECT& to, int delay) {
  int current[4] = {from.left, from.top, from.right, from.bottom};
  const int target[4] = {to.left, to.top, to.right, to.bottom};
  int step[4];
  // Each edge moves by a tenth of its own distance per step, but by at least one pixel, since a
  // step of 0 would never arrive.
  for (int i = 0; i < 4; ++i) {
    const int d = target[i] - current[i];
    step[i] = d / 10;
    if (step[i] == 0 && d != 0) step[i] = d > 0 ? 1 : -1;
  }
  // Alternating bits make the outline dotted. The pattern must stay the same for the whole loop,
  // because a frame is erased by drawing it again.
  const uint16_t savedPattern = SetPenPattern(0xAAAA);
  WalkContext& walk = Walk();
  // Saved because the outline may cross the whole port, while the walk's own clip can be narrower.
  const int32_t clip[4] = {walk.clipLeft, walk.clipTop, walk.clipRight, walk.clipBottom};
  ClipToPort();
  auto frame = [](const int* r) { XorFrameBox(r[0] + 1, r[1] + 1, r[2] - r[0] - 2, r[3] - r[1] - 2); };
  int frames = 0;
  // Fifteen frames at most. A distance of 100 has step 10: five slow moves of 2, then nine of 10,
  // reach the target after 14 moves, and the fifteenth frame shows it. Equal boxes give a single
  // frame.
  for (int n = 0; n < 15; ++n) {
    frame(current);
    ++frames;
    Delay(n >= 3 ? std::max(0, delay - 1) : delay);
    int previous[4];
    bool reached = true;
    for (int i = 0; i < 4; ++i) {
      previous[i] = current[i];
      int s = step[i];
      // The first five moves run at a fifth of the speed, again with one pixel as the minimum.
      if (n < 5 && s != 0) s = s / 5 != 0 ? s / 5 : (s > 0 ? 1 : -1);
      int next = current[i] + s;
      // Stops an edge exactly on its target, so edges that arrive early wait there for the others.
      if ((s > 0 && next > target[i]) || (s < 0 && next < target[i])) next = target[i];
      current[i] = next;
      reached = reached && next == target[i];
    }
    // Inverting the same outline a second time restores the pixels beneath it, so nothing is left
    // on the screen after the loop.
    frame(previous);
    // Reaching the target is not enough: the loop goes on until a frame has been shown there, if
    // the limit of 15 allows it.
    if (reached && std::equal(previous, previous + 4, target)) break;
  }
  SetPenPattern(savedPattern);
  // The fields alone change nothing on the port; ApplyClip has to follow to put the old clip into
  // force.
  walk.clipLeft = clip[0], walk.clipTop = clip[1], walk.clipRight = clip[2], walk.clipBottom = clip[3];
  ApplyClip();
  return frames;
}

void ResetWidgetDrawingForTesting() { WidgetS() = WidgetState{}; }

}  // namespace orvandel
