// The page layout of fixture pieces: lines of whole bars up to the right
// edge, justified in proportion to time, stacked on pages between the
// margins; read back as text dumps of the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alerts.h"
#include "score/layout/linear_columns.h"
#include "score/layout/page_layout_builder.h"
#include "tests/score/layout/page_layout_support.h"

namespace orvandel::testing {
namespace {

class PageLayoutTest : public PageLayoutFixture {
 protected:
  // The natural spacing of a uniform piece's bar, from its last line laid
  // out unjustified: the distance between two of its bar starts, and from
  // a bar start to the bar's last note.
  struct NaturalBar {
    int32_t width = 0;
    int32_t last = 0;
  };
  NaturalBar Natural(LineRecordRef line) {
    const std::vector<PageColumnEntry> c = Columns(line);
    NaturalBar bar;
    int32_t first = -1;
    for (const PageColumnEntry& e : c) {
      if (e.position == line.Start() + kWholeBar) first = e.x;
      if (e.position == line.Start() + 2 * kWholeBar) bar.width = e.x - first;
      if (e.position == line.Start() + 2 * kWholeBar - kQ) bar.last = e.x;
    }
    EXPECT_GT(first, 0);
    EXPECT_GT(bar.width, 0);
    bar.last -= first;
    return bar;
  }
};

TEST_F(PageLayoutTest, OneStaffFillsLinesWithWholeBarsUpToTheRightEdge) {
  // 40 bars of quarter notes; the last line keeps its natural spacing so
  // that the natural width of a bar can be read from it.
  Format([](GlobalFormatRef f) { f.SetSignatureByte(static_cast<uint8_t>(f.SignatureByte() | 0x20)); });
  const int32_t n = Staff(Bars(40, 4, 72), 40);
  PageView(n);
  ASSERT_EQ(Build(), 1);
  const std::vector<LineRecordRef> lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  const int32_t above = Line(0).SpaceAbove(), below = Line(0).SpaceBelow();
  const NaturalBar bar = Natural(lines.back());
  const int32_t w = bar.width;
  // Every line but the last: k bars fit, k + 1 would not.  Naturally a
  // line's bar j starts at x0 + e + j w (e the first column's width) and
  // its last note stands `last` further.  Bar k fits: its notes lie left
  // of the right edge and the next bar's column (space before h) starts
  // left of it; bar k + 1 does not.
  const int32_t right = LineX() + LineWidth();
  std::string expected = "page 1 width " + std::to_string(kPageWidth) + " links 0 -1 at 0-" + std::to_string(40 * 3840) +
                         " height 0-" + std::to_string(kPageGap + 201 + static_cast<int>(lines.size()) * (above + below)) +
                         " top 192 bottom " + std::to_string(kPageGap + kPageHeight) + "\n";
  int32_t start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const LineRecordRef l = lines[i];
    const std::vector<PageColumnEntry> c = Columns(l);
    const int k = BarsOf(l);
    if (i + 1 < lines.size()) {
      const int32_t e = c.front().width;
      const int32_t h = c[4].width;  // a bar start inside the line
      const int32_t x0 = LineX() + e;
      EXPECT_LT(x0 + (k - 1) * w + bar.last, right);
      EXPECT_LT(x0 + k * w - h, right);
      EXPECT_TRUE(x0 + k * w + bar.last >= right || x0 + (k + 1) * w - h >= right);
    }
    const int32_t top = 201 + static_cast<int32_t>(i) * (above + below);
    const int32_t back = i == 0 ? -1 : static_cast<int32_t>(l.Address() - lines[i - 1].Address());
    const int32_t forward = i + 1 == lines.size() ? -1 : static_cast<int32_t>(lines[i + 1].Address() - l.Address());
    expected += " line " + std::to_string(i) + " links " + std::to_string(back) + " " + std::to_string(forward) + " at " +
                std::to_string(start) + "-" + std::to_string(start + k * 3840) + " y " + std::to_string(top) + "-" +
                std::to_string(top + above + below) + " x " + std::to_string(LineX()) + " header " +
                std::to_string(l.HeaderWidth()) + "\n";
    expected += "  staff 1 y " + std::to_string(top + above) + " present 1 line 0 join 0x00 group 0x00 space " +
                std::to_string(above) + " " + std::to_string(below) + "\n";
    expected += "  columns " + std::to_string(4 * k + 2) + "\n";
    start += k * 3840;
    // The table: one column per note, then the end entry at the right
    // edge (justified lines) and the terminator.
    ASSERT_EQ(c.size(), static_cast<size_t>(4 * k + 1));
    EXPECT_EQ(c.front().x, LineX() + c.front().width);
    EXPECT_EQ(c.back().position, l.End());
    EXPECT_EQ(c.back().x, right);
    for (size_t j = 1; j + 1 < c.size(); ++j) EXPECT_GT(c[j].x - c[j].width, c[j - 1].x) << j;
  }
  expected += "end end\n";
  EXPECT_EQ(start, 40 * 3840);
  EXPECT_EQ(Dump(false), expected);
  // The first line shows the time signature too: its header is wider.
  EXPECT_GT(lines[0].HeaderWidth(), lines[1].HeaderWidth());
  EXPECT_GT(lines[1].HeaderWidth(), 0);
}

TEST_F(PageLayoutTest, JustificationIsInProportionToTime) {
  // Halves and eighths: in a justified line each column's shift from its
  // natural place grows with its distance in time from the line's start.
  std::vector<Cell> cells;
  for (int bar = 0; bar < 30; ++bar) {
    auto part = bar % 2 ? Bars(1, 2, 67, bar) : Bars(1, 8, 72, bar);
    cells.insert(cells.end(), part.begin(), part.end());
  }
  const int32_t n = Staff(cells, 30);
  PageView(n);
  ASSERT_EQ(Build(), 1);
  const std::vector<LineRecordRef> justified = Lines();
  Format([](GlobalFormatRef f) { f.SetSignatureByte(static_cast<uint8_t>(f.SignatureByte() | 0x20)); });
  PageView(n);
  ASSERT_EQ(Build(), 1);
  const std::vector<LineRecordRef> natural = Lines();
  ASSERT_EQ(justified.size(), natural.size());
  // The lines but the last are the same either way.
  for (size_t i = 0; i + 1 < natural.size(); ++i) {
    const auto a = Columns(justified[i]), b = Columns(natural[i]);
    ASSERT_EQ(a.size(), b.size());
    for (size_t j = 0; j < a.size(); ++j) EXPECT_EQ(a[j].x, b[j].x) << i << " " << j;
  }
  // The last line: unjustified it ends short of the right edge; the
  // justified one's shift at each column is (total stretch) x (time from
  // the line's start) / (the line's length in time).
  ASSERT_EQ(Build(), 1);
  const auto nat = Columns(natural.back());
  Format([](GlobalFormatRef f) { f.SetSignatureByte(static_cast<uint8_t>(f.SignatureByte() & ~0x20)); });
  PageView(n);
  ASSERT_EQ(Build(), 1);
  const auto jus = Columns(Lines().back());
  ASSERT_EQ(nat.size(), jus.size());
  ASSERT_GE(nat.size(), 3u);
  const LineRecordRef last = Lines().back();
  const int64_t span = (int64_t{last.End()} - last.Start()) >> 8;
  // The end entry stands at the right edge in both; the natural last
  // column lies left of where the justified one lies.
  const int64_t stretch = int64_t{LineX() + LineWidth()} - nat[nat.size() - 2].x;
  EXPECT_GT(stretch, 0);
  EXPECT_EQ(jus.front().x, nat.front().x);
  for (size_t j = 1; j + 1 < jus.size(); ++j) {
    const int64_t t = (int64_t{jus[j].position} - last.Start()) >> 8;
    const int64_t shift = int64_t{jus[j].x} - nat[j].x;
    EXPECT_NEAR(static_cast<double>(shift), static_cast<double>(stretch * t / span), static_cast<double>(stretch) / 10 + 2) << j;
    if (j > 1) {
      EXPECT_GE(shift, int64_t{jus[j - 1].x} - nat[j - 1].x) << j;
    }
  }
  EXPECT_EQ(jus.back().x, LineX() + LineWidth());
  EXPECT_EQ(nat.back().x, LineX() + LineWidth());
}

TEST_F(PageLayoutTest, PianoStyleStacksItsTwoStavesWithoutJoinFlags) {
  const int32_t n = Staff(Join({Bars(12, 4, 72), Bars(12, 2, 48)}), 12, 4);
  PageView(n);
  ASSERT_EQ(StaffCount(), 2);
  ASSERT_EQ(Build(), 1);
  const int32_t a1 = Line(0).SpaceAbove(), b1 = Line(0).SpaceBelow();
  const int32_t a2 = Line(1).SpaceAbove(), b2 = Line(1).SpaceBelow();
  int32_t top = 201;
  for (LineRecordRef l : Lines()) {
    const auto staves = Staves(l);
    ASSERT_EQ(staves.size(), 2u);
    EXPECT_EQ(l.Top(), top);
    EXPECT_EQ(l.Bottom(), top + a1 + b1 + a2 + b2);
    EXPECT_EQ(staves[0].Y(), top + a1);
    EXPECT_EQ(staves[1].Y(), top + a1 + b1 + a2);
    EXPECT_EQ(staves[0].StaffLine(), 0);
    EXPECT_EQ(staves[1].StaffLine(), 1);
    for (StaffRecordRef r : staves) {
      EXPECT_EQ(r.Present(), 1);
      EXPECT_EQ(r.JoinFlags(), 0);
      EXPECT_EQ(r.GroupFlags(), 0);
    }
    top = l.Bottom();
  }
}

TEST_F(PageLayoutTest, FourPartsOneEnteringLate) {
  // Four one-stave parts of 24 bars on four tracks; the third enters at
  // bar 9.
  const int32_t folder = Parts({{Bars(24, 4, 72), 24, 0}, {Bars(24, 2, 67), 24, 0}, {Bars(16, 1, 64), 16, 8},
                                {Bars(24, 2, 60), 24, 0}});
  PageView(folder);
  ASSERT_EQ(StaffCount(), 4);
  ASSERT_EQ(Build(), 1);
  const int32_t late = static_cast<int32_t>(Line(2).Start());
  ASSERT_EQ(late, Origin() + 8 * kWholeBar);
  bool sawEntry = false, sawBefore = false, sawAfter = false;
  for (LineRecordRef l : Lines()) {
    SCOPED_TRACE(l.Number());
    const auto staves = Staves(l);
    std::string flags;
    for (StaffRecordRef r : staves) {
      char text[64];
      std::snprintf(text, sizeof text, "%d:%d:%02x/%02x ", r.StaffNumber(), r.Present(), r.JoinFlags(), r.GroupFlags());
      flags += text;
    }
    if (l.End() <= late) {
      // Before the entry: three staves, joined by one bracket and one
      // connecting bar line drawn at the lowest.
      sawBefore = true;
      EXPECT_EQ(flags, "1:1:00/00 2:1:58/00 4:1:58/58 ");
    } else if (l.Start() < late) {
      // The line it enters in: the stave is there, not present from the
      // start; the bracket closes at the stave above it.
      sawEntry = true;
      EXPECT_EQ(flags, "1:1:00/00 2:1:58/48 3:0:10/00 4:1:10/10 ");
    } else {
      sawAfter = true;
      EXPECT_EQ(flags, "1:1:00/00 2:1:58/00 3:1:58/00 4:1:58/58 ");
    }
    // The staves lie below each other in staff order.
    for (size_t i = 1; i < staves.size(); ++i)
      EXPECT_EQ(staves[i].Y(), staves[i - 1].Y() + staves[i - 1].SpaceBelow() + staves[i].SpaceAbove());
  }
  EXPECT_TRUE(sawBefore);
  EXPECT_TRUE(sawEntry);
  EXPECT_TRUE(sawAfter);
}

TEST_F(PageLayoutTest, AStaveEndingEarlyKeepsItsPlaceForTheRestOfTheLine) {
  // The second of two parts ends after bar 10.
  const int32_t folder = Parts({{Bars(24, 4, 72), 24, 0}, {Bars(10, 2, 60), 10, 0}});
  PageView(folder);
  ASSERT_EQ(StaffCount(), 2);
  ASSERT_EQ(Build(), 1);
  const int32_t end = static_cast<int32_t>(Line(1).End());
  ASSERT_EQ(end, Origin() + 10 * kWholeBar);
  bool sawEnding = false;
  for (LineRecordRef l : Lines()) {
    SCOPED_TRACE(l.Number());
    const auto staves = Staves(l);
    if (l.Start() >= end) {
      ASSERT_EQ(staves.size(), 1u);
      EXPECT_EQ(l.Bottom() - l.Top(), staves[0].SpaceAbove() + staves[0].SpaceBelow());
    } else {
      // Both staves, the line as high as both, whether or not the second
      // ends inside it.
      ASSERT_EQ(staves.size(), 2u);
      EXPECT_EQ(staves[1].Present(), 1);
      EXPECT_EQ(l.Bottom() - l.Top(), staves[0].SpaceAbove() + staves[0].SpaceBelow() + staves[1].SpaceAbove() + staves[1].SpaceBelow());
      sawEnding = sawEnding || l.End() > end;
    }
  }
  EXPECT_TRUE(sawEnding) << "a line in which the second part ends";
}

TEST_F(PageLayoutTest, RandomPiecesKeepTheirRecordsConsistentAndExtendToTheFullLayout) {
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const int minimum = 1 + next(3), maximum = next(2) ? 0 : minimum + next(4);
    const int16_t extra = static_cast<int16_t>(next(2) ? 0 : 50 * next(6));
    const int16_t title = static_cast<int16_t>(next(2) ? 0 : 300 * next(5));
    Format([&](GlobalFormatRef f) {
      f.SetLineFit(0, static_cast<uint8_t>(minimum));
      f.SetLineFit(1, static_cast<uint8_t>(maximum));
      f.SetExtraLineDistance(extra);
      f.SetFirstPageTop(title);
    });
    std::vector<Part> parts;
    const int count = 1 + next(3);
    for (int k = 0; k < count; ++k) {
      const int at = k == 0 ? 0 : next(8);
      const int bars = 4 + next(40);
      const int per[] = {1, 2, 4, 8};
      std::vector<Cell> cells;
      for (int b = 0; b < bars; ++b) {
        auto bar = Bars(1, per[next(4)], 55 + 7 * k, b);
        cells.insert(cells.end(), bar.begin(), bar.end());
      }
      parts.push_back({cells, bars, at});
    }
    const int32_t folder = Parts(parts);
    PageView(folder);
    ASSERT_EQ(Build(), 1);
    const std::string full = Dump();
    const int32_t limit = kPageHeight - WorkingFormat().Margin(3);
    int32_t previous = Origin();
    for (size_t p = 0; p < Pages().size(); ++p) {
      const PageRecordRef page = Pages()[p];
      ASSERT_EQ(page.Number(), static_cast<int>(p + 1));
      EXPECT_EQ(page.Top(), kPageHeight * static_cast<int>(p) + kPageGap * static_cast<int>(p + 1));
    }
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      const LineRecordRef l = lines[i];
      EXPECT_EQ(l.Start(), previous);
      previous = l.End();
      EXPECT_EQ((l.End() - l.Start()) % kWholeBar, 0) << "whole bars";
      const int bars = BarsOf(l);
      EXPECT_GE(bars, 1);
      if (maximum > 0) {
        EXPECT_LE(bars, maximum);
      }
      if (i + 1 < lines.size()) {
        EXPECT_GE(bars, minimum) << "the minimum, unless the piece ends";
      }
      if (l.Number() > 0) {
        EXPECT_LE(l.Bottom() - extra, limit) << "only a page's first line may overflow";
      }
      const auto c = Columns(l);
      ASSERT_GE(c.size(), 2u);
      for (size_t j = 1; j < c.size(); ++j) {
        EXPECT_GT(c[j].position, c[j - 1].position) << j;
        EXPECT_GT(c[j].x, c[j - 1].x) << j;
      }
      EXPECT_EQ(c.front().position, l.Start());
      EXPECT_EQ(c.back().position, l.End());
      EXPECT_EQ(c.back().x, LineX() + LineWidth());
      // The staves in staff order, one record each.
      const auto staves = Staves(l);
      ASSERT_FALSE(staves.empty());
      for (size_t k = 1; k < staves.size(); ++k) EXPECT_GT(staves[k].StaffNumber(), staves[k - 1].StaffNumber());
    }
    EXPECT_EQ(lines.back().ForwardLink(), -1);
    EXPECT_EQ(previous, Origin() + [&] {
      int most = 0;
      for (const Part& p : parts) most = std::max(most, p.atBar + p.bars);
      return most;
    }() * kWholeBar);
    // Laid out a page at a time as a window scrolls: the same layout.
    ScoreWindowRef(window->address()).SetLaidOutExtent(0);
    for (int y = 1000; ScoreWindowRef(window->address()).LaidOutExtent() != INT32_MAX && y < 100 * kPageHeight; y += 5000)
      EnsurePageLayout(window->address(), y, 0x7F000000, kLayoutAnyPage);
    EXPECT_EQ(Dump(), full);
  }
}

