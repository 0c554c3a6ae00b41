// The form engine's in-place text box: ending an open entry and the font
// handles its fields are drawn with.
//
// ENTRY POINT.  The form engine's text-box work replaces this with the
// entry it opens and closes and with its own font cache.  What is here:
// CloseTextEditBox runs the completion routine the code that opened an
// entry installed (once, then it is forgotten) and counts the calls for
// tests, and GetFontHandle makes an "Arial" font of the size and style once
// and keeps it for the run.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

// Ends the open text entry, its text taken over: runs the installed
// completion routine.
void CloseTextEditBox();
// The routine the next CloseTextEditBox runs (null: none); installing one
// replaces the one before.
using TextEditCompletion = void (*)();
void SetTextEditCompletion(TextEditCompletion routine);
// How often CloseTextEditBox was called (tests).
int& CloseTextEditBoxCalls();

// The font for (font id, alignment code, size in pixels, style bits 1 bold,
// 2 italic, 4 underline).
host::HFONT GetFontHandle(int fontId, int alignment, int size, int style);

}  // namespace orvandel
