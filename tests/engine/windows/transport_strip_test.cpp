// The editors' transport strips: the flags a redraw uses by window type,
// the layout a strip draws and redraws, and which fields one notice draws
// again in a strip.
#include <gtest/gtest.h>

#include <set>

#include "engine/windows/transport_strip.h"
#include "engine/windows/transport_window.h"
#include "host/mem/bytes.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

// The tests compare the layout that drawing or redrawing a strip returns with one computed
// directly by LayoutTransport for the same area and song. This comparison ignores the coordinates
// of a field hidden in both layouts and checks labels by their count alone. Where a notice should
// touch only some fields, the tests read the per-field flags that RedrawTransportStrip fills in,
// turned into a set by Drawn.
bool SameBoxes(const TransportLayout& a, const TransportLayout& b) {
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const TransportBox& x = a.fields[static_cast<size_t>(i)];
    const TransportBox& y = b.fields[static_cast<size_t>(i)];
    if (x.shown != y.shown || (x.shown && (x.x != y.x || x.y != y.y || x.w != y.w || x.h != y.h))) return false;
  }
  return a.labelCount == b.labelCount;
}

// Index i of the array is the field with enum value i, so the flags become a set that can be
// compared with a plain list of fields.
std::set<F> Drawn(const std::array<bool, kTransportFieldCount>& drawn) {
  std::set<F> s;
  for (int i = 0; i < kTransportFieldCount; ++i)
    if (drawn[static_cast<size_t>(i)]) s.insert(static_cast<F>(i));
  return s;
}

class TransportStripTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    // The working state is global, and one test here sets a hide option in it. Resetting before
    // each test keeps that option out of the next one in this fixture.
    TransportState() = TransportWindowState{};
  }
  // Uses the song's state at the moment of the call, so the song must not change between this and
  // the drawing it is compared with.
  TransportLayout Expected(uint16_t flags) const {
    return LayoutTransport(area.x, area.y, area.w, area.h, flags, TransportMetricsOf(area.level),
                           TransportLayoutStateOf(song));
  }
  // A wide and tall tool area, so every group of either layout fits.
  const TransportStripArea area{6, 40, 2400, 400, 2};
};

TEST_F(TransportStripTest, WindowsShowingOneSequenceForceTheRedrawFlags) {
  struct Case {
    uint16_t type;
    uint16_t flags;
    uint16_t expected;
  };
  // The deciding bit is 0x2000. Type 28738 is 0x7042 and has it, so the passed flags are replaced
  // whatever they were; 0x1FFF has every lower bit but not this one, so 0x0102 comes back as
  // given.
  const Case cases[] = {
      {28738, kTransportStripFlags, kTransportStripRedraw},  // matrix
      {28744, kTransportStripFlags, kTransportStripRedraw},  // score
      {8321, 0x0100, kTransportStripRedraw},                 // event list
      {8225, 0x0003, kTransportStripRedraw},                 // mixer
      {0x2000, 0, kTransportStripRedraw},
      {10, 0x1F01, 0x1F01},                                  // the transport window keeps its own
      {4, kTransportStripFlags, kTransportStripFlags},
      {0x1FFF, 0x0102, 0x0102},                              // every other class bit
  };
  for (const Case& c : cases) EXPECT_EQ(TransportRedrawFlags(c.type, c.flags), c.expected) << c.type;
}

TEST_F(TransportStripTest, TheStripDrawsTheCompactLayoutWithWideGaps) {
  TransportLayout drawn = DrawTransportStrip(area, song);
  EXPECT_TRUE(SameBoxes(drawn, Expected(kTransportStripFlags)));
  EXPECT_EQ(drawn.labelCount, 0) << "no legend in a strip";
  EXPECT_FALSE(drawn.Of(F::kActivity).shown);
  EXPECT_FALSE(drawn.Of(F::kSongEnd).shown) << "group 5 belongs to the full layout";
  // The compact row: tempo and signature below the buttons.
  ASSERT_TRUE(drawn.Of(F::kTempo).shown);
  EXPECT_GT(drawn.Of(F::kTempo).y, drawn.Of(F::kPlay).y);
  // Equal y values put tempo and division on one row, and the line before places that row below
  // the play button, since y grows downward.
  EXPECT_EQ(drawn.Of(F::kTempo).y, drawn.Of(F::kDivision).y);
}

