// The engine's tests fill the song model's table of engine routines
// themselves (they hold no app/); they fill every slot with the routine the
// program's start-up puts there.
#include "tests/engine/engine_hooks_fill.h"

#include <gtest/gtest.h>

#include "app/engine_hook_registration.h"
#include "song/engine_hooks.h"

namespace orvandel {
namespace {

class EngineHooksFillTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetEngineHooksForTesting();
    RegisterEngineHooks();
  }
};

TEST_F(EngineHooksFillTest, TheEngineTestsFillEverySlotAsTheProgramDoes) {
  ResetEngineHooksForTesting();
  const EngineHooks d = EngineHooksTable();
  RegisterEngineHooks();
  const EngineHooks p = EngineHooksTable();
  ResetEngineHooksForTesting();
  testing::FillEngineHooksWithTheEngine();
  const EngineHooks f = EngineHooksTable();
  struct Slot {
    const char* name;
    bool filled;  // something else than the default
    bool same;    // the program's routine
  };
  const Slot slots[] = {
      {"topSong", f.topSong != d.topSong, f.topSong == p.topSong},
      {"midiTimerRunning", f.midiTimerRunning != d.midiTimerRunning, f.midiTimerRunning == p.midiTimerRunning},
      {"waitEngineIdle", f.waitEngineIdle != d.waitEngineIdle, f.waitEngineIdle == p.waitEngineIdle},
      {"relocatePlayNodes", f.relocatePlayNodes != d.relocatePlayNodes, f.relocatePlayNodes == p.relocatePlayNodes},
      {"resetMonitorRing", f.resetMonitorRing != d.resetMonitorRing, f.resetMonitorRing == p.resetMonitorRing},
      {"setDefaultSongSettings", f.setDefaultSongSettings != d.setDefaultSongSettings,
       f.setDefaultSongSettings == p.setDefaultSongSettings},
      {"stopSequencer", f.stopSequencer != d.stopSequencer, f.stopSequencer == p.stopSequencer},
      {"updateLocatorMarkers", f.updateLocatorMarkers != d.updateLocatorMarkers,
       f.updateLocatorMarkers == p.updateLocatorMarkers},
      {"setTransportTempo", f.setTransportTempo != d.setTransportTempo, f.setTransportTempo == p.setTransportTempo},
      {"setSongEnd", f.setSongEnd != d.setSongEnd, f.setSongEnd == p.setSongEnd},
      {"restoreSyncAfterStop", f.restoreSyncAfterStop != d.restoreSyncAfterStop,
       f.restoreSyncAfterStop == p.restoreSyncAfterStop},
      {"toggleRecording", f.toggleRecording != d.toggleRecording, f.toggleRecording == p.toggleRecording},
      {"selectThruFromRecordTrack", f.selectThruFromRecordTrack != d.selectThruFromRecordTrack,
       f.selectThruFromRecordTrack == p.selectThruFromRecordTrack},
      {"refreshTrackInstrument", f.refreshTrackInstrument != d.refreshTrackInstrument,
       f.refreshTrackInstrument == p.refreshTrackInstrument},
      // Both are lambdas of their own around the same call: filled is what
      // can be compared.
      {"drainRecordInput", f.drainRecordInput != d.drainRecordInput, p.drainRecordInput != d.drainRecordInput},
  };
  for (const Slot& slot : slots) {
    EXPECT_TRUE(slot.filled) << slot.name;
    EXPECT_TRUE(slot.same) << slot.name;
  }
}

}  // namespace
}  // namespace orvandel
