// The transport's fields: their layout in groups, what each notice redraws
// as fields, using and editing fields, the local menu and the grid of the
// form-drawn transport.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "host/mem/bytes.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

// The redraw sink is a plain function pointer that can't carry state, so its requests gather in
// this function-local static. It outlives each test, which is why FieldsOf empties it before it
// raises a notice.
std::vector<TransportRedraw>& DrawnRequests() {
  static std::vector<TransportRedraw> r;
  return r;
}
void RecordRequest(SongPtr, TransportRedraw r) { DrawnRequests().push_back(r); }

// The comparisons are strict, so boxes that only share an edge don't overlap: with x 0 and w 10
// beside x 10, the test 10 < 10 fails.
bool BoxesOverlap(const TransportBox& a, const TransportBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class TransportDrawingTest : public testing::SongFixture {
 protected:
  // TransportState() is shared by the whole process, so it is reset here; otherwise a size level
  // or option set by one test would carry over into the next.
  void SetUp() override {
    SongFixture::SetUp();
    old = SetTransportRedrawSink(&RecordRequest);
    TransportState() = TransportWindowState{};
  }
  // The former sink goes back in before the song is torn down, so a redraw requested during the
  // teardown no longer lands in this file's recorder.
  void TearDown() override {
    SetTransportRedrawSink(old);
    SongFixture::TearDown();
  }
  // The fields a notice redraws in the window's layout.
  std::set<F> FieldsOf(NoticeCode code) {
    // Without this, requests left by earlier notices or by the test's own edits would count as
    // fields of this notice.
    DrawnRequests().clear();
    TransportNoticeContext c{song, 0, true, false};
    ProcessTransportJob(c, code, 0);
    std::set<F> fields;
    // One request can cover several fields and several requests can meet the same one. The set
    // folds these together, so the tests compare which fields are redrawn, not how many requests
    // were made or in what order.
    for (const TransportRedraw& r : DrawnRequests())
      for (int i = 0; i < kTransportFieldCount; ++i)
        if (RedrawMeetsField(r, static_cast<F>(i))) fields.insert(static_cast<F>(i));
    return fields;
  }
  TransportRedrawSink old = nullptr;
  // The expected sizes below follow from the first two numbers: 16 gives a button side of 2 * 16 -
  // 3 = 29, and 8 gives a 14-character field a width of 14 * 8 + 4 = 116.
  const TransportMetrics metrics{16, 8, 10, 5};
};

TEST_F(TransportDrawingTest, TheWindowLayoutKeepsEveryFieldInsideAndApart) {
  // The size is measured with the same metrics and the same legend and slider flags as the layout
  // that must fit into it; a flag in only one of the two calls would make the bounds below
  // meaningless.
  const TransportMeasure size = TransportSizeFor(16, 8, 10, kTransportLegend | kTransportSlider);
  // An origin of 4, 3 instead of 0, 0 makes a field that ignores the origin show up in the bounds
  // checks.
  TransportLayout l = LayoutTransport(4, 3, size.width, size.height,
                                      kTransportLegend | kTransportSlider | kTransportWindowLayout, metrics, {});
  for (F f : {F::kRecord, F::kPause, F::kPlay, F::kStop, F::kSmpteTime, F::kBarPosition, F::kCycle, F::kRewind,
              F::kForward, F::kClickPlay, F::kLeftLocator, F::kRightLocator, F::kTempo, F::kNumerator,
              F::kDenominator, F::kDivision, F::kPositionSlider})
    EXPECT_TRUE(l.Of(f).shown) << static_cast<int>(f);
  EXPECT_FALSE(l.Of(F::kClickRecord).shown) << "one click button, by the recording state";
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const TransportBox& a = l.fields[static_cast<size_t>(i)];
    if (!a.shown) continue;
    EXPECT_GE(a.x, 4);
    EXPECT_LE(a.x + a.w, 4 + size.width) << i;
    EXPECT_LE(a.y + a.h, 3 + size.height) << i;
    // Starting at i + 1 compares each pair once and never a box with itself.
    for (int j = i + 1; j < kTransportFieldCount; ++j) {
      const TransportBox& b = l.fields[static_cast<size_t>(j)];
      // The position slider is exempt from the pairwise check, though the bounds checks above
      // still hold it inside the window.
      if (b.shown && i != static_cast<int>(F::kPositionSlider) && j != static_cast<int>(F::kPositionSlider)) {
        EXPECT_FALSE(BoxesOverlap(a, b)) << i << " and " << j;
      }
    }
  }
  // Buttons are squares of two lines less 3.
  EXPECT_EQ(l.Of(F::kPlay).w, 2 * 16 - 3);
  EXPECT_EQ(l.Of(F::kPlay).h, 2 * 16 - 3);
  EXPECT_EQ(l.Of(F::kSmpteTime).w, 14 * 8 + 4) << "14 characters";
  EXPECT_EQ(l.labels[0].text, std::string(kTransportTitle));
  // What a click at a box's middle hits.
  const TransportBox& play = l.Of(F::kPlay);
  // Hit testing must agree with the layout's boxes. The point 0, 0 lies outside the layout, which
  // starts at 4, 3, and kCount is the answer for a point on no field.
  EXPECT_EQ(TransportFieldAt(l, play.x + play.w / 2, play.y + play.h / 2), F::kPlay);
  EXPECT_EQ(TransportFieldAt(l, 0, 0), F::kCount);
}

