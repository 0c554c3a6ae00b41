// End to end: a one-track Standard MIDI File opens in the arrange window;
// `matrix open 1` opens the matrix on its object's sequence and `matrix
// list` logs its four notes with their boxes.  A first run logs the screen
// points of a note's start and of a place a quarter on and four rows up
// from the window's layout (`matrix point`); a second run, laid out the
// same, drags the note there with a held pointer press, and the list and
// the screenshot show it moved.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/song/midi_test_files.h"

namespace matrix_window_script_test {
namespace {

using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;

// Four quarter notes on keys 60, 62, 64, 65 in bar 1 (division 480).
Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                     0x00, 0xFF, 0x2F, 0x00};
  Bytes track = {0x00, 0xFF, 0x03, 0x05, 'P', 'i', 'a', 'n', 'o'};
  for (uint8_t key : {60, 62, 64, 65}) track = Cat({track, {0x00, 0x90, key, 100, 0x83, 0x60, 0x80, key, 0}});
  track = Cat({track, {0x00, 0xFF, 0x2F, 0x00}});
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", track)});
}

struct Note {
  int pitch = 0, bar = 0, tick = 0, length = 0, velocity = 0;
  bool boxed = false;
  int x = 0, y = 0, w = 0, h = 0;
};
std::vector<Note> ListedNotes(const std::string& output) {
  std::vector<Note> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("note ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at));
    std::string word;
    Note n;
    while (words >> word) {
      if (word == "note") words >> n.pitch;
      if (word == "bar") words >> n.bar;
      if (word == "tick") words >> n.tick;
      if (word == "length") words >> n.length;
      if (word == "velocity") words >> n.velocity;
      if (word == "box") {
        std::string first;
        words >> first;
        if (first != "none") {
          n.boxed = true;
          n.x = std::stoi(first);
          words >> n.y >> n.w >> n.h;
        }
      }
    }
    out.push_back(n);
  }
  return out;
}
std::vector<std::pair<int, int>> Points(const std::string& output) {
  std::vector<std::pair<int, int>> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("point ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 6));
    int x = 0, y = 0;
    if (words >> x >> y) out.push_back({x, y});
  }
  return out;
}

class MatrixWindowScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  MatrixWindowScriptTest() : ScriptedRunTest("orvandel-matrixwindow") {}
  void WriteSource() {
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "One.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

std::string Into(const std::pair<int, int>& p) { return std::to_string(p.first + 3) + " " + std::to_string(p.second); }

TEST_F(MatrixWindowScriptTest, ANoteDraggedWithThePointerMovesBySnapAndRow) {
  WriteSource();
  const std::string opening = "wait 300\nmatrix open 1\nwait 300\n";
  orvandel::testing_support::ProgramRun layout =
      RunScript(opening + "matrix list\n"
                          "matrix point 1 960 62\n"    // the second note's start (pitch 62)
                          "matrix point 1 1920 66\n",  // a quarter on and four rows up
                "One.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Note> before = ListedNotes(layout.output);
  ASSERT_EQ(before.size(), 4u) << layout.output;
  const int pitches[] = {60, 62, 64, 65};
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i].pitch, pitches[i]);
    EXPECT_EQ(before[i].tick, static_cast<int>(960 * i)) << "quarters of 960 ticks";
    EXPECT_EQ(before[i].length, 960);
    EXPECT_TRUE(before[i].boxed) << before[i].pitch << "\n" << layout.output;
  }
  // Each row lies one row height above the one below it.
  EXPECT_EQ(before[0].y - before[1].y, 2 * before[0].h);
  const std::vector<std::pair<int, int>> p = Points(layout.output);
  ASSERT_EQ(p.size(), 2u) << layout.output;
  EXPECT_EQ(p[0].first, before[1].x) << "the point of the note's start is its box's left edge";
  const std::string shot = (dir_ / "matrix.png").string();
  // A held press 3 pixels into the second note, moved a quarter right and
  // four rows up, then released.
  orvandel::testing_support::ProgramRun run =
      RunScript(opening + "down " + Into(p[0]) + "\n" + "wait 400\n" + "move " + Into(p[1]) + "\n" + "wait 100\n" +
                    "up " + Into(p[1]) + "\n" + "wait 300\n" + "matrix list\n" + "screenshot " + shot + "\n",
                "One.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Note> after = ListedNotes(run.output);
  std::map<int, Note> byPitch;
  for (const Note& n : after) byPitch[n.pitch] = n;
  EXPECT_EQ(after.size(), 4u) << run.output;
  ASSERT_TRUE(byPitch.count(66)) << "the dragged note\n" << run.output;
  EXPECT_EQ(byPitch[66].bar, 1);
  EXPECT_EQ(byPitch[66].tick, 1920);
  EXPECT_EQ(byPitch[66].length, 960);
  EXPECT_FALSE(byPitch.count(62)) << "moved away";
  // The bars show at their listed boxes: the middle of each differs from
  // the row above it.
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  for (const Note& n : after) {
    ASSERT_TRUE(n.boxed) << n.pitch;
    const uint32_t inside = screen.At(n.x + n.w / 2, n.y + n.h / 2) & 0xFFFFFFu;
    const uint32_t above = screen.At(n.x + n.w / 2, n.y - 1) & 0xFFFFFFu;
    EXPECT_NE(inside, above) << "a bar at pitch " << n.pitch;
  }
}

}  // namespace
}  // namespace matrix_window_script_test
