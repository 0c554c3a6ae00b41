// The palette's pictures: every group's cells laid out in the panel's
// width and drawn with their glyphs (sheets written beside the test
// executable for a look), the selected entry highlighted, the partial
// redraw of a selection change, the group selector and its clicks, the
// entry click, the left panel's button grid and its dividers' limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "forms/editor_frame.h"
#include "host/gdi/png.h"
#include "platform/handle_memory.h"
#include "score/draw/signature_drawing.h"
#include "score/model/score_window_record.h"
#include "score/model/symbol_sets.h"
#include "score/partbox/partbox.h"
#include "score/partbox/partbox_drawing.h"
#include "score/partbox/score_left_panel.h"
#include "score/window/score_colors.h"
#include "score/window/score_window_core.h"
#include "tests/score/draw/score_drawing_support.h"

namespace orvandel::testing {
namespace {

// Masks passed to the window redraw hook, in call order. The lambda installed in SetUp captures
// nothing, so it needs a variable at namespace scope to write to.
std::vector<uint32_t> g_windowRedraws;

// Gives each test a live editor window record held in a locked handle, with the partbox state
// reset before and after. The tests act on the record through window_ and read the result back
// from the port's pixels or the record's fields.
class PartboxDrawingTest : public ScoreDrawingTest {
 protected:
  void SetUp() override {
    ScoreDrawingTest::SetUp();
    ResetPartboxForTesting();
    InitPartbox(0);
    handle_ = NewHandleClear(kEditorWindowSize);
    // window_ keeps the block's address for the whole test, so the block has to be locked before
    // the address is taken.
    HLock(handle_);
    window_ = HandleData(handle_);
    EditorWindowRef(window_).SetKind(kEditorWindowKindLive);
    // Fills the order with 0, 1, 2 and so on, a known start from which a group moved to the front
    // can be told.
    for (int i = 0; i < kPartboxRecentCount; ++i) ScoreWindowRef(window_).SetOrderEntry(i, static_cast<uint8_t>(i));
    // The log outlives a test, so it is emptied here before the hook can add to it.
    g_windowRedraws.clear();
    SetScoreWindowRedrawerForTesting([](EditorWindowPtr, uint32_t mask) { g_windowRedraws.push_back(mask); });
  }
  // Removes the hook and the partbox state while the window still exists, then frees the handle.
  // window_ must not be used after that, and the base fixture goes last because it was set up
  // first.
  void TearDown() override {
    SetScoreWindowRedrawerForTesting(nullptr);
    ResetPartboxForTesting();
    DisposeHandle(handle_);
    ScoreDrawingTest::TearDown();
  }
  // Colour records hold 16 bits a channel and Rgb takes 8, so the high byte is kept: 0xFFFF
  // becomes 255. Shown is applied here as it is to the plain colours the tests compare with Pixel.
  static host::COLORREF RgbOf(const ColorRecord& c) { return Shown(Rgb(c.red >> 8, c.green >> 8, c.blue >> 8)); }
  static std::filesystem::path SheetFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // The link under /proc exists on Linux only; when it can't be read, the sheets go to the
    // temporary folder instead.
    std::filesystem::path folder =
        (error ? std::filesystem::temp_directory_path() : exe.parent_path()) / "score_proof_sheets";
    // A failure to create the folder is ignored, since the pictures are only for a look and no
    // expectation depends on them.
    std::filesystem::create_directories(folder, error);
    return folder;
  }
  // Ink pixels of a cell: neither of the palette's two fills.
  int Ink(const PaletteCell& c) {
    // Both fills count as background, so the same count works for a selected cell and an
    // unselected one.
    const host::COLORREF a = RgbOf(kPartboxBack0), b = RgbOf(kPartboxBack1);
    int n = 0;
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) {
        const host::COLORREF p = Pixel(x, y);
        // The comparison yields 0 or 1, so the sum counts the pixels that match neither fill.
        n += p != a && p != b;
      }
    return n;
  }
  Handle handle_ = 0;
  EditorWindowPtr window_ = 0;
  static constexpr int kX = 10, kY = 10, kW = 126;
};