TEST_F(TransportDrawingTest, FieldsThatDoNotFitAreLeftOut) {
  struct Case {
    int width;
    uint16_t flags;
    bool smpte, locators, tempo;
  };
  // The two middle widths are 277 and 278, one pixel apart around the limit: 2 * 29 + 10 + 116 =
  // 184 for two buttons, a gap and the time, plus 93 or 94. At 277 the time is dropped and the
  // locators fit; at 278 the time fits and leaves them no room.
  const Case cases[] = {
      {60, kTransportWindowLayout, false, false, false},
      // Group 2 keeps 94 pixels free (the window's gaps are 8 wide); without
      // it the locators move left.
      {2 * 29 + 10 + 14 * 8 + 4 + 93, kTransportWindowLayout, false, true, false},
      {2 * 29 + 10 + 14 * 8 + 4 + 94, kTransportWindowLayout, true, false, false},
      {2000, kTransportWindowLayout, true, true, true},
  };
  for (const Case& c : cases) {
    TransportLayout l = LayoutTransport(0, 0, c.width, 200, c.flags, metrics, {});
    EXPECT_EQ(l.Of(F::kSmpteTime).shown, c.smpte) << c.width;
    EXPECT_EQ(l.Of(F::kLeftLocator).shown, c.locators) << c.width;
    EXPECT_EQ(l.Of(F::kTempo).shown, c.tempo) << c.width;
  }
}

TEST_F(TransportDrawingTest, RecordingAndPunchChooseTheAlternateFields) {
  // Both layouts have ample width, so a field missing from one of them is missing because of the
  // state, not for lack of room.
  TransportLayout plain = LayoutTransport(0, 0, 2000, 200, kTransportWindowLayout, metrics, {false, false});
  TransportLayout busy = LayoutTransport(0, 0, 2000, 200, kTransportWindowLayout, metrics, {true, true});
  EXPECT_TRUE(plain.Of(F::kClickPlay).shown);
  EXPECT_TRUE(plain.iconField.shown) << "icon 905 without cycle and punch";
  EXPECT_FALSE(plain.Of(F::kPunchIn).shown);
  EXPECT_TRUE(busy.Of(F::kClickRecord).shown);
  EXPECT_FALSE(busy.Of(F::kClickPlay).shown);
  EXPECT_TRUE(busy.Of(F::kPunchIn).shown);
  EXPECT_TRUE(busy.Of(F::kPunchOut).shown);
  EXPECT_FALSE(busy.iconField.shown);
  // The editors' strips: without the full layout, the compact row below.
  TransportLayout strip = LayoutTransport(0, 0, 2000, 200, kTransportWideGaps, metrics, {});
  EXPECT_TRUE(strip.Of(F::kTempo).shown);
  EXPECT_GT(strip.Of(F::kTempo).y, strip.Of(F::kPlay).y + strip.Of(F::kPlay).h);
  EXPECT_FALSE(strip.Of(F::kActivity).shown);
  EXPECT_FALSE(strip.Of(F::kSongEnd).shown);
}

