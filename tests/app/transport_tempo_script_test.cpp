// End to end: the transport's tempo field while the song stands.  A Standard
// MIDI File at 84 BPM with a change to 140 BPM at bar 3 opens, and without
// Play the field reads 84; located to bar 4 it reads 140 and back at bar 1
// 84 again; after the tempo list's first tempo is typed as 100 it reads
// 100 at once.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "event_list_listing.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/song/midi_test_files.h"

namespace transport_tempo_script_test {
namespace {

using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;
using orvandel::testing::EndOfTrack;
using orvandel::testing::Meta;

// Microseconds per quarter note of a tempo in BPM, as the tempo meta holds
// them.
Bytes TempoMeta(uint32_t delta, int bpm) {
  const uint32_t us = 60000000u / static_cast<uint32_t>(bpm);
  return Meta(delta, 0x51, {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
}

// Division 480: bar 3 of 4/4 starts 2 x 4 x 480 ticks in.
Bytes SourceFile() {
  const Bytes conductor = Cat({TempoMeta(0, 84), TempoMeta(2 * 4 * 480, 140), EndOfTrack()});
  Bytes notes;
  for (int i = 0; i < 8; ++i) notes = Cat({notes, {0x00, 0x90, uint8_t(60 + i), 100, 0x83, 0x60, 0x80, uint8_t(60 + i), 0}});
  notes = Cat({notes, EndOfTrack()});
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", notes)});
}

class TransportTempoScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  TransportTempoScriptTest() : ScriptedRunTest("orvandel-transport-tempo") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "Tempo.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

TEST_F(TransportTempoScriptTest, TheFieldReadsTheTempoInForceAfterTheLoadALocateAndAnEdit) {
  const std::string open = "wait 400\ntransport expect-stopped\n";
  orvandel::testing_support::ProgramRun loaded =
      RunScript(open + "transport expect-tempo 84\ntransport locate 4\nwait 300\ntransport expect-tempo 140\n"
                       "transport locate 1\nwait 300\ntransport expect-tempo 84\ntransport expect-stopped\n",
                "Tempo.MID");
  ASSERT_EQ(loaded.exitCode, 0) << loaded.output;

  // The tempo list: where its first row's tempo stands.
  const std::string tempoList =
      open + "menu \"ORVANDEL \" \"Options/Tempo/Tempo List Editor...\"\nwait 300\nevent-list tempo\n";
  orvandel::testing_support::ProgramRun listed = RunScript(tempoList, "Tempo.MID");
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  const std::vector<orvandel::testing_support::EventListListing> rows =
      orvandel::testing_support::EventListListings(listed.output);
  ASSERT_EQ(rows.size(), 1u) << listed.output;
  ASSERT_FALSE(rows[0].shown.empty()) << listed.output;
  const orvandel::testing_support::EventListRow& first = rows[0].shown.begin()->second;
  ASSERT_NE(first.text.find("84.0"), std::string::npos) << first.text;
  const int cw = first.w / 48;
  const std::string tempoCell = std::to_string(first.x + 28 * cw) + " " + std::to_string(first.y + first.h / 2);

  orvandel::testing_support::ProgramRun edited =
      RunScript(tempoList + "dblclick " + tempoCell + "\nwait 300\ntype 100\nkey enter\nwait 400\nevent-list tempo\n" +
                    "transport expect-tempo 100\ntransport expect-stopped\n",
                "Tempo.MID");
  ASSERT_EQ(edited.exitCode, 0) << edited.output;
  const std::vector<orvandel::testing_support::EventListListing> after =
      orvandel::testing_support::EventListListings(edited.output);
  ASSERT_EQ(after.size(), 2u) << edited.output;
  EXPECT_NE(after[1].shown.begin()->second.text.find("100.0000"), std::string::npos) << edited.output;
}

}  // namespace
}  // namespace transport_tempo_script_test
