// The form-drawn transport: the punch-locator group that replaces the
// locators while cycle and punch are both on, and the fields each notice
// draws again, the signature notices with every position group.
#include <gtest/gtest.h>

#include <set>

#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_window.h"
#include "host/mem/bytes.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

// Boxes that merely touch don't count as overlapping, so neighbours may share an edge. The shown
// flag isn't looked at, which is why callers skip hidden boxes first.
bool Overlap(const TransportBox& a, const TransportBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Shared edges count as inside, so a box that fills its outer box exactly still passes.
bool Inside(const TransportBox& inner, const TransportBox& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
// The group holds the two locators as well as the two punch positions, because the locators move
// when the group is shown.
bool InGroup(F f) {
  for (F g : kFormPunchGroup)
    if (g == f) return true;
  return false;
}

class TransportFormTest : public testing::SongFixture {
 protected:
  // DrawTransportForm takes no song argument and draws the active one, so the song is made active
  // here. The layout must then run before any test reads a box.
  void SetUp() override {
    SongFixture::SetUp();
    SetActiveSong(song);
    LayoutTransportWindow();
  }
  // Both switches go into the shown header, which the form's drawing follows; the song's own
  // header stays untouched.
  void SetCycleAndPunch(bool on) {
    SongBlockRef(song).Display().SetCycle(on ? 1 : 0);
    SongBlockRef(song).Display().SetPunch(on ? 1 : 0);
  }
  // The form reports its fields as one flag for each field instead of sending redraw requests, so
  // no sink is needed. Clearing transportWindow asks for the form-drawn transport, not the
  // separate window.
  std::set<F> FieldsOf(NoticeCode code) {
    TransportNoticeContext c;
    c.song = song;
    c.transportWindow = false;
    std::array<bool, kTransportFieldCount> a = FormTransportFieldsOf(c, code, 0);
    std::set<F> s;
    for (int i = 0; i < kTransportFieldCount; ++i)
      if (a[static_cast<size_t>(i)]) s.insert(static_cast<F>(i));
    return s;
  }
};

TEST_F(TransportFormTest, WithoutPunchTheLocatorsKeepTheirCells) {
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const F f = static_cast<F>(i);
    // With cycle and punch not both on, the state-dependent lookup must give exactly the grid's
    // own box. Coordinates are compared only for shown fields.
    const TransportBox a = FormTransportBoxFor(f, false), b = FormTransportBox(f);
    EXPECT_EQ(a.shown, b.shown) << i;
    if (a.shown) { EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << i; }
  }
  EXPECT_FALSE(FormTransportBoxFor(F::kPunchIn, false).shown);
  EXPECT_FALSE(FormTransportBoxFor(F::kPunchOut, false).shown);
}

TEST_F(TransportFormTest, ThePunchGroupReplacesTheLocatorsInTheirCells) {
  const TransportBox left = FormTransportBox(F::kLeftLocator), right = FormTransportBox(F::kRightLocator);
  ASSERT_TRUE(left.shown && right.shown);
  // The cells the two locators take: whole cells of the 5 x 5 grid of 400 x 200.
  const int x0 = std::min(left.x, right.x) / 80 * 80, y0 = std::min(left.y, right.y) / 40 * 40;
  // The far edges are rounded up: a right edge of 165 gives (165 + 79) / 80 * 80 = 240, while one
  // that is already at 160 stays there.
  const int x1 = (std::max(left.x + left.w, right.x + right.w) + 79) / 80 * 80;
  const int y1 = (std::max(left.y + left.h, right.y + right.h) + 39) / 40 * 40;
  const TransportBox cells{x0, y0, x1 - x0, y1 - y0, true};
  const TransportMetrics small = TransportMetricsOf(101);
  for (F f : kFormPunchGroup) {
    const TransportBox b = FormTransportBoxFor(f, true);
    ASSERT_TRUE(b.shown) << static_cast<int>(f);
    EXPECT_TRUE(Inside(b, cells)) << static_cast<int>(f);
    // Only fields with a width in characters are held to this text height; anything else in the
    // group just has to fit the cells.
    if (PlacementOf(f).widthChars) { EXPECT_EQ(b.h, small.lineHeight + 2) << "font size 101"; }
  }
  EXPECT_EQ(FormTransportBoxFor(F::kPunchIn, true).x, FormTransportBoxFor(F::kPunchOut, true).x)
      << "punch in over punch out";
  EXPECT_LT(FormTransportBoxFor(F::kPunchIn, true).y, FormTransportBoxFor(F::kPunchOut, true).y);
  EXPECT_LT(FormTransportBoxFor(F::kLeftLocator, true).y, FormTransportBoxFor(F::kRightLocator, true).y);
  // Nothing drawn overlaps anything else.
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const TransportBox a = FormTransportBoxFor(static_cast<F>(i), true);
    if (!a.shown) continue;
    // Fields outside the group must avoid its whole cells, not just its boxes, so that none shows
    // in the gaps between the group's records.
    if (!InGroup(static_cast<F>(i))) { EXPECT_FALSE(Overlap(a, cells)) << i << " lies under the punch group"; }
    for (int j = i + 1; j < kTransportFieldCount; ++j) {
      const TransportBox b = FormTransportBoxFor(static_cast<F>(j), true);
      if (b.shown) { EXPECT_FALSE(Overlap(a, b)) << i << " and " << j; }
    }
  }
}

