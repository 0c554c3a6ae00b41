// What an event list window keeps about the rows of its list, so that a
// redraw or a scroll steps from where the window last was instead of
// counting rows from the list's first event: the list's row count, and the
// first event drawn with the rows and the shown events before it.
//
// The marks hold while the song is not edited (the song edit count of
// song/edit_lock.h), the window shows the same list and its filter and
// hide flag are the same; otherwise the window counts again from the
// list's start, as a window that keeps nothing does (a template, a window
// no record owns).  Each answer is that of the layout function of the same
// meaning (event_list_layout.h).  User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/event_list/event_list_layout.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// CountAllRows, kept by the window.
int32_t WindowListRows(EditorWindowPtr window, Ptr32 events, RowFilter filter);
// SkipListRows from the list's first event, stepping from the window's
// mark; the row the skip stops on becomes the mark.
RowSkip SkipWindowRows(EditorWindowPtr window, Ptr32 events, int32_t offset, int rowHeight, RowFilter filter);
// EventOfRow, stepping from the window's mark.
Ptr32 WindowEventOfRow(EditorWindowPtr window, Ptr32 events, int32_t row, RowFilter filter);

}  // namespace orvandel
