// The value types of the score settings forms, as the form engine reaches
// them: the distance text in both directions, the alignment choice stored
// in its bits, the counts' ranges, the face bits and the hover frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "forms/color_records.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/preferences.h"
#include "score/model/score_settings_types.h"
#include "score/model/score_settings_values.h"

namespace orvandel {
namespace {

class ScoreSettingsTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWalkContextForTesting();
    ResetHitTestingForTesting();
    SetDistancesInInches(false);
  }
  void TearDown() override {
    ResetWalkContextForTesting();
    ResetHitTestingForTesting();
    SetDistancesInInches(false);
  }
  // Makes a field current, as a walk that met it would.
  static void Current(SpecItem* item, uint8_t* data) {
    Walk().currentItem = item;
    Walk().fieldData = data;
  }
};

TEST_F(ScoreSettingsTypesTest, TheDistanceTextFollowsTheUnit) {
  CustomValueType distance = DistanceType();
  uint8_t field[2] = {0x00, 0x02};  // 512: half an inch
  Current(distance.spec(), field);
  EXPECT_EQ(GetFieldValue(distance.spec(), field), 512);
  struct Case {
    bool inches;
    int16_t value;
    const char* shown;  // as typed over: no figure spaces
  };
  const Case cases[] = {
      {false, 512, "1,27"}, {true, 512, "0,5"}, {true, 1024, "1"}, {false, 0, "0"}, {true, 51, "0,05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SetDistancesInInches(c.inches);
    field[0] = static_cast<uint8_t>(c.value & 0xFF);
    field[1] = static_cast<uint8_t>(c.value >> 8);
    char buffer[16] = {};
    const int32_t n = DistanceTextRoutine(0, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.shown);
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.shown)));
  }
  // A small buffer is never overrun.
  SetDistancesInInches(false);
  field[0] = 0x00;
  field[1] = 0x02;
  char small[3] = {'x', 'x', 'x'};
  EXPECT_EQ(DistanceTextRoutine(0, small, sizeof small), 2);
  EXPECT_STREQ(small, "1,");
  EXPECT_EQ(DistanceTextRoutine(0, nullptr, 8), 0);
}

