// Timecode and tempo fields: the shown texts of every setting and frame
// rate, typed texts against values, and every shown time typed back.
#include "forms/timecode_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/value_display.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/preferences.h"
#include "song/song_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

// Hard spaces are turned into plain ones so that the expected texts can be written as ordinary
// literals. The cast matters because char may be signed, and a byte above 127 would then compare
// as negative.
std::string TimecodeShown(int32_t value, int form, bool signedTime = false) {
  char text[40];
  FormatTimecode(text, value, form, signedTime);
  std::string s(text);
  for (char& c : s)
    if (static_cast<unsigned char>(c) == kHardSpace) c = ' ';
  return s;
}

class TimecodeValuesTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetValueParserForTesting();
    ResetWalkContextForTesting();
    ResetDrawingPortForTesting();
    // The mouse tests count in cells of 8 pixels, so the width must not depend on a font.
    Port().charWidth = 8;
    Preferences().SetTimecodeFormat(0);
    Preferences().SetTimecodeBlankFill(false);
    // Format 1 runs at 25 frames a second. A frame has 80 units, so a second is 2000 units here,
    // 2400 at 30 frames and 1920 at 24.
    SongHeaderRef(song).SetSmpteFormat(1);
  }
  void TearDown() override {
    // Preferences outlive the fixture, so a changed setting would otherwise reach the next test.
    Preferences().SetTimecodeFormat(0);
    Preferences().SetTimecodeBlankFill(false);
    ResetValueParserForTesting();
    EventSongFixture::TearDown();
  }
  // The display setting is a preference while the frame rate belongs to the song, and a typed or
  // shown time depends on both.
  void Setting(int setting, int format) {
    Preferences().SetTimecodeFormat(static_cast<uint8_t>(setting));
    SongHeaderRef(song).SetSmpteFormat(static_cast<uint8_t>(format));
  }
};

