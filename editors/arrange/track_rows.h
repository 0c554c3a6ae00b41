// The arrange window's track rows: row k (1-based) stands for the k-th
// entry of the folder's track table and is one row height high (the track
// height of the window's vertical zoom step, editors/common/arrange_rows.h); rows
// are stacked from the top of the content below the ruler strip.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// Called for one row: its number, its top, its track entry and the
// folder's first event.
using TrackRowRoutine = void (*)(int32_t row, int y, Ptr32 entry, Ptr32 firstEvent);
// Calls the routine for every row (or only row `only` when that is not
// negative) whose box meets the clip (-30000 .. 30000 while drawing
// offscreen), the row height read from the current item box again after
// each call; answers the y below the last row.
int ForEachTrackRow(int y, int32_t folder, TrackRowRoutine routine, int32_t only);
// The top of a row in a window: content top + header height - vertical
// scroll + (row - 1) x row height.
int GetTrackRowTop(EditorWindowPtr window, int32_t row);
// The row under the mouse in the current window: the first whose bottom
// lies below the mouse (or whose top lies below the clip), else the last
// row; 0 for a folder without tracks.  Stores the row height as the
// current item height.
int32_t GetTrackRowAtMouse();
// The saved second vertical view of a new window: scroll y 0, vertical
// zoom step 13, side column 96, track list 152.
void SetSecondViewDefaults(EditorWindowPtr window);

}  // namespace orvandel
