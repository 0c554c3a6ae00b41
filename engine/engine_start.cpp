/*
 * Brings the sequencer engine up and down around one `started` flag. Start-up prepares shared song
 * data and options first, then the tick state, then the ports and sound card; shutdown takes the
 * sound side down before the ports. Releasing the ports in the background goes through the same
 * `ReleaseEngine` but leaves `started` set, so returning to the front only has to reopen them.
 */
#include "engine/engine_start.h"

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/engine_tick.h"
#include "engine/midi_input_parser.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "engine/output_routing.h"
#include "engine/song_activation.h"
#include "engine/sound_card_names.h"
#include "engine/transport_operations.h"
#include "engine/transport_script.h"
#include "host/mem/bytes.h"
#include "media/wave/wave_player_interface.h"
#include "platform/cursors.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/event_cell.h"
#include "song/sequences.h"
#include "song/song_files.h"
#include "song/song_load_hooks.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr int32_t kTempoRateLimit = 0xFFFFFF;

bool started = false;
int32_t tempoRateLimit = 0;

}  // namespace

bool SequencerEngineStarted() { return started; }
int32_t TempoRateLimit() { return tempoRateLimit; }

// Can be run again whenever the options change. Without a playing song only the limit and the
// double-rate flag are set; the limit reads 0 until the first run.
void ApplyEngineOptions() {
  tempoRateLimit = kTempoRateLimit;
  SetDoubleRate(Preferences().DoubleRate());
  SongPtr playing = PlayingSong();
  if (IsSong(playing)) SetTempoRate(SongHeaderRef(playing).Tempo(), playing);
}

// A second call returns 0 and changes nothing. The flag is set only at the end, so activation
// hooks arriving during start-up are ignored.
int InitSequencerEngine() {
  if (started) return 0;
  SetPlayingSong(0);
  Preferences().SetClockFollowingTimer(true);
  if (CurrentSong()) MarkSongBusy(CurrentSong());
  // An end marker in the first cell makes the shared list read as empty.
  EventCellRef(SharedEmptyList()).Set(kEndMarker, 0);
  SequenceRef(SequenceTemplate()).SetScoreSetting(kSeqTemplateScoreSetting);
  SequenceRef t(SequenceTemplate());
  // Copies two 16-bit template values into bytes 2 to 5, low byte first: a score setting of 0x1234
  // gives byte 2 = 0x34 and byte 3 = 0x12, and the style fills bytes 4 and 5. It must follow the
  // score-setting write above, which it reads back.
  for (int k = 0; k < 2; ++k) {
    uint16_t v = static_cast<uint16_t>(k == 0 ? t.ScoreSetting() : t.ScoreStyle());
    RecordSettings()[2 + 2 * k] = static_cast<uint8_t>(v);
    RecordSettings()[3 + 2 * k] = static_cast<uint8_t>(v >> 8);
  }
  SetSmpteFormat(1);
  ResetInputCable();
  SetResetSendsMixerReset(Preferences().ResetSendsMixerReset());
  ApplyEngineOptions();
  EditorHooksTable().initScoreFonts();
  // The play-node pool and the output routing exist before the timer that
  // opening the ports starts runs its first tick.
  StartEngineTick();
  OpenMidiPorts();
  // The card's port is found among the output ports by name, so the
  // manager opens once they are.
  OpenSoundCardManager();
  RegisterTransportScriptCommands();
  started = true;
  return 0;
}

void ReleaseEngine() {
  SongPtr playing = PlayingSong();
  if (CurrentSong() && IsSong(playing)) {
    // The playing song need not be the current one, so it is made current while it is stopped and
    // its commands run out.
    CurrentSongScope scope(playing);
    if (SongHeaderRef(playing).Playing()) StopSequencer(false);
    // Only the timer's tick empties the command list; with no timer running, this wait could end
    // only by time-out.
    if (MidiTimerRunning()) WaitEngineIdle();
    Delay(2);
  }
  // Runs even with no song, and last, so queued commands are run while the ports are still open.
  CloseMidiPorts();
}

void ShutdownSequencerEngine() {
  if (!started) return;
  DestroyWavePlayer();
  CloseSoundCardManager();
  ReleaseEngine();
  started = false;
}

void ReleaseOrReopenMidiPorts(bool release) {
  if (release) {
    BusyCursor();
    ReleaseEngine();
  } else if (!MidiPortsOpen()) {
    // The busy cursor appears only when ports are really opened; the arrow is restored on every
    // path.
    BusyCursor();
    OpenMidiPorts();
  }
  ArrowCursor();
}

void AppActivationHook(bool deactivating) {
  if (!started) return;
  if (!deactivating) {
    // The preference is not consulted here, so ports released earlier come back even if the option
    // has since been switched off.
    ReleaseOrReopenMidiPorts(false);
    return;
  }
  if (!Preferences().ReleasePortsInBackground()) return;
  SongPtr active = ActiveSong();
  if (!IsSong(active) || !SongHeaderRef(active).Playing()) ReleaseOrReopenMidiPorts(true);
}

void EngineActivationHook(int background) { AppActivationHook(background != 0); }

}  // namespace orvandel