TEST_F(PartboxDrawingTest, EveryGroupIsDrawnInRowsWithItsGlyphs) {
  // Groups 1 and 2 are left out because choosing group 0 lays out all three note groups at once.
  const int shown[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int g : shown) {
    SCOPED_TRACE(::testing::Message() << "group " << g);
    // Wipes the previous group's picture, which could otherwise be counted as ink here or show up
    // on this group's sheet.
    Clear();
    SelectPartboxGroup(window_, g, true);
    // Layout and drawing get the same origin and width, so the cells say where the glyphs must be;
    // the equal heights check that the two agree.
    const PaletteLayout layout = LayoutPalette(window_, kX, kY, kW);
    const int height = DrawPalette(window_, kX, kY, kW);
    EXPECT_EQ(height, layout.height);
    // Group 0 stands for groups 0, 1 and 2 with a separator between neighbours, hence two
    // separators; another group stands alone and has none.
    const int groups = g == 0 ? 3 : 1;
    int expected = 0;
    for (int k = 0; k < groups; ++k) expected += PartboxEntryCount(g == 0 ? k : g);
    ASSERT_EQ(static_cast<int>(layout.cells.size()), expected);
    EXPECT_EQ(static_cast<int>(layout.separators.size()), groups - 1);
    for (size_t i = 0; i < layout.cells.size(); ++i) {
      const PaletteCell& c = layout.cells[i];
      EXPECT_GE(c.x, kX);
      EXPECT_LE(c.x + c.w, kX + kW) << "cell " << i;
      EXPECT_GT(Ink(c), 0) << "entry " << c.group << "/" << c.index << " shows its glyph";
      // Starting at i + 1 visits each pair once and never compares a cell with itself.
      for (size_t j = i + 1; j < layout.cells.size(); ++j) {
        const PaletteCell& d = layout.cells[j];
        // Two boxes are apart when one ends at or before the other's start on either axis.
        // Touching edges pass: a cell at x 10 with width 20 ends at 30, where the next may begin.
        const bool apart = c.x + c.w <= d.x || d.x + d.w <= c.x || c.y + c.h <= d.y || d.y + d.h <= c.y;
        EXPECT_TRUE(apart) << i << " and " << j << " overlap";
      }
    }
    std::shared_ptr<host::Surface> surface = host::SurfaceOfDC(Port().dc);
    if (surface) host::WriteSurfacePng(*surface, (SheetFolder() / ("partbox_group_" + std::to_string(g) + ".png")).string());
  }
}

