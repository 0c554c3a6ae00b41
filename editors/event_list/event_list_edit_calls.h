// What the event list window asks of its editing code: the change routine
// of the kind filter buttons, the click on the list area and on a row, and
// the catch switch's click.
//
// ENTRY POINTS, each the least the window needs until the editing code
// takes them over; each says what it does now.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The change routine of the six kind filter buttons (the window's filter
// mask already holds the new value).  ENTRY POINT: filtering only (the
// insert with the pencil or a modifier is the editing code's): the cached
// content height is cleared and the hidden events deselected; when nothing
// was deselected the window is redrawn at once (otherwise the posted
// selection notice redraws it).  Answers 1.
int KindFilterChanged(int32_t newValue, int32_t oldValue, int32_t zero);

// A click in the list area below or above the rows.  ENTRY POINT: without
// Shift (modifier bit 0x01) the window's sequence is deselected and a
// selection notice posted.  Answers 1 when it took the click.
int ListContentClick(EditorWindowPtr window, int modifiers);

// A click on the row of `event` at character column `column`.  ENTRY
// POINT: the event is click-selected in the window's sequence (the column
// fields and the preview are the editing code's).  Answers 1.
int ClickEventRow(EditorWindowPtr window, Ptr32 event, int column, int modifiers);

// The catch switch of the header.  ENTRY POINT: the catch bit toggled and
// CN_POSITION posted for the song.  Answers 1.
int CatchSwitchClicked(EditorWindowPtr window);

// The link button: no link or link bit 0x04.  ENTRY POINT: toggles
// between the two.  Answers 1.
int CycleLinkBits(EditorWindowPtr window);

// The tempo fields of the header in tempo-list mode, in a box at x, y.
// ENTRY POINT: the tempo list window's fields are not here yet; the box is
// drawn as an empty field frame.
void DrawTempoListFields(EditorWindowPtr window, int x, int y, int w, int h);

}  // namespace orvandel
