// A text looked up before the language is chosen: later lookups use the
// chosen language, and the text found earlier stays readable.
#include <gtest/gtest.h>

#include <string>

#include "platform/handle_memory.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"

namespace orvandel {
namespace {

TEST(TextTablesLanguageOrder, LookupsBeforeTheChoiceDoNotKeepTheDefaultLanguage) {
  struct Case {
    int language;
    std::string title;
  } cases[] = {{kLanguageGerman, "&Datei"}, {kLanguageFrench, "&Fichier"}, {kLanguageEnglish, "&File"}};
  for (const Case& c : cases) {
    InitMemory();
    ClearPreferencesRecord();
    ResetTextTablesForTesting();
    const char* early = ResolveTextID(MakeTextID('G', "m0"));  // before any choice
    const std::string earlyCopy = early;
    EXPECT_EQ(earlyCopy, "&File");
    Preferences().SetLanguage(static_cast<uint8_t>(c.language));
    InitLanguage();
    EXPECT_EQ(std::string(ResolveTextID(MakeTextID('G', "m0"))), c.title) << c.language;
    EXPECT_EQ(std::string(early), earlyCopy) << "the early text is still there";
  }
  ResetTextTablesForTesting();
  ClearPreferencesRecord();
}

}  // namespace
}  // namespace orvandel
