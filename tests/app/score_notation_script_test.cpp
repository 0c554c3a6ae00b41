// End to end: a Standard MIDI File with one treble track in G major and
// 3/4 is opened with --script, a score window is opened on the song's root
// folder and its picture taken; the notation checker finds the staff in the
// screenshot, derives its staff space and reads the line start as a
// musician would: the clef, G major's sharp on the top line and the two
// figures of the time signature.  A grand staff is read bar by bar at
// three zoom steps: heads (filled or open) at their staff positions,
// stems, ledger lines, beams and their slopes, dots in spaces, an
// accidental left of its head, a tie bowing away from its heads, rests.
// The real program on the X11 desktop (Xvfb), driven with xdotool through
// the same steps, shows the same pixels and reads the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_run.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song_file_image.h"
#include "tests/score/draw/notation_checker.h"
#include "tests/song/midi_test_files.h"

// (A namespace of its own: the unity builds put the test files together.)
namespace score_notation_script_test {
namespace {

using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;
using orvandel::testing::VarLen;

// Division 480: tempo 120, 3/4 and G major; a track "Treble" of quarters
// G B D, two eighths C B and quarters A G.
Bytes TrebleInGMajor() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18,
                     0x08, 0x00, 0xFF, 0x59, 0x02, 0x01, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  Bytes track = {0x00, 0xFF, 0x03, 0x06, 'T', 'r', 'e', 'b', 'l', 'e'};
  const std::pair<uint8_t, uint16_t> notes[] = {{67, 480}, {71, 480}, {74, 480}, {72, 240},
                                                {71, 240}, {69, 480}, {67, 480}};
  for (auto [pitch, ticks] : notes) {
    track.insert(track.end(), {0x00, 0x90, pitch, 100});
    if (ticks >= 128) track.push_back(static_cast<uint8_t>(0x80 | (ticks >> 7)));
    track.insert(track.end(), {static_cast<uint8_t>(ticks & 0x7F), 0x80, pitch, 0});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", track)});
}

// A track from events at absolute ticks (in order), with an end of track.
struct TimedEvent {
  uint32_t tick;
  Bytes bytes;
};
Bytes TrackOf(std::vector<TimedEvent> events) {
  std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
  Bytes body;
  uint32_t at = 0;
  for (const TimedEvent& e : events) {
    body = Cat({body, VarLen(e.tick - at), e.bytes});
    at = e.tick;
  }
  body = Cat({body, VarLen(0), {0xFF, 0x2F, 0x00}});
  return Chunk("MTrk", body);
}
// A note of `pitches` (a chord when more than one) from `tick` for `ticks`.
void AddNote(std::vector<TimedEvent>& track, uint32_t tick, uint32_t ticks, std::initializer_list<uint8_t> pitches) {
  for (uint8_t p : pitches) track.push_back({tick, {0x90, p, 100}});
  for (uint8_t p : pitches) track.push_back({tick + ticks, {0x80, p, 0}});
}

// Division 480, G major; bars 1 and 2 in 3/4, bars 3 and 4 in 4/4.
//   Treble: 1 quarters G4 B4 D5; 2 eighths C5 B4 A4 G4 (beamed in pairs)
//           and a quarter rest; 3 C4 (its ledger line), the chord G4 A4 (a
//           second), a triplet of eighths E5 D5 C5 and a quarter B4; 4 a
//           dotted half G4 and a quarter rest; 5 a quarter F4 (its
//           natural), a quarter rest and C4 as a half tied over the bar
//           line to 6 a quarter, then eighths G4 D5 (a rising beam) and a
//           half rest.
//   Bass:   1 a dotted half G2; 2 a rest for the whole bar; 3 a half D3
//           and a half rest; 4 quarters G2 B2 D3 G3.
constexpr uint32_t kBarStart[6] = {0, 1440, 2880, 4800, 6720, 8640};
Bytes GrandStaffFixture() {
  const Bytes conductor = TrackOf({{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
                                   {0, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}},
                                   {0, {0xFF, 0x59, 0x02, 0x01, 0x00}},
                                   {kBarStart[2], {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}});
  std::vector<TimedEvent> treble = {{0, {0xFF, 0x03, 0x06, 'T', 'r', 'e', 'b', 'l', 'e'}}};
  AddNote(treble, 0, 480, {67});
  AddNote(treble, 480, 480, {71});
  AddNote(treble, 960, 480, {74});
  const uint8_t eighths[4] = {72, 71, 69, 67};
  for (int i = 0; i < 4; ++i) AddNote(treble, kBarStart[1] + 240 * i, 240, {eighths[i]});
  AddNote(treble, kBarStart[2], 480, {60});
  AddNote(treble, kBarStart[2] + 480, 480, {67, 69});
  const uint8_t triplet[3] = {76, 74, 72};
  for (int i = 0; i < 3; ++i) AddNote(treble, kBarStart[2] + 960 + 160 * i, 160, {triplet[i]});
  AddNote(treble, kBarStart[2] + 1440, 480, {71});
  AddNote(treble, kBarStart[3], 1440, {67});
  AddNote(treble, kBarStart[4], 480, {65});
  AddNote(treble, kBarStart[4] + 960, 1440, {60});
  AddNote(treble, kBarStart[5] + 480, 240, {67});
  AddNote(treble, kBarStart[5] + 720, 240, {74});
  std::vector<TimedEvent> bass = {{0, {0xFF, 0x03, 0x04, 'B', 'a', 's', 's'}}};
  AddNote(bass, 0, 1440, {43});
  AddNote(bass, kBarStart[2], 960, {50});
  const uint8_t walk[4] = {43, 47, 50, 55};
  for (int i = 0; i < 4; ++i) AddNote(bass, kBarStart[3] + 480 * i, 480, {walk[i]});
  return Cat({Chunk("MThd", {0, 1, 0, 3, 0x01, 0xE0}), conductor, TrackOf(treble), TrackOf(bass)});
}

// What a musician expects in one bar of a staff: its chords in order (the
// staff positions of their heads in half spaces below the top line,
// lowest note first, whether the heads are filled, the stem's direction),
// which neighbouring chords a beam joins and how the beam slopes, dots,
// accidentals, ties, and the rests.
struct ExpectedChord {
  std::vector<int> positions;
  bool filled = true;
  int stem = 1;  // 1 up, -1 down
  bool ledger = false;
  bool beamToNext = false;
  bool dotted = false;
  bool accidental = false;  // an accidental left of the lowest head
  bool tieToNext = false;   // tied to the next head of its position (maybe in the next bar)
  int beamSlope = 0;        // the beam to the next chord: 0 level, -1 rising, 1 falling
};
struct ExpectedBar {
  std::vector<ExpectedChord> chords;
  bool timeChange = false;  // a time signature opens the bar
  bool restAtEnd = false;   // a rest after the last chord
  bool wholeBarRest = false;
  bool triplet = false;     // a tuplet mark above the beamed chords
};
std::vector<ExpectedBar> TrebleBars() {
  return {
      {{{{6}, true, 1}, {{4}, true, -1}, {{2}, true, -1}}},
      {{{{3}, true, -1, false, true}, {{4}, true, -1}, {{5}, true, 1, false, true}, {{6}, true, 1}}, false, true},
      {{{{10}, true, 1, true},
        {{6, 5}, true, 1},
        {{1}, true, -1, false, true},
        {{2}, true, -1, false, true},
        {{3}, true, -1},
        {{4}, true, -1}},
       true, false, false, true},
      {{{{6}, false, 1, false, false, true}}, false, true},
      // F4 natural, a quarter rest, C4 as a half tied over the bar line.
      {{{{7}, true, 1, false, false, false, true}, {{10}, false, 1, true, false, false, false, true}}},
      // The tied C4, eighths G4 D5 beamed (rising), a half rest.
      {{{{10}, true, 1, true}, {{6}, true, -1, false, true, false, false, false, -1}, {{2}, true, -1}}, false, true},
  };
}
std::vector<ExpectedBar> BassBars() {
  return {
      {{{{8}, false, 1, false, false, true}}},
      {{}, false, false, true},
      {{{{4}, false, -1}}, true, true},
      {{{{8}, true, 1}, {{6}, true, 1}, {{4}, true, -1}, {{1}, true, -1}}},
  };
}

orvandel::testing::InkPicture InkOf(const host::Surface& picture) {
  return {picture.width, picture.height, [&picture](int x, int y) {
            const uint32_t c = picture.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            return 30 * r + 59 * g + 11 * b < 100 * 128;
          }};
}

// The first column right of x0 behind the glyph group that starts there
// (a time signature opening a bar).
int BehindGroup(const orvandel::testing::InkPicture& p, const orvandel::testing::FoundStaff& s, int x0, int x1) {
  int x = x0;
  while (x < x1 && orvandel::testing::InkOffLines(p, s, x, s.Top(), x, s.Bottom()) == 0) ++x;
  while (x < x1 && orvandel::testing::InkOffLines(p, s, x, s.Top(), x, s.Bottom()) > 0) ++x;
  return x;
}

// Checks the bars found right of `from` against the table; answers how
// many bars were checked.  A failure names the staff, the bar and the
// object.
int CheckBars(const orvandel::testing::InkPicture& p, const orvandel::testing::FoundStaff& s, int from,
              const std::vector<ExpectedBar>& table, const char* staff) {
  namespace t = orvandel::testing;
  const std::vector<t::FoundBar> bars = t::BarsRightOf(p, s, from);
  const int sp = s.space;
  int checked = 0;
  for (size_t b = 0; b < bars.size() && b < table.size(); ++b) {
    const t::FoundBar& bar = bars[b];
    const ExpectedBar& want = table[b];
    ++checked;
    const std::string where = std::string(staff) + " bar " + std::to_string(b + 1);
    int cursor = want.timeChange ? BehindGroup(p, s, bar.left + 2, bar.right) : bar.left + 2;
    std::vector<int> xs;
    for (size_t c = 0; c < want.chords.size(); ++c) {
      const ExpectedChord& chord = want.chords[c];
      const std::string what = where + " chord " + std::to_string(c + 1) + " (position " +
                               std::to_string(chord.positions[0]) + ")";
      const int lowest = chord.positions[0];
      int x = -1;
      // An accidental is the first glyph; the head follows it (at the
      // smallest spaces a natural's thick middle looks like a head).
      int headFrom = cursor;
      if (chord.accidental) {
        const int row = s.RowOf(lowest);
        while (headFrom < bar.right && t::InkOffLines(p, s, headFrom, row - sp, headFrom, row + sp) == 0) ++headFrom;
        while (headFrom < bar.right && t::InkOffLines(p, s, headFrom, row - sp, headFrom, row + sp) > 0) ++headFrom;
      }
      if (chord.filled) {
        x = t::FindFilledHead(p, s, headFrom, bar.right - 1, lowest);
      } else {
        for (int i = headFrom; i < bar.right && x < 0; ++i)
          if (t::InkOffLines(p, s, i, s.RowOf(lowest) - std::max(2, sp / 2), i, s.RowOf(lowest) + std::max(2, sp / 2)) > 0)
            x = i;
      }
      if (x < 0) {
        ADD_FAILURE() << what << ": no head at its staff position";
        return checked;
      }
      // Filled or open as the value asks (a head shows its hole from a
      // staff space of five pixels on).
      if (!chord.filled) {
        EXPECT_TRUE(t::OpenHeadAt(p, s, x, lowest)) << what << ": an open head";
      } else if (sp >= 5) {
        EXPECT_FALSE(t::OpenHeadAt(p, s, x, lowest)) << what << ": a filled head";
      }
      const int left = t::HeadLeftEdge(p, s, x, lowest);
      for (size_t k = 1; k < chord.positions.size(); ++k)
        EXPECT_GE(t::FindFilledHead(p, s, std::max(cursor, x - 2 * sp), x + 2 * sp, chord.positions[k]), 0)
            << what << ": no head at position " << chord.positions[k];
      // The stem: from the head at least two and a half spaces one way,
      // not beyond the head the other.
      const int row = s.RowOf(lowest);
      const int up = t::StemRun(p, x - 1, x + 2 * sp, row, -1, sp / 3);
      const int down = t::StemRun(p, x - 2, x + 2 * sp, row, 1, sp / 3);
      if (chord.stem > 0) {
        EXPECT_GE(up, 5 * sp / 2) << what << ": its stem goes up";
      } else {
        EXPECT_GE(down, 5 * sp / 2) << what << ": its stem goes down";
      }
      if (chord.ledger) {
        // The ledger line reaches past the head on its row.
        auto runAt = [&](int y) {
          int l = x, r = x;
          while (p.At(l - 1, y)) --l;
          while (p.At(r + 1, y)) ++r;
          return r - l + 1;
        };
        const int line = std::max(runAt(row - 1), std::max(runAt(row), runAt(row + 1)));
        EXPECT_GE(line, runAt(row - sp / 3) + 2) << what << ": its ledger line";
      }
      EXPECT_EQ(t::DotRightOf(p, s, left, lowest), chord.dotted) << what << ": a dot in the space right of it";
      EXPECT_EQ(t::AccidentalLeftOf(p, s, cursor, left, lowest), chord.accidental) << what << ": an accidental";
      if (chord.tieToNext) {
        // The next head of the position, in this bar or the next.
        const int right = t::HeadRightEdge(p, s, x, lowest);
        const int next = t::FindFilledHead(p, s, right + sp, right + 30 * sp, lowest);
        if (next < 0) {
          ADD_FAILURE() << what << ": no head to tie to";
        } else {
          const int nextLeft = t::HeadLeftEdge(p, s, next, lowest);
          // A tie starts and ends a little inside the gap between the heads.
          EXPECT_TRUE(t::TieBetween(p, s, right + sp, nextLeft - sp, lowest, chord.stem > 0))
              << what << ": a tie " << (chord.stem > 0 ? "below" : "above") << " the heads";
        }
      }
      xs.push_back(x);
      cursor = x + sp + sp / 2;
    }
    // Beams join exactly the chords the table joins.
    for (size_t c = 0; c + 1 < want.chords.size(); ++c) {
      const ExpectedChord& a = want.chords[c];
      const ExpectedChord& n = want.chords[c + 1];
      // Only chords whose stems point the same way can share a beam.
      if (!a.filled || !n.filled || a.stem != n.stem) continue;
      const bool down = a.stem < 0;
      const int x0 = down ? xs[c] + 2 : xs[c] + sp + 1, x1 = down ? xs[c + 1] - 2 : xs[c + 1] - 1;
      if (x1 <= x0) continue;
      const int near = down ? s.RowOf(std::max(a.positions.back(), n.positions.back())) + 2 * sp
                            : s.RowOf(std::min(a.positions[0], n.positions[0])) - 6 * sp;
      // A beam is half a space thick: one pixel at the smallest spaces.
      const int thick = sp <= 3 ? 1 : std::max(2, sp / 3);
      const bool beam = t::BeamBetween(p, s, x0, x1, near, near + 4 * sp, thick);
      EXPECT_EQ(beam, a.beamToNext) << where << ": a beam between chords " << c + 1 << " and " << c + 2;
      if (beam && a.beamToNext) {
        const int y0 = t::BandTopAt(p, s, x0, near, near + 4 * sp, thick), y1 = t::BandTopAt(p, s, x1, near, near + 4 * sp, thick);
        const int slope = y1 < y0 ? -1 : (y1 > y0 ? 1 : 0);
        EXPECT_EQ(slope, a.beamSlope) << where << ": the beam from chord " << c + 1 << " slopes (rows " << y0 << " to " << y1 << ")";
      }
    }
    if (want.triplet && xs.size() >= 5) {
      EXPECT_GT(t::InkOffLines(p, s, xs[2], s.Top() - 5 * sp, xs[4] + sp, s.RowOf(1) - sp), 0)
          << where << ": the triplet's mark";
    }
    if (want.restAtEnd) {
      const int after = xs.empty() ? bar.left + 2 : xs.back() + 2 * sp;
      EXPECT_GT(t::InkOffLines(p, s, after, s.Top() + 1, bar.right - 2, s.Bottom() - 1), sp) << where << ": the rest";
    }
    if (want.wholeBarRest) {
      const int mid = (bar.left + bar.right) / 2;
      EXPECT_GT(t::InkOffLines(p, s, mid - 2 * sp, s.RowOf(2) + 1, mid + 2 * sp, s.RowOf(2) + sp / 2), sp / 2)
          << where << ": the whole-bar rest hangs from the fourth line";
    }
  }
  return checked;
}

// What ReadGrandStaff read: the bars checked on both staves and the
// treble staff's space (0 when the staves were not found).
struct GrandStaffReading {
  int bars = 0;
  int space = 0;
};

// Reads the grand staff fixture in a picture: two staves, each with its
// clef and time signature at the line start, then bar by bar as the tables
// expect.
GrandStaffReading ReadGrandStaff(const orvandel::testing::InkPicture& ink) {
  GrandStaffReading read;
  const std::vector<orvandel::testing::FoundStaff> staves = orvandel::testing::FindStaves(ink, 200);
  EXPECT_EQ(staves.size(), 2u) << "a treble and a bass staff";
  if (staves.size() != 2) return read;
  read.space = staves[0].space;
  for (int st = 0; st < 2; ++st) {
    const orvandel::testing::FoundStaff& staff = staves[static_cast<size_t>(st)];
    const char* name = st == 0 ? "treble" : "bass";
    const orvandel::testing::LineStartFindings f = orvandel::testing::ReadLineStartGroups(ink, staff);
    EXPECT_TRUE(f.clef && f.numerator && f.denominator) << name << " line start: " << f.Describe();
    const std::vector<orvandel::testing::InkGroup> groups =
        orvandel::testing::GlyphGroups(ink, staff, orvandel::testing::GlyphGap(staff), 3);
    EXPECT_EQ(groups.size(), 3u) << name;
    if (groups.size() != 3) continue;
    read.bars += CheckBars(ink, staff, groups[2].right + 1, st == 0 ? TrebleBars() : BassBars(), name);
  }
  return read;
}

class ScoreNotationScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreNotationScriptTest() : ScriptedRunTest("orvandel-score-notation") {}
};

TEST_F(ScoreNotationScriptTest, TheScoreWindowShowsTheClefTheKeyAndTheTimeSignature) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Tune.MID", TrebleInGMajor());
  const std::string shot = (dir_ / "score.png").string();
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "score expect-staff-lines 1\n"
      "wait 300\n"
      "in \"From Tune:1\" screenshot " + shot + "\n",
      "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  host::Surface picture;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &picture)) << run.output;
  // Ink: the dark pixels (black notation, the staff lines' colour).
  const orvandel::testing::InkPicture ink{picture.width, picture.height, [&](int x, int y) {
                                            const uint32_t c = picture.At(x, y);
                                            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                                            return 30 * r + 59 * g + 11 * b < 100 * 128;
                                          }};
  const std::vector<orvandel::testing::FoundStaff> staves = orvandel::testing::FindStaves(ink, 200);
  ASSERT_EQ(staves.size(), 1u) << "the score window shows one staff";
  const orvandel::testing::FoundStaff& staff = staves[0];
  EXPECT_GE(staff.space, 2);
  const orvandel::testing::LineStartFindings f = orvandel::testing::ReadLineStartGroups(ink, staff);
  EXPECT_TRUE(f.clef) << "line start: " << f.Describe();
  EXPECT_TRUE(f.sharpOnTopLine) << "line start: G major's sharp: " << f.Describe();
  EXPECT_TRUE(f.numerator && f.denominator) << "line start: 3/4: " << f.Describe();
}

TEST_F(ScoreNotationScriptTest, AGrandStaffReadsAsWrittenAtThreeZoomSteps) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Grand.MID", GrandStaffFixture());
  const int steps[] = {3, 5, 8};
  std::string script = "wait 200\nscore open\nscore size 860 600\nscore expect-staff-lines 2\n";
  for (int step : steps)
    script += "score zoom " + std::to_string(step) + "\nwait 300\nin \"From Grand:1\" screenshot " +
              (dir_ / ("grand" + std::to_string(step) + ".png")).string() + "\n";
  orvandel::testing_support::ProgramRun run = RunScript(script, "Grand.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (int step : steps) {
    SCOPED_TRACE("zoom step " + std::to_string(step));
    host::Surface picture;
    ASSERT_TRUE(host::ReadSurfacePng((dir_ / ("grand" + std::to_string(step) + ".png")).string(), &picture));
    // Bar 1 of both staves at every step; more where the window shows them.
    EXPECT_GE(ReadGrandStaff(InkOf(picture)).bars, 2);
  }
}


