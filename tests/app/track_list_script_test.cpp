// End to end: a Standard MIDI File of three tracks opens in the arrange
// window; `arrange tracks` gives each track row's switch and name on the
// screen.  A click on track 1's switch sets its flag (silencing it: Play
// sends none of its notes while track 2's still sound), and a click on
// track 2's name makes it the record track and sends its instrument's
// program again; held, it opens the program list, whose next entry the
// keys choose, and the next click sends that program.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "tests/song/midi_test_files.h"

namespace track_list_script_test {
namespace {

using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;

// A track named `name` with a program change and four quarter notes on
// `key` (division 480).
Bytes NamedTrack(const std::string& name, uint8_t channel, uint8_t program, uint8_t key) {
  Bytes t = Cat({{0x00, 0xFF, 0x03, static_cast<uint8_t>(name.size())}, Bytes(name.begin(), name.end()),
                 {0x00, static_cast<uint8_t>(0xC0 | channel), program}});
  for (int i = 0; i < 4; ++i) {
    t = Cat({t, {0x00, static_cast<uint8_t>(0x90 | channel), key, 100, 0x83, 0x60, static_cast<uint8_t>(0x80 | channel),
                 key, 0}});
  }
  return Cat({t, {0x00, 0xFF, 0x2F, 0x00}});
}

Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
  return Cat({Chunk("MThd", {0, 1, 0, 3, 0x01, 0xE0}), Chunk("MTrk", conductor),
              Chunk("MTrk", NamedTrack("Piano", 0, 5, 60)), Chunk("MTrk", NamedTrack("Bass", 1, 33, 36))});
}

struct TrackLine {
  int track = 0, flag = -1, instrument = 0, program = 0;
  int switchX = 0, switchY = 0, nameX = 0, nameY = 0;
};
std::vector<TrackLine> TrackLines(const std::string& output) {
  std::vector<TrackLine> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("track ");
    if (at == std::string::npos || line.find(" switch ") == std::string::npos) continue;
    std::istringstream words(line.substr(at));
    std::string word;
    TrackLine t;
    while (words >> word) {
      if (word == "track") words >> t.track;
      if (word == "flag") words >> t.flag;
      if (word == "instrument") words >> t.instrument;
      if (word == "program") words >> t.program;
      if (word == "switch") words >> t.switchX >> t.switchY;
      if (word == "name") words >> t.nameX >> t.nameY;
    }
    out.push_back(t);
  }
  return out;
}

std::vector<std::string> CapturedBetween(const std::string& output, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == from) {
      inside = true;
      continue;
    }
    if (line == to) inside = false;
    if (!inside) continue;
    const size_t colon = line.find(": ");
    if (line.rfind("  ", 0) == 0 && colon != std::string::npos) out.push_back(line.substr(colon + 2));
  }
  return out;
}
std::string Between(const std::string& output, const std::string& from, const std::string& to) {
  const size_t a = output.find(from + "\n");
  const size_t b = output.find(to + "\n", a == std::string::npos ? 0 : a);
  if (a == std::string::npos || b == std::string::npos) return "";
  return output.substr(a, b - a);
}
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

class TrackListScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  TrackListScriptTest() : ScriptedRunTest("orvandel-tracklist") {}
};

TEST_F(TrackListScriptTest, TheSwitchSilencesATrackAndTheNameSendsAndChoosesItsProgram) {
  const Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Two.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  orvandel::testing_support::ProgramRun look = RunScript("wait 300\narrange tracks\n", "Two.MID");
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::vector<TrackLine> tracks = TrackLines(look.output);
  ASSERT_GE(tracks.size(), 2u) << look.output;
  EXPECT_EQ(tracks[0].flag, 0);
  EXPECT_EQ(tracks[1].flag, 0);

  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "click " + At(tracks[0].switchX, tracks[0].switchY) + "\n"
      "wait 300\n"
      "log switched\n"
      "arrange tracks\n"
      "log end of switched\n"
      "clear-midi-out 0\n"
      "transport play\n"
      "wait 2500\n"
      "transport stop\n"
      "wait 100\n"
      "log played\n"
      "list-midi-out 0\n"
      "log end of played\n"
      "clear-midi-out 0\n"
      "click " + At(tracks[1].nameX, tracks[1].nameY) + "\n"
      "wait 300\n"
      "log resent\n"
      "list-midi-out 0\n"
      "log end of resent\n"
      // Held on the name (long after the last click, so no double click):
      // the program list opens; the keys choose the next program.
      "wait 1000\n"
      "down " + At(tracks[1].nameX, tracks[1].nameY) + "\n"
      "wait 500\n"
      "key down\n"
      "wait 100\n"
      "key return\n"
      "wait 300\n"
      "up " + At(tracks[1].nameX, tracks[1].nameY) + "\n"
      "wait 300\n"
      "log picked\n"
      "arrange tracks\n"
      "log end of picked\n"
      "clear-midi-out 0\n"
      "click " + At(tracks[1].nameX, tracks[1].nameY) + "\n"
      "wait 300\n"
      "log sent again\n"
      "list-midi-out 0\n"
      "log end of sent again\n",
      "Two.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::vector<TrackLine> switched = TrackLines(Between(run.output, "switched", "end of switched"));
  ASSERT_GE(switched.size(), 2u) << run.output;
  EXPECT_EQ(switched[0].flag, 1) << "the click set track 1's flag\n" << run.output;
  EXPECT_EQ(switched[1].flag, 0);

  int piano = 0, bass = 0;
  for (const std::string& b : CapturedBetween(run.output, "played", "end of played")) {
    if (b.rfind("90 3C", 0) == 0) ++piano;
    if (b.rfind("91 24", 0) == 0) ++bass;
  }
  EXPECT_EQ(piano, 0) << "the flagged track is silent\n" << run.output;
  EXPECT_GT(bass, 0) << "the other track plays\n" << run.output;

  // Track 2's instrument (channel 2) gets its program sent again.
  bool programSent = false;
  for (const std::string& b : CapturedBetween(run.output, "resent", "end of resent"))
    programSent = programSent || b.rfind("C1 21", 0) == 0;
  EXPECT_TRUE(programSent) << run.output;

  // The program list chose the next program, which the name sends.
  const std::vector<TrackLine> picked = TrackLines(Between(run.output, "picked", "end of picked"));
  ASSERT_GE(picked.size(), 2u) << run.output;
  EXPECT_EQ(picked[1].program & 0x7F, 34) << run.output;
  EXPECT_EQ(picked[0].program, switched[0].program) << "track 1's instrument is left alone";
  bool newProgramSent = false;
  for (const std::string& b : CapturedBetween(run.output, "sent again", "end of sent again"))
    newProgramSent = newProgramSent || b.rfind("C1 22", 0) == 0;
  EXPECT_TRUE(newProgramSent) << run.output;
}

}  // namespace
}  // namespace track_list_script_test
