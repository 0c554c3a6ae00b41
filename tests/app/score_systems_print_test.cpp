// End to end: a three-staff Standard MIDI File (a key change, accidentals
// on beat 1 of most bars, a middle voice held over the whole piece so that
// a tie crosses every system end) is opened, its score printed to PDF and
// shown in the page view; the pages are read back by pixels.  At every
// system start the first chords stand clear of the clef, key and time
// signature (nothing left of the staff, the clef alone in its columns),
// every chord after an inner bar line stands clear of it, every system ends
// with a bar line, and the held note's tie runs to each system's end and
// its continuation opens the next system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song_file_image.h"

namespace score_systems_print_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kBars = 16;
constexpr int kDivision = 480;
constexpr int kBar = 4 * kDivision;

void AppendNumber(Bytes& out, uint32_t n) {
  uint8_t b[5];
  int k = 0;
  b[k++] = static_cast<uint8_t>(n & 0x7F);
  while (n >>= 7) b[k++] = static_cast<uint8_t>((n & 0x7F) | 0x80);
  while (k > 0) out.push_back(b[--k]);
}

struct TimedBytes {
  int tick;
  int order;  // note offs before note ons at the same tick
  Bytes bytes;
};

Bytes Track(std::vector<TimedBytes> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedBytes& a, const TimedBytes& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
  Bytes body;
  int at = 0;
  for (const TimedBytes& e : events) {
    AppendNumber(body, static_cast<uint32_t>(e.tick - at));
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    at = e.tick;
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  Bytes chunk = {'M', 'T', 'r', 'k'};
  const auto n = static_cast<uint32_t>(body.size());
  for (int shift : {24, 16, 8, 0}) chunk.push_back(static_cast<uint8_t>(n >> shift));
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

void Note(std::vector<TimedBytes>& out, int tick, int pitch, int length, int channel) {
  out.push_back({tick, 1, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(pitch), 100}});
  out.push_back({tick + length, 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(pitch), 0}});
}

// 4/4, C major, D major from bar 9.  The upper voice: four quarters a bar,
// the first with an accidental (of C major before bar 9, of D major after);
// the middle voice: one E4 held over all bars (tied whole notes); the lower
// voice: two halves a bar, the first with an accidental.
Bytes ThreeStaffPiece() {
  std::vector<TimedBytes> conductor = {
      {0, 0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}},
      {0, 0, {0xFF, 0x59, 0x02, 0x00, 0x00}},
      {8 * kBar, 0, {0xFF, 0x59, 0x02, 0x02, 0x00}},
  };
  std::vector<TimedBytes> upper = {{0, 0, {0xFF, 0x03, 0x05, 'U', 'p', 'p', 'e', 'r'}}};
  std::vector<TimedBytes> middle = {{0, 0, {0xFF, 0x03, 0x06, 'M', 'i', 'd', 'd', 'l', 'e'}}};
  std::vector<TimedBytes> lower = {{0, 0, {0xFF, 0x03, 0x05, 'L', 'o', 'w', 'e', 'r'}}};
  const int inC[4] = {66, 70, 73, 75};   // F#, Bb, C#, Eb
  const int inD[4] = {65, 70, 72, 75};   // F natural, Bb, C natural, Eb
  const int low[4] = {42, 46, 49, 51};   // F#, Bb, C#, Eb
  const int lowD[4] = {41, 46, 48, 51};  // F natural, Bb, C natural, Eb
  for (int b = 0; b < kBars; ++b) {
    const int t = b * kBar;
    Note(upper, t, b < 8 ? inC[b % 4] : inD[b % 4], kDivision, 0);
    Note(upper, t + kDivision, 72 + 2 * (b % 2), kDivision, 0);
    Note(upper, t + 2 * kDivision, 76, kDivision, 0);
    Note(upper, t + 3 * kDivision, 79, kDivision, 0);
    Note(lower, t, b < 8 ? low[b % 4] : lowD[b % 4], 2 * kDivision, 2);
    Note(lower, t + 2 * kDivision, 43, 2 * kDivision, 2);
  }
  Note(middle, 0, 64, kBars * kBar, 1);
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4, kDivision >> 8, kDivision & 0xFF};
  for (const Bytes& t : {Track(conductor), Track(upper), Track(middle), Track(lower)}) file.insert(file.end(), t.begin(), t.end());
  return file;
}