// ---- The same on the X11 desktop ----

// A window's outer box on the screen, from the last `list` line of the
// window titled `title`.
struct ScreenBox {
  int x = 0, y = 0, w = 0, h = 0;
};
std::optional<ScreenBox> LastListedBox(const std::string& output, const std::string& title) {
  const std::string key = "\"" + title + "\" MdiChild ";
  const size_t at = output.rfind(key);
  if (at == std::string::npos) return std::nullopt;
  ScreenBox b;
  if (std::sscanf(output.c_str() + at + key.size(), "%d,%d %dx%d", &b.x, &b.y, &b.w, &b.h) != 4) return std::nullopt;
  return b;
}

// The ink of one area of a picture, as a picture of its own.
orvandel::testing::InkPicture InkOf(const host::Surface& picture, const ScreenBox& area) {
  const orvandel::testing::InkPicture whole = InkOf(picture);
  return {area.w, area.h, [whole, area](int x, int y) { return whole.At(area.x + x, area.y + y); }};
}

// The score window opens with a client area of 540 x 240; its size box
// stands in the client's bottom right corner.  Dragged twice, 150 to the
// right and 190 down each time, the client is 840 x 620, with the vertical
// zoom pair at its right edge above the horizontal scroll bar: a click on
// the upper half takes the vertical step down and the notation one step up
// (the horizontal step follows as 10 minus the vertical one), the lower
// half the other way.  The window opens at step 5; three clicks up give
// step 8, five down from there step 3.
constexpr int kSizeBoxX = 536, kSizeBoxY = 236, kDragX = 150, kDragY = 190, kDrags = 2;
constexpr int kClientW = 540 + kDrags * kDragX, kClientH = 240 + kDrags * kDragY;
constexpr int kLargerX = kClientW - 8, kLargerY = kClientH - 16 - 30;
constexpr int kSmallerX = kClientW - 8, kSmallerY = kClientH - 16 - 10;
struct ZoomStage {
  int step;
  bool larger;  // the clicks that lead to it are on the upper half
  int clicks;
};
constexpr ZoomStage kStages[] = {{5, true, 0}, {8, true, 3}, {3, false, 5}};
// The mouse rests on the empty desktop of the frame while the key opens
// the window (keys go to the window under the pointer on a bare X server).
constexpr int kRestX = 900, kRestY = 720;

