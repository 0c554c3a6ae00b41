// End to end: tools are picked by clicking the toolbox in the side column.
// A one-track Standard MIDI File opens in the arrange window.  A first run
// logs the screen points of a toolbox cell (`toolbox matrix N`, `toolbox
// arrange N`) and of the place to work on; a second run, laid out the same, clicks
// the cell, then works with the tool it gave the left button: the pencil
// draws a note in the matrix, the text tool renames an object of the
// arrange.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "tests/song/midi_test_files.h"

namespace toolbox_script_test {
namespace {

using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;

// Four quarter notes on keys 60, 62, 64, 65 in bar 1 (division 480), on a
// track named "Piano".
Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                     0x00, 0xFF, 0x2F, 0x00};
  Bytes track = {0x00, 0xFF, 0x03, 0x05, 'P', 'i', 'a', 'n', 'o'};
  for (uint8_t key : {60, 62, 64, 65}) track = Cat({track, {0x00, 0x90, key, 100, 0x83, 0x60, 0x80, key, 0}});
  track = Cat({track, {0x00, 0xFF, 0x2F, 0x00}});
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", track)});
}

// The words after each `key` of the output's lines that hold it, as one
// line each.
std::vector<std::string> LinesWith(const std::string& output, const std::string& key) {
  std::vector<std::string> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find(key);
    if (at != std::string::npos) out.push_back(line.substr(at + key.size()));
  }
  return out;
}
struct Point {
  int x = 0, y = 0;
};
std::vector<Point> Points(const std::string& output) {
  std::vector<Point> out;
  for (const std::string& words : LinesWith(output, "point ")) {
    std::istringstream in(words);
    Point p;
    if (in >> p.x >> p.y) out.push_back(p);
  }
  return out;
}
std::string At(const Point& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// A `matrix list` note: pitch, bar and tick.
struct Note {
  int pitch = 0, bar = 0, tick = 0;
};
std::vector<Note> Notes(const std::string& output) {
  std::vector<Note> out;
  for (const std::string& words : LinesWith(output, "note ")) {
    std::istringstream in(words);
    Note n;
    in >> n.pitch;
    std::string word;
    while (in >> word) {
      if (word == "bar") in >> n.bar;
      if (word == "tick") in >> n.tick;
    }
    out.push_back(n);
  }
  return out;
}

// An `arrange list` object: its name and a point inside its box, 30
// pixels in (past the left corner's zone; a long box runs out of view).
struct Launch {
  std::string name;
  bool boxed = false;
  Point inside;
};
std::vector<Launch> Launches(const std::string& output) {
  std::vector<Launch> out;
  for (const std::string& words : LinesWith(output, "launch \"")) {
    const size_t end = words.find('"');
    if (end == std::string::npos) continue;
    Launch l;
    l.name = words.substr(0, end);
    const size_t box = words.find(" box ", end);
    int x = 0, y = 0, w = 0, h = 0;
    if (box != std::string::npos && std::sscanf(words.c_str() + box, " box %d %d %d %d", &x, &y, &w, &h) == 4) {
      l.boxed = true;
      l.inside = Point{x + std::min(30, w / 2), y + h / 2};
    }
    out.push_back(l);
  }
  return out;
}

class ToolboxScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ToolboxScriptTest() : ScriptedRunTest("orvandel-toolbox") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "One.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

TEST_F(ToolboxScriptTest, ThePencilPickedInTheMatrixToolboxDrawsANote) {
  const std::string opening = "wait 300\nmatrix open 1\nwait 300\n";
  // The pencil's cell (1) and bar 2 on pitch 67, where no note is.
  orvandel::testing_support::ProgramRun layout =
      RunScript(opening + "toolbox matrix 1\nmatrix point 2 0 67\nmatrix list\n", "One.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Point> p = Points(layout.output);
  ASSERT_EQ(p.size(), 2u) << layout.output;
  ASSERT_EQ(Notes(layout.output).size(), 4u) << layout.output;
  // A click on the empty place with the pointer draws nothing ...
  orvandel::testing_support::ProgramRun pointer =
      RunScript(opening + "click " + At(p[1]) + "\nwait 300\nmatrix list\n", "One.MID");
  ASSERT_EQ(pointer.exitCode, 0) << pointer.output;
  EXPECT_EQ(Notes(pointer.output).size(), 4u) << pointer.output;
  // ... with the pencil the toolbox gave it, a note.
  orvandel::testing_support::ProgramRun run = RunScript(
      opening + "click " + At(p[0]) + "\nwait 300\nclick " + At(p[1]) + "\nwait 300\nmatrix list\n", "One.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Note> notes = Notes(run.output);
  ASSERT_EQ(notes.size(), 5u) << run.output;
  int drawn = 0;
  for (const Note& n : notes) drawn += n.pitch == 67 && n.bar == 2 && n.tick == 0;
  EXPECT_EQ(drawn, 1) << run.output;
}

TEST_F(ToolboxScriptTest, TheTextToolPickedInTheArrangeToolboxRenamesAnObject) {
  // The text tool's cell (3) and the object's box.
  orvandel::testing_support::ProgramRun layout = RunScript("wait 300\ntoolbox arrange 3\narrange list\n", "One.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Point> p = Points(layout.output);
  const std::vector<Launch> before = Launches(layout.output);
  ASSERT_EQ(p.size(), 1u) << layout.output;
  ASSERT_EQ(before.size(), 1u) << layout.output;
  ASSERT_TRUE(before[0].boxed) << layout.output;
  EXPECT_EQ(before[0].name, "Piano");
  orvandel::testing_support::ProgramRun run =
      RunScript("wait 300\nclick " + At(p[0]) + "\nwait 300\nclick " + At(before[0].inside) +
                    "\nwait 300\nkey ctrl+a\ntype Lead\nkey enter\nwait 300\narrange list\n",
                "One.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Launch> after = Launches(run.output);
  ASSERT_EQ(after.size(), 1u) << run.output;
  EXPECT_EQ(after[0].name, "Lead") << run.output;
}

}  // namespace
}  // namespace toolbox_script_test