TEST_F(TransportDrawingTest, EachNoticeRedrawsTheFieldsOfItsRow) {
  struct Case {
    NoticeCode code;
    std::set<F> fields;
  };
  const std::set<F> locators = {F::kLeftLocator, F::kRightLocator, F::kLeftLocatorButton, F::kRightLocatorButton,
                                F::kPunchIn, F::kPunchOut};
  // Cycle takes part in choosing between the locators and the punch positions, so its notice
  // covers all of the locator fields as well as three switches.
  std::set<F> cycle = locators;
  cycle.insert({F::kCycle, F::kPunch, F::kRecord});
  const Case cases[] = {
      {CN_LOCATORS, locators},
      {CN_CYCLE, cycle},
      {CN_TEMPO, {F::kTempo}},
      {CN_PLAY_STATE,
       {F::kRecord, F::kPause, F::kPlay, F::kStop, F::kToStartLeft, F::kToStartRight, F::kClickPlay, F::kClickRecord}},
      {CN_RECORD_AREA, {F::kFreeEvents}},
      {CN_MIDI_ACTIVITY, {F::kActivity}},
      {CN_SIGNATURE_FIELD, {F::kNumerator, F::kDenominator, F::kDivision}},
      {CN_POSITION, {F::kSmpteTime, F::kBarPosition, F::kPositionSlider}},
  };
  // The sets are compared for equality, so a field redrawn without need fails just like one left
  // out. Both alternates of a pair are expected, such as the two click buttons, whichever of them
  // is on show.
  for (const Case& c : cases) EXPECT_EQ(FieldsOf(c.code), c.fields) << c.code;
}

TEST_F(TransportDrawingTest, ASwitchFieldTogglesItsShownBitsThenItsHandlerAppliesThem) {
  // Both refs read the song's blocks live. A use of a field changes the shown header first, and
  // its handler then carries the value to the song's own header.
  SongHeaderRef header = SongBlockRef(song).Header(), shown = SongBlockRef(song).Display();
  ASSERT_EQ(header.Cycle(), 0);
  UseTransportField(F::kCycle, {});
  EXPECT_EQ(shown.Cycle(), 1);
  EXPECT_EQ(header.Cycle(), 1) << "the Cycle button's handler applies the shown switch";
  UseTransportField(F::kCycle, {});
  EXPECT_EQ(header.Cycle(), 0);
  // The starting switches are kept so that the XOR with 0x01 proves two things: bit 0 flips and
  // the other bits stay as they were.
  const uint8_t clicks = shown.ClickSwitches();
  UseTransportField(F::kClickPlay, {});
  EXPECT_EQ(shown.ClickSwitches(), clicks ^ 0x01);
  EXPECT_EQ(header.ClickSwitches(), clicks ^ 0x01);
}

// The playing click button is on while bit 0 is set; the recording one
// while bit 1 is clear (bit 1 means no click while recording).  A click on
// the recording one toggles bit 1 and so its own state.
TEST_F(TransportDrawingTest, TheClickButtonsShowWhetherTheSongClicks) {
  SongHeaderRef header = SongBlockRef(song).Header(), shown = SongBlockRef(song).Display();
  struct Case {
    uint8_t switches;
    bool playOn, recordOn;
  };
  // 0x10 and 0x00 give the same result, so bit 4 has no say in either button. In 0x12 bit 0 is
  // clear and bit 1 set, which turns both off.
  const Case cases[] = {
      {0x10, false, true}, {0x11, true, true}, {0x12, false, false}, {0x13, true, false}, {0x00, false, true},
  };
  for (const Case& c : cases) {
    // Only the shown header is written here, so the buttons' state has to come from it and not
    // from the song's header.
    shown.SetClickSwitches(c.switches);
    EXPECT_EQ(TransportFieldOn(song, F::kClickPlay), c.playOn) << int{c.switches};
    EXPECT_EQ(TransportFieldOn(song, F::kClickRecord), c.recordOn) << int{c.switches};
  }
  // Both headers start from the same value, so the toggle of bit 1 has one known result: 0x10 ^
  // 0x02 = 0x12, and back to 0x10 on the second use.
  shown.SetClickSwitches(0x10);
  header.SetClickSwitches(0x10);
  UseTransportField(F::kClickRecord, {});
  EXPECT_EQ(header.ClickSwitches(), 0x12);
  EXPECT_FALSE(TransportFieldOn(song, F::kClickRecord));
  UseTransportField(F::kClickRecord, {});
  EXPECT_EQ(header.ClickSwitches(), 0x10);
  EXPECT_TRUE(TransportFieldOn(song, F::kClickRecord));
}

TEST_F(TransportDrawingTest, TypedValuesGoThroughTheShownHeaderToTheSong) {
  SongHeaderRef header = SongBlockRef(song).Header(), shown = SongBlockRef(song).Display();
  // Tempo is held in ten-thousandths of a beat per minute, so 1300000 is 130.0000.
  EXPECT_TRUE(EditTransportField(F::kTempo, 1300000));
  EXPECT_EQ(shown.Tempo(), 1300000);
  EXPECT_EQ(header.Tempo(), 1300000);
  // The value here is the denominator's code, not its note value: code 2 stands for 4, as the next
  // test shows. A refused edit returns false.
  EXPECT_FALSE(EditTransportField(F::kDenominator, 9)) << "no such denominator";
  EXPECT_FALSE(EditTransportField(F::kPlay, 1)) << "buttons take no typed value";
  // The field's text is padded on the left to a fixed width, hence the leading blank.
  EXPECT_EQ(TransportFieldText(song, F::kTempo), " 130.0000");
}