std::string Words(std::initializer_list<int> numbers) {
  std::string out;
  for (int n : numbers) {
    out += ' ';
    out += std::to_string(n);
  }
  return out;
}

// The real program on an X server, driven by xdotool as a user drives it:
// the fixture opened from the command line, Ctrl+3 (held while 3 is
// pressed) opens the score window, its size box dragged, the zoom pair
// clicked.  At every zoom step the desktop shows the pixels of a scripted
// run that took the same steps, and the notation checker reads the grand
// staff in the desktop's picture of the window as in the scripted one.
// (Each step waits for the desktop to show the scripted run's picture: a
// size box drag is done in two, each drawn before the next, as both runs
// draw them.)
TEST_F(ScoreNotationScriptTest, TheDesktopShowsTheSameScoreAtThreeZoomSteps) {
#ifndef ORVANDEL_HAVE_X11
  GTEST_SKIP() << "built without the X11 presenter (no libX11 headers)";
#endif
  namespace ts = orvandel::testing_support;
  const std::optional<std::string> xvfb = ts::FindProgram("Xvfb"), xdotool = ts::FindProgram("xdotool"),
                                   xwd = ts::FindProgram("xwd");
  if (!xvfb || !xdotool || !xwd) GTEST_SKIP() << "needs Xvfb, xdotool and xwd (./dev installs them)";
  orvandel::testing_support::WriteFileBytes(dir_ / "Grand.MID", GrandStaffFixture());
  // The program starts on the desktop (in a home of its own) while the
  // scripted run takes its steps.
  std::optional<ts::Started> server;
  const std::string display = ts::StartXvfb(*xvfb, &server);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  const std::filesystem::path home = dir_ / "desktop-home";
  std::filesystem::create_directories(home);
  const ts::Started program(ts::StartProgramOnDisplay(dir_, display, home, "Grand.MID"));
  auto shot = [&](const std::string& name) { return (dir_ / (name + ".png")).string(); };
  auto stageName = [](const ZoomStage& s) { return "step" + std::to_string(s.step); };
  std::string script = "wait 300\nlist\nscreenshot " + shot("song") + "\nmove" + Words({kRestX, kRestY}) +
                       "\nkeydown ctrl\nkey 3\nkeyup ctrl\nwait 300\nlist\nscreenshot " + shot("opened") + "\n";
  for (int d = 0; d < kDrags; ++d) {
    script += "in \"From Grand:1\" drag" +
              Words({kSizeBoxX + d * kDragX, kSizeBoxY + d * kDragY, kSizeBoxX + (d + 1) * kDragX,
                     kSizeBoxY + (d + 1) * kDragY}) +
              "\nwait 300\nscreenshot " + shot("drag" + std::to_string(d)) + "\n";
  }
  script += "list\n";
  for (const ZoomStage& s : kStages) {
    for (int i = 0; i < s.clicks; ++i)
      script += "in \"From Grand:1\" click" + Words({s.larger ? kLargerX : kSmallerX, s.larger ? kLargerY : kSmallerY}) +
                "\nwait 150\n";
    script += "wait 300\nscreenshot " + shot(stageName(s)) + "\n";
  }
  const ts::ProgramRun run = RunScript(script, "Grand.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::optional<ScreenBox> song = LastListedBox(run.output.substr(0, run.output.find("From Grand:1")), "From Grand");
  const size_t sized = run.output.rfind("\"From Grand:1\"");
  const std::optional<ScreenBox> opened = LastListedBox(run.output.substr(0, sized), "From Grand:1");
  const std::optional<ScreenBox> score = LastListedBox(run.output, "From Grand:1");
  ASSERT_TRUE(song && opened && score) << run.output;
  ASSERT_EQ(score->w - opened->w, kDrags * kDragX) << "the drags gave the client " << kClientW << " pixels\n" << run.output;
  ASSERT_EQ(score->h - opened->h, kDrags * kDragY) << run.output;
  // Borders alike at the left, the right and the bottom.
  const int border = (score->w - kClientW) / 2;
  const int clientX = score->x + border, clientY = score->y + score->h - kClientH - border;
  auto expected = [&](const std::string& name) {
    host::Surface picture;
    EXPECT_TRUE(host::ReadSurfacePng(shot(name), &picture)) << name;
    return picture;
  };

  const std::string xwdFile = (dir_ / "desktop.xwd").string();
  std::string window;
  host::Surface shown;
  // The desktop's picture, taken until the box shows what the scripted run
  // showed (the program works meanwhile); the pixels still differing.
  auto shownDiffers = [&](const host::Surface& want, const ScreenBox& b) {
    int differing = -1;
    for (int attempt = 0; attempt < 30 && differing != 0; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (window.empty()) {
        std::istringstream found(ts::RunTool(display, *xdotool + " search --class orvandel"));
        found >> window;
        if (window.empty()) continue;
      }
      if (!ts::RunTool(display, *xwd + " -silent -id " + window + " -out '" + xwdFile + "' && echo ok").empty() &&
          ts::ReadXwd(xwdFile, &shown))
        differing = ts::Differing(shown, want, b.x, b.y, b.x + b.w, b.y + b.h);
    }
    return differing;
  };
  auto firstDiffering = [&](const host::Surface& want, const ScreenBox& b) {
    return ts::FirstDiffering(shown, want, b.x, b.y, b.x + b.w, b.y + b.h);
  };
  // An xdotool command line, then a moment for the program to take it.
  auto tool = [&](const std::string& words) {
    ts::RunTool(display, *xdotool + " " + words);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  auto at = [&](int x, int y) { return " mousemove --window " + window + Words({x, y}); };
  const host::Surface songShot = expected("song");
  ASSERT_EQ(shownDiffers(songShot, *song), 0)
      << "the arrange window on the desktop (window " << window << "), first at " << firstDiffering(songShot, *song);
  tool(at(kRestX, kRestY) + " sleep 0.1 keydown ctrl sleep 0.2 key 3 sleep 0.2 keyup ctrl");
  const host::Surface openedShot = expected("opened");
  ASSERT_EQ(shownDiffers(openedShot, *opened), 0)
      << "the score window opened by Ctrl+3 on the desktop, first at " << firstDiffering(openedShot, *opened);
  for (int d = 0; d < kDrags; ++d) {
    const int x = clientX + kSizeBoxX + d * kDragX, y = clientY + kSizeBoxY + d * kDragY;
    tool(at(x, y) + " sleep 0.1 mousedown 1 sleep 0.1" + at(x + kDragX, y + kDragY) + " sleep 0.1 mouseup 1");
    const host::Surface dragShot = expected("drag" + std::to_string(d));
    ASSERT_EQ(shownDiffers(dragShot, *score), 0)
        << "the score window sized on the desktop (drag " << d + 1 << "), first at " << firstDiffering(dragShot, *score);
  }
  std::vector<int> spaces;
  for (const ZoomStage& s : kStages) {
    SCOPED_TRACE("zoom step " + std::to_string(s.step));
    const host::Surface stageShot = expected(stageName(s));
    if (s.clicks > 0) {
      std::string words = at(clientX + (s.larger ? kLargerX : kSmallerX), clientY + (s.larger ? kLargerY : kSmallerY));
      for (int i = 0; i < s.clicks; ++i) words += " click 1 sleep 0.15";
      tool(words);
      EXPECT_EQ(shownDiffers(stageShot, *score), 0)
          << "the score window on the desktop, first at " << firstDiffering(stageShot, *score);
    } else {
      // No click: the picture of the last drag stands.
      EXPECT_EQ(ts::Differing(shown, stageShot, score->x, score->y, score->x + score->w, score->y + score->h), 0)
          << "the score window on the desktop, first at " << firstDiffering(stageShot, *score);
    }
    const GrandStaffReading read = ReadGrandStaff(InkOf(shown, *score));
    EXPECT_GE(read.bars, 2) << "bar 1 of both staves read in the desktop's picture";
    spaces.push_back(read.space);
  }
  ASSERT_EQ(spaces.size(), 3u);
  EXPECT_LT(spaces[0], spaces[1]) << "step 8 draws a larger staff than step 5";
  EXPECT_LT(spaces[2], spaces[0]) << "step 3 a smaller one";
}

}  // namespace
}  // namespace score_notation_script_test