TEST_F(TransportStripTest, ARedrawUsesTheLayoutOfTheWindowsType) {
  const TransportLayout forced = Expected(kTransportStripRedraw);
  const TransportLayout compact = Expected(kTransportStripFlags);
  // If both flag sets gave the same boxes here, the comparisons below would pass whichever layout
  // a redraw chose.
  ASSERT_FALSE(SameBoxes(forced, compact)) << "the fixture must tell the two layouts apart";
  EXPECT_TRUE(SameBoxes(RedrawTransportStrip(area, 28738, song, CN_TEMPO, 0), forced));
  EXPECT_TRUE(SameBoxes(RedrawTransportStrip(area, 8321, song, CN_TEMPO, 0), forced));
  EXPECT_TRUE(SameBoxes(RedrawTransportStrip(area, 4, song, CN_TEMPO, 0), compact));
  // These are two of the differences: the compact strip has neither the activity display nor any
  // label.
  EXPECT_TRUE(forced.Of(F::kActivity).shown);
  EXPECT_GT(forced.labelCount, 0);
}

TEST_F(TransportStripTest, EachNoticeDrawsOnlyTheStripFieldsItNames) {
  struct Case {
    uint16_t type;
    NoticeCode code;
    std::set<F> fields;
  };
  // The last two rows add a bit to the tempo code: with CN_FINAL nothing is drawn, while with
  // CN_INTERIM the tempo is drawn as for the plain notice.
  const Case cases[] = {
      {28738, CN_TEMPO, {F::kTempo}},
      {4, CN_TEMPO, {F::kTempo}},
      {28738, CN_SIGNATURE_FIELD, {F::kNumerator, F::kDenominator, F::kDivision}},
      {28738, CN_MIDI_ACTIVITY, {F::kActivity}},
      // The strip of a window without the one-sequence bit has no activity
      // display: nothing to draw.
      {4, CN_MIDI_ACTIVITY, {}},
      {28738, CN_LOCATORS, {F::kLeftLocator, F::kRightLocator, F::kLeftLocatorButton, F::kRightLocatorButton}},
      {28738, static_cast<NoticeCode>(CN_TEMPO | CN_FINAL), {}},
      {28738, static_cast<NoticeCode>(CN_TEMPO | CN_INTERIM), {F::kTempo}},
  };
  for (const Case& c : cases) {
    // Cleared on each pass, so fields drawn for one case cannot count for the next.
    std::array<bool, kTransportFieldCount> drawn{};
    RedrawTransportStrip(area, c.type, song, c.code, 0, &drawn);
    EXPECT_EQ(Drawn(drawn), c.fields) << c.type << " " << c.code;
  }
}

TEST_F(TransportStripTest, AnEditorsStripShowsBothPositionsWhateverTheWindowHides) {
  // The transport window's hide bits belong to that window alone.
  TransportState().options = kTransportSmpteHidden;
  std::array<bool, kTransportFieldCount> drawn{};
  // The SMPTE time must be drawn although the working state hides it, so the strip's layout cannot
  // take its hide bits from there.
  RedrawTransportStrip(area, 28738, song, CN_POSITION, 0, &drawn);
  EXPECT_TRUE(drawn[static_cast<size_t>(F::kSmpteTime)]);
  EXPECT_TRUE(drawn[static_cast<size_t>(F::kBarPosition)]);
}

TEST_F(TransportStripTest, NoSongDrawsNothing) {
  std::array<bool, kTransportFieldCount> drawn{};
  // Starting with every flag true shows that the call clears the array even when there is no song;
  // an early return that left it alone would fail.
  drawn.fill(true);
  RedrawTransportStrip(area, 28738, 0, CN_TEMPO, 0, &drawn);
  EXPECT_EQ(Drawn(drawn), std::set<F>{});
}

}  // namespace
}  // namespace orvandel
