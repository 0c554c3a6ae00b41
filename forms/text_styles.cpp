/*
 * Keeps the style bits of the drawing port and draws text that uses them. Bold and italic store
 * their bit and then select the font again, while grey changes the bit and the device text colour.
 * ItalicLabelBegin leaves italic on in the port, so ItalicLabelEnd has to follow once the label is
 * drawn.
 */
#include "forms/text_styles.h"

#include <array>
#include <cstring>

#include "host/gdi.h"
#include "platform/drawing_port.h"
#include "platform/text.h"

namespace orvandel {
namespace {

// Both label overloads share this one buffer.
std::array<char, kItalicLabelSize>& LabelBuffer() {
  static std::array<char, kItalicLabelSize> buffer{};
  return buffer;
}

void SetStyleBit(uint16_t bit, bool on) {
  DrawingPort& p = Port();
  p.fontStyle = static_cast<uint16_t>(on ? (p.fontStyle | bit) : (p.fontStyle & ~bit));
  SelectFontForSize();
}

void SetDeviceTextColor(host::COLORREF color) {
  // Without a device context the colour is skipped, though the grey bit is still stored.
  if (Port().dc) host::SetTextColor(Port().dc, color);
}

}  // namespace

void BoldOn() { SetStyleBit(kStyleBold, true); }
void BoldOff() { SetStyleBit(kStyleBold, false); }
void ItalicOn() { SetStyleBit(kStyleItalic, true); }
void ItalicOff() { SetStyleBit(kStyleItalic, false); }

int GreyTextOn() {
  Port().fontStyle |= kStyleGrey;
  SetDeviceTextColor(host::GetSysColor(host::COLOR_GRAYTEXT));
  return 1;
}

int GreyTextOff() {
  Port().fontStyle &= static_cast<uint16_t>(~kStyleGrey);
  SetDeviceTextColor(host::PALETTERGB(0, 0, 0));
  return 1;
}

const char* ItalicLabelBegin(const char* text) {
  std::array<char, kItalicLabelSize>& label = LabelBuffer();
  // Two bytes are kept back for the hard space and the zero: 300 bytes are cut to 254, and a null
  // text gives the hard space alone.
  size_t length = text ? strnlen(text, kItalicLabelSize - 2) : 0;
  if (length) std::memcpy(label.data(), text, length);
  label[length] = static_cast<char>(0xA0);
  label[length + 1] = 0;
  ItalicOn();
  return label.data();
}

const char* ItalicLabelBegin(uint32_t textId) {
  return ItalicLabelBegin(IsTextID(textId) ? ResolveTextID(textId) : nullptr);
}

void ItalicLabelEnd(const char*) { ItalicOff(); }

void DrawTextInRect(int x, int y, int w, int h, uint32_t flags, const char* text, int length) {
  host::HDC dc = Port().dc;
  if (!dc || !text) return;
  host::UINT format = host::DT_WORDBREAK | host::DT_WORD_ELLIPSIS | host::DT_END_ELLIPSIS | host::DT_NOPREFIX;
  if (flags & kTextInRectLeft) format |= host::DT_LEFT;
  else if (flags & kTextInRectRight) format |= host::DT_RIGHT;
  else format |= host::DT_CENTER;
  // DrawText wants edges, not a size.
  host::RECT r{x, y, x + w, y + h};
  host::DrawText(dc, text, length == 0 ? -1 : length, &r, format);
}

}  // namespace orvandel
