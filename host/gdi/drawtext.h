// DrawText: formatted text in a rectangle.  Lines break at line ends (unless
// DT_SINGLELINE) and, with DT_WORDBREAK, at blanks before the right edge; a
// word wider than the rectangle stays whole.  DT_END_ELLIPSIS and
// DT_WORD_ELLIPSIS shorten a line that does not fit to what fits followed by
// "..."; with DT_WORDBREAK the last line that fits in the rectangle's height
// is shortened the same way when more text follows.  '&' marks the next
// character as the underlined prefix ("&&" is an '&') unless DT_NOPREFIX.
// DT_CALCRECT measures without drawing: the rectangle's right and bottom
// become those of the text.  Answers the height of the text.
#pragma once

#include "host/gdi/gdi_types.h"

namespace host {

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format);

}  // namespace host
