// Text in character cells of the drawing port.  A cell is the port's
// character width (the advance of "8") by its line height, so fields of
// numbers line up whatever the font.  The byte 0xA0 (figure space) is an
// empty cell: never drawn as a glyph, it advances by one character width.
// Texts are 8-bit strings ending in a zero byte; a `Text` may hold a TextID,
// resolved first.  User-interface thread only.
#pragma once

#include "platform/text.h"

namespace orvandel {

inline constexpr char kFigureSpace = static_cast<char>(0xA0);

// Pixel width; a text whose first byte is 0xA0 measures its byte count
// times the character width.
int TextWidth(const char* text);
int TextWidth(const Text& text);
// The width of the first n bytes (all when n is 0 or the text is shorter).
int TextWidthN(int n, const char* text);
int CharWidth(char ch);
// One run of text at x, y (the top of the cell), honouring and clearing
// the port's right-align width, the reverse flag and the text mode.
void DrawTextAt(int x, int y, const char* text);
void DrawTextAt(int x, int y, const Text& text);
// The cell layout of numbers and labels: runs end before a figure space or
// after a ':'; numeric runs (digits, blanks, ':') are right-aligned in
// their cells; figure spaces erase their cells.
void DrawTextRun(int x, int y, const char* text);
void DrawTextRun(int x, int y, const Text& text);
// In size 100 with the reverse flag cleared, restoring both.
void DrawSmallText(int x, int y, const char* text);
// In size 100, keeping the reverse flag.
void DrawSmallTextKeepMode(int x, int y, const char* text);
// Transparent: at x + 1, y + 1 in the text colour, then at x, y in white;
// leaves text mode 3.
void DrawEmbossedText(int x, int y, const char* text);
// Fills n cells with the background and answers their width.
int EraseCells(int x, int y, int n);

}  // namespace orvandel
