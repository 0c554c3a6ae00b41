// The port mixer's fixed tables and message builders: extended controller
// lookups and their value scaling, controller and EQ names at and beyond
// their ends, the Roland checksum and the master-section messages.
#include "engine/mixer_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/mixer_messages.h"
#include "engine/windows/mixer_controller_names.h"
#include "forms/display_lists.h"

namespace orvandel {
namespace {

using Bytes = std::vector<uint8_t>;

// The lookup covers 121 to 162. The numbers just outside, 120 and 163, and a negative one give a
// null pointer, so a caller has to test the result before reading the entry.
TEST(MixerTablesTest, ExtendedControllersAreFoundOnlyInTheirRange) {
  EXPECT_EQ(FindExtendedController(120), nullptr);
  EXPECT_EQ(FindExtendedController(163), nullptr);
  EXPECT_EQ(FindExtendedController(-1), nullptr);
  struct Case {
    int number;
    const char* name;
    bool rpn;
    // A negative lsb marks an entry that is no RPN or NRPN number but a key for XgPartParameter.
    // Its msb then has no meaning, and the cases fill in 0.
    int msb, lsb, minimum, maximum;
  };
  const Case cases[] = {
      {121, "--- RPN ------", true, 0, 0, 0, 16383},    {122, " Bender Sens. ", true, 0, 0, 0, 16383},
      {127, " EG Attack    ", false, 1, 99, 0, 16383},  {130, " EQ Low CS2x  ", false, 0, -1, 0, 16383},
      {131, " EQ High CS2x ", false, 0, -3, 0, 16383},  {140, " EG1 Hold     ", false, 127, 6, 8192, 16383},
      {157, " LFO1->Cutoff ", false, 127, 23, 8128, 8255}, {160, " Reverb       ", false, 127, 26, 8192, 8447},
      {161, " EQ1 Freq   ", false, 0, -2, 0, 16383},    {162, " EQ2 Freq   ", false, 0, -4, 0, 16383},
  };
  for (const Case& c : cases) {
    const ExtendedController* e = FindExtendedController(c.number);
    ASSERT_NE(e, nullptr) << c.number;
    EXPECT_STREQ(e->name, c.name);
    // The parameter field packs two things: the kExtendedRpn flag and, in its low seven bits, the
    // number's high byte. Each is masked out and checked by itself.
    EXPECT_EQ((e->parameter & kExtendedRpn) != 0, c.rpn) << c.number;
    if (c.lsb >= 0) {
      EXPECT_EQ(e->parameter & 0x7F, c.msb) << c.number;
    }
    EXPECT_EQ(e->lsb, c.lsb) << c.number;
    EXPECT_EQ(e->minimum, c.minimum) << c.number;
    EXPECT_EQ(e->maximum, c.maximum) << c.number;
  }
  // The keys are the negative lsb values of the entries above: -1 belongs to 130, -3 to 131, -2 to
  // 161 and -4 to 162. A key that is not negative, such as 3, gives 0.
  EXPECT_EQ(XgPartParameter(-1), 0x72);
  EXPECT_EQ(XgPartParameter(-2), 0x76);
  EXPECT_EQ(XgPartParameter(-3), 0x73);
  EXPECT_EQ(XgPartParameter(-4), 0x77);
  EXPECT_EQ(XgPartParameter(3), 0);
}

TEST(MixerTablesTest, ExtendedValuesScaleOverTheEntrysRange) {
  const ExtendedController& awe = *FindExtendedController(135);  // 8192..8319
  // The position is first limited to 0..16383, then spread over minimum..maximum. Position 0 gives
  // 8192 and 16383 gives 8319, so -5 and 99999 land on the same two ends.
  EXPECT_EQ(ExtendedControllerValue(awe, 0), 8192);
  EXPECT_EQ(ExtendedControllerValue(awe, 16383), 8319);
  EXPECT_EQ(ExtendedControllerValue(awe, 99999), 8319) << "limited to 14 bits";
  EXPECT_EQ(ExtendedControllerValue(awe, -5), 8192);
  // With minimum and maximum both 100 there is no range to scale over, and the answer is -1
  // instead of 100.
  ExtendedController empty{"x", 1, 1, 100, 100};
  EXPECT_EQ(ExtendedControllerValue(empty, 500), -1);
  // The result is a list of controller and value pairs in sending order: 100 and 101 select the
  // parameter, then 38 and 6 carry the data, low half first. 16383 is 127 << 7 | 127, so both
  // halves are 127.
  auto rpn = ParameterControllers(*FindExtendedController(122), 16383);
  EXPECT_EQ(rpn[0][0], 100);
  EXPECT_EQ(rpn[1][0], 101);
  EXPECT_EQ(rpn[2], (std::array<uint8_t, 2>{38, 127}));
  EXPECT_EQ(rpn[3], (std::array<uint8_t, 2>{6, 127}));
}

TEST(MixerTablesTest, ControllerNames) {
  EXPECT_EQ(MixerControllerName(7), "Volume");
  EXPECT_EQ(MixerControllerName(3), "Ctrl 3");
  // Controllers 32 to 63 are the low halves of 0 to 31, so a number here is named after its
  // partner: 33 - 32 = 1 and 63 - 32 = 31.
  EXPECT_EQ(MixerControllerName(33), "(#01 LSB)");
  EXPECT_EQ(MixerControllerName(63), "(#31 LSB)");
  EXPECT_EQ(MixerControllerName(101), "Reg.Par. MSB");
  EXPECT_EQ(MixerControllerName(121), "--- RPN ------") << "the extended names take the mode names' places";
  EXPECT_EQ(StandardControllerName(121), "Reset Ctrls.");
  EXPECT_EQ(StandardControllerName(127), "Poly Mode On");
  EXPECT_EQ(MixerControllerName(163), "");
  EXPECT_EQ(MixerControllerName(255), "");
}

TEST(MixerTablesTest, EqFrequencyNamesAreBoundedAtBothEnds) {
  // The names start at index 4 and end at 58. An index below or above takes the nearest end, so 0
  // reads like 4 and 127 like 58.
  EXPECT_STREQ(EqFrequencyName(4), " 32 Hz");
  EXPECT_STREQ(EqFrequencyName(0), " 32 Hz");
  EXPECT_STREQ(EqFrequencyName(5), " 36 Hz");
  EXPECT_STREQ(EqFrequencyName(34), " 1.0 k");
  EXPECT_STREQ(EqFrequencyName(58), "16.0 k");
  EXPECT_STREQ(EqFrequencyName(127), "16.0 k");
}

TEST(MixerTablesTest, EffectTablesHaveTheirSizes) {
  EXPECT_EQ(XgReverbChoices().size(), 12u);
  EXPECT_EQ(XgChorusChoices().size(), 12u);
  EXPECT_EQ(XgVariationChoices().size(), 43u);
  EXPECT_EQ(GsReverbChoices().size(), 8u);
  EXPECT_EQ(GsChorusChoices().size(), 8u);
  EXPECT_STREQ(XgVariationChoices()[42].name, "Auto Wah");
  EXPECT_EQ(XgVariationChoices()[42].msb, 78);
}

TEST(MixerMessagesTest, MasterSectionMessages) {
  struct Case {
    uint8_t mode;
    MixerMaster field;
    int value;
    Bytes message;
  };
  // The byte before F7 in the GS rows is the checksum over address and data. Reverb 0 sums to 0x40
  // + 0x01 + 0x30 + 0 = 113, and 128 - 113 = 15. Reverb time 11 sums to exactly 128, which must
  // give 0 and not 128, a value no data byte can hold; time 12 sums to 129 and gives 127. For the
  // XG effects the value is a position in the choice list: reverb 11 is sent as 19, 0. The last
  // three rows expect no message at all.
  const Case cases[] = {
      {kMixerModeGS, MixerMaster::kMode, kMixerModeGS, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
      {kMixerModeGS, MixerMaster::kReverb, 0, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 0, 15, 0xF7}},
      {kMixerModeGS, MixerMaster::kReverbTime, 11, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x34, 11, 0, 0xF7}},
      {kMixerModeGS, MixerMaster::kReverbTime, 12, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x34, 12, 127, 0xF7}},
      {kMixerModeGS, MixerMaster::kChorus, 7, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x38, 7, 0, 0xF7}},
      {kMixerModeXG, MixerMaster::kMode, kMixerModeXG, {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}},
      {kMixerModeXG, MixerMaster::kReverb, 11, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 19, 0, 0xF7}},
      {kMixerModeXG, MixerMaster::kReverbTime, 18, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x02, 18, 0xF7}},
      {kMixerModeXG, MixerMaster::kChorus, 11, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 67, 8, 0xF7}},
      {kMixerModeXG, MixerMaster::kVariation, 30, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 67, 2, 0xF7}},
      {kMixerModeGM, MixerMaster::kReverb, 1, {}},
      {kMixerModeGS, MixerMaster::kMode, kMixerModeGM, {}},
      {kMixerModeXG, MixerMaster::kReverbTime, 128, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MixerSysExBytes(c.mode, c.field, c.value), c.message) << int(c.mode) << " " << int(c.field) << " " << c.value;
  }
  const uint8_t body[] = {0x40, 0x00, 0x7F, 0x00};
  EXPECT_EQ(RolandChecksum(body), 0x41);
  // Data bytes inside a system exclusive message must stay below 0x80, so the arguments are cut
  // down: 0x13 is sent as 3, its low four bits, and 0xC0 as 0x40, its low seven.
  EXPECT_EQ(XgPartMessage(0x13, 0x76, 0xC0), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x08, 3, 0x76, 0x40, 0xF7}));
}

}  // namespace
}  // namespace orvandel