// The ink of a box as rows of bits, cut to the ink's bounding box.
using InkMask = std::vector<std::vector<bool>>;
// Takes the ink test as a parameter because the lone signs stand on white while the palette cells
// stand on one of two fills. The resulting masks hold only ink or paper, so they can be compared
// with each other.
template <class IsInk>
InkMask CutInk(int x0, int y0, int w, int h, IsInk ink) {
  // The bounds start inside out, so the first ink pixel sets all four. For x0 240 and w 200, left
  // starts at 440 and right at 239.
  int left = x0 + w, right = x0 - 1, top = y0 + h, bottom = y0 - 1;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (ink(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  InkMask m;
  // With no ink at all, top is still greater than bottom, the loop doesn't run and the mask comes
  // back empty.
  for (int y = top; y <= bottom; ++y) {
    std::vector<bool> row;
    for (int x = left; x <= right; ++x) row.push_back(ink(x, y));
    m.push_back(row);
  }
  return m;
}
// Whether every ink pixel of `part` is ink in `whole` at some offset (an
// octave clef's 8 may lie inside the sign's box).
bool HoldsPicture(const InkMask& whole, const InkMask& part) {
  // Ruling out an empty part, and a whole with fewer rows than it, makes part[0] and whole[0]
  // valid below.
  if (part.empty() || whole.size() < part.size()) return false;
  const size_t pw = part[0].size();
  // The offsets are added to the part's size instead of subtracting sizes, which are unsigned and
  // would wrap if the part were wider. A part 3 wide in a whole 5 wide is tried at offsets 0, 1
  // and 2.
  for (size_t oy = 0; oy + part.size() <= whole.size(); ++oy)
    for (size_t ox = 0; ox + pw <= whole[0].size(); ++ox) {
      bool same = true;
      // The match runs one way: ink in the part must be ink in the whole, while extra ink in the
      // whole is allowed. The first mismatch ends both loops.
      for (size_t y = 0; y < part.size() && same; ++y)
        for (size_t x = 0; x < pw && same; ++x) same = !part[y][x] || whole[oy + y][ox + x];
      if (same) return true;
    }
  return false;
}

TEST_F(PartboxDrawingTest, ClefEntriesShowTheSignOfTheirClef) {
  // The signs alone, drawn at the palette's scale on white.
  SetScoreResolution(72);
  // HoldsPicture has no tolerance, so a sign rendered at another size than the cell's would not be
  // found in it.
  SetScoreScalePercent(100);
  SetStaffSizeMetrics(10);
  const host::COLORREF white = Shown(Rgb(255, 255, 255));
  auto sign = [&](uint16_t glyph) {
    Clear();
    DrawGlyph(300, 200, glyph);
    // The box reaches 60 pixels left, 140 right, 80 up and 120 down from the drawing point at
    // (300, 200), leaving room for a sign on each side of it.
    return CutInk(240, 120, 200, 200, [&](int x, int y) { return Pixel(x, y) != white; });
  };
  const InkMask f = sign(kGlyphFClef), g = sign(kGlyphGClef), c = sign(kGlyphCClef);
  // An empty mask is never found by HoldsPicture, so the checks for an absent sign would pass
  // without proving anything.
  ASSERT_FALSE(f.empty());
  ASSERT_FALSE(g.empty());
  ASSERT_FALSE(c.empty());
  Clear();
  SelectPartboxGroup(window_, 4, true);
  const PaletteLayout l = LayoutPalette(window_, kX, kY, kW);
  DrawPalette(window_, kX, kY, kW);
  // The cases index cells 0 to 5, so a wrong count has to stop the test here.
  ASSERT_EQ(l.cells.size(), 6u);
  const host::COLORREF a = RgbOf(kPartboxBack0), b = RgbOf(kPartboxBack1);
  // Index is the entry's place in the group and clef the value it carries. They agree up to entry
  // 4, but entry 5 carries 7. The sign in notShown must be absent, which catches a cell showing
  // the wrong clef.
  struct Case {
    int index, clef;
    const InkMask* shows;
    const InkMask* notShown;
  };
  // Bass-8, Bass, Treble, Treble+8, Treble-8, Alto.
  const Case cases[] = {{0, 0, &f, &g}, {1, 1, &f, &g}, {2, 2, &g, &f}, {3, 3, &g, &f}, {4, 4, &g, &f}, {5, 7, &c, &g}};
  // Ink counts by entry index, kept so that the octave clefs can be compared with their plain
  // signs after the loop.
  std::vector<int> ink(6);
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "clef " << k.clef);
    const PaletteCell& cell = l.cells[static_cast<size_t>(k.index)];
    EXPECT_EQ(PartboxEntryAt(4, k.index).value, k.clef);
    const InkMask m = CutInk(cell.x, cell.y, cell.w, cell.h, [&](int x, int y) {
      const host::COLORREF p = Pixel(x, y);
      return p != a && p != b;
    });
    EXPECT_TRUE(HoldsPicture(m, *k.shows));
    EXPECT_FALSE(HoldsPicture(m, *k.notShown));
    ink[static_cast<size_t>(k.index)] = Ink(cell);
  }
  // The octave clefs carry their 8 beside the plain sign.
  EXPECT_GT(ink[0], ink[1]);
  // Entries 3 and 4 are both measured against entry 2, the plain treble sign.
  EXPECT_GT(ink[3], ink[2]);
  EXPECT_GT(ink[4], ink[2]);
  // The drag shows the same sign as the cell.
  EXPECT_EQ(PartboxEntryGlyph(4, 0), kGlyphFClef);
  EXPECT_EQ(PartboxEntryGlyph(4, 3), kGlyphGClef);
  EXPECT_EQ(PartboxEntryGlyph(4, 5), kGlyphCClef);
  EXPECT_EQ(PartboxEntryGlyph(5, 2), 0x0602);
  // The group has entries 0 to 5, so index 6 is just past the end and yields 0.
  EXPECT_EQ(PartboxEntryGlyph(4, 6), 0);
  std::shared_ptr<host::Surface> surface = host::SurfaceOfDC(Port().dc);
  if (surface) host::WriteSurfacePng(*surface, (SheetFolder() / "partbox_clefs.png").string());
}

// The ink of each column of a mask: its top and bottom row (-1 when the
// column holds none).
struct InkColumn {
  // A negative top marks a column without ink. Span is then 0, but Middle would give -1, so it
  // makes sense only for a column with ink. Rows 2 to 5 give a span of 4 and a middle of 3.5.
  int top = -1, bottom = -1;
  int Span() const { return top < 0 ? 0 : bottom - top + 1; }
  double Middle() const { return (top + bottom) / 2.0; }
};
// Rows are visited from the top, so the first hit fixes a column's top and each later one moves
// its bottom down. Paper between two strokes counts towards the span, which lets an open wedge
// measure as tall.
std::vector<InkColumn> InkColumns(const InkMask& m) {
  std::vector<InkColumn> cols(m.empty() ? 0 : m[0].size());
  for (size_t y = 0; y < m.size(); ++y)
    for (size_t x = 0; x < m[y].size(); ++x)
      if (m[y][x]) {
        InkColumn& c = cols[x];
        if (c.top < 0) c.top = static_cast<int>(y);
        c.bottom = static_cast<int>(y);
      }
  return cols;
}
// The mean span and the mean middle of the columns from `from` to `to`
// (fractions of the width).
double MeanSpan(const std::vector<InkColumn>& cols, double from, double to) {
  const size_t a = static_cast<size_t>(from * static_cast<double>(cols.size()));
  // Keeping the end at least one past the start means the division below never has a zero divisor.
  // With 20 columns, 0.2 to 0.4 covers columns 4 to 7.
  const size_t b = std::max(a + 1, static_cast<size_t>(to * static_cast<double>(cols.size())));
  double sum = 0;
  for (size_t x = a; x < b && x < cols.size(); ++x) sum += cols[x].Span();
  return sum / static_cast<double>(b - a);
}

