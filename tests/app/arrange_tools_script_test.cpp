// End to end: the arrange window's mouse tools on the three-part song
// ("Piano", "Bass" and "Strings", one bar each on tracks 1-3), opened from
// a Standard MIDI File.  A first run logs where the boxes and the toolbox
// cells stand (`arrange list`, `toolbox arrange N`); the runs after it,
// laid out the same, press there: a Ctrl drag copies a part to track 2, the
// length handle makes a part two bars long, the scissors divide a part and
// the glue joins its pieces again, the mute tool silences a part's notes
// when the song plays, the magnifier zooms to a band and back with a click,
// the rubber band selects two parts for Export Selection, and a part moved
// a bar later is there again when the saved song is reopened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace arrange_tools_script_test {
namespace {

using orvandel::testing_support::ProgramRun;
using orvandel::testing_support::three_part_song::Bytes;
using orvandel::testing_support::three_part_song::SourceFile;

// The arrange toolbox's cells, in the order the side column shows them.
constexpr int kCellScissors = 4;
constexpr int kCellGlue = 5;
constexpr int kCellMute = 7;
constexpr int kCellMagnifier = 8;

// One `arrange list` line with every field the tests read.
struct Part {
  std::string name;
  int track = 0, bar = 0, tick = 0, length = 0;
  bool selected = false, muted = false, boxed = false;
  int x = 0, y = 0, w = 0, h = 0;
};
std::vector<Part> Parts(const std::string& output) {
  std::vector<Part> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("launch \"");
    if (at == std::string::npos) continue;
    const size_t nameEnd = line.find('"', at + 8);
    if (nameEnd == std::string::npos) continue;
    Part p;
    p.name = line.substr(at + 8, nameEnd - at - 8);
    std::istringstream words(line.substr(nameEnd + 1));
    std::string word;
    int flag = 0;
    while (words >> word) {
      if (word == "track") words >> p.track;
      if (word == "bar") words >> p.bar;
      if (word == "tick") words >> p.tick;
      if (word == "length") words >> p.length;
      if (word == "selected" && words >> flag) p.selected = flag != 0;
      if (word == "muted" && words >> flag) p.muted = flag != 0;
      if (word == "box") {
        std::string first;
        words >> first;
        if (first != "none") {
          p.boxed = true;
          p.x = std::stoi(first);
          words >> p.y >> p.w >> p.h;
        }
      }
    }
    out.push_back(p);
  }
  return out;
}
const Part* Find(const std::vector<Part>& parts, const std::string& name, int track) {
  for (const Part& p : parts)
    if (p.name == name && p.track == track) return &p;
  return nullptr;
}
int CountOnTrack(const std::vector<Part>& parts, int track) {
  return static_cast<int>(std::count_if(parts.begin(), parts.end(), [&](const Part& p) { return p.track == track; }));
}

// The text of the output between the lines logged as `from` and `to` (to
// the end when `to` is empty).
std::string Between(const std::string& output, const std::string& from, const std::string& to = "") {
  const size_t a = output.find(from + "\n");
  if (a == std::string::npos) return "";
  const size_t b = to.empty() ? std::string::npos : output.find(to + "\n", a);
  return output.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// A press held past the click time at (x, y), moved in four steps to
// (toX, toY) and released there.
std::string HeldDrag(int x, int y, int toX, int toY) {
  std::string s = "down " + At(x, y) + "\nwait 400\n";
  for (int k = 1; k <= 4; ++k) s += "move " + At(x + (toX - x) * k / 4, y + (toY - y) * k / 4) + "\nwait 30\n";
  return s + "up " + At(toX, toY) + "\nwait 200\n";
}

// The channel messages `list-midi-out` printed between two logged lines.
std::vector<std::string> CapturedBetween(const std::string& output, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  std::istringstream in(Between(output, from, to));
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(": ");
    if (line.rfind("  ", 0) == 0 && colon != std::string::npos) out.push_back(line.substr(colon + 2));
  }
  return out;
}
int NoteOns(const std::vector<std::string>& messages, const std::string& statusAndKey) {
  int n = 0;
  for (const std::string& m : messages) n += m.rfind(statusAndKey, 0) == 0 && m.size() > 6 && m.substr(6) != "00";
  return n;
}

struct Point {
  int x = 0, y = 0;
};
std::vector<Point> Points(const std::string& output) {
  std::vector<Point> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("point ");
    Point p;
    if (at != std::string::npos && std::sscanf(line.c_str() + at, "point %d %d", &p.x, &p.y) == 2) out.push_back(p);
  }
  return out;
}

class ArrangeToolsScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ArrangeToolsScriptTest() : ScriptedRunTest("orvandel-arrangetools") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
    out.close();
    // Where the parts and the toolbox's cells stand.
    ProgramRun layout = RunScript("wait 300\narrange list\ntoolbox arrange " + std::to_string(kCellScissors) +
                                      "\ntoolbox arrange " + std::to_string(kCellGlue) + "\ntoolbox arrange " +
                                      std::to_string(kCellMute) + "\ntoolbox arrange " +
                                      std::to_string(kCellMagnifier) + "\n",
                                  "Three.MID");
    ASSERT_EQ(layout.exitCode, 0) << layout.output;
    start_ = Parts(layout.output);
    const std::vector<Point> cells = Points(layout.output);
    ASSERT_EQ(cells.size(), 4u) << layout.output;
    scissors_ = cells[0];
    glue_ = cells[1];
    mute_ = cells[2];
    magnifier_ = cells[3];
    ASSERT_EQ(start_.size(), 3u) << layout.output;
    piano_ = Find(start_, "Piano", 1);
    bass_ = Find(start_, "Bass", 2);
    strings_ = Find(start_, "Strings", 3);
    ASSERT_TRUE(piano_ && bass_ && strings_) << layout.output;
    ASSERT_TRUE(piano_->boxed && bass_->boxed && strings_->boxed) << layout.output;
    // A bar is wide enough to press clear of the corner and length zones.
    ASSERT_GE(piano_->w, 40) << layout.output;
  }

  int MidX(const Part& p) const { return p.x + p.w / 2; }
  int MidY(const Part& p) const { return p.y + p.h / 2; }
  std::string Click(const Point& p) const { return "click " + At(p.x, p.y) + "\nwait 200\n"; }

  std::vector<Part> start_;
  const Part* piano_ = nullptr;
  const Part* bass_ = nullptr;
  const Part* strings_ = nullptr;
  Point scissors_, glue_, mute_, magnifier_;
};

