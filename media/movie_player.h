// The movie player.
//
// ENTRY POINT.  The movie-player work replaces this.  What is here is the
// flag the main loop reads: while a movie is open the loop waits in
// GetMessage even when the song plays.
#pragma once

namespace orvandel {

bool MovieOpen();

}  // namespace orvandel