TEST_F(ScoreSettingsTypesTest, TypedDistancesAreReadInTheUnit) {
  struct Case {
    bool inches;
    const char* typed;
    int32_t value;
  };
  const Case cases[] = {
      {false, "2,54", 1024}, {true, "0.5", 512}, {true, "1", 1024},   {false, "1", 403},
      {false, "-3", 0},      // distances are not negative
      {false, "100", 32767},  // the 16-bit field's end
      {true, "abc", NO_VALUE}, {true, "", NO_VALUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetDistancesInInches(c.inches);
    char buffer[16] = {};
    std::strncpy(buffer, c.typed, sizeof buffer - 1);
    EXPECT_EQ(DistanceTextRoutine(1, buffer, sizeof buffer), c.value);
  }
}

TEST_F(ScoreSettingsTypesTest, TheUnitButtonTogglesAndTells) {
  static int told = 0;
  told = 0;
  SetDistanceUnitChangedRoutine([] { ++told; });
  RoutineItem unit = DistanceUnitButton();
  ASSERT_NE(unit.click, nullptr);
  unit.click(unit.spec(), 0, 0, nullptr);
  EXPECT_TRUE(DistancesInInches());
  unit.click(unit.spec(), 0, 0, nullptr);
  EXPECT_FALSE(DistancesInInches());
  EXPECT_EQ(told, 2);
  SetDistanceUnitChangedRoutine(nullptr);
}

// The unit is bit 0x08 of the preferences' option byte 325: the other bits
// of that byte stay, an image read with the bit set shows inches, and the
// button marks the preferences changed so that the choice is written.
TEST_F(ScoreSettingsTypesTest, TheUnitLivesInThePreferencesOptionByte) {
  const std::vector<uint8_t> saved(Preferences().Image(), Preferences().Image() + kPreferencesSize);
  const bool changed = PreferencesChanged();
  struct Case {
    uint8_t before;
    bool inches;
    uint8_t after;
  };
  const Case cases[] = {
      {0x00, true, 0x08}, {0xF7, true, 0xFF}, {0xFF, false, 0xF7}, {0x08, false, 0x00}, {0xC1, false, 0xC1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "byte " << int{c.before} << " inches " << c.inches);
    Preferences().SetOptionBits325(c.before);
    SetDistancesInInches(c.inches);
    EXPECT_EQ(Preferences().OptionBits325(), c.after);
    EXPECT_EQ(DistancesInInches(), c.inches);
  }
  // An image that holds the bit (as read from a file) shows inches; a copy
  // of the record's bytes carries the choice.
  std::vector<uint8_t> image(kPreferencesSize, 0);
  PreferencesRef(image.data()).SetOptionBits325(0x88);
  std::memcpy(Preferences().Image(), image.data(), kPreferencesSize);
  EXPECT_TRUE(DistancesInInches());
  PreferencesRef(image.data()).SetOptionBits325(0x80);
  std::memcpy(Preferences().Image(), image.data(), kPreferencesSize);
  EXPECT_FALSE(DistancesInInches());
  // The button writes the byte and marks the preferences changed.
  ClearPreferencesChanged();
  RoutineItem unit = DistanceUnitButton();
  unit.click(unit.spec(), 0, 0, nullptr);
  EXPECT_EQ(Preferences().OptionBits325(), 0x88);
  EXPECT_TRUE(PreferencesChanged());
  std::memcpy(image.data(), Preferences().Image(), kPreferencesSize);
  EXPECT_TRUE(PreferencesRef(image.data()).PageUnitsInInches()) << "a written image holds the choice";
  ClearPreferencesChanged();
  unit.click(unit.spec(), 0, 0, nullptr);
  EXPECT_EQ(Preferences().OptionBits325(), 0x80);
  EXPECT_TRUE(PreferencesChanged());
  std::memcpy(Preferences().Image(), saved.data(), kPreferencesSize);
  if (changed) SetPreferencesChanged();
  else ClearPreferencesChanged();
}

// The choice lives in bits 0-1 and 6; the byte's other bits stay.
TEST_F(ScoreSettingsTypesTest, TheAlignChoiceKeepsTheOtherBits) {
  CustomValueType align = AlignChoiceType();
  uint8_t byte = 0xBC;  // bits 2-5 and 7 set, the choice's bits clear
  EXPECT_EQ(GetFieldValue(align.spec(), &byte), 0);
  for (int v = 0; v < 8; ++v) {
    SCOPED_TRACE(v);
    PutFieldValue(align.spec(), &byte, v);
    EXPECT_EQ(GetFieldValue(align.spec(), &byte), v);
    EXPECT_EQ(byte & 0xBC, 0xBC);
  }
  PutFieldValue(align.spec(), &byte, 12);
  EXPECT_EQ(GetFieldValue(align.spec(), &byte), 7) << "clamped to the eight choices";
  EXPECT_EQ(align.inner.head.maximum, 7);
}

TEST_F(ScoreSettingsTypesTest, EveryAlignChoiceHasItsOwnName) {
  std::set<std::string> names;
  for (int v = 0; v < 8; ++v) {
    const std::string name = AlignChoiceName(v);
    EXPECT_FALSE(name.empty()) << v;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 8u);
  EXPECT_STREQ(AlignChoiceName(0), "Left Top");
  EXPECT_STREQ(AlignChoiceName(7), "Outside Bottom");
  EXPECT_STREQ(AlignChoiceName(8), "");
  EXPECT_STREQ(AlignChoiceName(-1), "");
}

TEST_F(ScoreSettingsTypesTest, CountsStayInTheirByteRange) {
  struct Case {
    CustomValueType type;
    int32_t asked, maximum;
  };
  const Case cases[] = {{CountOrLineType(64), 64, 64}, {CountOrHideType(300), 300, 255}, {CountOrLineType(-5), -5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(c.type.inner.head.minimum, 0);
    EXPECT_EQ(c.type.inner.head.maximum, c.maximum);
    EXPECT_NE(c.type.draw, nullptr);
  }
  CustomValueType line = CountOrLineType(255);
  uint8_t byte = 0;
  EXPECT_EQ(GetFieldValue(line.spec(), &byte), 0);
  PutFieldValue(line.spec(), &byte, 200);
  EXPECT_EQ(byte, 200);
}

// The hover frame is drawn only for the field under the mouse while a walk
// draws in colour; the child is walked in every case.
TEST_F(ScoreSettingsTypesTest, TheHitFrameMarksOnlyTheHoveredFieldWhileDrawing) {
  static int walked = 0;
  walked = 0;
  ValueItem field;
  field.head.item.flags = kKindNumber;
  PlacementItem at;
  at.head.item.flags = kKindPlacement;
  at.head.x = 10;
  at.head.y = 20;
  at.head.w = 40;
  at.head.h = 14;
  at.child = field.spec();
  static const ColorRecord colour = ColorFromBytes(1, 2, 3);
  struct Case {
    const char* name;
    bool drawing, colourOutput, hovered;
    bool framed;
  };
  const Case cases[] = {
      {"hovered while drawing", true, true, true, true},
      {"not hovered", true, true, false, false},
      {"not drawing", false, true, true, false},
      {"no colour output", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWalkContextForTesting();
    WalkContainerCallback() = [](SpecItem*, int, int, DataPtr) {
      ++walked;
      return 0;
    };
    ResetHitTestingForTesting();
    Walk().drawing = c.drawing ? 1 : 0;
    Walk().fore = c.colourOutput ? &colour : nullptr;
    if (c.hovered) {
      FieldHit().x = 10;
      FieldHit().context.currentItem = field.spec();
    }
    ForgetHitFrameForTesting();
    const int before = walked;
    DrawHitFrame(at.spec(), 0, 0, nullptr);
    EXPECT_EQ(walked, before + 1);
    EXPECT_EQ(LastHitFramed(), c.framed ? field.spec() : nullptr);
  }
  WalkContainerCallback() = nullptr;
}

}  // namespace
}  // namespace orvandel
