// The linear view's column table: one column per position any staff has a
// chord or rest at, the space the staves need before and after, the table
// built in parts as the view scrolls, and the minimal tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "score/layout/display_list_clearing.h"
#include "score/layout/display_lists.h"
#include "score/layout/linear_columns.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {
namespace {

struct Column {
  int width;
  int32_t tick;
  int32_t x;
  bool operator==(const Column&) const = default;
};
void PrintTo(const Column& c, std::ostream* os) { *os << "{w" << c.width << " @" << c.tick << " x" << c.x << "}"; }

class LinearColumnsTest : public NotationFixture {
 protected:
  std::vector<Column> Table() {
    std::vector<Column> out;
    const Handle table = ScoreWindowRef(window->address()).LayoutBlock();
    const int n = ColumnCount(window->address());
    for (int i = 0; i <= n; ++i) {
      ColumnRef c = ColumnRef::At(HandleData(table), i);
      out.push_back({c.Width(), c.Position() == kColumnTableEnd ? -1 : (c.Position() - kBar1) / kTicks, c.X()});
    }
    return out;
  }
  void Layout(int width = 30000) {
    EditorWindowRef(window->address()).SetWidth(static_cast<int16_t>(width));
    ScoreWindowRef(window->address()).SetLaidOutExtent(0);
    LayoutLinearColumns(window->address());
  }
};

TEST_F(LinearColumnsTest, OneColumnPerPositionOfAnyStaff) {
  // Treble chords at 0, 960 and 1920; bass notes at 0, 480 and 1920.
  const int32_t n = Staff(Join({NoteAt(0, 72, 960), NoteAt(0, 76, 960), NoteAt(0, 48, 480), NoteAt(480, 50, 1440),
                                NoteAt(960, 74, 960), NoteAt(1920, 72, 1920), NoteAt(1920, 45, 1920)}),
                          1, 4);
  Show(n);
  ASSERT_EQ(StaffCount(), 2);
  Layout();
  const std::vector<Column> table = Table();
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0].tick, 0);
  EXPECT_EQ(table[1].tick, 480);
  EXPECT_EQ(table[2].tick, 960);
  EXPECT_EQ(table[3].tick, 1920);
  EXPECT_EQ(table[4].tick, -1);
  // The first column stands behind the signatures of both staves; each
  // further one at least the duration space further on.
  for (size_t i = 1; i + 1 < table.size(); ++i)
    EXPECT_GE(table[i].x - table[i - 1].x, DurationSpace((table[i].tick - table[i - 1].tick) * kTicks)) << i;
  EXPECT_EQ(ScoreWindowRef(window->address()).LaidOutExtent(), INT32_MAX);
}

TEST_F(LinearColumnsTest, PendingSpaceAfterIsReducedByColumnsBetween) {
  // One staff with a long note at 0 (its space after pending) and another
  // with eighths: the column at 480 honours what remains of it.
  const int32_t n = Staff(Join({NoteAt(0, 72, 3840), NoteAt(0, 48, 480), NoteAt(480, 50, 480), NoteAt(960, 52, 480)}), 1, 4);
  Show(n);
  Layout();
  const std::vector<Column> table = Table();
  ASSERT_GE(table.size(), 4u);
  ASSERT_EQ(SelectStaff(0), 1);
  int16_t after = 0;
  ForEachDisplayObject(CurrentStaff().list, [&](DisplayObjectRef o) {
    if (o.Kind() == kObjectChord && after == 0) after = o.SpaceAfter();
    return true;
  });
  ASSERT_GT(after, 0);
  EXPECT_GE(table[1].x - table[0].x, DurationSpace(480 * kTicks));
}

TEST_F(LinearColumnsTest, AClefChangeWidensTheNextColumn) {
  auto build = [&](bool clef) {
    const std::vector<Cell> change = {Cell{static_cast<uint32_t>(kBar1 + 960 * kTicks) | 0x70u, (80 << 8) | 1}};
    const std::vector<Cell> cells = Join({NoteAt(0, 72, 960), clef ? change : std::vector<Cell>{}, NoteAt(960, 60, 960)});
    const int32_t n = Staff(cells, 1);
    Show(n);
    Layout();
    const std::vector<Column> t = Table();
    return t[1].x - t[0].x;
  };
  const int32_t plain = build(false);
  const int32_t withClef = build(true);
  ASSERT_EQ(SelectStaff(0), 1);
  EXPECT_EQ(withClef - plain, 4 * CurrentStaff().staffSpace);
}

