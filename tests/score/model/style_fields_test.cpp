// The texts of the style fields: style names as the fields show them and
// the half steps of the transposition field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/style_fields.h"
#include "song/list_items.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Checks the conversions between stored style values and the text the fields show. Style numbers
// are byte offsets into the style list, and the tests feed in live, deleted, misaligned and
// out-of-range ones, then repeat the naming of the default styles in two languages. The
// transposition text is checked in both directions, with a second table for input as a user might
// type it.
class StyleFieldsTest : public EventSongFixture {};

TEST_F(StyleFieldsTest, NamesOfStyleNumbers) {
  const int32_t drums = CreateStyle("Drums", 1);
  GetScoreStyle(drums).SetKind(kStyleKindMapped);
  const int32_t gone = CreateStyle("Gone", 1);
  seqdelete(kScoreStyleList, gone);
  // Taken after the deletion, so it is the first offset past the list, while the deleted style's
  // offset still gets a text of its own.
  const int32_t beyond = static_cast<int32_t>(ListSize(kScoreStyleList));
  struct Case {
    int32_t number;
    std::string name, shown;
    bool mapped;
  };
  // Entries are four bytes apart, so 6 falls inside one and counts as unknown, just like -1. The
  // mark # appears only in the shown form, never in the plain name.
  const Case cases[] = {
      {4, "Piano", "Piano", false},
      {drums, "Drums", "#Drums", true},
      {gone, "(deleted)  ", "(deleted)  ", false},
      {beyond, "(unknown)   ", "(unknown)   ", false},
      {6, "(unknown)   ", "(unknown)   ", false},
      {-1, "(unknown)   ", "(unknown)   ", false},
      {kStyleAutomaticChoice, "(automatic)", "(automatic)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Starts as the opposite of the expected value, so a call that leaves it unwritten fails the
    // check.
    bool mapped = !c.mapped;
    EXPECT_EQ(GetStyleName(c.number, &mapped), c.name);
    EXPECT_EQ(mapped, c.mapped);
    EXPECT_EQ(StyleNameShown(c.number), c.shown);
  }
  // Shown 24 characters wide at most, the mark included.
  GetScoreStyle(drums).SetName("ABCDEFGHIJKLMNOPQRSTUVW");
  // The name has 23 letters, which with the mark fills the 24 characters exactly.
  EXPECT_EQ(StyleNameShown(drums), "#ABCDEFGHIJKLMNOPQRSTUVW");
}

// The default styles and the automatic choice are named in the program's
// language.
TEST_F(StyleFieldsTest, DefaultStyleNamesFollowTheLanguage) {
  struct Case {
    int language;
    std::vector<std::string> names;
    const char* automatic;
  };
  const Case cases[] = {
      {kLanguageGerman, {"Auto", "Klavier", "Bass", "Violin"}, "(automatisch)"},
      {kLanguageEnglish, {"Auto", "Piano", "Bass", "Treble"}, "(automatic)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ResetTextTablesForTesting();
    Preferences().SetLanguage(static_cast<uint8_t>(c.language));
    InitLanguage();
    // The old defaults are deleted first, so that the names gathered below come only from the
    // styles created in this language.
    for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4) seqdelete(kScoreStyleList, static_cast<int32_t>(off));
    CreateDefaultStyles();
    std::vector<std::string> names;
    for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4)
      if (IsValidStyle(static_cast<int32_t>(off))) names.push_back(GetScoreStyle(static_cast<int32_t>(off)).Name());
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(GetStyleName(kStyleAutomaticChoice), c.automatic);
  }
}

TEST(StyleFieldTexts, HalfSteps) {
  struct Case {
    int32_t value;
    const char* text;
  };
  for (Case c : {Case{0, "0"}, Case{1, "0.5"}, Case{2, "1"}, Case{3, "1.5"}, Case{-1, "-0.5"}, Case{-3, "-1.5"},
                 Case{-24, "-12"}, Case{255, "127.5"}}) {
    SCOPED_TRACE(c.value);
    // The stored value counts halves: 3 gives 1.5 and 255 gives 127.5. Whole results carry no
    // decimal part.
    EXPECT_EQ(HalfStepsText(c.value), c.text);
    int32_t back = 99999;
    ASSERT_TRUE(HalfStepsFromText(c.text, &back));
    EXPECT_EQ(back, c.value);
  }
  struct Typed {
    const char* text;
    bool ok;
    int32_t value;
  };
  // A comma works as the decimal point, and blanks around the number are ignored. Other fractions
  // go to the nearest half: 1.8 doubles to 3.6 and becomes 4, 4.4 doubles to 8.8 and becomes 9,
  // and -0.2 becomes 0. Trailing letters, a lone sign and a number too large are refused.
  for (Typed t : {Typed{"3,5", true, 7}, Typed{" 2 ", true, 4}, Typed{"-0.2", true, 0}, Typed{"1.8", true, 4},
                  Typed{"+4.4", true, 9}, Typed{"", false, 0}, Typed{"-", false, 0}, Typed{"2x", false, 0},
                  Typed{"99999999", false, 0}}) {
    SCOPED_TRACE(t.text);
    int32_t v = 12345;
    EXPECT_EQ(HalfStepsFromText(t.text, &v), t.ok);
    // After a refusal the content of v is left unchecked.
    if (t.ok) {
      EXPECT_EQ(v, t.value);
    }
  }
}

}  // namespace
}  // namespace orvandel::testing