// Judges the pictures by shape instead of by exact pixels: the height of ink in the outer fifths
// and the place of the middle column tell a wedge from a curve, and which way each one faces.
TEST_F(PartboxDrawingTest, HairpinEntriesShowWedgesAndSlurEntriesCurves) {
  SetScoreResolution(72);
  SetScoreScalePercent(100);
  SetStaffSizeMetrics(10);
  Clear();
  SelectPartboxGroup(window_, 8, true);
  const PaletteLayout l = LayoutPalette(window_, kX, kY, kW);
  DrawPalette(window_, kX, kY, kW);
  ASSERT_EQ(l.cells.size(), 4u);
  const host::COLORREF a = RgbOf(kPartboxBack0), b = RgbOf(kPartboxBack1);
  struct Case {
    const char* what;
    int kind, value;
    // Hairpins: +1 the wedge opens to the right, -1 to the left; slurs:
    // +1 the middle sags below the ends, -1 it arches above them.
    bool wedge;
    int sense;
  };
  const Case cases[] = {
      {"crescendo", 65, 0, true, 1},
      {"decrescendo", 65, 1, true, -1},
      {"slur bending down", 64, 0, false, 1},
      {"slur bending up", 64, 1, false, -1},
  };
  // The group is laid out alone, so cell i is also entry i.
  for (size_t i = 0; i < 4; ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.what);
    EXPECT_EQ(PartboxEntryAt(8, static_cast<int>(i)).kind, k.kind);
    EXPECT_EQ(PartboxEntryAt(8, static_cast<int>(i)).value, k.value);
    const PaletteCell& cell = l.cells[i];
    const InkMask m = CutInk(cell.x, cell.y, cell.w, cell.h, [&](int x, int y) {
      const host::COLORREF p = Pixel(x, y);
      return p != a && p != b;
    });
    ASSERT_GE(m.size(), 3u);
    const std::vector<InkColumn> cols = InkColumns(m);
    // Twelve columns leave at least two in each outer fifth, so the means don't rest on a single
    // column.
    ASSERT_GE(cols.size(), 12u) << "a wide picture";
    const int height = static_cast<int>(m.size());
    const double left = MeanSpan(cols, 0.0, 0.2), right = MeanSpan(cols, 0.8, 1.0);
    // The mask is cut to its ink, so the first and last columns always hold some; the middle
    // column is the one sampled for the curve.
    const InkColumn& middle = cols[cols.size() / 2];
    if (k.wedge) {
      // The lines meet at the closed end and stand apart at the open one,
      // with paper between them there.
      const double closed = k.sense > 0 ? left : right, open = k.sense > 0 ? right : left;
      EXPECT_GT(open, 2 * closed) << "the wedge opens (" << closed << " to " << open << ")";
      // Straight lines opening from nothing to the full height average about 0.9 of it over the
      // last fifth and 0.1 over the first, so 0.7 leaves room for rounding and stroke width.
      EXPECT_GE(open, 0.7 * height);
      const InkColumn& end = k.sense > 0 ? cols.back() : cols.front();
      const size_t x = k.sense > 0 ? cols.size() - 1 : 0;
      // Halfway between the outermost ink rows of the open end, for example row 4 for rows 0 to 8,
      // where a filled shape would show ink.
      const int mid = (end.top + end.bottom) / 2;
      EXPECT_FALSE(m[static_cast<size_t>(mid)][x]) << "two lines at the open end";
      // The span changes steadily from the closed end to the open one.
      const double quarter = MeanSpan(cols, 0.2, 0.4), threeQuarters = MeanSpan(cols, 0.6, 0.8);
      // For a wedge opening to the left the two samples swap places, so the one nearer the closed
      // end is on the smaller side each time.
      EXPECT_LT(k.sense > 0 ? quarter : threeQuarters, k.sense > 0 ? threeQuarters : quarter);
    } else {
      // A thin curve: no column spans much of the picture's height in the
      // middle, and the middle lies below (or above) both ends.
      EXPECT_LT(middle.Span(), height / 2 + 1) << "a line, not a wedge";
      const double ends = (cols.front().Middle() + cols.back().Middle()) / 2;
      // Rows grow downwards, so a middle below the ends gives a positive difference, and the sense
      // turns an arch positive too. In a picture 12 rows high the middle must be more than 3 rows
      // away from the ends.
      EXPECT_GT(k.sense * (middle.Middle() - ends), height / 4.0)
          << "middle " << middle.Middle() << " ends " << ends << " height " << height;
      EXPECT_LT(std::abs(left - right), height / 2.0) << "the curve is even at both ends";
    }
  }
  // The drag shows each entry's own picture, and the group's icon is its
  // first entry's.
  EXPECT_EQ(PartboxEntryGlyph(8, 0), 0x1000);
  EXPECT_EQ(PartboxEntryGlyph(8, 1), 0x1001);
  EXPECT_EQ(PartboxEntryGlyph(8, 2), 0x100A);
  EXPECT_EQ(PartboxEntryGlyph(8, 3), 0x100B);
  EXPECT_EQ(PartboxGroup(8).icon, PartboxEntryGlyph(8, 0));
  std::shared_ptr<host::Surface> surface = host::SurfaceOfDC(Port().dc);
  if (surface) host::WriteSurfacePng(*surface, (SheetFolder() / "partbox_two_point.png").string());
}

