// The event list's drawing helpers: column captions, the list area's
// background, the window's vertical scroll limits, and the rows of the
// content (start line, rows from the scroll position, end line).
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/editor_window_record.h"

namespace orvandel {

// Draws a caption text (segments ended by '@' and a width byte) at x, y:
// each segment's text at the running x, the rest of its column erased
// unless `transparent`, x advanced by the width times `cw`.  Answers the
// end x.
int DrawColumnCaptions(int x, int y, int cw, const std::string& caption, bool transparent);
// The captions line of the current window: the set by its type, folder and
// view bit 0x40, shifted by the horizontal scroll.
void DrawEventListCaptions(EditorWindowPtr window, int x, int y);

// In tempo-list mode with view bit 0x02 of byte 2 the third background
// texture, else the shaded slate colour, over the box.
void EraseListArea(int x, int y, int w, int h);

// The vertical limits of the list windows (types 151, 8321, 8331) on the
// frame's vertical bar (see ListScrollRangeFor); other windows are left.
void ApplyListScrollLimits(EditorWindowPtr window);

// The rows from content origin x, y: the list font by zoom, the content
// width (48 characters + 8 pixels) and height ((rows + 2) x row height,
// when not cached), the start line while near the top, the rows through
// the clip's bottom (all of them, or the selected ones and the two of the
// last selection notice by the draw flags), the end line and the area
// below it erased.  The first event drawn is remembered.  Answers the
// number of rows drawn.
inline constexpr uint16_t kListDrawAll = 0x0004;
inline constexpr uint16_t kListDrawSelected = 0x0008;
inline constexpr uint16_t kListDrawNamed = 0x0040;
int DrawEventListContent(EditorWindowPtr window, int x, int y, uint16_t drawFlags, uint32_t named1 = 0,
                         uint32_t named2 = 0);

inline constexpr char kStartOfListText[] = "------------- Start of List -------------";
inline constexpr char kEndOfListText[] = "------------- End of List ---------------- ";
inline constexpr int kListContentCharacters = 48;

}  // namespace orvandel