TEST_F(TransportFormTest, AFullDrawFollowsCycleAndPunch) {
  SetCycleAndPunch(false);
  // The return value counts the fields drawn, which lets the test see the effect of the switches
  // without reading any pixels.
  const int plain = DrawTransportForm(0, 0, false);
  SetCycleAndPunch(true);
  const int punched = DrawTransportForm(0, 0, false);
  EXPECT_GT(plain, 0);
  // The group's records move; the two punch positions come in addition.
  EXPECT_EQ(punched, plain + 2);
  // Handle 0 stands for no active song, and the draw then returns without any fields.
  SetActiveSong(0);
  EXPECT_EQ(DrawTransportForm(0, 0, false), 0) << "no song, no fields";
}

TEST_F(TransportFormTest, TheSignatureNoticesRedrawTheSignatureAndEveryPositionGroup) {
  // Changing the signature changes how every position splits into bars and beats, so the fields
  // that show positions are drawn again along with the signature itself. Both the locators and the
  // punch positions are listed, whichever of them is on show.
  const std::set<F> signatureAndPositions = {F::kNumerator,   F::kDenominator,    F::kDivision,
                                             F::kSmpteTime,   F::kBarPosition,    F::kPositionSlider,
                                             F::kLeftLocator, F::kRightLocator,   F::kPunchIn,
                                             F::kPunchOut};
  struct Case {
    NoticeCode code;
    bool all;  // the signature group and the position groups
  };
  // The codes carry flag bits that matter: CN_INTERIM leaves the signature field's notice working
  // as before, while CN_FINAL on CN_SIGNATURE redraws none of these fields.
  const Case cases[] = {
      {CN_SIGNATURE, true},
      {CN_SIGNATURE_FIELD, true},
      {static_cast<NoticeCode>(CN_SIGNATURE_FIELD | CN_INTERIM), true},
      {static_cast<NoticeCode>(CN_SIGNATURE | CN_FINAL), false},
      {CN_TEMPO, false},
      {CN_POSITION, false},
  };
  for (const Case& c : cases) {
    const std::set<F> fields = FieldsOf(c.code);
    // This loop only looks at the ten fields of the set. For CN_POSITION three of them are
    // expected, the time, the bar position and the slider, and not the locators.
    for (F f : signatureAndPositions)
      EXPECT_EQ(fields.count(f) == 1, c.all || (c.code == CN_POSITION && (f == F::kSmpteTime || f == F::kBarPosition ||
                                                                         f == F::kPositionSlider)))
          << c.code << " field " << static_cast<int>(f);
  }
  // These two compare the whole set, so they also catch a redrawn field outside the ten above.
  EXPECT_EQ(FieldsOf(CN_TEMPO), std::set<F>{F::kTempo});
  EXPECT_EQ(FieldsOf(CN_RECORD_AREA), std::set<F>{F::kFreeEvents});
}