TEST_F(PartboxDrawingTest, EveryEntryAndGroupIconHasAGlyphOfItsOwn) {
  // At the palette's scale; the time-signature figures are drawn as digits.
  SetScoreResolution(72);
  SetScoreScalePercent(100);
  SetStaffSizeMetrics(10);
  // The record that stands for a glyph that isn't there; an entry or icon whose code resolves to
  // it would have no picture.
  const host::Addr32 missing = MissingGlyph();
  for (int g = 0; g < kPartboxGroupCount; ++g) {
    for (int i = 0; i < PartboxEntryCount(g); ++i) {
      const uint16_t glyph = PartboxEntryGlyph(g, i);
      if (IsPaletteFigure(glyph)) continue;
      EXPECT_NE(CurrentGlyphRecord(glyph), missing) << "group " << g << " entry " << i << " glyph " << std::hex << glyph;
    }
    EXPECT_NE(CurrentGlyphRecord(PartboxGroup(g).icon), missing) << "icon of group " << g;
  }
  // The last group's downward arpeggio (19) and trill line (8) among them.
  EXPECT_EQ(PartboxEntryGlyph(12, 2), 0x0D13);
  EXPECT_EQ(PartboxEntryGlyph(12, 5), 0x0D08);
}

TEST_F(PartboxDrawingTest, NoteGroupsShowTogetherAndAnyOtherGroupAlone) {
  // Group 1 is chosen, yet the first cell must come from group 0 and the last from group 2.
  SelectPartboxGroup(window_, 1, true);
  PaletteLayout l = LayoutPalette(window_, kX, kY, kW);
  ASSERT_FALSE(l.cells.empty());
  EXPECT_EQ(l.cells.front().group, 0);
  EXPECT_EQ(l.cells.back().group, 2);
  SelectPartboxGroup(window_, 9, true);
  l = LayoutPalette(window_, kX, kY, kW);
  ASSERT_EQ(l.cells.size(), 15u);
  for (const PaletteCell& c : l.cells) EXPECT_EQ(c.group, 9);
  // Rows follow the group's row height.
  EXPECT_EQ(l.cells.front().h, PartboxGroup(9).rowHeight);
  EXPECT_GT(l.cells.back().y, l.cells.front().y) << "fifteen keys take more than one row";
}

TEST_F(PartboxDrawingTest, TheSelectedEntryIsHighlightedAndASelectionChangeRedrawsTwoEntries) {
  SelectPartboxGroup(window_, 5, true);
  SetPartboxSelectedEntry(5, 2);
  const PaletteLayout l = LayoutPalette(window_, kX, kY, kW);
  DrawPalette(window_, kX, kY, kW);
  // Samples each cell's top left pixel as its background, which relies on the glyphs leaving that
  // corner free.
  for (const PaletteCell& c : l.cells)
    EXPECT_EQ(Pixel(c.x, c.y), c.index == 2 ? RgbOf(kPartboxBack1) : RgbOf(kPartboxBack0)) << c.index;
  // Another cell painted over stays as it is when entries 2 and 6 are
  // redrawn for a change of the selection to 6.
  const PaletteCell& other = l.cells[4];
  // FillRect leaves out the right and bottom edges, so this covers exactly the cell and does not
  // touch its neighbours.
  host::RECT r{other.x, other.y, other.x + other.w, other.y + other.h};
  host::FillRect(Port().dc, &r, static_cast<host::HBRUSH>(host::GetStockObject(host::BLACK_BRUSH)));
  SetPartboxSelectedEntry(5, 6);
  // The three extra arguments are the group, the entry that was selected and the one that is now.
  // The black cell 4 shows that nothing else was repainted.
  DrawPalette(window_, kX, kY, kW, 5, 2, 6);
  EXPECT_EQ(Pixel(other.x, other.y), Shown(Rgb(0, 0, 0)));
  EXPECT_EQ(Pixel(l.cells[2].x, l.cells[2].y), RgbOf(kPartboxBack0));
  EXPECT_EQ(Pixel(l.cells[6].x, l.cells[6].y), RgbOf(kPartboxBack1));
}

