// What the arrange window's content procedure calls of the row drawing:
// the boxes of one track row, the track list beside the rows, the live
// recording display and the parameter box in the side column.
//
// ENTRY POINTS.  The row and track-list drawing replace these; until then
// each does the least its callers need, as its comment says.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/change_queue.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The row routine handed to ForEachTrackRow: one track row with its
// Launch boxes at y (the current item box gives the row's width and
// height).  Now: fills the row's background where the draw flags ask for
// it (0x0001 or 0x0002) and draws no box.
void DrawTrackRow(int32_t row, int y, Ptr32 trackEntry, Ptr32 firstEvent);
// The row background of a box (x, y, width, height): the window's
// background fill.  Now: the box erased.
void DrawRowBackground(int x, int y, int w, int h);
// The track list of a window at x, y (the part left of the rows).  Now:
// fills its strip with the window's background.
void DrawTrackList(EditorWindowPtr window, int x, int y, int32_t folder);
// The live recording display: the frames of the takes recorded in this
// pass, and the events the notice names drawn in miniature.  Now: nothing.
void DrawRecordingTakes();
void DrawRecordedEvents(NoticeRef notice);
// The arrange parameter box of the side column at x, y in the current item
// box's width; answers the y below it.  Now: draws nothing and answers y.
int DrawArrangeParameterBox(EditorWindowPtr window, int x, int y);
// The parameter box's values drawn again (after a selection change).
// Now: nothing.
void RedrawArrangeParameterBox();

}  // namespace orvandel
