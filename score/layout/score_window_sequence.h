// Switching a score window's shown sequence, its zoom steps and extent, and
// the walk over the sequences it shows.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// The refresh a switch of the shown sequence asks for: a full rebuild.
inline constexpr uint32_t kScoreRefreshNewSequence = 0x5C4;
// View flag of the page view.
inline constexpr uint16_t kScoreViewPage = 0x800;
// Window mode in which a zoom change asks for a refresh of the extent.
inline constexpr uint16_t kScoreViewZoomRefresh = 0x1000;
inline constexpr uint32_t kScoreRefreshExtent = 0x0008;  // the document extent changed
inline constexpr int kScoreZoomStepMax = 10;

// Frees the display lists of the sequences the window showed that the new
// sequence does not contain and no other score window shows, makes the
// sequence the shown one, updates the title and asks for a full rebuild.
void SetScoreSequence(EditorWindowPtr window, int32_t sequence);

// The zoom scale set; in the linear view the rows laid out again and the
// document height (the total height at the vertical zoom) stored; the
// scroll positions 0.  The page view's extents come with its page layout.
void RecalcScoreExtent(EditorWindowPtr window);

// Both steps limited to 0-10.  When they change the scroll positions are
// converted so that the same layout point stays at the window's corner and
// the extent is recalculated; in the window mode 0x1000 a refresh of the
// extent is requested, otherwise the horizontal step follows as 10 minus
// the vertical one.  Answers whether a step changed.
bool SetScoreZoomSteps(EditorWindowPtr window, int horizontal, int vertical);

// Calls `routine` for every sequence the score window's staff lines show,
// each once, in staff order; with `flags` nonzero only the window's own
// sequence and the selected ones (a selected launch plays them).  The
// count of calls.
using ShownSequenceRoutine = void (*)(int32_t sequence, void* context);
int ForEachShownSequence(EditorWindowPtr window, int flags, ShownSequenceRoutine routine, void* context);

}  // namespace orvandel