// A page read back: ink is a pixel darker than mid-grey in all channels.
struct Page {
  host::Surface s;
  bool Ink(int x, int y) const {
    if (!s.Contains(x, y)) return false;
    const uint32_t p = s.At(x, y);
    return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
  }
  // A staff line's pixel: dark in the red and green channels (the page
  // view draws the lines of other sequences' staves in a blue).
  bool LinePixel(int x, int y) const {
    if (!s.Contains(x, y)) return false;
    const uint32_t p = s.At(x, y);
    return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80;
  }
};

struct Staff {
  std::vector<int> lineRows;  // the rows of its five lines (a line may take two)
  int top = 0, bottom = 0, space = 0;
  int x0 = 0, x1 = 0;  // where its top line starts and ends
  bool IsLineRow(int y) const { return std::find(lineRows.begin(), lineRows.end(), y) != lineRows.end(); }
};

// Staves: five evenly spaced runs of rows whose line pixels span at least
// `least` columns without a gap of more than a few pixels (a selected time
// signature blinking in inverted drawing leaves such gaps on screen).
std::vector<Staff> FindStaves(const Page& p, int least) {
  struct Run {
    int y0, y1, x0, x1;
  };
  std::vector<Run> lines;
  for (int y = 0; y < p.s.height; ++y) {
    int best0 = 0, best1 = -1, start = -1, last = -10;
    for (int x = 0; x < p.s.width; ++x) {
      if (!p.LinePixel(x, y)) continue;
      if (x - last > 8) start = x;
      last = x;
      if (x - start > best1 - best0) {
        best0 = start;
        best1 = x;
      }
    }
    if (best1 - best0 < least) continue;
    if (!lines.empty() && lines.back().y1 == y - 1) {
      lines.back().y1 = y;
    } else {
      lines.push_back({y, y, best0, best1});
    }
  }
  std::vector<Staff> staves;
  for (size_t i = 0; i + 4 < lines.size();) {
    const int space = lines[i + 1].y0 - lines[i].y0;
    bool even = space >= 4 && space < 40;
    for (size_t k = 1; k < 4 && even; ++k) even = std::abs(lines[i + k + 1].y0 - lines[i + k].y0 - space) <= 1;
    if (!even) {
      ++i;
      continue;
    }
    Staff st;
    for (size_t k = 0; k < 5; ++k)
      for (int y = lines[i + k].y0; y <= lines[i + k].y1; ++y) st.lineRows.push_back(y);
    st.top = lines[i].y0;
    st.bottom = lines[i + 4].y1;
    st.space = space;
    st.x0 = lines[i].x0;
    st.x1 = lines[i].x1;
    staves.push_back(st);
    i += 5;
  }
  return staves;
}

// Whether the column is ink over the staff's whole height (a bar line, the
// system's bracket or its left line).
bool FullHeight(const Page& p, const Staff& st, int x) {
  for (int y = st.top + 1; y < st.bottom; ++y)
    if (!p.LinePixel(x, y) && !p.LinePixel(x + 1, y)) return false;
  return true;
}

// Ink in the column within the staff's rows from `from` to `to` (staff
// lines left out).
int InkIn(const Page& p, const Staff& st, int x, int from, int to) {
  int n = 0;
  for (int y = from; y <= to; ++y)
    if (!st.IsLineRow(y) && p.Ink(x, y)) ++n;
  return n;
}
int Zone(const Page& p, const Staff& st, int x) { return InkIn(p, st, x, st.top - 2 * st.space, st.bottom + 2 * st.space); }

