// ENTRY POINT: see movie_player.h.
#include "media/movie_player.h"

namespace orvandel {

bool MovieOpen() { return false; }

}  // namespace orvandel