TEST_F(PageLayoutTest, ABarWiderThanTheLineStandsAloneOnItsLine) {
  // Whole notes but bar 2, which holds sixteen notes; every column costs
  // at least 1020 units of fixed spacing, so bar 2 is wider than a line.
  Format([](GlobalFormatRef f) { f.SetFixedSpacing(255); });
  const int32_t n = Staff(Join({Bars(1, 1, 72), Bars(1, 16, 72, 1), Bars(4, 1, 72, 2)}), 6);
  PageView(n);
  ASSERT_EQ(Build(), 1);
  std::vector<std::pair<int, int>> spans;
  for (LineRecordRef l : Lines()) spans.push_back({(l.Start() - Origin()) / kWholeBar, BarsOf(l)});
  ASSERT_GE(spans.size(), 3u);
  EXPECT_EQ(spans[0], std::make_pair(0, 1));
  EXPECT_EQ(spans[1], std::make_pair(1, 1));
  EXPECT_EQ(spans[2].first, 2);
  // Squeezed by the justification: its columns still stand in order
  // inside the line.
  const auto c = Columns(Lines()[1]);
  ASSERT_EQ(c.size(), 17u);
  for (size_t j = 1; j < c.size(); ++j) EXPECT_GT(c[j].x, c[j - 1].x);
}