// The first cluster of ink columns from x (columns of ink over the staff's
// height do not count): its first and last column and its ink.
struct Cluster {
  int first = -1, last = -1, ink = 0;
};
Cluster NextCluster(const Page& p, const Staff& st, int x, int end) {
  Cluster c;
  for (; x < end; ++x) {
    const int n = FullHeight(p, st, x) ? 0 : Zone(p, st, x);
    if (n == 0) {
      if (c.first >= 0) break;
      continue;
    }
    if (c.first < 0) c.first = x;
    c.last = x;
    c.ink += n;
  }
  return c;
}

// The inner bar lines of a system: columns drawn from the first staff's
// top to the last staff's bottom (runs merged), short of the staves' end.
std::vector<int> SystemBarLines(const Page& p, const std::vector<Staff>& system) {
  std::vector<int> bars;
  const Staff& a = system.front();
  const Staff& z = system.back();
  for (int x = a.x0 + 2 * a.space; x < a.x1 - a.space; ++x) {
    bool full = true;
    for (int y = a.top + 1; y < z.bottom && full; ++y) full = p.LinePixel(x, y);
    if (!full) continue;
    if (!bars.empty() && bars.back() >= x - 2) {
      bars.back() = x;
    } else {
      bars.push_back(x);
    }
  }
  return bars;
}

// The checks of a page of three-staff systems: `systemsSeen` counts them
// over the pages, `total` is their number in the piece; the clefs' ink is
// remembered from the first system.
void CheckSystems(const Page& p, const std::vector<Staff>& staves, int total, int* systemsSeen,
                  std::vector<int>* clefInk) {
  ASSERT_EQ(staves.size() % 3, 0u) << "whole systems of three staves";
  for (size_t i = 0; i < staves.size(); i += 3) {
    SCOPED_TRACE(::testing::Message() << "system at y " << staves[i].top);
    const std::vector<Staff> system(staves.begin() + static_cast<long>(i), staves.begin() + static_cast<long>(i) + 3);
    const int number = ++*systemsSeen;
    const bool last = number == total;
    const std::vector<int> bars = SystemBarLines(p, system);
    ASSERT_GE(bars.size(), 2u) << "inner bar lines";
    for (size_t k = 0; k < system.size(); ++k) {
      const Staff& st = system[k];
      SCOPED_TRACE(::testing::Message() << "staff " << k);
      // Every system ends with a bar line at the staves' right end.
      bool end = false;
      for (int x = st.x1 - 2; x <= st.x1 + 1 && !end; ++x) end = FullHeight(p, st, x);
      EXPECT_TRUE(end) << "the staff ends with a bar line at " << st.x1;
      // Nothing stands left of the staff's start within its lines: no
      // accidental of a first chord pushed in front of the clef.
      for (int x = st.x0 - 3 * st.space; x < st.x0; ++x) {
        if (!FullHeight(p, st, x)) {
          EXPECT_EQ(InkIn(p, st, x, st.top, st.bottom), 0) << "ink left of the staff at " << x;
        }
      }
      // The clef stands alone in its columns: the same ink on every
      // system (the first chord does not cover it).
      const Cluster clef = NextCluster(p, st, st.x0, st.x0 + 4 * st.space);
      ASSERT_GE(clef.first, 0) << "a clef";
      EXPECT_LE(clef.first - st.x0, 2 * st.space) << "the clef opens the line";
      if (static_cast<int>(clefInk->size()) <= static_cast<int>(k)) {
        clefInk->push_back(clef.ink);
      } else {
        const int was = (*clefInk)[k];
        EXPECT_LE(std::abs(clef.ink - was), was / 10 + 2) << "the clef's ink " << clef.ink << ", on the first system " << was;
      }
      // Right of every inner bar line (and left of it) the first columns
      // are free: the chords behind it keep their accidental room.  The
      // middle voice's ties cross the bar lines.
      if (k != 1) {
        for (size_t b = 0; b < bars.size(); ++b) {
          for (int x : {bars[b] + 2, bars[b] + 3, bars[b] - 3}) {
            EXPECT_EQ(InkIn(p, st, x, st.top - st.space, st.bottom + st.space), 0)
                << "ink beside the bar line at " << bars[b] << ", column " << x;
          }
        }
      }
    }
    // The held note: its tie runs to the end of every system but the last,
    // and its continuation stands at the start of every system but the
    // first (between the clef and key and the first bar line).
    const Staff& mid = system[1];
    const int s = mid.space;
    if (!last) {
      int tie = 0;
      for (int x = mid.x1 - 2 * s; x < mid.x1 - 3; ++x) tie += Zone(p, mid, x);
      EXPECT_GT(tie, 0) << "the tie reaches the system's end";
    }
    if (number > 1) {
      Cluster c = NextCluster(p, mid, mid.x0, bars.front());
      // Behind the clef (and a key signature): the widest run of ink
      // columns around the bottom line, where the held E4 stands.
      int run = 0, widest = 0;
      for (int x = c.last + 1; x < bars.front() - 1; ++x) {
        const bool ink = InkIn(p, mid, x, mid.bottom - s / 2 - 1, mid.bottom + s / 2 + 1) > 0;
        run = ink ? run + 1 : 0;
        widest = std::max(widest, run);
      }
      EXPECT_GE(widest, s) << "the continuation's head opens the system";
    }
  }
}

class ScoreSystemsPrintTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreSystemsPrintTest() : ScriptedRunTest("orvandel-score-systems") {}
};

TEST_F(ScoreSystemsPrintTest, PrintedSystemsKeepTheirHeadersBarLinesAndTies) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Three.MID", ThreeStaffPiece());
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "menu \"ORVANDEL \" \"File/Page Setup...\"\n"
      "wait 200\n"
      "expect-dialog \"Page Setup\"\n"
      "pick 1139 \"PDF File\"\n"
      "press \"OK\"\n"
      "wait 200\n"
      "score open\n"
      "wait 300\n"
      "menu \"ORVANDEL \" \"File/Print\"\n"
      "wait 200\n"
      "expect-dialog \"Print\"\n"
      "press \"OK\"\n"
      "wait 200\n"
      "expect-dialog \"Save Print Output As\"\n"
      "choose-file \"Systems.pdf\"\n"
      "wait 500\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const fs::path pdf = dir_ / "Systems.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << run.output;
  const std::string command =
      "pdftoppm -r 150 -aa no -aaVector no -png '" + pdf.string() + "' '" + (dir_ / "page").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<Page> pages;
  std::vector<std::vector<Staff>> staves;
  int total = 0;
  for (int n = 1; fs::exists(dir_ / ("page-" + std::to_string(n) + ".png")); ++n) {
    pages.emplace_back();
    ASSERT_TRUE(host::ReadSurfacePng((dir_ / ("page-" + std::to_string(n) + ".png")).string(), &pages.back().s));
    staves.push_back(FindStaves(pages.back(), pages.back().s.width / 2));
    total += static_cast<int>(staves.back().size() / 3);
  }
  // Sixteen bars of this piece take three systems or more: at least two
  // system ends are crossed by the held note.
  EXPECT_GE(total, 3);
  int systems = 0;
  std::vector<int> clefInk;
  for (size_t n = 0; n < pages.size(); ++n) {
    SCOPED_TRACE(::testing::Message() << "page " << n + 1);
    CheckSystems(pages[n], staves[n], total, &systems, &clefInk);
  }
  EXPECT_EQ(systems, total);
}

// Note heads: runs of three or more neighbouring columns that each hold a
// band of at least two thirds of a staff space of ink (a stem, a bar line
// or a sharp's upright is a single column), from x to end.
int HeadsIn(const Page& p, const Staff& st, int x, int end) {
  const int s = st.space;
  int heads = 0, run = 0;
  for (; x < end; ++x) {
    bool thick = false;
    for (int y = st.top - 2 * s; y + s <= st.bottom + 2 * s && !thick; ++y) {
      int n = 0;
      for (int k = 0; k < s; ++k) n += p.Ink(x, y + k) || st.IsLineRow(y + k);
      int lines = 0;
      for (int k = 0; k < s; ++k) lines += st.IsLineRow(y + k) && !p.Ink(x, y + k);
      thick = n >= 2 * s / 3 && n - lines >= s / 2;
    }
    if (thick) {
      ++run;
    } else {
      if (run >= 3) ++heads;
      run = 0;
    }
  }
  return heads;
}

