// Typed entry into the transport's fields: each field's text read back
// into its value (absolute, relative, cancelled, out of range), the round
// trip of what a field shows, and an applied entry reaching the song.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/transport_operations.h"
#include "engine/windows/transport_entry.h"
#include "engine/windows/transport_fields.h"
#include "song/signature_sequence.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/time_conversion.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using F = TransportField;
// A position counts ticks in its upper bits and 256ths of a tick in the low eight. A 4/4 bar is
// 3840 ticks, four beats of 960.
constexpr int32_t kBar = 3840 << 8, kBeat = 960 << 8, kTick = 256;

class TransportEntryTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    // Positions show sixteenths.
    SongBlockRef(song).Header().SetDivision(7);
  }
  // Relative entries start from the value in the shown header, so the tests place their starting
  // values here and not in the song's header.
  SongHeaderRef Shown() { return SongBlockRef(song).Display(); }
  std::optional<int32_t> Parse(F field, const char* text) { return ParseTransportEntry(song, field, text); }
};

// An empty value means the entry yields nothing to apply, because it was blank, cancelled with "!"
// or not valid for its field.
struct Case {
  const char* text;
  std::optional<int32_t> value;
};

TEST_F(TransportEntryTest, APositionIsTypedAsBarBeatDivisionAndTick) {
  Shown().SetPosition(kPositionBar1 + 4 * kBar);  // bar 5
  // A quarter of a beat: 960 / 4 = 240 ticks. The assertion below checks that the song really
  // splits its beats this way, since the division cases rely on it.
  const int32_t division = kBar / 4 / 4;            // the sixteenth of the song's display division
  ASSERT_EQ(SplitBarPosition(kPositionBar1 + division).division, 2) << "the fixture shows sixteenths";
  const Case cases[] = {
      {"1 1 1 1", kPositionBar1},
      {"   1  1  1   1", kPositionBar1},
      {"2", kPositionBar1 + kBar},
      {"3 2", kPositionBar1 + 2 * kBar + kBeat},
      {"3.2.2.5", kPositionBar1 + 2 * kBar + kBeat + division + 4 * kTick},
      {"0", kPositionBar1 - kBar},
      {"+1", kPositionBar1 + 5 * kBar},
      {"+0 2", kPositionBar1 + 4 * kBar + 2 * kBeat},
      {"-1", kPositionBar1 + 3 * kBar},
      {"-0 0 0 10", kPositionBar1 + 4 * kBar - 10 * kTick},
      {"-999", 0},
      {"99999999", 0x7F000000},
      {"", std::nullopt},
      {"    ", std::nullopt},
      {"!12", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(F::kBarPosition, c.text), c.value) << '"' << c.text << '"';
  // Each locator is relative to its own value.
  Shown().SetLeftLocator(kPositionBar1 + kBar);
  // The locators get different values so that a parse starting from the wrong one can't give the
  // expected result.
  Shown().SetRightLocator(kPositionBar1 + 8 * kBar);
  EXPECT_EQ(Parse(F::kLeftLocator, "+1"), kPositionBar1 + 2 * kBar);
  EXPECT_EQ(Parse(F::kRightLocator, "-2"), kPositionBar1 + 6 * kBar);
}

TEST_F(TransportEntryTest, BarsCountThroughTheSignaturesOfTheSong) {
  // 3/4 from bar 5 on: bar 7 lies two bars of three beats after bar 5.
  ASSERT_NE(AddTimeSignature(0, kPositionBar1 + 4 * kBar, 3, 2, 0, 0, false), 0u);
  // A 3/4 bar is 2880 ticks. Bar 7 is thus 4 * 3840 + 2 * 2880 = 21120 ticks past bar 1, where
  // counting in 4/4 throughout would give 23040.
  const int32_t bar5 = kPositionBar1 + 4 * kBar, bar34 = 3 * kBeat;
  EXPECT_EQ(Parse(F::kBarPosition, "7"), bar5 + 2 * bar34);
  EXPECT_EQ(Parse(F::kBarPosition, "4 4"), bar5 - kBeat) << "the last beat of the 4/4 bar before";
  Shown().SetPosition(bar5 + bar34);  // bar 6
  EXPECT_EQ(Parse(F::kBarPosition, "+1"), bar5 + 2 * bar34) << "a bar of 3/4";
  Shown().SetPosition(bar5);
  EXPECT_EQ(Parse(F::kBarPosition, "-1"), bar5 - kBar) << "back from a bar line: the bar before it, in 4/4";
  // What a field shows reads back as the same position.
  for (int32_t p : {kPositionBar1, kPositionBar1 + kBar + 7 * kTick, bar5 - kTick, bar5, bar5 + 5 * bar34 + kBeat,
                    kPositionBar1 - kBar + kBeat}) {
    // The shown text has padding blanks that the parser must accept. The positions include the
    // last tick before the signature change, the change itself and a beat in the bar before bar 1,
    // where an error of one is likeliest.
    const std::string shown = BarPositionText(p);
    EXPECT_EQ(Parse(F::kBarPosition, shown.c_str()), p) << shown;
  }
}

TEST_F(TransportEntryTest, TheTimeIsTypedInTheSongsFormatWithDropFramesCountedOut) {
  struct TimeCase {
    int format;
    const char* text;
    int32_t shownTime;
    std::optional<int32_t> value;
  };
  // The rates come from the format table so that the expected times follow it. A frame is 80 units
  // in these cases: "0:0:2:3.40" is two seconds plus 3 * 80 + 40.
  const int32_t perSecond25 = SmpteFormat(1).frameTimePerSecond, perSecond30 = SmpteFormat(3).frameTimePerSecond;
  const int32_t perSecondDrop = SmpteFormat(2).frameTimePerSecond;
  // Format 2 skips two frame numbers, 160 units, in each minute except every tenth: nine times in
  // ten minutes, 9 * 160 = 1440, and 54 times in an hour, 8640. A signed entry is a duration and
  // has nothing taken off. Digits without separators are read in pairs, and results stop at 0 and
  // kLargestShownTime.
  const TimeCase cases[] = {
      {1, "00:00:01:00.00", 0, perSecond25},
      {1, "0:0:2:3.40", 0, 2 * perSecond25 + 3 * 80 + 40},
      {3, "01:00:00:00", 0, 3600 * perSecond30},
      {2, "01:00:00:00", 0, 3600 * perSecondDrop - 8640},
      {2, "00:10:00:00", 0, 600 * perSecondDrop - 9 * 160},
      {2, "+01:00:00:00", 1000, 1000 + 3600 * perSecondDrop},
      {1, "+00:00:00:01", 500, 580},
      {1, "-00:00:01", 500, 0},
      {1, "12345678", 0, (12 * 3600 + 34 * 60 + 56) * perSecond25 + 78 * 80},
      {1, "99:99:99:99.99", 0, kLargestShownTime},
      {1, "!", 0, std::nullopt},
  };
  for (const TimeCase& c : cases) {
    // The format must be set before the parse, which reads it from the shown header; the shown
    // time is the base for the signed entries.
    Shown().SetSmpteFormat(static_cast<uint8_t>(c.format));
    SongBlockRef(song).Display().SetShownTime(c.shownTime);
    EXPECT_EQ(Parse(F::kSmpteTime, c.text), c.value) << c.format << " \"" << c.text << '"';
  }
}

TEST_F(TransportEntryTest, TempoSignatureDivisionAndSongEnd) {
  // These are the bases for the signed cases below: tempo 120, numerator 4, denominator code 2 and
  // division code 7.
  Shown().SetTempo(1200000);
  Shown().SetSignatureNumerator(4);
  Shown().SetSignatureDenominator(2);
  Shown().SetDivision(7);
  struct FieldCase {
    F field;
    const char* text;
    std::optional<int32_t> value;
  };
  // Tempo digits after the fourth decimal are cut, not rounded, and the result stays within 500 to
  // 99990000. Numerators stay within 1 to 99. Denominators and divisions are typed as note values
  // but give codes, so 8 becomes 3 and 16 becomes 7; a value without a code is refused. A signed
  // entry steps the code itself: "+1" takes denominator code 2 to 3, and "+20" stops at division
  // code 14.
  const FieldCase cases[] = {
      {F::kTempo, "90", 900000},
      {F::kTempo, "120.5", 1205000},
      {F::kTempo, "99.1234", 991234},
      {F::kTempo, "120.56789", 1205678},
      {F::kTempo, "+1.5", 1215000},
      {F::kTempo, "-200", 500},
      {F::kTempo, "0.01", 500},
      {F::kTempo, "100000", 99990000},
      {F::kNumerator, "3", 3},
      {F::kNumerator, "0", 1},
      {F::kNumerator, "150", 99},
      {F::kNumerator, "+2", 6},
      {F::kNumerator, "x", std::nullopt},
      {F::kDenominator, "8", 3},
      {F::kDenominator, "1", 0},
      {F::kDenominator, "64", 6},
      {F::kDenominator, "3", std::nullopt},
      {F::kDenominator, "+1", 3},
      {F::kDenominator, "-9", 0},
      {F::kDivision, "16", 7},
      {F::kDivision, "3", 2},
      {F::kDivision, "192", 13},
      {F::kDivision, "5", std::nullopt},
      {F::kDivision, "+20", 14},
      {F::kSongEnd, "10", kPositionBar1 + 9 * kBar},
      {F::kSongEnd, "0", kPositionBar1 - kBar},
      {F::kPlay, "1", std::nullopt},
      {F::kFreeEvents, "1", std::nullopt},
  };
  for (const FieldCase& c : cases)
    EXPECT_EQ(Parse(c.field, c.text), c.value) << static_cast<int>(c.field) << " \"" << c.text << '"';
  Shown().SetEnd(kPositionBar1 + 20 * kBar);  // bar 21
  EXPECT_EQ(Parse(F::kSongEnd, "+2"), kPositionBar1 + 22 * kBar);
  EXPECT_EQ(Parse(F::kSongEnd, "-5"), kPositionBar1 + 15 * kBar);
}

TEST_F(TransportEntryTest, TheEntryOpensWithWhatTheFieldShowsAndItsValueReachesTheSong) {
  Shown().SetTempo(1200000);
  // The entry opens without the padding blank that the field's own text has.
  EXPECT_EQ(TransportEntryText(song, F::kTempo), "120.0000");
  EXPECT_EQ(TransportEntryText(song, F::kPlay), "");
  EXPECT_FALSE(TransportFieldTakesEntry(F::kPlay));
  EXPECT_FALSE(TransportFieldTakesEntry(F::kPositionSlider));
  // What the field shows, typed back, changes nothing.
  EXPECT_EQ(Parse(F::kTempo, TransportEntryText(song, F::kTempo).c_str()), 1200000);

  SongHeaderRef header = SongBlockRef(song).Header();
  EXPECT_TRUE(ApplyTransportEntry(F::kTempo, "95.5"));
  EXPECT_EQ(header.Tempo(), 955000);
  EXPECT_EQ(Shown().Tempo(), 955000);
  // This adds to the tempo applied just before, 955000 + 5000 = 960000, so it also depends on the
  // first entry having reached the shown header.
  EXPECT_TRUE(ApplyTransportEntry(F::kTempo, "+0.5"));
  EXPECT_EQ(header.Tempo(), 960000);
  EXPECT_FALSE(ApplyTransportEntry(F::kTempo, "!95"));
  EXPECT_EQ(header.Tempo(), 960000) << "a cancelled entry changes nothing";
  EXPECT_FALSE(ApplyTransportEntry(F::kDenominator, "5"));
  EXPECT_TRUE(ApplyTransportEntry(F::kSongEnd, "40"));
  EXPECT_EQ(header.End(), kPositionBar1 + 39 * kBar);
}

TEST_F(TransportEntryTest, AClickOnTheSongEndStepsItByABar) {
  SongHeaderRef header = SongBlockRef(song).Header();
  SetSongEnd(kPositionBar1 + 20 * kBar);  // bar 21
  struct StepCase {
    bool rightButton;
    int32_t end;
  };
  // The steps build on each other: from bar 21 the left button moves the end to bars 22 and 23,
  // then the right one takes it back to 22.
  const StepCase steps[] = {
      {false, kPositionBar1 + 21 * kBar},
      {false, kPositionBar1 + 22 * kBar},
      {true, kPositionBar1 + 21 * kBar},
  };
  for (const StepCase& c : steps) {
    UseTransportField(F::kSongEnd, TransportUse{c.rightButton, 1});
    EXPECT_EQ(header.End(), c.end) << c.rightButton;
    EXPECT_EQ(Shown().End(), c.end);
  }
  // Never before bar 3.
  SetSongEnd(kPositionBar1 + 3 * kBar);
  // From bar 4 the first click reaches bar 3 and the second has to leave it there.
  UseTransportField(F::kSongEnd, TransportUse{true, 1});
  UseTransportField(F::kSongEnd, TransportUse{true, 1});
  EXPECT_EQ(header.End(), kPositionBar1 + 2 * kBar);
}

}  // namespace
}  // namespace orvandel
