// The pages of a score window's page view by number: whether a page is
// laid out and where it starts, the layout being extended to it first;
// and scrolling a window so that a position of a staff shows.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// The start position of page n: the layout extended to that page; the
// last page's start when n lies beyond the end of a complete layout; 0
// when the walk reaches no page record (n below 1, no layout).
int32_t PageStartPosition(EditorWindowPtr window, int n);
// Whether the layout holds the page record with number n (as far as it is
// laid out).
bool PageExists(EditorWindowPtr window, int n);

// The scroll position that shows a position on the staff of a staff
// number: margins of a quarter of the content's width and height, at most
// an inch each; unchanged on an axis where the point lies inside them, and
// never before the document's origin.  Page view: the layout is extended
// a bar beyond the position first, and the point is the staff record's.
struct ScrollTarget {
  int32_t x = 0;
  int32_t y = 0;
};
ScrollTarget ScrollTargetToShow(EditorWindowPtr window, int32_t position, int staffNumber);
// Scrolls there (ScrollBoth) when the target differs, hiding the hover
// frame meanwhile.
void ScrollToShowPosition(EditorWindowPtr window, int32_t position, int staffNumber);

}  // namespace orvandel