// The pixels of the paper colour the linear view draws between its
// headroom and bottom lines.
int PaperPixels(const Page& p) {
  int n = 0;
  for (uint32_t px : p.s.pixels) n += (px & 0xFFFFFF) == 0xFFFFD6;
  return n;
}

bool ReadShot(const fs::path& file, Page* page) { return host::ReadSurfacePng(file.string(), &page->s); }

// The dashed song-position lines over a staff's width behind its clef:
// runs of columns that each hold eight dashes or more (runs of at least
// three ink pixels).
int DashedLines(const Page& p, const Staff& st) {
  int lines = 0;
  bool previous = false;
  for (int x = st.x0 + 4 * st.space; x <= st.x1; ++x) {
    int dashes = 0, run = 0;
    for (int y = 0; y <= p.s.height; ++y) {
      if (y < p.s.height && p.Ink(x, y)) {
        ++run;
        continue;
      }
      dashes += run >= 3;
      run = 0;
    }
    const bool dashed = dashes >= 8;
    lines += dashed && !previous;
    previous = dashed;
  }
  return lines;
}

// The page view on screen: the linear picture is gone after the switch
// (nothing of its paper left beside or above the sheet), the first system
// shows its clefs alone at the line start and its note heads, and a zoom
// step draws the page again at the new scale.
TEST_F(ScoreSystemsPrintTest, ThePageViewDrawsTheSheetWholeWithItsNoteHeadsAndFollowsTheZoom) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Three.MID", ThreeStaffPiece());
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "score open\n"
      "wait 200\n"
      "score size 700 400\n"
      "wait 300\n"
      "in \"From Three:1\" screenshot linear.png\n"
      "score page-view\n"
      "wait 300\n"
      "in \"From Three:1\" screenshot page.png\n"
      "score zoom 4\n"
      "wait 300\n"
      "in \"From Three:1\" screenshot zoomed.png\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Page linear, page, zoomed;
  ASSERT_TRUE(ReadShot(dir_ / "linear.png", &linear)) << run.output;
  ASSERT_TRUE(ReadShot(dir_ / "page.png", &page)) << run.output;
  ASSERT_TRUE(ReadShot(dir_ / "zoomed.png", &zoomed)) << run.output;
  ASSERT_GT(PaperPixels(linear), 1000) << "the linear view shows its paper";
  EXPECT_EQ(PaperPixels(page), 0) << "the page view leaves nothing of the linear picture";
  const std::vector<Staff> staves = FindStaves(page, 300);
  ASSERT_GE(staves.size(), 3u) << "the first system in view";
  const std::vector<Staff> system(staves.begin(), staves.begin() + 3);
  const std::vector<int> bars = SystemBarLines(page, system);
  ASSERT_GE(bars.size(), 2u);
  for (size_t k = 0; k < system.size(); ++k) {
    SCOPED_TRACE(k);
    const Staff& st = system[k];
    for (int x = st.x0 - 3 * st.space; x < st.x0; ++x) {
      if (!FullHeight(page, st, x)) {
        EXPECT_EQ(InkIn(page, st, x, st.top, st.bottom), 0) << "ink left of the staff at " << x;
      }
    }
    const Cluster clef = NextCluster(page, st, st.x0, st.x0 + 4 * st.space);
    ASSERT_GE(clef.first, 0) << "a clef";
    EXPECT_LE(clef.first - st.x0, 2 * st.space);
  }
  // Four quarters a bar in the upper staff: their heads between the first
  // and the second inner bar line.
  EXPECT_GE(HeadsIn(page, system[0], bars[0] + 1, bars[1]), 4);
  // The zoom step: the staves drawn again, smaller.
  const std::vector<Staff> small = FindStaves(zoomed, 150);
  ASSERT_FALSE(small.empty()) << "staves after the zoom";
  EXPECT_LT(small.front().space, staves.front().space) << "the page drawn at the new zoom step";
  // One position line, at its new place only.
  EXPECT_EQ(DashedLines(page, staves.front()), 1);
  EXPECT_EQ(DashedLines(zoomed, small.front()), 1);
}

