// The program-wide song pointers: the current song (the block editing code
// works on; callers swap it and put it back), the active song and the
// playing song (set together when a song is made the top song; the engine
// plays the playing song).  Each is the Addr32 of a song block, 0 for none.
//
// The engine's timer thread reads the playing song, so all three are atomic.
#pragma once

#include "host/mem/address_space.h"

namespace orvandel {

using SongPtr = host::Addr32;

SongPtr CurrentSong();
void SetCurrentSong(SongPtr song);
SongPtr ActiveSong();
void SetActiveSong(SongPtr song);
SongPtr PlayingSong();
void SetPlayingSong(SongPtr song);

// Makes a song current for its lifetime and puts the previous one back.
class CurrentSongScope {
 public:
  explicit CurrentSongScope(SongPtr song) : saved_(CurrentSong()) { SetCurrentSong(song); }
  ~CurrentSongScope() { SetCurrentSong(saved_); }
  CurrentSongScope(const CurrentSongScope&) = delete;
  CurrentSongScope& operator=(const CurrentSongScope&) = delete;

 private:
  SongPtr saved_;
};

}  // namespace orvandel
