// End to end: the arrange window's parameter box on the three-part song
// ("Piano", "Bass" and "Strings" on tracks 1-3, channels 1-3).  `arrange
// box` gives each row's value and the screen point of its field.  With a
// part selected, a transposition typed into the box's transpose row moves
// that part's notes by an octave when the song plays (the other parts
// sound as before) and Edit names the step; Undo takes it back.  With
// nothing selected the box shows the MIDI thru parameters: a transposition
// typed there moves the notes played in thru the record track.  A
// screenshot shows the whole box: its title and every row's value drawn
// in full inside the side column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace arrange_parameter_box_script_test {
namespace {

using orvandel::testing_support::ProgramRun;
using orvandel::testing_support::three_part_song::Bytes;
using orvandel::testing_support::three_part_song::Listed;
using orvandel::testing_support::three_part_song::ListedLaunches;
using orvandel::testing_support::three_part_song::Named;
using orvandel::testing_support::three_part_song::SourceFile;

constexpr int kTransposeRow = 2;

// One `arrange box` line.
struct BoxRow {
  int row = -1, value = 0;
  bool shown = false;
  int x = 0, y = 0;
};
std::vector<BoxRow> BoxRows(const std::string& output) {
  std::vector<BoxRow> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("param ");
    if (at == std::string::npos) continue;
    BoxRow r;
    const int n = std::sscanf(line.c_str() + at, "param %d value %d point %d %d", &r.row, &r.value, &r.x, &r.y);
    if (n < 2) continue;
    r.shown = n == 4;
    out.push_back(r);
  }
  return out;
}

std::string Between(const std::string& output, const std::string& from, const std::string& to) {
  const size_t a = output.find(from + "\n");
  const size_t b = a == std::string::npos ? a : output.find(to + "\n", a);
  if (a == std::string::npos || b == std::string::npos) return "";
  return output.substr(a, b - a);
}
// The note-ons (velocity above 0) `list-midi-out` printed between two
// logged lines, as "STATUS KEY".
std::vector<std::string> NoteOnsBetween(const std::string& output, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  std::istringstream in(Between(output, from, to));
  std::string line;
  while (std::getline(in, line)) {
    unsigned ms = 0, status = 0, key = 0, velocity = 0;
    if (std::sscanf(line.c_str(), " %u: %x %x %x", &ms, &status, &key, &velocity) == 4 && (status & 0xF0) == 0x90 &&
        velocity > 0) {
      char text[16];
      std::snprintf(text, sizeof text, "%02X %02X", status, key);
      out.push_back(text);
    }
  }
  return out;
}
int Count(const std::vector<std::string>& notes, const std::string& note) {
  int n = 0;
  for (const std::string& m : notes) n += m == note;
  return n;
}
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The song played for a while from the start, its output captured between
// "played NAME" and "end of NAME".
std::string PlayCaptured(const std::string& name) {
  return "transport locate 1\nwait 100\nclear-midi-out 0\ntransport play\nwait 2500\ntransport stop\nwait 100\n"
         "log played " + name + "\nlist-midi-out 0\nlog end of " + name + "\n";
}

class ArrangeParameterBoxScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ArrangeParameterBoxScriptTest() : ScriptedRunTest("orvandel-parameterbox") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
    out.close();
    ProgramRun layout = RunScript("wait 300\narrange list\narrange box\n", "Three.MID");
    ASSERT_EQ(layout.exitCode, 0) << layout.output;
    parts_ = ListedLaunches(layout.output);
    const std::vector<BoxRow> rows = BoxRows(layout.output);
    ASSERT_EQ(rows.size(), 5u) << layout.output;
    rows_ = rows;
    transpose_ = rows[kTransposeRow];
    ASSERT_TRUE(transpose_.shown) << layout.output;
    EXPECT_EQ(transpose_.value, 0);
    const Listed* piano = Named(parts_, "Piano");
    ASSERT_TRUE(piano && piano->boxed) << layout.output;
    piano_ = *piano;
  }
  // Types `value` into the transpose row's field.
  std::string TypeTranspose(int value) const {
    return "dblclick " + At(transpose_.x, transpose_.y) + "\nwait 300\ntype " + std::to_string(value) +
           "\nkey enter\nwait 300\n";
  }

  std::vector<Listed> parts_;
  Listed piano_;
  std::vector<BoxRow> rows_;
  BoxRow transpose_;
};