TEST_F(PartboxDrawingTest, TheGroupSelectorPressesTheCurrentGroupsIcon) {
  struct Icon {
    int icon, group;
  };
  // Icon 0 serves the three note groups, so from icon 1 on the group is the icon plus 2: icon 7 is
  // group 9 and icon 10 is group 12.
  const Icon icons[] = {{0, 0}, {1, 3}, {2, 4}, {7, 9}, {10, 12}};
  for (const Icon& i : icons) EXPECT_EQ(GroupOfIcon(i.icon), i.group);
  EXPECT_EQ(IconOfGroup(1), 0);
  EXPECT_EQ(IconOfGroup(2), 0);
  EXPECT_EQ(IconOfGroup(9), 7);
  EXPECT_EQ(GroupIconsPerRow(kW), 5);
  // With five icons to a row, icon 10 falls in the third row, as 10 / 5 is 2.
  EXPECT_EQ(GroupSelectorHeight(kW), 3 * kGroupIconSize);
  // A width smaller than one icon still gives one icon per row, not zero.
  EXPECT_EQ(GroupIconsPerRow(10), 1);
  SelectPartboxGroup(window_, 2, true);
  EXPECT_EQ(DrawGroupSelector(window_, kX, kY, kW), 3 * kGroupIconSize);
  for (int i = 0; i < kGroupIconCount; ++i) {
    // Column is i % 5 and row is i / 5, so icon 7 sits in column 2 of row 1. The sample lies two
    // pixels in from the icon's corner.
    const int x = kX + i % 5 * kGroupIconSize + 2, y = kY + i / 5 * kGroupIconSize + 2;
    // Group 2 is the current one, and it is icon 0 that shows pressed because the note groups
    // share it.
    EXPECT_EQ(Pixel(x, y), i == 0 ? RgbOf(kPartboxBack1) : RgbOf(kPartboxBack0)) << "icon " << i;
  }
  // A click on the icon of group 9 chooses it and puts it first.
  const int x = kX + 7 % 5 * kGroupIconSize + 11, y = kY + 7 / 5 * kGroupIconSize + 11;
  EXPECT_EQ(GroupIconAt(kX, kY, kW, x, y), 7);
  EXPECT_EQ(ClickGroupSelector(window_, kX, kY, kW, x, y), 1);
  EXPECT_EQ(PartboxWindowGroup(window_), 9);
  EXPECT_EQ(PartboxRecentGroup(window_, 0), 9);
  // This point lies where a sixth column would be; working out row times five plus column alone
  // would take it for icon 5.
  EXPECT_EQ(GroupIconAt(kX, kY, kW, kX + 5 * kGroupIconSize + 3, kY + 3), -1) << "right of the grid";
  EXPECT_EQ(ClickGroupSelector(window_, kX, kY, kW, kX - 5, kY), 0);
}

TEST_F(PartboxDrawingTest, AnEntryClickChoosesTheEntry) {
  SelectPartboxGroup(window_, 11, true);
  const PaletteLayout l = LayoutPalette(window_, kX, kY, kW);
  ASSERT_EQ(l.cells.size(), 5u);
  const PaletteCell& c = l.cells[3];
  EXPECT_EQ(ClickPaletteEntry(window_, kX, kY, kW, c.x + c.w / 2, c.y + c.h / 2), 1);
  EXPECT_EQ(PartboxSelectedEntry(11), 3);
  EXPECT_EQ(CurrentPartboxEntry(window_), (PartboxEntry{56, 1, 0x0F03}));
  // A click beyond the panel's width returns 0 and must leave the earlier choice of entry 3 alone.
  EXPECT_EQ(ClickPaletteEntry(window_, kX, kY, kW, kX + kW + 20, kY), 0);
  EXPECT_EQ(PartboxSelectedEntry(11), 3);
}

