// End to end: a Standard MIDI File opened from the command line, its bar
// typed into the transport window's bar position field (double click, the
// number, Return), then the window's Play button clicked: the notes sent
// are those from that bar on, on time, and the Stop button ends them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/transport_drawing.h"
#include "engine/transport_window.h"
#include "listed_windows.h"
#include "program_run.h"

// Named so that the unity build keeps these helpers apart from other
// program tests' ones.
namespace transport_entry_run {

namespace fs = std::filesystem;
using orvandel::TransportField;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;
using orvandel::testing_support::OfClass;

void PutVarLength(std::string& out, uint32_t v) {
  std::string bytes(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  out += bytes;
}
void Put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s & 0xFF);
}

// A format 0 file at 120 BPM, 480 ticks a quarter: a short note of each
// key at its quarter note.
std::string MidiFile(const std::vector<std::pair<int, int>>& notes) {
  struct Event {
    uint32_t tick;
    std::string bytes;
  };
  std::vector<Event> events;
  for (auto [quarter, key] : notes) {
    const uint32_t at = static_cast<uint32_t>(quarter) * 480;
    events.push_back({at, std::string{'\x90', static_cast<char>(key), '\x64'}});
    events.push_back({at + 240, std::string{'\x80', static_cast<char>(key), '\x00'}});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
  std::string track;
  PutVarLength(track, 0);
  track += std::string("\xFF\x51\x03\x07\xA1\x20", 6);
  uint32_t last = 0;
  for (const Event& e : events) {
    PutVarLength(track, e.tick - last);
    track += e.bytes;
    last = e.tick;
  }
  PutVarLength(track, 0);
  track += std::string("\xFF\x2F\x00", 3);
  std::string file = "MThd";
  Put32(file, 6);
  file += std::string("\x00\x00\x00\x01\x01\xE0", 6);
  file += "MTrk";
  Put32(file, static_cast<uint32_t>(track.size()));
  return file + track;
}

struct NoteOn {
  double ms;
  unsigned key;
};
// The note-ons listed after the "== NAME" line.
std::vector<NoteOn> NoteOnsAfter(const std::string& output, const std::string& name) {
  std::vector<NoteOn> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.find("== ") != std::string::npos) {
      inside = line.find("== " + name) != std::string::npos;
      continue;
    }
    double ms = 0;
    unsigned status = 0, key = 0, velocity = 0;
    if (inside && std::sscanf(line.c_str(), " %lf: %x %x %x", &ms, &status, &key, &velocity) == 4 &&
        (status & 0xF0) == 0x90 && velocity > 0)
      out.push_back({ms, key});
  }
  return out;
}

class TransportEntryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvandel-transport-entry-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    // Bar 1 holds quarters 0 to 3, bar 2 quarters 4 to 7.
    out << MidiFile({{0, 0x3C}, {2, 0x3D}, {4, 0x3E}, {6, 0x40}, {8, 0x43}});
  }
  void TearDown() override { fs::remove_all(dir_); }
  orvandel::testing_support::ProgramRun Run(const std::string& script) {
    std::ofstream(dir_ / "script.txt") << script;
    return orvandel::testing_support::RunProgramIn(dir_, dir_ / "home",
                                                   "--script '" + (dir_ / "script.txt").string() + "' Tune.MID");
  }
  fs::path dir_;
};

TEST_F(TransportEntryRunTest, ABarTypedIntoThePositionFieldIsWherePlayStarts) {
  // Where the program puts the window and its fields, as it measures them.
  orvandel::TransportWindowState state;
  orvandel::MeasureTransport(state);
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

  const std::string script = "wait 300\n"
                             "dblclick " + at(bar) + "\n"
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

}  // namespace transport_entry_run
