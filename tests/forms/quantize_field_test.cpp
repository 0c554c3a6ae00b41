/*
 * Checks the quantize field in both directions: from a value to its 12-character name, and from
 * typed text or a popup step back to a value. Values 0 down to -34 are fixed records, while
 * grooves are sequences of the song, which the tests create through the fixture and name
 * themselves. The same value therefore passes through naming, parsing and the popup's list, and
 * the results must agree. The text helpers need no song and are tested on plain strings.
 */
#include "forms/quantize_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "forms/popup_list_window.h"
#include "forms/value_display.h"
#include "forms/walk_context.h"
#include "song/sequence_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace quantize_field_test {

class QuantizeFieldTest : public testing::EventSongFixture {
 protected:
  // A new sequence with a name (the first character is its mark) and the
  // quantize value that names it.
  int Groove(const char* name) {
    // The sequence is reached by n itself, but its quantize value is n / 4, so n 8 would give 2.
    // Mixing the two up would name another sequence.
    int32_t n = NewSeqWith({});
    SequenceRef(GetSeqPtr(n)).SetName(name);
    return n / 4;
  }
};

TEST_F(QuantizeFieldTest, NamesOfRecordsAndGrooves) {
  int funk = Groove("*Funk");
  EXPECT_EQ(QuantizeNameOf(-6), "1/16-Note   ");
  EXPECT_EQ(QuantizeNameOf(0), "off (3840)  ");
  // The last record is -34, and a value beyond it shows that record's name.
  EXPECT_EQ(QuantizeNameOf(-99), "1/192-Note  ");
  EXPECT_EQ(QuantizeNameOf(funk), "Funk        ") << "without its mark character";
  EXPECT_EQ(QuantizeNameOf(funk + 500), "empty       ");
  for (int v : {0, -1, -27, -34, funk}) EXPECT_EQ(QuantizeNameOf(v).size(), 12u) << v;
}

TEST_F(QuantizeFieldTest, TypedTextFindsTheBestName) {
  int funk = Groove(" Funky Drums");
  struct Case {
    const char* typed;
    int expected;
  };
  // A bare number finds the plain note value, and letter case does not matter for the groove.
  // "off" gives -14, although the name of value 0 begins with the same word.
  for (Case c : {Case{"16", -6}, Case{"8", -8}, Case{"4", -10}, Case{"192", -34}, Case{"16c", -17},
                 Case{" 8e swing", -25}, Case{"5-tuplet/8", -28}, Case{"off", -14}, Case{"16 & 12", -32},
                 Case{"funky", funk}}) {
    std::string name;
    EXPECT_EQ(ParseQuantizeField(c.typed, -1, &name), c.expected) << c.typed;
    EXPECT_EQ(name, QuantizeNameOf(c.expected)) << c.typed;
  }
  EXPECT_EQ(ParseQuantizeField("qqq", -13), -13) << "nothing matches: the value stays";
  std::string name;
  EXPECT_EQ(ParseQuantizeField(nullptr, -8, &name), -8);
  EXPECT_EQ(name, "1/ 8-Note   ");
}

TEST(QuantizeFieldText, MatchCountsAndShortNumbers) {
  struct Count {
    const char* typed;
    const char* entry;
    int n;
    int expected;
  };
  // Counting stops at the first mismatch or after n characters. A blank in the entry may be passed
  // over, so "1/8-" matches four characters of "1/ 8-Note", but a typed blank does not match a
  // letter. The literal "\xA0" "b" is split because b would otherwise be read as a further hex
  // digit.
  for (Count c : {Count{"1/16-", "1/16-Note   ", 12, 5}, Count{"1/8-", "1/ 8-Note   ", 12, 4},
                  Count{"ABC", "abc", 12, 3}, Count{"a c", "abc", 12, 1}, Count{"abc", "abc", 2, 2},
                  Count{"9x", "12x", 12, 0}, Count{"\xA0" "b", " b", 12, 2}, Count{"a c", "a c", 12, 3}}) {
    EXPECT_EQ(CountMatchingChars(c.typed, c.entry, c.n), c.expected) << c.typed << " / " << c.entry;
  }
  // One to six digits count as a short number; a sign, a blank, a letter or a seventh digit does
  // not.
  for (const char* yes : {"1", "16", "123456"}) EXPECT_TRUE(IsShortNumber(yes)) << yes;
  for (const char* no : {"", "1234567", "1a", "-1", " 16"}) EXPECT_FALSE(IsShortNumber(no)) << no;
  EXPECT_FALSE(IsShortNumber(nullptr));
  EXPECT_LT(CompareSeqNames("abc", "ABD"), 0);
  EXPECT_EQ(CompareSeqNames("Abc", "aBC"), 0);
  EXPECT_LT(CompareSeqNames("ab", "abc"), 0);
  EXPECT_GT(CompareSeqNames("b", "Abc"), 0);
}

TEST_F(QuantizeFieldTest, PopupOffersRecordsThenGroovesByName) {
  int zeta = Groove(" zeta");
  int alpha = Groove(" Alpha");
  int beta = Groove(" beta");
  std::vector<int> values = QuantizeFieldValues();
  // 35 records and the three grooves made here. The song may hold further sequences, so the count
  // is a lower bound and only relative order is checked.
  ASSERT_GE(values.size(), 38u);
  for (int k = 0; k < 35; ++k) EXPECT_EQ(values[static_cast<size_t>(k)], -k);
  std::vector<int> grooves(values.begin() + 35, values.end());
  auto where = [&](int v) { return std::find(grooves.begin(), grooves.end(), v) - grooves.begin(); };
  EXPECT_LT(where(alpha), where(beta));
  EXPECT_LT(where(beta), where(zeta));

  // Without opening, the popup moves along the same list: -6 steps back to -5, and -34 steps on to
  // the first groove.
  EXPECT_EQ(QuantizeFieldPopup(0, 0, 0, false, 1), -1);
  EXPECT_EQ(QuantizeFieldPopup(-6, 0, 0, false, -1), -5);
  EXPECT_EQ(QuantizeFieldPopup(0, 0, 0, false, -1), 0) << "stays at the first entry";
  EXPECT_EQ(QuantizeFieldPopup(-34, 0, 0, false, 1), grooves.front());
  // The popup answers the current value (its choice comes later); with no
  // current field nothing opens.
  Walk().currentItem = nullptr;
  EXPECT_EQ(QuantizeFieldPopup(-6, 0, 0, true, 0), -6);
  EXPECT_FALSE(IsPopupListOpen());
}

}  // namespace quantize_field_test
}  // namespace orvandel