TEST_F(PageLayoutTest, MinimumAndMaximumBarsPerLine) {
  struct Case {
    const char* what;
    int minimum, maximum;
    int perBar;  // notes per bar
    int expectBars;
  };
  const Case cases[] = {
      // Sixteenths: fewer than four bars fit a line, yet four stand on it.
      {"minimum 4, dense", 4, 0, 16, 4},
      // Whole notes: many would fit; the maximum holds them to 2.
      {"maximum 2, sparse", 1, 2, 1, 2},
      // A maximum below the minimum counts as the minimum.
      {"maximum below minimum", 3, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Format([&](GlobalFormatRef f) {
      f.SetLineFit(0, static_cast<uint8_t>(c.minimum));
      f.SetLineFit(1, static_cast<uint8_t>(c.maximum));
    });
    const int32_t n = Staff(Bars(24, c.perBar, 72), 24);
    PageView(n);
    ASSERT_EQ(Build(), 1);
    const auto lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(BarsOf(lines[i]), c.expectBars) << i;
    EXPECT_LE(BarsOf(lines.back()), std::max(c.expectBars, 24 % c.expectBars));
    // Squeezed lines keep their columns in order between the edges.
    for (LineRecordRef l : lines) {
      const auto cols = Columns(l);
      for (size_t j = 1; j < cols.size(); ++j) EXPECT_GT(cols[j].x, cols[j - 1].x);
      EXPECT_EQ(cols.back().x, LineX() + LineWidth());
    }
  }
  // Without a limit the dense piece puts fewer bars on a line.
  Format([](GlobalFormatRef f) {
    f.SetLineFit(0, 1);
    f.SetLineFit(1, 0);
  });
  PageView(Staff(Bars(24, 16, 72), 24));
  ASSERT_EQ(Build(), 1);
  EXPECT_LT(BarsOf(Lines().front()), 4);
}

TEST_F(PageLayoutTest, PagesTitleSpaceAndExtraLineDistance) {
  struct Case {
    const char* what;
    int16_t title, extra;
  };
  for (const Case& c : {Case{"plain", 0, 0}, Case{"title space", 1500, 0}, Case{"extra distance", 0, 150},
                        Case{"both", 700, 90}}) {
    SCOPED_TRACE(c.what);
    Format([&](GlobalFormatRef f) {
      f.SetFirstPageTop(c.title);
      f.SetExtraLineDistance(c.extra);
    });
    PageView(Staff(Bars(160, 4, 72), 160));
    ASSERT_EQ(Build(), 1);
    const int32_t staves = Line(0).SpaceAbove() + Line(0).SpaceBelow();
    const int32_t limit = kPageHeight - 201;
    const auto pages = Pages();
    ASSERT_GE(pages.size(), 3u);
    int32_t previousEnd = Origin();
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE(p);
      const PageRecordRef page = pages[p];
      EXPECT_EQ(page.Number(), static_cast<int>(p + 1));
      EXPECT_EQ(page.Top(), kPageHeight * static_cast<int>(p) + kPageGap * static_cast<int>(p + 1));
      EXPECT_EQ(page.Bottom(), page.Top() + kPageHeight);
      EXPECT_EQ(page.BackLink(), p == 0 ? 0 : static_cast<int32_t>(page.Address() - pages[p - 1].Address()));
      EXPECT_EQ(page.ForwardLink(), p + 1 == pages.size() ? -1 : static_cast<int32_t>(pages[p + 1].Address() - page.Address()));
      EXPECT_EQ(page.Start(), previousEnd);
      previousEnd = page.End();
      // The lines of the page, from the top margin (and the title space
      // on the first page) down; each one the staves' height plus the
      // extra distance, plus that again as far as the page has room.
      LineRecordRef l(page.Address() + PageRecordRef::kSize);
      EXPECT_EQ(l.Top(), 201 + (p == 0 ? c.title : 0));
      EXPECT_EQ(l.Start(), page.Start());
      int32_t bottom = 0;
      for (;;) {
        const int32_t natural = staves + c.extra;
        const int32_t expect = natural + std::clamp(limit - (l.Top() + natural), 0, static_cast<int32_t>(c.extra));
        EXPECT_EQ(l.Bottom() - l.Top(), expect) << l.Number();
        EXPECT_LE(l.Top() + natural, limit);
        EXPECT_EQ(Staves(l)[0].Y(), l.Top() + Line(0).SpaceAbove());
        bottom = l.Bottom();
        if (l.ForwardLink() <= 0) break;
        const LineRecordRef next(l.Address() + static_cast<uint32_t>(l.ForwardLink()));
        EXPECT_EQ(next.Top(), l.Bottom());
        EXPECT_EQ(next.BackLink(), l.ForwardLink());
        l = next;
      }
      EXPECT_EQ(page.HeightAtEnd(), page.Top() + bottom);
      if (p + 1 < pages.size()) {
        // The next line would not have fitted; it starts the next page,
        // linked by a negative distance.
        EXPECT_GT(bottom + staves + c.extra, limit);
        const LineRecordRef next(pages[p + 1].Address() + PageRecordRef::kSize);
        EXPECT_EQ(l.ForwardLink(), -static_cast<int32_t>(next.Address() - l.Address()));
        EXPECT_EQ(next.BackLink(), l.ForwardLink());
        EXPECT_EQ(next.Number(), 0);
        EXPECT_EQ(pages[p + 1].HeightAtStart(), page.HeightAtEnd());
      }
    }
    EXPECT_EQ(previousEnd, Origin() + 160 * kWholeBar);
  }
}

