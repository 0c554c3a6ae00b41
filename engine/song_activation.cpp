#include "engine/song_activation.h"
#include "song/undo.h"

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/midi_timer.h"
#include "engine/recording.h"
#include "media/movie_player.h"
#include "media/wave/wave_player_interface.h"
#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/position_take_over.h"
#include "song/song_load_hooks.h"
#include "song/tempo_map.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

uint8_t smpteFormat = 1;

}  // namespace

void SetSmpteFormat(uint8_t code) {
  smpteFormat = code;
  // The movie player's frame rate follows the format.
  SetVideoFrameRate(code);
}
uint8_t AppliedSmpteFormat() { return smpteFormat; }

SongPtr TopSong(SongPtr song) {
  if (song == ActiveSong()) return song;
  MakeUndo(kUndoNothing, 0, 0);  // the undo step goes: it names what is no longer there
  // The engine lets go of the old song: its notes end and its commands
  // run.  Without a running engine there is nobody to wait for.
  if (ActiveSong() && MidiTimerRunning()) {
    MidiResetCommand(0);
    WaitEngineIdle();
  }
  if (song && !IsSong(song)) {
    Alert(1, "[3][Can't top this illegal song][Abort]");
    song = 0;
  }
  if (IsSong(ActiveSong())) MarkSongBusy(ActiveSong());
  if (IsSong(PlayingSong())) MarkSongBusy(PlayingSong());
  if (song) MarkSongBusy(song);
  if (song) SetClockReference(song, SongHeaderRef(song).SyncMode());
  SetActiveSong(song);
  SetPlayingSong(song);
  if (!song) return 0;
  SongHeaderRef header(song);
  SetSmpteFormat(header.SmpteFormat());
  SetTempoRate(header.Tempo(), song);
  RequestPositionTakeOver(song);  // the engine hands it the play position at its next rebuild
  if (song == CurrentSong()) SelectThruFromRecordTrack();
  CacheSongTimeBounds(song);
  {
    // The sample player plays the keys of the song now active.
    CurrentSongScope scope(song);
    ReloadWavePlayerKeys();
  }
  SyncPlayTablesFor(song);
  return song;
}

}  // namespace orvandel