// View > Toolbox takes the toolbox out of the open window's left column at
// once, and puts it back.
TEST_F(ScoreSystemsPrintTest, TheToolboxItemRedrawsTheWindowsLeftColumn) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Three.MID", ThreeStaffPiece());
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "score open\n"
      "wait 300\n"
      "in \"From Three:1\" screenshot shown.png\n"
      "expect-menu \"ORVANDEL \" \"View/Toolbox\" enabled\n"
      "menu \"ORVANDEL \" \"View/Toolbox\"\n"
      "wait 300\n"
      "in \"From Three:1\" screenshot hidden.png\n"
      "menu \"ORVANDEL \" \"View/Toolbox\"\n"
      "wait 300\n"
      "in \"From Three:1\" screenshot again.png\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Page shown, hidden, again;
  ASSERT_TRUE(ReadShot(dir_ / "shown.png", &shown)) << run.output;
  ASSERT_TRUE(ReadShot(dir_ / "hidden.png", &hidden)) << run.output;
  ASSERT_TRUE(ReadShot(dir_ / "again.png", &again)) << run.output;
  ASSERT_EQ(shown.s.width, hidden.s.width);
  ASSERT_EQ(shown.s.height, hidden.s.height);
  ASSERT_EQ(shown.s.width, again.s.width);
  ASSERT_EQ(shown.s.height, again.s.height);
  // The left column (the panel with the parameter boxes, the toolbox and
  // the palette) changes and comes back as it was.
  int changed = 0, back = 0;
  for (int y = 0; y < shown.s.height; ++y) {
    for (int x = 0; x < 140 && x < shown.s.width; ++x) {
      changed += shown.s.At(x, y) != hidden.s.At(x, y);
      back += shown.s.At(x, y) != again.s.At(x, y);
    }
  }
  EXPECT_GT(changed, 200) << "the toolbox left the column";
  EXPECT_EQ(back, 0) << "the column as it was";
}

// The number fields of a score settings dialog pad their values with
// figure spaces: those cells are erased with the field's background, never
// filled solid.
TEST_F(ScoreSystemsPrintTest, TheSettingsDialogsPadCellsTakeTheFieldsBackground) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Three.MID", ThreeStaffPiece());
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "score settings 0\n"
      "wait 200\n"
      "expect-dialog \"Score: Global Format\"\n"
      "in \"Score: Global Format\" screenshot global.png\n"
      "score settings 4\n"
      "wait 200\n"
      "in \"Score: Extended Layout Parameters\" screenshot extended.png\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* name : {"global.png", "extended.png"}) {
    SCOPED_TRACE(name);
    Page shot;
    ASSERT_TRUE(ReadShot(dir_ / name, &shot)) << run.output;
    ASSERT_GT(shot.s.width, 100);
    // No block of 5 x 8 solid ink (a glyph's strokes are thinner; a filled
    // character cell is not).
    int blocks = 0;
    for (int y = 30; y + 8 <= shot.s.height; ++y) {
      for (int x = 0; x + 5 <= shot.s.width; ++x) {
        bool solid = true;
        for (int dy = 0; dy < 8 && solid; ++dy)
          for (int dx = 0; dx < 5 && solid; ++dx) solid = shot.Ink(x + dx, y + dy);
        blocks += solid;
      }
    }
    EXPECT_EQ(blocks, 0) << "solid cells in the dialog";
  }
}

}  // namespace
}  // namespace score_systems_print_test
