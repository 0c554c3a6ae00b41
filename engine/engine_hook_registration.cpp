/*
 * Fills the hook table with plain function addresses, so that song code can call engine routines
 * through the table without including the engine's headers. Nothing is run here, and a repeated
 * call just writes the same entries again.
 */
#include "engine/engine_hook_registration.h"

#include "engine/engine_commands.h"
#include "engine/external_sync.h"
#include "engine/input_ring.h"
#include "engine/midi_timer.h"
#include "engine/monitor_ring.h"
#include "engine/play_node_relocation.h"
#include "engine/recording.h"
#include "engine/song_activation.h"
#include "engine/track_instrument_refresh.h"
#include "engine/transport_operations.h"
#include "song/engine_hooks.h"

namespace orvandel {

void RegisterEngineHooks() {
  EngineHooks& hooks = EngineHooksTable();
  hooks.topSong = TopSong;
  hooks.midiTimerRunning = MidiTimerRunning;
  hooks.waitEngineIdle = WaitEngineIdle;
  hooks.relocatePlayNodes = RelocPlayTracks;
  hooks.resetMonitorRing = ResetMonitorRing;
  hooks.stopSequencer = StopSequencer;
  hooks.updateLocatorMarkers = UpdateLocatorMarkers;
  hooks.setTransportTempo = SetTransportTempo;
  hooks.setSongEnd = SetSongEnd;
  hooks.restoreSyncAfterStop = RestoreSyncAfterStop;
  hooks.toggleRecording = ToggleRecording;
  hooks.selectThruFromRecordTrack = SelectThruFromRecordTrack;
  hooks.refreshTrackInstrument = RefreshTrackInstrument;
  // The lambda fixes the argument to `kPopAllInput` and drops any result, giving the table an
  // entry that is called with no arguments.
  hooks.drainRecordInput = [] { PopRecordEvent(kPopAllInput); };
}

}  // namespace orvandel
