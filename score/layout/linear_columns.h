// The linear view's column table: the staves of a score window merged
// into one run of columns, one per position at which any staff has a chord
// or rest, each with its x and the width needed before it, so that what
// stands at the same position stands at the same x on every staff.  The
// table is built up to the window's right edge and extended when the view
// scrolls on.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "score/layout/column_record.h"

namespace orvandel {

// The pixels per inch of the window's horizontal zoom step (steps beyond
// 10 take step 10): layout units x this >> 10 are pixels.
int LinearLayoutPpi(EditorWindowPtr window);

// Layout units for a distance in Position units, from the global format's
// spacing factor and fixed spacing.
int32_t DurationSpace(int32_t distance);

// The minimal table: a column at the sequence's bar 1 at x 0 and the end
// record; the document width from the x of the sequence's end; complete.
void InitLinearLayout(EditorWindowPtr window);
// The layout x the window needs (its right edge); lays out further when it
// lies beyond the laid-out extent.  The page view answers its bottom (the
// layout y of the window's bottom + 100) and extends the page layout to
// 200 beyond it when that lies beyond the laid-out height.
int32_t EnsureScoreLayoutExtent(EditorWindowPtr window);
void LayoutLinearColumns(EditorWindowPtr window);
// Locks or unlocks the lists of every staff line that belongs to a stave.
void LockStaffDisplayLists(EditorWindowPtr window, bool lock);

// The columns of the window's table up to its end record (for tests and
// the coordinate mapping).
int ColumnCount(EditorWindowPtr window);

}  // namespace orvandel