// Held with Ctrl and dropped on track 2's row a bar later: the part stays
// where it was and a copy of it stands on track 2 a bar later.
TEST_F(ArrangeToolsScriptTest, ACtrlDragCopiesAPartToTrackTwo) {
  const int bar = piano_->w;
  ProgramRun run = RunScript("wait 300\nkeydown ctrl\n" +
                                 HeldDrag(MidX(*piano_), MidY(*piano_), MidX(*piano_) + bar, MidY(*bass_)) +
                                 "keyup ctrl\nwait 100\nlog copied\narrange list\n",
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Part> after = Parts(Between(run.output, "copied"));
  ASSERT_EQ(after.size(), 4u) << "the three parts and the copy\n" << run.output;
  const Part* original = Find(after, "Piano", 1);
  ASSERT_NE(original, nullptr) << run.output;
  EXPECT_EQ(original->bar, piano_->bar) << "a copy leaves the source where it was";
  EXPECT_EQ(CountOnTrack(after, 1), 1);
  ASSERT_EQ(CountOnTrack(after, 2), 2) << run.output;
  const Part* copy = nullptr;
  for (const Part& p : after)
    if (p.track == 2 && p.name != "Bass") copy = &p;
  ASSERT_NE(copy, nullptr) << run.output;
  EXPECT_EQ(copy->name.rfind("Piano", 0), 0u) << copy->name;
  EXPECT_EQ(copy->bar, piano_->bar + 1) << run.output;
  EXPECT_EQ(copy->tick, 0) << "snapped to the bar";
  EXPECT_EQ(copy->length, piano_->length);
  const Part* bass = Find(after, "Bass", 2);
  ASSERT_NE(bass, nullptr);
  EXPECT_EQ(bass->bar, bass_->bar) << "the part on the target row is left alone";
}

// The length handle at a box's right end, held and moved a bar right: the
// part is two bars long; its start and the other parts stay.
TEST_F(ArrangeToolsScriptTest, TheLengthHandleMakesAPartABarLonger) {
  const int bar = piano_->w;
  const int x = piano_->x + piano_->w - 3, y = piano_->y + piano_->h - 3;
  ProgramRun run = RunScript("wait 300\n" + HeldDrag(x, y, x + bar, y) + "log lengthened\narrange list\n", "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Part> after = Parts(Between(run.output, "lengthened"));
  ASSERT_EQ(after.size(), 3u) << run.output;
  const Part* piano = Find(after, "Piano", 1);
  ASSERT_NE(piano, nullptr) << run.output;
  EXPECT_EQ(piano->bar, piano_->bar) << "the start stays";
  EXPECT_EQ(piano->length, 2 * piano_->length) << run.output;
  EXPECT_GT(piano->w, piano_->w + bar / 2) << "the box grows with it";
  for (const char* other : {"Bass", "Strings"}) {
    const Part* was = Find(start_, other, other[0] == 'B' ? 2 : 3);
    const Part* now = Find(after, other, other[0] == 'B' ? 2 : 3);
    ASSERT_TRUE(was && now) << other;
    EXPECT_EQ(now->length, was->length) << other;
  }
}

// The scissors, held on a part and released, divide it at the mouse into
// two parts on its track that together last as long; the glue tool, on
// the first piece and then Shift on the second, joins them into one again.
TEST_F(ArrangeToolsScriptTest, TheScissorsDivideAPartAndTheGlueJoinsItsPieces) {
  const int cut = MidX(*piano_), y = MidY(*piano_);
  const int first = piano_->x + piano_->w / 4, second = piano_->x + piano_->w * 3 / 4;
  ProgramRun run = RunScript("wait 300\n" + Click(scissors_) + "down " + At(cut, y) + "\nwait 400\nup " + At(cut, y) +
                                 "\nwait 300\nlog divided\narrange list\n" + Click(glue_) + "click " + At(first, y) +
                                 "\nwait 300\nkeydown shift\nclick " + At(second, y) +
                                 "\nwait 300\nkeyup shift\nwait 100\nlog glued\narrange list\n",
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Part> divided = Parts(Between(run.output, "divided", "glued"));
  ASSERT_EQ(divided.size(), 4u) << run.output;
  ASSERT_EQ(CountOnTrack(divided, 1), 2) << run.output;
  std::vector<Part> pieces;
  for (const Part& p : divided)
    if (p.track == 1) pieces.push_back(p);
  std::sort(pieces.begin(), pieces.end(), [](const Part& a, const Part& b) { return a.x < b.x; });
  EXPECT_EQ(pieces[0].bar, piano_->bar);
  EXPECT_EQ(pieces[0].tick, 0);
  EXPECT_GT(pieces[0].length, 0);
  EXPECT_GT(pieces[1].length, 0);
  EXPECT_EQ(pieces[0].length + pieces[1].length, piano_->length) << run.output;
  EXPECT_NEAR(pieces[1].x, cut, piano_->w / 8 + 2) << "divided where the mouse was (snapped)";

  const std::vector<Part> glued = Parts(Between(run.output, "glued"));
  ASSERT_EQ(glued.size(), 3u) << run.output;
  ASSERT_EQ(CountOnTrack(glued, 1), 1) << run.output;
  for (const Part& p : glued) {
    if (p.track != 1) continue;
    EXPECT_EQ(p.bar, piano_->bar);
    EXPECT_EQ(p.length, piano_->length) << run.output;
    EXPECT_EQ(p.x, piano_->x);
    EXPECT_EQ(p.w, piano_->w);
  }
}

// The mute tool on a part sets its mute bit; Play then sends none of its
// notes while the other parts' notes sound.  A second click clears it.
TEST_F(ArrangeToolsScriptTest, AMutedPartsNotesAreMissingWhenTheSongPlays) {
  const std::string part = At(MidX(*piano_), MidY(*piano_));
  ProgramRun run = RunScript("wait 300\n" + Click(mute_) + "click " + part +
                                 "\nwait 300\nlog muted\narrange list\nlog end of muted\n"
                                 "clear-midi-out 0\ntransport play\nwait 2500\ntransport stop\nwait 100\n"
                                 "log played\nlist-midi-out 0\nlog end of played\n"
                                 "wait 600\nclick " + part + "\nwait 300\nlog unmuted\narrange list\n",
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Part> muted = Parts(Between(run.output, "muted", "end of muted"));
  ASSERT_EQ(muted.size(), 3u) << run.output;
  for (const Part& p : muted) EXPECT_EQ(p.muted, p.name == "Piano") << p.name << "\n" << run.output;
  const std::vector<std::string> played = CapturedBetween(run.output, "played", "end of played");
  EXPECT_EQ(NoteOns(played, "90 3C"), 0) << "the muted part is silent\n" << run.output;
  EXPECT_GT(NoteOns(played, "91 24"), 0) << "the others play\n" << run.output;
  EXPECT_GT(NoteOns(played, "92 43"), 0) << run.output;
  const std::vector<Part> unmuted = Parts(Between(run.output, "unmuted"));
  const Part* piano = Find(unmuted, "Piano", 1);
  ASSERT_NE(piano, nullptr) << run.output;
  EXPECT_FALSE(piano->muted) << "the second click clears the bit";
}

// The magnifier dragged over the first half of a bar zooms so that the
// half fills the window: every box grows wider about the same factor, the
// rows keep their tracks.  A click of the magnifier goes back: the boxes
// stand where they stood.
TEST_F(ArrangeToolsScriptTest, TheMagnifierZoomsToItsBandAndAClickZoomsBack) {
  const int y = MidY(*piano_);
  ProgramRun run = RunScript("wait 300\n" + Click(magnifier_) +
                                 HeldDrag(piano_->x + 2, y, piano_->x + piano_->w / 2, MidY(*bass_)) +
                                 "wait 200\nlog zoomed\narrange list\nlog end of zoomed\nwait 600\nclick " +
                                 At(piano_->x + 20, y) + "\nwait 300\nlog back\narrange list\n",
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Part> zoomed = Parts(Between(run.output, "zoomed", "end of zoomed"));
  ASSERT_EQ(zoomed.size(), 3u) << run.output;
  const Part* piano = Find(zoomed, "Piano", 1);
  ASSERT_NE(piano, nullptr) << run.output;
  EXPECT_EQ(piano->bar, piano_->bar) << "zooming moves no part";
  EXPECT_EQ(piano->length, piano_->length);
  ASSERT_TRUE(piano->boxed) << run.output;
  EXPECT_GT(piano->w, piano_->w * 3 / 2) << "the half bar fills the window\n" << run.output;
  const std::vector<Part> back = Parts(Between(run.output, "back"));
  ASSERT_EQ(back.size(), 3u) << run.output;
  for (const Part& was : start_) {
    const Part* now = Find(back, was.name, was.track);
    ASSERT_NE(now, nullptr) << was.name;
    EXPECT_EQ(now->x, was.x) << was.name << "\n" << run.output;
    EXPECT_EQ(now->w, was.w) << was.name;
    EXPECT_EQ(now->y, was.y) << was.name;
  }
}

// A rubber band from the empty area right of the parts over Piano's and
// Bass's rows selects those two; Export Selection from the front arrange
// window then writes a file holding their notes and not Strings'.
TEST_F(ArrangeToolsScriptTest, TheRubberBandSelectsTwoPartsThatExportSelectionWrites) {
  const int emptyX = piano_->x + piano_->w + piano_->w / 2;
  ProgramRun run = RunScript("wait 300\n" +
                                 HeldDrag(emptyX, piano_->y + 2, MidX(*piano_), MidY(*bass_)) +
                                 "log banded\narrange list\nlog end of banded\n"
                                 "midi-file export\nwait 100\nexpect-dialog \"Save MIDI File as:\"\n"
                                 "choose-file \"Two.MID\"\nwait 100\nmidi-file expect-result 0\n",
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Part> banded = Parts(Between(run.output, "banded", "end of banded"));
  ASSERT_EQ(banded.size(), 3u) << run.output;
  for (const Part& p : banded) EXPECT_EQ(p.selected, p.name != "Strings") << p.name << "\n" << run.output;

  std::ifstream in(dir_ / "Two.MID", std::ios::binary);
  ASSERT_TRUE(in) << run.output;
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(file.size(), 14u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "MThd");
  // A note-on's key and velocity (100) stand together whatever the status
  // byte before them (running status may leave it out).
  auto holdsKey = [&](uint8_t key) {
    for (size_t i = 14; i + 1 < file.size(); ++i)
      if (file[i] == key && file[i + 1] == 100) return true;
    return false;
  };
  EXPECT_TRUE(holdsKey(60)) << "Piano's notes";
  EXPECT_TRUE(holdsKey(36)) << "Bass's notes";
  EXPECT_FALSE(holdsKey(67)) << "Strings was not selected";
}

// A part moved a bar later, the song saved under a new name and opened
// again: the part stands a bar later, the others where they were.
TEST_F(ArrangeToolsScriptTest, TheArrangementIsAsLeftAfterSavingAndReopening) {
  const int bar = piano_->w;
  ProgramRun run = RunScript("wait 300\n" + HeldDrag(MidX(*piano_), MidY(*piano_), MidX(*piano_) + bar, MidY(*piano_)) +
                                 "log moved\narrange list\n"
                                 "menu \"ORVANDEL \" \"File/Save as...\"\nwait 200\n"
                                 "expect-dialog \"Save Document as:\"\nchoose-file \"Moved.ZSG\"\nwait 300\n",
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Part> moved = Parts(Between(run.output, "moved"));
  const Part* piano = Find(moved, "Piano", 1);
  ASSERT_NE(piano, nullptr) << run.output;
  ASSERT_EQ(piano->bar, piano_->bar + 1) << run.output;

  ProgramRun reopened = RunScript("wait 300\narrange list\n", "Moved.ZSG");
  ASSERT_EQ(reopened.exitCode, 0) << reopened.output;
  const std::vector<Part> again = Parts(reopened.output);
  ASSERT_EQ(again.size(), 3u) << reopened.output;
  for (const Part& was : moved) {
    const Part* now = Find(again, was.name, was.track);
    ASSERT_NE(now, nullptr) << was.name << "\n" << reopened.output;
    EXPECT_EQ(now->bar, was.bar) << was.name;
    EXPECT_EQ(now->tick, was.tick) << was.name;
    EXPECT_EQ(now->length, was.length) << was.name;
    EXPECT_EQ(now->muted, was.muted) << was.name;
  }
}

}  // namespace
}  // namespace arrange_tools_script_test