TEST_F(LinearColumnsTest, BuiltInPartsWithSmallGrowthEqualsOneRoomyRun) {
  std::vector<Cell> cells;
  for (int bar = 0; bar < 60; ++bar) {
    for (int k = 0; k < 4; ++k) {
      auto up = NoteAt(bar * 3840 + k * 960, 72 + (bar + k) % 7, 960);
      auto down = NoteAt(bar * 3840 + k * 480 + (bar % 2) * 240, 48 + k, 480);
      cells.insert(cells.end(), up.begin(), up.end());
      cells.insert(cells.end(), down.begin(), down.end());
    }
  }
  // The events must be in position order.
  std::vector<std::vector<Cell>> events;
  for (size_t i = 0; i < cells.size(); i += 2) events.push_back({cells[i], cells[i + 1]});
  std::stable_sort(events.begin(), events.end(), [](const auto& x, const auto& y) { return (x[0].word & 0x7FFFFF00) < (y[0].word & 0x7FFFFF00); });
  cells.clear();
  for (auto& e : events) cells.insert(cells.end(), e.begin(), e.end());
  const int32_t n = Staff(cells, 60, 4);
  Show(n);
  // Roomy: every list interpreted in one run first.
  for (int line = 0; line < StaffCount(); ++line) ASSERT_EQ(InterpretStaff(line, 0x7F000000, 0), kInterpretFinished);
  Layout();
  const std::vector<Column> roomy = Table();
  ASSERT_GT(roomy.size(), 200u);
  // In parts: empty lists (interpreted in chunks while the columns need
  // them) and a layout block grown in small steps, the view scrolled on.
  ClearDisplayLists(n, 0);
  SetHandleSize(ScoreWindowRef(window->address()).LayoutBlock(), 12);
  EditorWindowRef(window->address()).SetWidth(400);
  ScoreWindowRef(window->address()).SetLaidOutExtent(0);
  for (int scroll = 0; scroll < 100 && ScoreWindowRef(window->address()).LaidOutExtent() != INT32_MAX; ++scroll) {
    EditorWindowRef(window->address()).SetScrollX(scroll * 400);
    EnsureScoreLayoutExtent(window->address());
  }
  EXPECT_EQ(ScoreWindowRef(window->address()).LaidOutExtent(), INT32_MAX);
  const std::vector<Column> parts = Table();
  ASSERT_EQ(parts.size(), roomy.size());
  for (size_t i = 0; i < roomy.size(); ++i) ASSERT_EQ(parts[i], roomy[i]) << "column " << i;
}

TEST_F(LinearColumnsTest, MinimalTables) {
  // No staff lines: a column at bar 1 and the end record far on.
  const int32_t n = Staff({}, 1);
  Show(n);
  ScoreWindowRef(window->address()).SetStaffCount(0);
  Layout();
  std::vector<Column> table = Table();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], (Column{0, 0, 0}));
  EXPECT_EQ(table[1].tick, -1);
  EXPECT_EQ(table[1].x, (0x7F000000 - 0x960000) / 512);
  // A sequence shorter than two bars: its document width from a span of a
  // whole note.
  const int32_t shortSeq = Staff(NoteAt(0, 72, 960), 1);
  Show(shortSeq);
  Layout();
  table = Table();
  ASSERT_GE(table.size(), 2u);
  const int64_t lastX = table[table.size() - 2].x;
  const int64_t lastPixels = lastX * 72 / 1024;
  EXPECT_EQ(EditorWindowRef(window->address()).CachedWidth(), static_cast<uint32_t>(4 * kQ * lastPixels / 0xF0000 + 100));
  EXPECT_EQ(table.back().x, static_cast<int32_t>(int64_t{0x7F000000} * lastX / 0xF0000));
}

TEST_F(LinearColumnsTest, DurationSpaceFromTheGlobalFormat) {
  WorkingFormat().SetSpacingFactor(16);
  WorkingFormat().SetFixedSpacing(16);
  struct Case {
    int32_t distance;
    int32_t expected;
  };
  for (const Case c : {Case{0, 64}, Case{kQ, 16 * 960 / 512 + 64}, Case{16 * kQ, 16 * 3840 / 512 + 64}, Case{-kQ, 64}})
    EXPECT_EQ(DurationSpace(c.distance), c.expected) << c.distance;
}

}  // namespace
}  // namespace orvandel::testing
