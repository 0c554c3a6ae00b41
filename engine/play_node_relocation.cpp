/*
 * Shifts the song pointers held by pending engine callbacks when bytes are inserted or removed,
 * keeping the playing song marked busy during the walk and putting its former busy byte back
 * afterwards.
 */
#include "engine/play_node_relocation.h"

#include "engine/engine_commands.h"
#include "engine/play_nodes.h"
#include "platform/alerts.h"
#include "song/edit_lock.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

constexpr char kTrackIsZero[] = "[1][Internal Situation happened:|Track is zero|in RelocPlayTracks|%][Exit]";

}  // namespace

void RelocPlayTracks(Ptr32 address, int32_t n) {
  SongPtr playing = PlayingSong();
  uint8_t saved = 0;
  if (playing) {
    saved = ReadBusyByte(playing);
    MarkSongBusy(playing);
  }
  SongPtr song = CurrentSong();
  // Without a current song the upper bound is 0, so the walk moves no argument.
  Ptr32 recvec = song ? RecvecOf(song) : 0;
  bool silenced = false;
  bool whole = WalkActiveCallbackNodes([&](CallbackNodeView& node) {
    if (!(node.scheduleFlags & 0x04) || !node.argument) return;
    Ptr32 p = *node.argument;
    if (p < address || p >= recvec) return;
    // With address 1000 and n = -12, arguments 1000 to 1011 lie in removed bytes and 1012
    // survives. The negation is done in 64 bits because the smallest int32_t has no positive
    // counterpart.
    if (n < 0 && p - address < static_cast<uint32_t>(-static_cast<int64_t>(n))) {
      node.silence = true;
      silenced = true;
    }
    *node.argument = RelocatedWord(p, address, n);
  });
  if (!whole) FormatAlert(1, kTrackIsZero, playing ? static_cast<int32_t>(ReadBusyByte(playing)) : 99);
  if (playing) WriteBusyByte(playing, saved);
  if (silenced) MidiResetCommand(0);
}

}  // namespace orvandel
