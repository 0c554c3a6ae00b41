// The clicks of the arrange track list's items: the number (select and
// drag the track: reorder, copy, delete by a drop into the side column),
// the switch (the track's flag), the icon (the icon list), the name
// (select, send the instrument again, open it, its program list) and the
// append item below the rows (a double click appends a track).
//
// Each item's data is the row's track entry, the walk's tag the row; the
// folder is the current window's sequence.  The drag holds the folder and
// row numbers across `uperiodic`, never addresses into the song.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

int ClickTrackNumber(SpecItem* item, int x, int y, DataPtr data);
// The switch: the row's track flag with the modifier word (track_flag.h);
// in the mixer window the mixer's current track (the record track of its
// folder) as with the right button, with Ctrl by instrument.
int ClickTrackSwitch(SpecItem* item, int x, int y, DataPtr data);
// The icon: the popup list of icons (16-pixel rows, 45 characters wide) of
// the row's instrument at the mouse, whose choice becomes the object's
// icon; then the track change.  No list for a row without an object.
int ClickTrackIcon(SpecItem* item, int x, int y, DataPtr data);
// The object's icon as a field (a 16-bit number 1 .. the last small icon,
// drawn as the icon): the list's item.
SpecItem* TrackIconFieldItem();
int ClickInstrumentName(SpecItem* item, int x, int y, DataPtr data);
int AppendTrackOnDoubleClick(SpecItem* item, int x, int y, DataPtr data);

// Selects a track of a folder (-1: the record folder): the track, limited
// to 1 .. the folder's track count, becomes the record track; unless Ctrl
// is among the modifiers the Launches on it are selected with the modifier
// word (Shift inverts), between the locators (relative to the folder's
// start) while the cycle is on, else over the whole folder; `uperiodic`
// runs and the track is scrolled into view.  Nothing for a folder without
// tracks.
void SelectTrack(int32_t track, int32_t folder, uint16_t modifiers);

// The track change notice for the current window's folder and the record
// track (the row whose entry was just edited).
void PostRowTrackChange();

// The drag of a track's number from `row`: follows the mouse until the
// release with an inverted frame on the row under it (the open hand, or
// the deletion cursor over the side column).  Answers what the release
// means and sets *folder to the window's folder.
inline constexpr int32_t kTrackDropNothing = 0;    // released on its own row
inline constexpr int32_t kTrackDropDelete = -1;    // released in the side column
int32_t TrackDragLoop(int32_t row, int32_t* folder);
// How far into the side column a release deletes the track.
inline constexpr int kTrackDeleteMargin = 10;
// Moves track `source` of a folder to row `target` (with `copy` the track
// stays and only its selected Launches go to the copy); answers the new
// track's number, -1 when nothing changed.  Posts CN_TRACKS.
int32_t MoveTrackToRow(int32_t folder, int32_t source, int32_t target, bool copy);
// The whole drag of the number column: TrackDragLoop, then the delete
// (DeleteTrackCommand) or the move, and the target track selected.
void DragTrack(int32_t row);
// The inverted frame of the drag (list width by row height) on a row: the
// frame drawn before is inverted back first when `erasePrevious`; row 0
// only erases.
void DrawTrackDragFrame(int32_t row, bool erasePrevious);
// The row the drag frame stands on (0 for none).
int32_t TrackDragFrameRow();

// What the clicks were asked (tests): the icon list, counted with its
// object, and ENTRY POINT the opening of an object's own window at the
// mouse, which only counts the request (with its object).
struct TrackListRequests {
  int iconList = 0;
  int openObject = 0;
  int32_t object = -1;
};
TrackListRequests& TrackListRequestLog();

}  // namespace orvandel
