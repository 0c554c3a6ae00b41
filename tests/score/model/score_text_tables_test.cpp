// The score's texts from the text tables follow the interface's language:
// the settings dialogs' titles (a menu label's "&&" shown as '&'), the
// words the counts show for 0, the eight page-number positions, the name
// of a drum group not named yet and the display quantization's value 0.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/preferences.h"
#include "platform/text.h"
#include "platform/text_tables.h"
#include "score/model/display_quantize.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_settings_forms.h"
#include "score/model/score_settings_types.h"

namespace orvandel {
namespace {

// Switches the interface language and checks the texts the score then shows. The language is
// shared by the whole program, so a test changes it through Use and TearDown puts English back.
// Names stored in a record do not follow by themselves; they have to be written again after a
// switch.
constexpr int kLanguages[] = {kLanguageEnglish, kLanguageGerman, kLanguageFrench, kLanguageDutch, kLanguageNorwegian};

class ScoreTextTablesTest : public ::testing::Test {
 protected:
  static void Use(int language) {
    // The tables are reset before the new language is stored and loaded, so no text of the
    // previous language stays behind.
    ResetTextTablesForTesting();
    Preferences().SetLanguage(static_cast<uint8_t>(language));
    InitLanguage();
  }
  void TearDown() override { Use(kLanguageEnglish); }
};

TEST_F(ScoreTextTablesTest, EveryLanguageHasTheScoresTexts) {
  for (int language : kLanguages) {
    SCOPED_TRACE(language);
    Use(language);
    for (const char* key : {"V0", "V1", "V2", "V3", "V4", "V5", "V6", "V7", "Vn", "Vq", "Vu", "Vv", "Vw", "Vx", "Vp"}) {
      const char* text = ResolveTextID(MakeTextID('G', key[0], key[1]));
      // A missing text resolves to a marker string, so both the marker and an empty text have to
      // be ruled out.
      EXPECT_STRNE(text, kTextNotFound) << key;
      EXPECT_GT(std::strlen(text), 0u) << key;
    }
    std::set<std::string> names;
    // The set merges equal names, so a size of 8 proves that no two positions share one.
    for (int v = 0; v < 8; ++v) names.insert(AlignChoiceName(v));
    EXPECT_EQ(names.size(), 8u) << "eight different positions";
    EXPECT_EQ(names.count(""), 0u);
    // The limit is reached exactly: "* Neue Grp." has 11 characters.
    EXPECT_LE(std::strlen(ResolveTextID(MakeTextID('G', "X0"))), 11u) << "a drum group name keeps 11 characters";
    EXPECT_LE(std::strlen(DisplayQuantizeName(0)), 7u) << "the field shows 7 cells";
  }
}

TEST_F(ScoreTextTablesTest, TitlesShowAnAmpersandForTheMenusDoubleOne) {
  Use(kLanguageGerman);
  EXPECT_STREQ(ResolveTextID(MakeTextID('G', "V1")), "Noten: Nummern && Namen");
  // The titles are made once; a test run starts in English.
  Use(kLanguageEnglish);
  // Since the titles are kept once made, asking for one under German would have fixed the German
  // wording for later tests.
  EXPECT_STREQ(ScoreSettingsTitle(1), "Score: Numbers & Names");
  EXPECT_STREQ(ScoreSettingsTitle(3), "Score: Clefs & Signatures");
  EXPECT_STREQ(ScoreSettingsTitle(0), "Score: Global Format");
  // An index without a title gives an empty string, not null.
  EXPECT_STREQ(ScoreSettingsTitle(6), "");
}

TEST_F(ScoreTextTablesTest, NewDrumGroupsAndTheDefaultQuantizationFollowTheLanguage) {
  struct Case {
    int language;
    const char* group;
    const char* quantize;
  };
  const Case cases[] = {
      {kLanguageEnglish, "* New Group", "default"},
      {kLanguageGerman, "* Neue Grp.", "Vorgabe"},
      {kLanguageNorwegian, "* Ny gruppe", "Normal"},
  };
  const GlobalFormatRef format = WorkingFormat();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Use(c.language);
    // This writes into the shared working format, so it must run after the switch and again for
    // each language.
    InitDrumGroupNames(format);
    EXPECT_EQ(format.DrumGroupName(0), "Kick") << "the named groups keep their names";
    EXPECT_EQ(format.DrumGroupName(8), c.group);
    EXPECT_EQ(format.DrumGroupName(63), c.group);
    EXPECT_STREQ(DisplayQuantizeName(0), c.quantize);
    // Value 5 shows a plain number, the same in each language.
    EXPECT_STREQ(DisplayQuantizeName(5), "8");
  }
}

}  // namespace
}  // namespace orvandel