// Every record of the grid in its row, the group columns aligned, widths
// by their characters in the grid's font, the position bar to the right
// edge of the widest row.
TEST_F(TransportFormTest, EveryRecordTakesItsRowAndItsGroupColumn) {
  const TransportBox panel = FormTransportPanel();
  // The panel may be larger than its nominal size, so the row height below is taken from the
  // actual panel and not from the constant.
  ASSERT_GE(panel.w, kFormTransportWidth);
  ASSERT_GE(panel.h, kFormTransportHeight);
  const int rowH = panel.h / kFormTransportRows;
  struct Case {
    F field;
    int row;
  };
  // Rows count from 0. The rows hold only the fields with a cell of their own; alternates such as
  // the recording click button and the punch positions are absent.
  const Case cases[] = {
      {F::kRecord, 0},          {F::kPause, 0},          {F::kPlay, 0},           {F::kStop, 0},
      {F::kSmpteTime, 0},       {F::kTempo, 0},          {F::kCycle, 1},          {F::kPunch, 1},
      {F::kRewind, 1},          {F::kForward, 1},        {F::kBarPosition, 1},    {F::kNumerator, 1},
      {F::kDenominator, 1},     {F::kDivision, 1},       {F::kLeftLocator, 2},    {F::kRightLocator, 2},
      {F::kToStartLeft, 3},     {F::kLeftLocatorButton, 3}, {F::kToStartRight, 3}, {F::kRightLocatorButton, 3},
      {F::kClickPlay, 3},       {F::kRecordRestart, 3},  {F::kSync, 3},           {F::kSolo, 3},
      {F::kSongEnd, 3},         {F::kActivity, 4},       {F::kFreeEvents, 4},     {F::kPositionSlider, 4},
  };
  std::set<F> inGrid;
  int widest = 0;
  for (const Case& c : cases) {
    const TransportBox b = FormTransportBox(c.field);
    ASSERT_TRUE(b.shown) << static_cast<int>(c.field);
    inGrid.insert(c.field);
    EXPECT_GE(b.y, c.row * rowH) << static_cast<int>(c.field);
    // The box has to end within its own row as well as start there, so no record may reach into
    // the next one.
    EXPECT_LE(b.y + b.h, (c.row + 1) * rowH) << static_cast<int>(c.field);
    EXPECT_LE(b.x + b.w, panel.w) << static_cast<int>(c.field);
    // The slider is left out because its own right edge is derived from this maximum; counting it
    // would make the check at the end of the test prove itself.
    if (c.field != F::kPositionSlider) widest = std::max(widest, b.x + b.w);
  }
  // The alternates take no cell of their own.
  for (int i = 0; i < kTransportFieldCount; ++i)
    if (!inGrid.count(static_cast<F>(i))) { EXPECT_FALSE(FormTransportBox(static_cast<F>(i)).shown) << i; }

  // Widths in the grid's font: value fields by their characters, buttons
  // square.
  const TransportMetrics m = TransportMetricsOf(kFormTransportFont);
  for (F f : {F::kSmpteTime, F::kBarPosition, F::kLeftLocator, F::kRightLocator, F::kTempo, F::kNumerator,
              F::kDenominator, F::kDivision, F::kFreeEvents, F::kSongEnd}) {
    // The 4 pixels beyond the characters and the 2 beyond the line height are the same for every
    // value field, so a change of font moves all of them alike.
    EXPECT_EQ(FormTransportBox(f).w, PlacementOf(f).widthChars * m.charWidth + 4) << static_cast<int>(f);
    EXPECT_EQ(FormTransportBox(f).h, m.lineHeight + 2) << static_cast<int>(f);
  }
  // In the grid a button is one line plus 1 on each side, much smaller than the window layout's
  // two lines less 3.
  for (F f : {F::kRecord, F::kCycle, F::kToStartLeft, F::kRightLocatorButton, F::kSync}) {
    EXPECT_EQ(FormTransportBox(f).w, m.lineHeight + 1) << static_cast<int>(f);
    EXPECT_EQ(FormTransportBox(f).h, m.lineHeight + 1) << static_cast<int>(f);
  }

  // The three group columns of rows 0, 1 and 3 start together, each after
  // everything of the column before it.
  const F columns[3][3] = {{F::kRecord, F::kCycle, F::kToStartLeft},
                           {F::kSmpteTime, F::kBarPosition, F::kClickPlay},
                           {F::kTempo, F::kNumerator, F::kSongEnd}};
  // The rightmost field of each column in each row, indexed like the array above: column first,
  // then 0, 1, 2 for the rows 0, 1 and 3. Row 2 has no group columns and is missing from both.
  const F lastOf[3][3] = {{F::kStop, F::kForward, F::kRightLocatorButton},
                          {F::kSmpteTime, F::kBarPosition, F::kSolo},
                          {F::kTempo, F::kDivision, F::kSongEnd}};
  for (int c = 0; c < 3; ++c) {
    // The first entry of a column serves as the reference, so the comparison starts at its second
    // row.
    for (int r = 1; r < 3; ++r) EXPECT_EQ(FormTransportBox(columns[c][r]).x, FormTransportBox(columns[c][0]).x) << c;
    if (c == 0) continue;
    for (int r = 0; r < 3; ++r) {
      // Every row of the previous column must end before this column starts, not only the same
      // row, because the widest row sets where the next column can begin.
      const TransportBox before = FormTransportBox(lastOf[c - 1][r]);
      EXPECT_LT(before.x + before.w, FormTransportBox(columns[c][0]).x) << c << " " << r;
    }
  }

  // The signature's "/" between its numerator and denominator.
  const TransportBox slash = FormTransportSlash(), num = FormTransportBox(F::kNumerator),
                     den = FormTransportBox(F::kDenominator);
  ASSERT_TRUE(slash.shown);
  // The slash may touch its neighbours but not cover them. It isn't a field, so the loops over the
  // fields never see it and it needs checks of its own.
  EXPECT_LE(num.x + num.w, slash.x);
  EXPECT_LE(slash.x + slash.w, den.x);
  EXPECT_GE(slash.w, m.charWidth);
  EXPECT_TRUE(slash.y >= rowH && slash.y + slash.h <= 2 * rowH);

  // The position bar runs from after the free events to the widest row's
  // right edge.
  const TransportBox bar = FormTransportBox(F::kPositionSlider), free = FormTransportBox(F::kFreeEvents);
  EXPECT_GT(bar.x, free.x + free.w);
  // When all rows are narrower than the form, the bar still runs to 3 pixels inside the nominal
  // width; a wider row pushes its end out to that row's edge.
  EXPECT_EQ(bar.x + bar.w, std::max(widest, kFormTransportWidth - 3));
}

