// The pages of a score window's page view by number: whether a page is
// laid out and where it starts, the layout being extended to it first.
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

}  // namespace orvandel
