/*
 * Keeps the current, active and playing song as shared atomics, and lets a thread replace the
 * current one with a song of its own. While an EngineSongScope lives on a thread, reading and
 * setting the current song there touch that thread's copy alone.
 */
#include "platform/song_pointers.h"

#include <atomic>

#include "platform/engine_song_scope.h"

namespace orvandel {
namespace {
std::atomic<SongPtr> currentSong{0};
std::atomic<SongPtr> activeSong{0};
std::atomic<SongPtr> playingSong{0};
// The current song of an engine thread inside an EngineSongScope.
thread_local bool threadHasSong = false;
// 0 can be a scope's song, so threadHasSong, not this value, tells whether the copy counts.
thread_local SongPtr threadSong = 0;
}  // namespace

SongPtr CurrentSong() { return threadHasSong ? threadSong : currentSong.load(std::memory_order_acquire); }
void SetCurrentSong(SongPtr song) {
  if (threadHasSong) threadSong = song;
  else currentSong.store(song, std::memory_order_release);
}

// The earlier pair is saved first, so scopes nest: an inner one's end restores the outer one's
// song.
EngineSongScope::EngineSongScope(SongPtr song) : savedHas_(threadHasSong), savedSong_(threadSong) {
  threadHasSong = true;
  threadSong = song;
}
EngineSongScope::~EngineSongScope() {
  threadHasSong = savedHas_;
  threadSong = savedSong_;
}
SongPtr ActiveSong() { return activeSong.load(std::memory_order_acquire); }
void SetActiveSong(SongPtr song) { activeSong.store(song, std::memory_order_release); }
SongPtr PlayingSong() { return playingSong.load(std::memory_order_acquire); }
void SetPlayingSong(SongPtr song) { playingSong.store(song, std::memory_order_release); }

}  // namespace orvandel