TEST_F(TransportFormTest, SeparatorsRunBetweenTheColumnsAndTheRowsAndMeetNoRecord) {
  const TransportBox panel = FormTransportPanel();
  const int rowH = panel.h / kFormTransportRows;
  const auto separators = FormTransportSeparators();
  int vertical = 0, horizontal = 0;
  for (const TransportBox& s : separators) {
    EXPECT_TRUE(s.shown);
    EXPECT_TRUE(Inside(s, panel)) << s.x << "," << s.y;
    // A separator is one pixel thick, and its thin side tells which way it runs; the counts below
    // depend on that.
    EXPECT_TRUE(s.w == 1 || s.h == 1);
    for (int i = 0; i < kTransportFieldCount; ++i) {
      const TransportBox b = FormTransportBox(static_cast<F>(i));
      if (b.shown) { EXPECT_FALSE(Overlap(s, b)) << "separator at " << s.x << "," << s.y << " meets " << i; }
    }
    EXPECT_FALSE(Overlap(s, FormTransportSlash()));
    if (s.w == 1) {
      ++vertical;
      // Between two groups of a row that shares the group columns.
      EXPECT_NE(s.y / rowH, 2);
      EXPECT_NE(s.y / rowH, 4);
    } else {
      ++horizontal;
      // A remainder of 0 means that the line lies exactly on the boundary between two rows.
      EXPECT_EQ(s.y % rowH, 0) << "on a row's top";
      EXPECT_GE(s.y / rowH, 2);
    }
  }
  // Each of the two gaps has one line spanning rows 0 and 1 and another in row 3, which makes 2 *
  // 2 = 4; row 2 interrupts them.
  EXPECT_EQ(vertical, 4) << "two column gaps, in rows 0-1 and in row 3";
  EXPECT_EQ(horizontal, 3) << "above the locators, the buttons row and the activity row";
  // The vertical ones stand in the gaps before the positions and the tempo.
  const int gaps[] = {FormTransportBox(F::kSmpteTime).x, FormTransportBox(F::kTempo).x};
  for (const TransportBox& s : separators) {
    if (s.w != 1) continue;
    // A line must stand one to three pixels left of the column it precedes: for a column at x 100
    // that allows 97, 98 and 99.
    EXPECT_TRUE((s.x < gaps[0] && s.x > gaps[0] - 4) || (s.x < gaps[1] && s.x > gaps[1] - 4)) << s.x;
  }
  // With the punch group shown, no separator crosses it.
  for (const TransportBox& s : separators)
    for (F f : kFormPunchGroup) { EXPECT_FALSE(Overlap(s, FormTransportBoxFor(f, true))) << static_cast<int>(f); }
}