TEST_F(TimecodeValuesTest, EveryFormShowsItsFields) {
  struct Case {
    const char* name;
    int format;  // the song's SMPTE format
    int form;
    int32_t value;
    const char* text;
  };
  // 2000 + 3 * 80 + 17 is one second, three frames and 17 units. In form 1, 760 units are 9.5
  // frames and show as 10, while 759 show as 9. A 35 mm foot is 16 frames (1280 units) and a 16 mm
  // foot 40 frames (3200). At 25 frames, 410 units are 0.205 seconds. The full-form bit overrides
  // form 3, so 1280 shows as 16 frames.
  const Case cases[] = {
      {"zero", 1, 0, 0, " 00:00:00:00.00"},
      {"one hour at 25 fps", 1, 0, 3600 * 2000, " 01:00:00:00.00"},
      {"frames and subframes", 1, 0, 2000 + 3 * 80 + 17, " 00:00:01:03.17"},
      {"frames: half a frame rounds up", 1, 1, 10 * 80 - 40, " 00:00:00:10   "},
      {"frames: less stays", 1, 1, 10 * 80 - 41, " 00:00:00:09   "},
      {"quarter frames", 1, 2, 3 * 80 + 25, " 00:00:00:03/1 "},
      {"milliseconds at 25 fps", 1, 5, 2000 + 410, " 00:00:01.205"},
      {"milliseconds at 30 fps", 3, 5, 2400 + 1200, " 00:00:01.500"},
      {"milliseconds at 24 fps", 0, 5, 1920 + 960, " 00:00:01.500"},
      {"35 mm film: one foot", 1, 3, 1280, "     1.00/0"},
      {"16 mm film", 1, 4, 3200 + 80 * 3 + 40, "     1.03/2"},
      {"the full form whatever the setting", 1, 3 | kTimecodeFullForm, 1280, " 00:00:00:16.00"},
      {"30 fps", 3, 0, 2400 * 61 + 80 * 29, " 00:01:01:29.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongHeaderRef(song).SetSmpteFormat(static_cast<uint8_t>(c.format));
    EXPECT_EQ(TimecodeShown(c.value, c.form), c.text);
  }
  SongHeaderRef(song).SetSmpteFormat(1);
  // The sign is shown only on request. Without it the top bit is dropped, so -1 reads as
  // 0x7FFFFFFF.
  EXPECT_EQ(TimecodeShown(-3600 * 2000, 0, true), " -1:00:00:00.00") << "the signed time";
  EXPECT_EQ(TimecodeShown(-1, 0), TimecodeShown(0x7FFFFFFF, 0)) << "other times are 31 bits";
  Preferences().SetTimecodeBlankFill(true);
  EXPECT_EQ(TimecodeShown(0, 0), "  0: 0: 0: 0. 0");
}

TEST_F(TimecodeValuesTest, TypedTimesGiveTheirUnits) {
  struct Case {
    const char* name;
    int setting, format;
    const char* typed;
    int32_t value;
  };
  // Without separators, each two digits make a part: "123456" is 12:34:56. Drop formats lose two
  // frames (160 units) a minute except in every tenth, so one hour loses 54 * 160 = 8640 units and
  // ten minutes lose 9 * 160. Film entries come out 4 units above the exact quarter frame: one
  // foot gives 1280 + 4.
  const Case cases[] = {
      {"hours at 25 fps", 0, 1, "01:00:00:00", 3600 * 2000},
      {"all parts", 0, 1, "00:01:02:03.04", (62 * 2000) + 3 * 80 + 4},
      {"two digits a part", 0, 1, "123456", (12 * 3600 + 34 * 60 + 56) * 2000},
      {"30 drop: two frames dropped in 54 minutes", 0, 2, "1:00:00:00", 3600 * 2400 - 8640},
      {"29.97 drop", 0, 4, "0:10:00:00", 600 * 2400 - 9 * 160},
      {"35 mm feet", 3, 1, "1 0 0", 1284},
      {"16 mm feet", 4, 1, "2 3 1", 2 * 3200 + 3 * 80 + 20 + 4},
      {"milliseconds at 25 fps", 5, 1, "00:00:01.205", 2410},
      {"quarter frames", 2, 1, "00:00:00:03/1", 3 * 80 + 20},
      {"blanks", 0, 1, "   ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Setting(c.setting, c.format);
    EXPECT_EQ(ParseTimecode(c.typed), c.value);
  }
  Setting(0, 2);
  // The same text as in the drop case above, but a relative entry is a distance and no position,
  // so the full 3600 * 2400 units are kept.
  RelativeParse() = true;
  EXPECT_EQ(ParseTimecode("1:00:00:00"), 3600 * 2400) << "a relative entry: no drop correction";
  // The flag is shared state, and a later absolute entry would go without its drop correction if
  // it stayed set.
  RelativeParse() = false;
}

TEST_F(TimecodeValuesTest, EveryShownTimeTypedBackIsTheSameTime) {
  for (int setting = 0; setting <= 5; ++setting) {
    for (int format = 0; format <= 5; ++format) {
      Setting(setting, format);
      // The step of 102947 units covers three hours at 2400 units a second in 252 values for each
      // pair of setting and format, with changing frames and subframes.
      for (int32_t v = 0; v < 3 * 3600 * 2400; v += 7919 * 13) {
        const std::string shown = TimecodeShown(v, setting);
        const int32_t back = ParseTimecode(shown.c_str());
        // Texts are compared here because the shorter forms leave out detail, so a different value
        // may rightly show the same text.
        ASSERT_EQ(TimecodeShown(back, setting), shown) << "setting " << setting << " format " << format << " value " << v;
        // Setting 0 shows every unit, so the value itself must come back. The two drop formats are
        // left out of this stricter check.
        if (setting == 0 && format != 2 && format != 4) {
          ASSERT_EQ(back, v) << shown;
        }
      }
    }
  }
}

TEST_F(TimecodeValuesTest, AFullFormFieldTypesBackInItsFormWhateverTheSetting) {
  CustomValueType full = FullTimecodeType();
  for (int setting = 0; setting <= 5; ++setting) {
    SCOPED_TRACE(setting);
    Setting(setting, 1);
    uint8_t data[4] = {};
    // One hour, 61 seconds, 7 frames and 33 units. Each part is nonzero, so a part lost on the way
    // would change the result.
    const int32_t value = 3600 * 2000 + 61 * 2000 + 7 * 80 + 33;
    std::memcpy(data, &value, 4);
    Walk().currentItem = full.spec();
    Walk().fieldData = data;
    char text[32] = {};
    ASSERT_EQ(FullTimecodeText(0, text, sizeof text), 16);
    EXPECT_EQ(FullTimecodeText(1, text, sizeof text), value) << text;
  }
  // A given time-code format, not the song's.
  EXPECT_EQ(ParseTimecodeIn("00:00:01:00.00", kTimecodeFullForm, 3), 2400);
  EXPECT_EQ(ParseTimecodeIn("00:00:01:00.00", kTimecodeFullForm, 0), 1920);
}

TEST_F(TimecodeValuesTest, MouseStepsFollowTheColumns) {
  Walk().x = 100;
  struct Case {
    int setting, column;
    int32_t step;
  };
  // With 25 frames a second, hours, minutes, seconds and frames each take three columns, and from
  // column 12 on the step is one unit. In milliseconds column 9 gives 2000 / 10 = 200. The 35 mm
  // form steps by foot, frame and quarter frame, then by one unit.
  const Case cases[] = {
      {0, 0, 3600 * 2000}, {0, 3, 60 * 2000}, {0, 6, 2000}, {0, 9, 80}, {0, 12, 1}, {0, 15, 1},
      {5, 9, 200},  // a tenth of a second
      {3, 2, 1280},        {3, 6, 80},        {3, 10, 20},  {3, 17, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.setting << " column " << c.column);
    Setting(c.setting, 1);
    Input().mouseX = static_cast<int16_t>(100 + c.column * 8 + 1);
    EXPECT_EQ(TimecodeStep(kSetFromPress, 2), 2 * c.step);
    // A relative amount comes back unscaled, even straight after a press that found a larger step.
    EXPECT_EQ(TimecodeStep(kSetRelative, 2), 2);
  }
}

// A press on the tempo steps it by the column under the mouse: its first
// cell by 10 beats a minute, the next three by one, then each decimal;
// a relative change afterwards steps by what the press found.
TEST_F(TimecodeValuesTest, ATempoPressStepsByItsColumnAndRelativeChangesByTheSame) {
  CustomValueType tempo = TempoType();
  int32_t data = 1200000;
  Walk().currentItem = tempo.spec();
  Walk().fieldData = reinterpret_cast<DataPtr>(&data);
  Walk().x = 100;
  // The point has its own width, not that of a cell, so it is measured, and the columns after the
  // first decimal are shifted by it.
  const int point = TextWidth(".");
  struct Case {
    int offset;
    int32_t step;
  };
  // The tempo is in ten-thousandths of a beat, so 100000 is 10 beats. Pixels 0 to 7 give that
  // step, 8 to 31 one beat, and the first decimal runs from 32 over the point up to point + 39.
  const Case cases[] = {{0, 100000},         {7, 100000},          {8, 10000},           {31, 10000},
                        {32, 1000},          {point + 39, 1000},   {point + 40, 100},    {point + 48, 10},
                        {point + 56, 1},     {300, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    data = 1200000;
    Input().mouseX = static_cast<int16_t>(100 + c.offset);
    SetFieldValue(kSetFromPress, 1);
    EXPECT_EQ(data, 1200000 + c.step);
    // The press has added one step and this takes two away, which leaves 1200000 minus one step.
    SetFieldValue(kSetRelative, -2);
    EXPECT_EQ(data, 1200000 - c.step) << "the step the press found";
  }
  // The first column steps by 100000, far more than the 5 left, so the sum has to be held at the
  // limit.
  data = kLargestTempo - 5;
  Input().mouseX = 100;
  SetFieldValue(kSetFromPress, 1);
  EXPECT_EQ(data, kLargestTempo) << "held at the largest tempo";
}

TEST_F(TimecodeValuesTest, TempoTextsReadDecimalsAsAFraction) {
  struct Case {
    const char* typed;
    int32_t value;
  };
  // The fraction counts by position, so "0.05" is 500 and not 5000, and a fifth decimal is cut off
  // without rounding. Reading the text holds a huge number at INT32_MAX, not at the largest tempo.
  const Case cases[] = {
      {"120", 1200000}, {"120.5", 1205000}, {"120.0001", 1200001}, {"0.05", 500},
      {"99.12345", 991234}, {"", 0}, {"99999999999", INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char buffer[24];
    std::strcpy(buffer, c.typed);
    EXPECT_EQ(TempoText(1, buffer, sizeof buffer), c.value);
  }
  CustomValueType tempo = TempoType();
  int32_t data = 1205000;
  Walk().currentItem = tempo.spec();
  Walk().fieldData = reinterpret_cast<DataPtr>(&data);
  char buffer[21];
  EXPECT_EQ(TempoText(0, buffer, sizeof buffer), kTempoTextLength);
  EXPECT_STREQ(buffer, " 120.5000");
  EXPECT_EQ(TempoText(1, buffer, sizeof buffer), data) << "the shown tempo typed back";
  // A stored 0 is no usable tempo and reads as the smallest one, while a normal tempo passes
  // unchanged.
  EXPECT_EQ(ReadableTempo(0), kSmallestTempo);
  EXPECT_EQ(ReadableTempo(1200000), 1200000);
}

}  // namespace
}  // namespace orvandel
