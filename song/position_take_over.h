// A song's request to be given the engine's position (song header byte
// 47): set when the song is made the top song and when its tempo map has
// been checked anew.  The engine's next rebuild of its play nodes hands the
// top song the play start it rebuilt from as its song position and clears
// the request (engine/play_nodes.h).  The byte is accessed atomically.
// Any thread.
#pragma once

#include "platform/song_pointers.h"

namespace orvandel {

void RequestPositionTakeOver(SongPtr song);
bool PositionTakeOverRequested(SongPtr song);

}  // namespace orvandel
