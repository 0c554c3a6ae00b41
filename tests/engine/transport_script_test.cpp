// The transport script command: each action runs its handler on the top
// song; bad actions fail when the script is parsed.
#include <gtest/gtest.h>

#include "engine/engine_start.h"
#include "engine/input_ring.h"
#include "engine/locate.h"
#include "engine/midi_input_parser.h"
#include "engine/record_area.h"
#include "engine/sequencer_input.h"
#include "engine/song_activation.h"
#include "engine/transport_operations.h"
#include "engine/transport_script.h"
#include "host/automation/script_commands.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class TransportScriptTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetTransportForTesting();
    ResetLocateStateForTesting();
    TopSong(song);
    SetCurrentSong(0);  // the command works on the top song, whatever is current
  }
  void TearDown() override {
    TopSong(0);
    ShutdownSequencerEngine();
    // The started engine's input state goes with it: bytes it took in are
    // no later test's.
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    // And the record object the start chose, which a later test's new song
    // would take as its record input (and play its input through).
    ResetRecordArea();
    EventSongFixture::TearDown();
  }
  std::string Run(const std::vector<std::string>& args) {
    const host::automation::ScriptCommand* c = host::automation::FindScriptCommand("transport");
    if (!c) return "not registered";
    host::automation::ScriptStep step;
    step.command = "transport";
    step.args = args;
    std::string checked = c->check(step);
    if (!checked.empty()) return checked;
    return c->run(step, 0);
  }
  SongHeaderRef H() { return SongHeaderRef(song); }
};

TEST_F(TransportScriptTest, TheEngineStartRegistersIt) {
  ASSERT_EQ(InitSequencerEngine(), 0);
  EXPECT_NE(host::automation::FindScriptCommand("transport"), nullptr);
}

TEST_F(TransportScriptTest, EachActionRunsItsHandler) {
  ASSERT_EQ(InitSequencerEngine(), 0);
  EXPECT_EQ(Run({"locate", "5"}), "");
  EXPECT_EQ(H().Position(), 0xD20000) << "bar 5";
  EXPECT_EQ(Run({"play"}), "");
  EXPECT_EQ(H().Playing(), 1);
  EXPECT_EQ(Run({"pause"}), "");
  EXPECT_EQ(H().Paused(), 1);
  EXPECT_EQ(H().Playing(), 0);
  EXPECT_EQ(Run({"play"}), "");
  EXPECT_EQ(H().Playing(), 1) << "resumed";
  EXPECT_EQ(Run({"stop"}), "");
  EXPECT_EQ(H().Playing(), 0);
  EXPECT_EQ(Run({"forward"}), "");
  EXPECT_EQ(H().Position(), 0xE10000) << "bar 6";
  EXPECT_EQ(Run({"rewind"}), "");
  EXPECT_EQ(H().Position(), 0xD20000);
  EXPECT_EQ(Run({"expect-bar", "5"}), "");
  EXPECT_EQ(Run({"expect-bar", "4"}), "transport: the song stands at 53760 ticks, not at bar 4");
  EXPECT_EQ(Run({"expect-stopped"}), "");
  EXPECT_EQ(Run({"expect-playing"}), "transport: the song is stopped");
  EXPECT_EQ(Run({"stop"}), "");
  EXPECT_EQ(H().Position(), kPositionBar1) << "stop while stopped: bar 1";
  EXPECT_EQ(CurrentSong(), 0u) << "the current song is put back";
}

TEST_F(TransportScriptTest, BadStepsFail) {
  ASSERT_EQ(InitSequencerEngine(), 0);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"dance"}, "unknown transport action: dance"},
      {{"locate"}, "transport locate needs a bar from 1 to 9000"},
      {{"locate", "0"}, "transport locate needs a bar from 1 to 9000"},
      {{"locate", "99999999999"}, "transport locate needs a bar from 1 to 9000"},
      {{"play", "now"}, "transport play takes no argument"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.args), c.error);
  TopSong(0);
  EXPECT_EQ(Run({"play"}), "transport: no song is open");
}

}  // namespace
}  // namespace orvandel::testing
