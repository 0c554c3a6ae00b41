// A scope that holds the song edit lock (song/edit_lock.h) around a change
// that leaves the song's size and layout as they are (selection flags,
// values): the engine is kept out of the song while the cells it reads
// change, and its play nodes stay valid.  (An EndSongEdit nested inside
// leaves the outer lock to decide: a change of layout takes the lock with
// dirty and leaves it with EndSongEdit itself.)
#pragma once

#include "song/edit_lock.h"

namespace orvandel {

class QuietSongEdit {
 public:
  QuietSongEdit() { dirty(); }
  ~QuietSongEdit() { EndSongEditQuiet(); }
  QuietSongEdit(const QuietSongEdit&) = delete;
  QuietSongEdit& operator=(const QuietSongEdit&) = delete;
};

}  // namespace orvandel
