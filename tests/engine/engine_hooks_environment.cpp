// The song model reaches the engine through its table of engine routines;
// this executable holds the engine, so before its tests run the table gets
// the engine's routines, as the program's start-up gives them.  The tables
// of the layers above the engine keep their defaults.
#include <gtest/gtest.h>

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
namespace {

void FillEngineHooks() {
  EngineHooks& hooks = EngineHooksTable();
  hooks.topSong = TopSong;
  hooks.midiTimerRunning = MidiTimerRunning;
  hooks.waitEngineIdle = WaitEngineIdle;
  hooks.relocatePlayNodes = RelocPlayTracks;
  hooks.resetMonitorRing = ResetMonitorRing;
  hooks.setDefaultSongSettings = SetDefaultSongSettings;
  hooks.stopSequencer = StopSequencer;
  hooks.updateLocatorMarkers = UpdateLocatorMarkers;
  hooks.setTransportTempo = SetTransportTempo;
  hooks.setSongEnd = SetSongEnd;
  hooks.restoreSyncAfterStop = RestoreSyncAfterStop;
  hooks.toggleRecording = ToggleRecording;
  hooks.selectThruFromRecordTrack = SelectThruFromRecordTrack;
  hooks.refreshTrackInstrument = RefreshTrackInstrument;
  hooks.drainRecordInput = [] { PopRecordEvent(kPopAllInput); };
}

class EngineHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { FillEngineHooks(); }
};

[[maybe_unused]] ::testing::Environment* const kEngineHooks =
    ::testing::AddGlobalTestEnvironment(new EngineHooksEnvironment);

}  // namespace
}  // namespace orvandel