TEST_F(TransportDrawingTest, TheFieldsShowTheShownHeader) {
  SongHeaderRef shown = SongBlockRef(song).Display();
  // 0x960000 is the start of bar 1. The low eight bits of a position are a fraction of a tick, so
  // tick counts are shifted by 8, and each part of the text counts from 1.
  shown.SetPosition(0x960000);
  EXPECT_EQ(TransportFieldText(song, F::kBarPosition), "   1  1  1   1");
  // Bar 2, beat 3, tick 5 of its first division in 4/4.
  shown.SetPosition(0x960000 + ((3840 + 2 * 960 + 4) << 8));
  EXPECT_EQ(TransportFieldText(song, F::kBarPosition), "   2  3  1   5");
  shown.SetPosition(0x960000 - (3840 << 8));
  EXPECT_EQ(TransportFieldText(song, F::kBarPosition), "   0  1  1   1") << "the bar before the first";
  EXPECT_EQ(SmpteTimeText(0, 1), "00:00:00:00.00");
  EXPECT_EQ(DivisionNoteValue(7), 16);
  EXPECT_EQ(DenominatorNoteValue(2), 4);
  EXPECT_EQ(DivisionNoteValue(200), 0) << "a code outside the table";
}

TEST_F(TransportDrawingTest, TheLocalMenuSizesAndChecksItsEntries) {
  TransportWindowState& s = TransportState();
  s.sizeLevel = 2;
  // With the query bit a command only reports its check mark. If the query for 17 applied that
  // level, the step up below would start from 17 instead of 2.
  EXPECT_EQ(TransportLevelMenuCommand(kTransportQuery | 2), 1);
  EXPECT_EQ(TransportLevelMenuCommand(kTransportQuery | 17), 0);
  // Larger and Smaller walk a list of levels whose numbers aren't consecutive: the one after 2 is
  // 17.
  TransportSizeMenuCommand(kTransportLarger);
  EXPECT_EQ(s.sizeLevel, 17);
  EXPECT_EQ(TransportLevelMenuCommand(kTransportQuery | 17), 1);
  TransportSizeMenuCommand(kTransportSmaller);
  EXPECT_EQ(s.sizeLevel, 2);
  // The options start with the legend alone, so the slider's entry reads unchecked until the
  // command switches it on.
  s.options = kTransportLegend;
  EXPECT_EQ(TransportSizeMenuCommand(kTransportQuery | kTransportSlider), 0);
  TransportSizeMenuCommand(kTransportSlider);
  EXPECT_NE(TransportSizeMenuCommand(kTransportQuery | kTransportSlider), 0);
  EXPECT_NE(TransportLocalMenu(), nullptr);
}

TEST_F(TransportDrawingTest, TheFormDrawnTransportLaysItsRecordsOutInTheGrid) {
  // The grid has to be laid out before any of its boxes are read.
  LayoutTransportWindow();
  int shown = 0;
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const TransportBox& a = FormTransportBox(static_cast<F>(i));
    if (!a.shown) continue;
    ++shown;
    EXPECT_GE(a.x, 0);
    EXPECT_LE(a.x + a.w, 400) << i;
    EXPECT_LE(a.y + a.h, 200) << i;
    // Unlike the window layout's test, this one makes no exception for the position slider.
    for (int j = i + 1; j < kTransportFieldCount; ++j)
      if (FormTransportBox(static_cast<F>(j)).shown) {
        EXPECT_FALSE(BoxesOverlap(a, FormTransportBox(static_cast<F>(j)))) << i << " " << j;
      }
  }
  // The loop skips hidden boxes, so a grid with nothing shown would pass it without a single
  // check.
  EXPECT_GT(shown, 0);
  for (F f : {F::kRecord, F::kPause, F::kPlay, F::kStop, F::kSmpteTime, F::kBarPosition, F::kCycle})
    EXPECT_TRUE(FormTransportBox(f).shown) << static_cast<int>(f);
  EXPECT_FALSE(FormTransportBox(F::kPunchIn).shown) << "the punch group only replaces the locators";
}

}  // namespace
}  // namespace orvandel
