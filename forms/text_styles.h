// Text style switches of the drawing port (bold, italic, grey), italic
// labels and text drawn into a rectangle.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Set or clear the style bit and select the font for the current size and
// style.
void BoldOn();
void BoldOff();
void ItalicOn();
void ItalicOff();
// Grey text: the style bit and the device text colour (the system's grey
// text colour, or palette black when off).  Both answer 1.
int GreyTextOn();
int GreyTextOff();

// Switches italic on and answers the label to draw: a bounded copy of the
// text (a TextID resolved; at most kItalicLabelSize - 2 bytes) followed by a
// hard space, so that the slanted last letter is not cut.  The text itself
// is never written.  The copy lives until the next call.
inline constexpr int kItalicLabelSize = 256;
const char* ItalicLabelBegin(const char* text);
const char* ItalicLabelBegin(uint32_t textId);
// Switches italic off; the text is left as it was.
void ItalicLabelEnd(const char* text);

// Text in a rectangle with word wrap and word and end ellipsis, without '&'
// prefixes: left-aligned with flag 8, right-aligned with 0x40, centred
// otherwise.  A length of 0 means the whole zero-terminated text.
inline constexpr uint32_t kTextInRectLeft = 0x08;
inline constexpr uint32_t kTextInRectRight = 0x40;
void DrawTextInRect(int x, int y, int w, int h, uint32_t flags, const char* text, int length);

}  // namespace orvandel
