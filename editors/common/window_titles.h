// Window titles: the fixed-width text helpers titles are built with, and
// the title of a window from its type, its sequence and that sequence's
// folders.  Every insertion is held within the title's width (62) and the
// buffer always ends in a zero byte; the walk up the folders is bounded, so
// a damaged parent chain never hangs.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/editor_window_hooks.h"
#include "platform/editor_window_record.h"
#include "platform/text.h"

namespace orvandel {

inline constexpr int kTitleWidth = 62;
// (kTitleBufferSize is platform/editor_window_hooks.h.)

// Fills count bytes with zero.
void ZeroMem(size_t count, char* buffer);
// Reduces a run of trailing blanks within the first width characters to
// one blank; answers the last character kept (0 for an empty text).
char TrimRight(int width, char* text);
// Shifts the buffer (of at most width characters) right and copies at most
// `maximum` characters of the text in front, the last copied one replaced
// by '_' when the text was longer; answers whether it was cut.
bool PutTextFront(int width, int maximum, char* buffer, const Text& text);
// Trailing blanks reduced (TrimRight), then the text written at the
// buffer's first '*' or at its end, cut so that it ends within the width.
void PutTextAtStar(int width, char* buffer, const Text& text);
// A TextID resolved; any other text as it is.
const char* ResolveTextId(const Text& text);

// The title of a window showing `sequence` (its own shown sequence in the
// first form) into a buffer of at least 63 bytes.
void BuildWindowTitle(char* out, size_t size, EditorWindowPtr window);
void BuildWindowTitleFor(char* out, size_t size, EditorWindowPtr window, int32_t sequence);
// (WindowTitleOf and UpdateWindowTitle, which title a window with these,
// are platform/editor_window_hooks.h.)

}  // namespace orvandel