TEST_F(TransportFormTest, TheRecordingClickButtonTakesTheClickCell) {
  const TransportBox cell = FormTransportBox(F::kClickPlay);
  ASSERT_TRUE(cell.shown);
  struct Case {
    bool recording, cycleAndPunch;
  };
  // The third case adds cycle and punch to the recording state, to show that the punch group
  // leaves the click cell alone.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    TransportLayoutState state;
    state.recording = c.recording;
    state.cycleAndPunch = c.cycleAndPunch;
    const TransportBox play = FormTransportBoxFor(F::kClickPlay, state);
    const TransportBox rec = FormTransportBoxFor(F::kClickRecord, state);
    // Exactly one of the two buttons is shown, and it has to take the cell's position and size
    // unchanged, so nothing else in the row moves when recording starts.
    const TransportBox shown = c.recording ? rec : play;
    EXPECT_TRUE(shown.shown && shown.x == cell.x && shown.y == cell.y && shown.w == cell.w && shown.h == cell.h)
        << c.recording;
    EXPECT_FALSE((c.recording ? play : rec).shown) << c.recording;
  }
  // What a draw uses follows the song's recording byte.
  SongBlockRef(song).Display().SetRecording(1);
  // The state is now read from the song instead of being filled in by hand, and the origin 10, 20
  // shifts every box: the button is expected at cell.x + 10 and cell.y + 20.
  const TransportLayout l = FormTransportLayout(10, 20, TransportLayoutStateOf(song));
  EXPECT_TRUE(l.Of(F::kClickRecord).shown);
  EXPECT_EQ(l.Of(F::kClickRecord).x, cell.x + 10);
  EXPECT_EQ(l.Of(F::kClickRecord).y, cell.y + 20);
  EXPECT_FALSE(l.Of(F::kClickPlay).shown);
}

}  // namespace
}  // namespace orvandel
