// The buffers a score window holds beside its record: the staff list and
// the layout block, made when the window first needs them and freed when it
// closes.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr uint32_t kScoreWindowMemoryNeeded = 17040;
inline constexpr uint32_t kScoreLayoutBlockFirstSize = 1000;
inline constexpr int16_t kScoreHeaderWidthDefault = 114;

// Resets the palette's recent-group list when it is not a permutation of
// 0-18 and its current group when above 12; -1 for
// a window marked failed.  The header width becomes 114 when unset.  A
// window without a staff list gets its layout block (1000 bytes) and staff
// list (1040 bytes), staff count -1, laid-out extent 0 and the refresh
// flags of a new window (0x1D8); when 17040 bytes plus the reserve are not
// free, or a block cannot be made, the window is marked failed (it closes
// at its next refresh) after "[3][No Memory | for Score Window][ Cancel ]"
// and the answer is -1.  0 otherwise.
int InitScoreWindowData(EditorWindowPtr window);
// Called when a window's buffers were just made (the score window core
// installs the window's content routine and menus there).
using ScoreWindowMadeHook = void (*)(EditorWindowPtr window);
void SetScoreWindowMadeHook(ScoreWindowMadeHook hook);

// Readies a score window for work: its buffers are made on first use
// (InitScoreWindowData), it becomes the current score window with the
// staff-list and layout pointers re-based onto its blocks (their cursors
// at the blocks' starts when `resetCursors` or when another window was
// current), the global format's layout slot 0 is loaded and the zoom scale
// set.  -1 for a window that is no score window or has no buffers, 1 when
// the buffers were just made, else 0.
int PrepareScoreWindow(EditorWindowPtr window, bool resetCursors);
// The window PrepareScoreWindow readied last (0 none, or after it closed).
EditorWindowPtr CurrentScoreWindow();

// Frees the window's staff list and layout block (the display lists stay
// with their sequences until the song frees them).  Called by the window
// layer for every window it closes: windows of other types are left alone.
void CloseScoreWindowData(EditorWindowPtr window);

}  // namespace orvandel
