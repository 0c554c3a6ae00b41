// What the event list window asks of the tempo list: the tempo fields of
// its header.
//
// ENTRY POINT, the least the window needs until the tempo list's fields
// take it over.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The tempo fields of the header in tempo-list mode, in a box at x, y.
// ENTRY POINT: the tempo list window's fields are not here yet; the box is
// drawn as an empty field frame.
void DrawTempoListFields(EditorWindowPtr window, int x, int y, int w, int h);

}  // namespace orvandel
