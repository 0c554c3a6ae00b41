// The current song of an engine thread.  An engine thread never sees the
// user interface's current song (platform/song_pointers.h): the user interface
// makes other blocks current for a while, an undo image among them, and
// writes them meanwhile.  Inside an EngineSongScope the calling thread (the
// timer tick, MIDI input) has a current song of its own: CurrentSong
// answers it there, SetCurrentSong and CurrentSongScope change it there,
// and the program-wide current song is left alone.  Scopes nest.
#pragma once

#include "platform/song_pointers.h"

namespace orvandel {

class EngineSongScope {
 public:
  explicit EngineSongScope(SongPtr song);
  ~EngineSongScope();
  EngineSongScope(const EngineSongScope&) = delete;
  EngineSongScope& operator=(const EngineSongScope&) = delete;

 private:
  bool savedHas_;
  SongPtr savedSong_;
};

}  // namespace orvandel
