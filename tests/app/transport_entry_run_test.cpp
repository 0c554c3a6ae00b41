// End to end: a Standard MIDI File opened from the command line, its bar
// typed into the transport window's bar position field (double click, the
// number, Return), then the window's Play button clicked: the notes sent
// are those from that bar on, on time, and the Stop button ends them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_window.h"
#include "listed_windows.h"
#include "measured_transport.h"
#include "played_notes.h"
#include "program_run.h"
#include "scripted_run.h"

// Named so that the unity build keeps these helpers apart from other
// program tests' ones.
namespace transport_entry_run {

using orvandel::TransportField;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;
using orvandel::testing_support::NoteOn;
using orvandel::testing_support::NoteOnsAfter;
using orvandel::testing_support::OfClass;
using orvandel::testing_support::QuarterNotesMidiFile;

class TransportEntryRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  TransportEntryRunTest() : ScriptedRunTest("orvandel-transport-entry") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    // Bar 1 holds quarters 0 to 3, bar 2 quarters 4 to 7.
    out << QuarterNotesMidiFile({{0, 0x3C}, {2, 0x3D}, {4, 0x3E}, {6, 0x40}, {8, 0x43}});
  }
  orvandel::testing_support::ProgramRun Run(const std::string& script) { return RunScript(script, "Tune.MID"); }
};

TEST_F(TransportEntryRunTest, ABarTypedIntoThePositionFieldIsWherePlayStarts) {
  // Where the program puts the window and its fields, as it measures them.
  const orvandel::TransportWindowState state = orvandel::testing_support::MeasuredTransportOfANewRun();
  const orvandel::TransportLayout layout = orvandel::LayoutTransport(
      4, 3, state.clientWidth - 8, state.clientHeight - 6,
      static_cast<uint16_t>(state.options | orvandel::kTransportWindowLayout),
      orvandel::TransportMetricsOf(state.sizeLevel), {});
  const orvandel::TransportBox bar = layout.Of(TransportField::kBarPosition);
  const orvandel::TransportBox play = layout.Of(TransportField::kPlay), stop = layout.Of(TransportField::kStop);
  ASSERT_TRUE(bar.shown && play.shown && stop.shown);

  orvandel::testing_support::ProgramRun look = Run("wait 300\nlog windows\nlist\n");
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::vector<ListedWindow> dialogs = OfClass(ListedWindowsAfter(look.output, "windows"), "Dialog");
  ASSERT_FALSE(dialogs.empty()) << look.output;
  const ListedWindow& w = dialogs[0];
  const int side = (w.width - state.clientWidth) / 2;
  const int cx = w.x + side, cy = w.y + w.height - side - state.clientHeight;
  auto at = [&](const orvandel::TransportBox& b) {
    return std::to_string(cx + b.x + b.w / 2) + " " + std::to_string(cy + b.y + b.h / 2);
  };

  // The double click as a hand makes it: the first press drags the field
  // until its release (the pending mouse messages are flushed then), the
  // second comes after it.
  const std::string script = "wait 300\n"
                             "click " + at(bar) + "\n"
                             "click " + at(bar) + "\n"
                             "wait 50\n"
                             "type 2\n"
                             "key enter\n"
                             "wait 100\n"
                             "log == typed\n"
                             "clear-midi-out 0\n"
                             "click " + at(play) + "\n"
                             "wait 2300\n"
                             "click " + at(stop) + "\n"
                             "wait 100\n"
                             "transport expect-stopped\n"
                             "list-midi-out 0\n";
  orvandel::testing_support::ProgramRun run = Run(script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<NoteOn> notes = NoteOnsAfter(run.output, "typed");
  // From bar 2 on: quarters 4, 6 and 8, half a second a quarter.
  ASSERT_EQ(notes.size(), 3u) << run.output;
  const unsigned keys[] = {0x3E, 0x40, 0x43};
  const double times[] = {0, 1000, 2000};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(notes[i].key, keys[i]) << i << "\n" << run.output;
    EXPECT_NEAR(notes[i].ms - notes[0].ms, times[i], 5) << i << "\n" << run.output;
  }
  EXPECT_LT(notes[0].ms, 30) << "the first note of bar 2 comes with the start";
}

TEST_F(TransportEntryRunTest, ATypedBarMovesTheSongThere) {
  const orvandel::TransportWindowState state = orvandel::testing_support::MeasuredTransportOfANewRun();
  const orvandel::TransportLayout layout = orvandel::LayoutTransport(
      4, 3, state.clientWidth - 8, state.clientHeight - 6,
      static_cast<uint16_t>(state.options | orvandel::kTransportWindowLayout),
      orvandel::TransportMetricsOf(state.sizeLevel), {});
  const orvandel::TransportBox bar = layout.Of(TransportField::kBarPosition);
  ASSERT_TRUE(bar.shown);
  orvandel::testing_support::ProgramRun look = Run("wait 300\nlog windows\nlist\n");
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::vector<ListedWindow> dialogs = OfClass(ListedWindowsAfter(look.output, "windows"), "Dialog");
  ASSERT_FALSE(dialogs.empty()) << look.output;
  const ListedWindow& w = dialogs[0];
  const int side = (w.width - state.clientWidth) / 2;
  const int cx = w.x + side, cy = w.y + w.height - side - state.clientHeight;
  const std::string at = std::to_string(cx + bar.x + bar.w / 2) + " " + std::to_string(cy + bar.y + bar.h / 2);
  auto typed = [&](const std::string& text) {
    // Two clicks as a hand makes them (the first press drags the field).
    return "click " + at + "\nclick " + at + "\nwait 50\ntype " + text + "\nkey enter\nwait 100\n";
  };
  // Bar 3, bar 5 over it, and back to bar 1.
  const std::string script = "wait 300\n" + typed("3") + "transport expect-bar 3\n" + typed("5") +
                             "transport expect-bar 5\n" + typed("1") + "transport expect-bar 1\n";
  orvandel::testing_support::ProgramRun run = Run(script);
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace transport_entry_run