TEST_F(PageLayoutTest, PartialBuildsStopAtTheAskedLimitAndEstimateTheRest) {
  const int32_t n = Staff(Bars(300, 4, 72), 300);
  PageView(n);
  ASSERT_EQ(Build(), 1);
  const std::string full = Dump();
  const int fullPages = static_cast<int>(Pages().size());
  ASSERT_GE(fullPages, 5);
  EXPECT_EQ(ScoreWindowRef(window->address()).LaidOutExtent(), INT32_MAX);
  const int ppi = 72;
  EXPECT_EQ(static_cast<int64_t>(EditorWindowRef(window->address()).CachedWidth()), int64_t{kPageWidth + 48} * ppi / 1024);
  const int64_t fullHeight = int64_t{std::max<int64_t>(Pages().back().HeightAtEnd(), int64_t{kPageHeight + kPageGap} * fullPages) + kPageGap} * ppi / 1024;
  EXPECT_EQ(static_cast<int64_t>(EditorWindowRef(window->address()).CachedHeight()), fullHeight);

  // Up to a height: the page holding it is finished; the line that found
  // the next page begun ends the build.
  ASSERT_EQ(Build(kPageHeight + kPageGap + 500), 1);
  auto pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages.back().ForwardLink(), 0);
  EXPECT_EQ(LineRecordRef(pages.back().Address() + PageRecordRef::kSize).ForwardLink(), 0);
  EXPECT_LT(ScoreWindowRef(window->address()).LaidOutExtent(), INT32_MAX);
  // The document height is estimated from the share of the piece laid
  // out: the pages so far, scaled by the piece's length over the length
  // laid out.
  const int64_t laidOut = std::max<int64_t>(pages.back().HeightAtEnd(), int64_t{kPageHeight + kPageGap} * 3);
  const int64_t share = int64_t{Lines().back().End()} - Origin();
  EXPECT_EQ(static_cast<int64_t>(EditorWindowRef(window->address()).CachedHeight()),
            (laidOut * (300 * int64_t{kWholeBar}) / share + kPageGap) * ppi / 1024);
  EXPECT_EQ(ScoreWindowRef(window->address()).LaidOutExtent(), std::min<int64_t>(pages.back().HeightAtEnd(), int64_t{kPageHeight + kPageGap} * 3));
  // Up to a page, and up to a position.
  ASSERT_EQ(Build(kLayoutAnyHeight, 0x7F000000, 3), 1);
  EXPECT_EQ(Pages().size(), 4u);
  ASSERT_EQ(Build(kLayoutAnyHeight, Origin() + 20 * kWholeBar), 1);
  ASSERT_GE(Lines().size(), 1u);
  EXPECT_GT(Lines().back().End(), Origin() + 20 * kWholeBar);
  EXPECT_LE(Lines()[Lines().size() - 1].Start(), Origin() + 20 * kWholeBar);

  // Extended step by step as a window scrolls, the layout ends equal to
  // the one built in one go.
  ScoreWindowRef(window->address()).SetLaidOutExtent(0);
  ASSERT_TRUE(EnsurePageLayout(window->address(), 300, 0x7F000000, kLayoutAnyPage));
  EXPECT_FALSE(EnsurePageLayout(window->address(), 200, 0x7F000000, kLayoutAnyPage));
  for (int y = 300; ScoreWindowRef(window->address()).LaidOutExtent() != INT32_MAX && y < 40 * kPageHeight; y += 4000)
    EnsurePageLayout(window->address(), y, 0x7F000000, kLayoutAnyPage);
  EXPECT_EQ(Dump(), full);
  // Complete: nothing more to do.
  EXPECT_FALSE(EnsurePageLayout(window->address(), 40 * kPageHeight, 0x7F000000, kLayoutAnyPage));
}