TEST_F(ArrangeParameterBoxScriptTest, ATransposedPartPlaysAnOctaveHigherUntilUndone) {
  ProgramRun run = RunScript("wait 300\nclick " + At(piano_.x + piano_.w / 2, piano_.y + piano_.h / 2) +
                                 "\nwait 300\n" + TypeTranspose(12) + "log changed\narrange box\nlog end of changed\n" +
                                 "list-menu \"ORVANDEL \" \"Edit\"\n" + PlayCaptured("up") +
                                 "menu-id \"ORVANDEL \" 3000\npress \"Undo\"\nwait 300\n"
                                 "log undone\narrange box\nlog end of undone\n" + PlayCaptured("back"),
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<BoxRow> changed = BoxRows(Between(run.output, "changed", "end of changed"));
  ASSERT_EQ(changed.size(), 5u) << run.output;
  EXPECT_EQ(changed[kTransposeRow].value, 12) << run.output;
  EXPECT_NE(run.output.find("Undo Parameter Change"), std::string::npos) << "the Edit menu names the step";

  // Piano (channel 1, key 60) an octave up; Bass and Strings as they were.
  const std::vector<std::string> up = NoteOnsBetween(run.output, "played up", "end of up");
  EXPECT_EQ(Count(up, "90 3C"), 0) << run.output;
  EXPECT_GE(Count(up, "90 48"), 4) << run.output;
  EXPECT_GE(Count(up, "91 24"), 4) << run.output;
  EXPECT_GE(Count(up, "92 43"), 4) << run.output;
  EXPECT_EQ(Count(up, "91 30") + Count(up, "92 4F"), 0) << "the unselected parts keep their keys";

  const std::vector<BoxRow> undone = BoxRows(Between(run.output, "undone", "end of undone"));
  ASSERT_EQ(undone.size(), 5u) << run.output;
  EXPECT_EQ(undone[kTransposeRow].value, 0) << run.output;
  const std::vector<std::string> back = NoteOnsBetween(run.output, "played back", "end of back");
  EXPECT_GE(Count(back, "90 3C"), 4) << run.output;
  EXPECT_EQ(Count(back, "90 48"), 0) << run.output;
}

// Nothing selected: the box's transpose is the thru transposition, which
// the notes played in through the record track (track 1, channel 1) take
// at once; the song's parts keep theirs.
TEST_F(ArrangeParameterBoxScriptTest, NothingSelectedTransposesTheNotesPlayedThru) {
  const std::string thruNote = "clear-midi-out 0\ninject-midi-in 0 0 90 3C 64\nwait 100\n"
                               "inject-midi-in 0 0 80 3C 00\nwait 100\n";
  // The empty area below the tracks' rows.
  const int emptyX = piano_.x + 3 * piano_.w, emptyY = piano_.y + 6 * piano_.h;
  ProgramRun run = RunScript("wait 300\nclick " + At(emptyX, emptyY) + "\nwait 300\narrange list\n" + thruNote +
                                 "log plain\nlist-midi-out 0\nlog end of plain\n" + TypeTranspose(7) +
                                 "log thru\narrange box\n" + thruNote + "list-midi-out 0\nlog end of thru\n" +
                                 "arrange list\n" + PlayCaptured("song"),
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string deselected = run.output.substr(0, run.output.find("plain\n"));
  EXPECT_EQ(ListedLaunches(deselected).size(), 3u) << run.output;
  EXPECT_EQ(deselected.find("selected 1"), std::string::npos) << "nothing is selected\n" << run.output;
  EXPECT_EQ(NoteOnsBetween(run.output, "plain", "end of plain"), (std::vector<std::string>{"90 3C"})) << run.output;
  const std::vector<BoxRow> thru = BoxRows(Between(run.output, "thru", "end of thru"));
  ASSERT_EQ(thru.size(), 5u) << run.output;
  EXPECT_EQ(thru[kTransposeRow].value, 7) << run.output;
  EXPECT_EQ(NoteOnsBetween(run.output, "thru", "end of thru"), (std::vector<std::string>{"90 43"}))
      << "the thru note a fifth up\n" << run.output;
  const std::vector<std::string> song = NoteOnsBetween(run.output, "played song", "end of song");
  EXPECT_GE(Count(song, "90 3C"), 4) << "the parts are not transposed\n" << run.output;
  EXPECT_EQ(Count(song, "90 43"), 0) << run.output;
}

// What one band of the box (the title or a row, one row high around the
// middle line `mid`) shows from `start` rightwards: the band's background
// runs to its strip's end (the box's edge, or for the title the column's),
// read along the band's glyph-free bottom line; the ink is every other
// pixel before that end.
struct BandInk {
  int stripEnd = -1;      // first x past the strip
  int lastInk = -1;       // rightmost inked x, -1 for none
  int inkedLines = 0;     // lines holding ink
};
BandInk InkOf(const ::host::Surface& s, int start, int mid) {
  BandInk b;
  const int bottom = mid + 7;
  if (!s.Contains(start, mid - 7) || !s.Contains(start, bottom)) return b;
  const uint32_t back = s.At(start, bottom) & 0xFFFFFFu;
  int x = start;
  while (s.Contains(x, bottom) && (s.At(x, bottom) & 0xFFFFFFu) == back) ++x;
  b.stripEnd = x;
  for (int y = mid - 7; y <= bottom; ++y) {
    bool inked = false;
    for (int i = start; i < b.stripEnd; ++i) {
      if ((s.At(i, y) & 0xFFFFFFu) == back) continue;
      inked = true;
      b.lastInk = std::max(b.lastInk, i);
    }
    b.inkedLines += inked;
  }
  return b;
}

// With a value in every row (the thru loop switched on, a transposition, a
// velocity offset and a delay of an eighth), the screenshot shows the
// title and each value whole: drawn as glyphs (not a rule of dashes),
// ending before its strip does (text the column cuts off runs into the
// edge), and the title inside the box's frame.
TEST_F(ArrangeParameterBoxScriptTest, TheScreenShowsTheWholeBox) {
  const int emptyX = piano_.x + 3 * piano_.w, emptyY = piano_.y + 6 * piano_.h;
  const BoxRow loop = rows_[1], velocity = rows_[3], delay = rows_[4];
  const std::string shot = (dir_ / "box.png").string();
  ProgramRun run = RunScript("wait 300\nclick " + At(emptyX, emptyY) + "\nwait 300\nclick " + At(loop.x, loop.y) +
                                 "\nwait 300\n" + TypeTranspose(12) + "dblclick " + At(velocity.x, velocity.y) +
                                 "\nwait 300\ntype 7\nkey enter\nwait 300\ndblclick " + At(delay.x, delay.y) +
                                 "\nwait 300\ntype 480\nkey enter\nwait 300\nlog shown\narrange box\nlog end of shown\n"
                                 "screenshot " + shot + "\n",
                             "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<BoxRow> shown = BoxRows(Between(run.output, "shown", "end of shown"));
  ASSERT_EQ(shown.size(), 5u) << run.output;
  EXPECT_EQ(shown[1].value, 1) << run.output;
  EXPECT_EQ(shown[kTransposeRow].value, 12) << run.output;
  EXPECT_EQ(shown[3].value, 7) << run.output;
  EXPECT_EQ(shown[4].value, 480) << run.output;
  ::host::Surface screen;
  ASSERT_TRUE(::host::ReadSurfacePng(shot, &screen));
  struct Band {
    const char* name;
    int start, mid;
  };
  // The title stands one row above the first row.
  std::vector<Band> bands{{"title", shown[0].x, shown[0].y - 16}};
  const char* names[] = {"quantize", "loop", "transpose", "velocity", "delay"};
  for (int r = 0; r < 5; ++r) bands.push_back({names[r], shown[static_cast<size_t>(r)].x, shown[static_cast<size_t>(r)].y});
  std::vector<BandInk> inks;
  int boxEdge = screen.width;  // where the rows' strips end: the box's frame
  for (const Band& band : bands) {
    SCOPED_TRACE(band.name);
    const BandInk ink = InkOf(screen, band.start, band.mid);
    ASSERT_GT(ink.stripEnd, band.start) << run.output;
    EXPECT_GE(ink.lastInk, band.start) << "drawn";
    EXPECT_GE(ink.inkedLines, 5) << "glyphs, not a rule";
    EXPECT_LT(ink.lastInk, ink.stripEnd - 1) << "whole, with the strip's background after it";
    if (inks.size() > 0) boxEdge = std::min(boxEdge, ink.stripEnd);
    inks.push_back(ink);
  }
  // The title's strip runs on to the column's edge; its text ends inside
  // the box's frame, which the first drawing lays over anything beyond.
  EXPECT_LT(inks[0].lastInk, boxEdge - 1) << "the title inside the box";
}

}  // namespace
}  // namespace arrange_parameter_box_script_test
