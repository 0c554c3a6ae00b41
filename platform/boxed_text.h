// Boxed text and framed bitmaps: labelled boxes, fitted texts and the text
// prefix drawer.
//
// ENTRY POINT.  The boxed-text work replaces this with labelled boxes,
// framed bitmaps and hard-space handling.  What is here: `DrawTextPrefix`
// draws at most the first n bytes of a text (up to its terminator) with
// `DrawTextAt`'s modes.
#pragma once

namespace orvandel {

void DrawTextPrefix(int n, int x, int y, const char* text);

}  // namespace orvandel