TEST_F(PageLayoutTest, TheWindowsLayoutExtentDrivesThePageLayout) {
  const int32_t n = Staff(Bars(300, 4, 72), 300);
  PageView(n);
  EditorWindowRef ew(window->address());
  ew.SetHeight(400);
  ew.SetScrollY(0);
  ScoreWindowRef(window->address()).SetLaidOutExtent(0);
  const int32_t bottom = EnsureScoreLayoutExtent(window->address());
  EXPECT_EQ(bottom, 400 * 1024 / 72 + 100);
  // The first page, and the line that began the second.
  EXPECT_EQ(Pages().size(), 2u);
  // Scrolled down three pages: laid out that far.
  ew.SetScrollY(3 * (kPageHeight + kPageGap) * 72 / 1024);
  EnsureScoreLayoutExtent(window->address());
  EXPECT_EQ(Pages().size(), 5u);
}

TEST_F(PageLayoutTest, NothingToLayOutWritesOnePageWithOneEmptyLine) {
  const int32_t n = Staff({}, 2);
  PageView(n);
  ScoreWindowRef w(window->address());
  // A window whose staff lines were all left out.
  w.SetStaffCount(0);
  ASSERT_EQ(Build(), 1);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Staves(lines[0]).empty());
  EXPECT_EQ(Pages().front().ForwardLink(), -1);
  EXPECT_EQ(lines[0].ForwardLink(), -1);
  EXPECT_EQ(w.LaidOutExtent(), INT32_MAX);
}

