/*
 * Holds three independent song pointers, 0 until set. Each release store pairs with the acquire
 * load of its getter, so a thread that reads a new pointer also sees what was written before it
 * was set.
 */
#include "song/song_pointers.h"

#include <atomic>

namespace orvandel {
namespace {
std::atomic<SongPtr> currentSong{0};
std::atomic<SongPtr> activeSong{0};
std::atomic<SongPtr> playingSong{0};
}  // namespace

SongPtr CurrentSong() { return currentSong.load(std::memory_order_acquire); }
void SetCurrentSong(SongPtr song) { currentSong.store(song, std::memory_order_release); }
SongPtr ActiveSong() { return activeSong.load(std::memory_order_acquire); }
void SetActiveSong(SongPtr song) { activeSong.store(song, std::memory_order_release); }
SongPtr PlayingSong() { return playingSong.load(std::memory_order_acquire); }
void SetPlayingSong(SongPtr song) { playingSong.store(song, std::memory_order_release); }

}  // namespace orvandel