TEST_F(PartboxDrawingTest, TheStandardButtonsComeOutInEvenRows) {
  struct Case {
    int count, columns, perRow;
  };
  // Five buttons in four columns need two rows, and three with two is more even than four with
  // one, hence 3 per row. Zero columns still give one button per row.
  const Case cases[] = {{3, 1, 1}, {3, 2, 2}, {3, 3, 3}, {3, 5, 3}, {2, 1, 1}, {2, 4, 2}, {5, 3, 3}, {5, 4, 3}, {1, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(EvenButtonsPerRow(c.count, c.columns), c.perRow) << c.count << " in " << c.columns;
}

TEST_F(PartboxDrawingTest, ThePanelLaysOutThreeStandardButtonsInEvenRows) {
  EditorFrameRef f(window_);
  struct Case {
    int panel, box;
    int columns, perRow, rows;
  };
  // The width is the panel's less 5, plus the parameter box column's when
  // it holds a button cell.
  const Case cases[] = {{136, 0, 5, 3, 1}, {60, 0, 2, 2, 2}, {40, 0, 1, 1, 3}, {40, 24, 1, 1, 3}, {40, 50, 3, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.panel << " + " << c.box);
    f.SetLeftHeaderWidth(static_cast<int16_t>(c.panel));
    f.SetTrackListWidth(static_cast<int16_t>(c.box));
    const LeftPanelLayout l = LayoutLeftPanel(window_, kX, kY);
    EXPECT_EQ(l.buttonColumns, c.columns);
    EXPECT_EQ(l.buttonsPerRow, c.perRow);
    EXPECT_EQ(l.buttonRows, c.rows);
    EXPECT_EQ(l.boxesY - l.buttonsY, c.rows * kPanelButtonCell);
  }
}

TEST_F(PartboxDrawingTest, TheThirdButtonSwitchesMidiThruOfSelectedEvents) {
  EditorFrameRef f(window_);
  f.SetLeftHeaderWidth(136);
  f.SetTrackListWidth(0);
  f.SetViewByte(4, 0);
  // The panel is drawn outside the usual window drawing, so the shared walk state is set by hand
  // and put back at the end of the test.
  Walk().drawing = true;
  Walk().currentWindow = window_;
  // Copies the three button faces from the port, pixel by pixel in a fixed order, so that two
  // captures can be compared directly.
  auto faces = [&] {
    std::vector<std::vector<host::COLORREF>> out;
    for (int i = 0; i < 3; ++i) {
      std::vector<host::COLORREF> box;
      for (int y = 0; y < kPanelButtonSize; ++y)
        for (int x = 0; x < kPanelButtonSize; ++x) box.push_back(Pixel(kX + 2 + i * kPanelButtonCell + x, kY + 2 + y));
      out.push_back(box);
    }
    return out;
  };
  Clear();
  DrawScoreLeftPanel(window_, kX, kY, nullptr);
  const auto off = faces();
  // Three faces side by side, each with a picture on it.
  for (int i = 0; i < 3; ++i) {
    // Sorting works on a copy because the captured faces are compared again after the click. It is
    // needed since unique only drops equal neighbours; at least three distinct colours must
    // remain.
    std::vector<host::COLORREF> colours = off[static_cast<size_t>(i)];
    std::sort(colours.begin(), colours.end());
    EXPECT_GE(std::unique(colours.begin(), colours.end()) - colours.begin(), 3) << "button " << i;
  }
  EXPECT_EQ(ClickScoreThruSwitch(window_), 1);
  EXPECT_EQ(f.ViewByte(4), kScoreThruSelected);
  Clear();
  DrawScoreLeftPanel(window_, kX, kY, nullptr);
  const auto on = faces();
  EXPECT_EQ(on[0], off[0]) << "catch";
  EXPECT_EQ(on[1], off[1]) << "link";
  EXPECT_NE(on[2], off[2]) << "the thru switch pressed";
  std::shared_ptr<host::Surface> surface = host::SurfaceOfDC(Port().dc);
  if (surface) host::WriteSurfacePng(*surface, (SheetFolder() / "score_left_panel.png").string());
  // The other bits of the byte stay; a second click switches it off.
  f.SetViewByte(4, static_cast<uint8_t>(0x01 | kScoreThruSelected));
  EXPECT_EQ(ClickScoreThruSwitch(window_), 1);
  EXPECT_EQ(f.ViewByte(4), 0x01);
  // The window is disposed of in TearDown, so the shared state must not keep pointing at it.
  Walk().drawing = false;
  Walk().currentWindow = 0;
}

TEST_F(PartboxDrawingTest, DividersKeepTheirLimits) {
  EditorFrameRef f(window_);
  struct Case {
    PanelDivider divider;
    int dx, dy;
    bool modifier, pageView;
    int panel, box, header;
  };
  // Each move starts from panel 136, box 50 and header 40. The panel stops at 30. With the
  // modifier the box gives up what the panel gains, 50 - 10 = 40, but a move of 40 leaves it 30,
  // not 10. A box moved to 20 also ends at 30, while a move past zero closes it. The header stops
  // at 80, holds 16 when moved to 10, and closes when moved to -10.
  const Case cases[] = {
      {PanelDivider::kPanel, 20, 0, false, false, 156, 50, 40},
      {PanelDivider::kPanel, -200, 0, false, false, 30, 50, 40},
      {PanelDivider::kPanel, 10, 0, true, false, 146, 40, 40},
      {PanelDivider::kPanel, 40, 0, true, false, 176, 30, 40},
      {PanelDivider::kParamBox, -100, 0, false, false, 136, 0, 40},
      {PanelDivider::kParamBox, -30, 0, false, false, 136, 30, 40},
      {PanelDivider::kParamBox, 10, 0, false, true, 136, 70, 40},
      {PanelDivider::kHeader, 0, 100, false, false, 136, 50, 80},
      {PanelDivider::kHeader, 0, -30, false, false, 136, 50, 16},
      {PanelDivider::kHeader, 0, -50, false, false, 136, 50, 0},
  };
  for (const Case& c : cases) {
    // A move writes its result into the window record, so each case has to restore the starting
    // sizes.
    f.SetLeftHeaderWidth(136);
    f.SetTrackListWidth(50);
    f.SetHeaderHeight(40);
    // The flag starts set, so that its clearing by a closed header can be seen.
    f.SetViewByte(1, 0x08);
    f.SetViewFlags(c.pageView ? kScoreViewPageView : 0);
    EXPECT_EQ(MoveScoreDivider(window_, c.divider, c.dx, c.dy, c.modifier), 1);
    EXPECT_EQ(f.LeftHeaderWidth(), c.panel);
    EXPECT_EQ(f.TrackListWidth(), c.box);
    EXPECT_EQ(f.HeaderHeight(), c.header);
    EXPECT_EQ(f.ViewByte(1) & 0x08, c.header == 0 ? 0 : 0x08) << "the header flag goes with a header of 0";
  }
  // No change, no redraw; the double click's width.
  g_windowRedraws.clear();
  f.SetLeftHeaderWidth(136);
  f.SetViewFlags(0);
  EXPECT_EQ(MoveScoreDivider(window_, PanelDivider::kPanel, 0, 0, false), 0);
  EXPECT_TRUE(g_windowRedraws.empty());
  f.SetLeftHeaderWidth(80);
  EXPECT_EQ(ResetPanelWidth(window_), 1);
  EXPECT_EQ(f.LeftHeaderWidth(), kPanelWidthNew);
  EXPECT_EQ(g_windowRedraws.size(), 1u);
  EXPECT_EQ(DividerCursor(PanelDivider::kPanel), 20);
  EXPECT_EQ(DividerCursor(PanelDivider::kParamBox), 21);
  EXPECT_EQ(DividerCursor(PanelDivider::kHeader), 7);
}

TEST_F(PartboxDrawingTest, TheDividersUnderTheMouseGiveTheirCursorsAsTheTool) {
  EditorFrameRef f(window_);
  // With the frame's origin and the toolbar height at 0, mouse coordinates equal panel positions:
  // the panel divider is at x 136, the box divider at 136 + 50 = 186 and the header divider at y
  // 40.
  f.SetFrameFlags(kFrameOwnContent);
  f.SetBoxX(0);
  f.SetBoxY(0);
  f.SetToolbarHeight(0);
  f.SetLeftHeaderWidth(136);
  f.SetTrackListWidth(50);
  f.SetHeaderHeight(40);
  f.SetViewFlags(0);
  struct Case {
    int x, y;
    PanelDivider divider;
  };
  // A divider is hit up to two pixels away: 134 and 138 count for 136, and 42 counts for 40 where
  // 43 does not. At x 100 the header divider isn't found, since that point lies over the left
  // panel.
  const Case cases[] = {
      {136, 200, PanelDivider::kPanel},   {134, 200, PanelDivider::kPanel},  {138, 300, PanelDivider::kPanel},
      {140, 200, PanelDivider::kNone},    {186, 200, PanelDivider::kParamBox}, {188, 10, PanelDivider::kParamBox},
      {300, 40, PanelDivider::kHeader},   {300, 42, PanelDivider::kHeader},  {300, 43, PanelDivider::kNone},
      {100, 40, PanelDivider::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitTestScoreDividers(window_, c.x, c.y), c.divider) << c.x << "," << c.y;
    // Starting from tool 0 shows whether the call sets the tool; over no divider it must stay 0.
    EditorWindowRef(window_).SetTool(0);
    EXPECT_EQ(ScoreDividerUnderMouse(window_, c.x, c.y), c.divider != PanelDivider::kNone);
    EXPECT_EQ(EditorWindowRef(window_).Tool(), c.divider == PanelDivider::kNone ? 0 : DividerCursor(c.divider));
    if (c.divider != PanelDivider::kNone) {
      // The mapping from tool back to divider must undo the one from divider to cursor.
      EXPECT_EQ(DividerOfTool(DividerCursor(c.divider)), c.divider);
    }
  }
  // Without a parameter box column its divider is the panel's; without a
  // header there is no header divider.
  f.SetTrackListWidth(0);
  f.SetHeaderHeight(0);
  EXPECT_EQ(HitTestScoreDividers(window_, 136, 200), PanelDivider::kPanel);
  // With a header height of 0 its divider would fall on y 0, so this point would hit it if a
  // closed header still counted.
  EXPECT_EQ(HitTestScoreDividers(window_, 300, 0), PanelDivider::kNone);
  EXPECT_EQ(DividerOfTool(0), PanelDivider::kNone);
  EXPECT_EQ(DividerOfTool(14), PanelDivider::kNone);
}

}  // namespace
}  // namespace orvandel::testing