TEST_F(PageLayoutTest, FailuresBuildNothing) {
  const int32_t n = Staff(Bars(4, 4, 72), 4);
  PageView(n);
  ScoreWindowRef w(window->address());
  // No memory for the scratch arrays: the alert, the window marked to close.
  AlertLog::Texts().clear();
  FailPageScratchForTesting(true);
  EXPECT_EQ(Build(), 0);
  FailPageScratchForTesting(false);
  EXPECT_NE(w.RefreshFlags() & kScoreRefreshFailed, 0u);
  ASSERT_FALSE(AlertLog::Texts().empty());
  EXPECT_EQ(AlertLog::Texts().back(), "[3][No Memory for Page Buffer.][Cancel]");
  w.SetRefreshFlags(w.RefreshFlags() & ~kScoreRefreshFailed);
  // No printer: no page to lay out on.
  host::SetVirtualPrinterInstalled(false);
  SavePrintSettings();
  ResetPrintSettingsForTesting();
  InitPrintSettings();
  const bool printer = ComputePrintableArea();
  if (!printer) {
    EXPECT_EQ(Build(), 0);
  }
  host::SetVirtualPrinterInstalled(true);
  // Not a score window.
  EXPECT_EQ(BuildPageLayout(0, 0, 0, 0), 0);
  EXPECT_EQ(PageCursor(), 0u);
  EXPECT_TRUE(CheckPageCursor());
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST(JoinFlagsOfLine, BracketsConnectingLinesAndLateStaves) {
  struct Case {
    const char* what;
    std::vector<StaffJoinInput> staves;
    std::vector<StaffJoinFlags> flags;
  };
  const Case cases[] = {
      {"one stave", {{1, true}}, {{0, 0}}},
      {"a piano style", {{1, true}, {1, true}}, {{0, 0}, {0, 0}}},
      {"two parts", {{1, true}, {2, true}}, {{0, 0}, {0x58, 0x58}}},
      {"four parts", {{1, true}, {2, true}, {3, true}, {4, true}}, {{0, 0}, {0x58, 0}, {0x58, 0}, {0x58, 0x58}}},
      // A part entering during the line only joins its bar lines; the
      // bracket closes at the stave above it.
      {"third enters late", {{1, true}, {2, true}, {3, false}, {4, true}}, {{0, 0}, {0x58, 0x48}, {0x10, 0}, {0x10, 0x10}}},
      {"first two only", {{1, true}, {2, true}, {3, false}}, {{0, 0}, {0x58, 0x48}, {0x10, 0x10}}},
      // A piano and a part: the bracket reaches over both piano staves.
      {"piano and a part", {{1, true}, {1, true}, {2, true}}, {{0, 0}, {0x58, 0}, {0x58, 0x58}}},
      {"a part and a piano", {{1, true}, {2, true}, {2, true}}, {{0, 0}, {0x58, 0}, {0x58, 0x58}}},
      // One sequence, its lower stave entering late: bar lines only.
      {"piano, lower late", {{1, true}, {1, false}}, {{0, 0}, {0x10, 0x10}}},
      {"part, piano entering late", {{1, true}, {2, false}, {2, false}}, {{0, 0}, {0x10, 0}, {0x10, 0x10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<StaffJoinFlags> out(c.staves.size(), StaffJoinFlags{0xFF, 0xFF});
    ComputeJoinFlags(c.staves, out);
    ASSERT_EQ(out.size(), c.flags.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].join, c.flags[i].join) << i;
      EXPECT_EQ(out[i].group, c.flags[i].group) << i;
    }
  }
  std::vector<StaffJoinFlags> none;
  ComputeJoinFlags({}, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace orvandel::testing
