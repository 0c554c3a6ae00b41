// The form-drawn transport: the punch-locator group that replaces the
// locators while cycle and punch are both on, and the fields each notice
// draws again, the signature notices with every position group.
#include <gtest/gtest.h>

#include <set>

#include "engine/transport_drawing.h"
#include "engine/transport_window.h"
#include "host/mem/bytes.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x 80
// and one starting at x 80 pass.
bool Overlap(const TransportBox& a, const TransportBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Edges may coincide here, so a box that fills the outer one exactly still counts as inside.
bool Inside(const TransportBox& inner, const TransportBox& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
bool InGroup(F f) {
  for (F g : kFormPunchGroup)
    if (g == f) return true;
  return false;
}

// The song is made the active one and the window laid out before each test, because the form draws
// the active song and draws nothing without one.
class TransportFormTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    SetActiveSong(song);
    LayoutTransportWindow();
  }
  // Writes both header bytes together, since the punch group shows only while both are on; the
  // states with just one of them on are not covered by these tests.
  void SetCycleAndPunch(bool on) {
    host::Store8(song + kDisplayHeader, kSongCycle, on ? 1 : 0);
    host::Store8(song + kDisplayHeader, kSongPunch, on ? 1 : 0);
  }
  // Turns the flag array, indexed by field number, into a set, so a test can compare a notice's
  // whole result with a literal set and an extra field fails as well as a missing one.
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
    const TransportBox a = FormTransportBoxFor(f, false), b = FormTransportBox(f);
    EXPECT_EQ(a.shown, b.shown) << i;
    // Position and size are compared only for shown fields; two hidden boxes may differ.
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
  // Left and top round down to a cell, right and bottom round up: a right edge of 150 gives (150 +
  // 79) / 80 * 80 = 160, and an edge already at 160 stays there.
  const int x1 = (std::max(left.x + left.w, right.x + right.w) + 79) / 80 * 80;
  const int y1 = (std::max(left.y + left.h, right.y + right.h) + 39) / 40 * 40;
  const TransportBox cells{x0, y0, x1 - x0, y1 - y0, true};
  const TransportMetrics small = TransportMetricsOf(101);
  for (F f : kFormPunchGroup) {
    const TransportBox b = FormTransportBoxFor(f, true);
    ASSERT_TRUE(b.shown) << static_cast<int>(f);
    EXPECT_TRUE(Inside(b, cells)) << static_cast<int>(f);
    // Only fields measured in characters take their height from the font, so the others are
    // checked for their place alone.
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
    // Fields outside the group must keep clear of the whole cells, not just of the group's boxes,
    // so that none shows in a gap between them.
    if (!InGroup(static_cast<F>(i))) { EXPECT_FALSE(Overlap(a, cells)) << i << " lies under the punch group"; }
    // Starting at i + 1 compares each pair once and never a box with itself.
    for (int j = i + 1; j < kTransportFieldCount; ++j) {
      const TransportBox b = FormTransportBoxFor(static_cast<F>(j), true);
      if (b.shown) { EXPECT_FALSE(Overlap(a, b)) << i << " and " << j; }
    }
  }
}

TEST_F(TransportFormTest, AFullDrawFollowsCycleAndPunch) {
  SetCycleAndPunch(false);
  const int plain = DrawTransportForm(0, 0, false);
  SetCycleAndPunch(true);
  const int punched = DrawTransportForm(0, 0, false);
  // Without this check a form that draws nothing at first and two fields afterwards would pass the
  // next comparison.
  EXPECT_GT(plain, 0);
  // The group's records move; the two punch positions come in addition.
  EXPECT_EQ(punched, plain + 2);
  SetActiveSong(0);
  EXPECT_EQ(DrawTransportForm(0, 0, false), 0) << "no song, no fields";
}

TEST_F(TransportFormTest, TheSignatureNoticesRedrawTheSignatureAndEveryPositionGroup) {
  const std::set<F> signatureAndPositions = {F::kNumerator,   F::kDenominator,    F::kDivision,
                                             F::kSmpteTime,   F::kBarPosition,    F::kPositionSlider,
                                             F::kLeftLocator, F::kRightLocator,   F::kPunchIn,
                                             F::kPunchOut};
  struct Case {
    NoticeCode code;
    bool all;  // the signature group and the position groups
  };
  // A signature notice combined with CN_FINAL redraws none of the ten fields, while the same kind
  // with CN_INTERIM redraws them all; CN_POSITION redraws just the three that the expectation
  // below names.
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
    for (F f : signatureAndPositions)
      EXPECT_EQ(fields.count(f) == 1, c.all || (c.code == CN_POSITION && (f == F::kSmpteTime || f == F::kBarPosition ||
                                                                         f == F::kPositionSlider)))
          << c.code << " field " << static_cast<int>(f);
  }
  // The loop looks only at the ten listed fields; these two compare the complete set, so a stray
  // field elsewhere is caught.
  EXPECT_EQ(FieldsOf(CN_TEMPO), std::set<F>{F::kTempo});
  EXPECT_EQ(FieldsOf(CN_RECORD_AREA), std::set<F>{F::kFreeEvents});
}

}  // namespace
}  // namespace orvandel
