// The program's own text tables: every language resolves every English key
// from its own tables, and the texts other code relies on are there.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/kernel/resources.h"
#include "platform/alerts.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"

namespace orvandel {
namespace {

// Collects what RecordAlert sees. The tests that look up texts expect it to stay empty.
std::vector<std::string> alerts;
int RecordAlert(int defaultButton, const std::string& text) {
  alerts.push_back(text);
  return defaultButton;
}

// These numbers, times 100, are the bases of the tables. English is 2, so its tables start at 200.
constexpr int kLanguages[] = {kLanguageEnglish, kLanguageGerman, kLanguageFrench, kLanguageDutch, kLanguageNorwegian};
// The character code of the letter is added to the language base to give the resource id: G is 71,
// so the English G table is 271 and the French C table, with C as 67, is 567.
constexpr char kLetters[] = {'C', 'G', 'H', 'K'};

// The compiled bytes of a TEXT resource (empty when missing).
std::string_view Compiled(int id) {
  host::HRSRC found = host::FindResource(0, host::ResName::Id(static_cast<host::WORD>(id)), host::ResName::Name("TEXT"));
  // The default view has a null data pointer, which lets a caller tell a missing table from one
  // that is merely empty.
  if (!found) return {};
  // The view points straight at the resource bytes without a copy, and its length comes from the
  // resource size, so no terminating zero is needed.
  const uint8_t* bytes = host::LockResource(host::LoadResource(0, found));
  return std::string_view(reinterpret_cast<const char*>(bytes), host::SizeofResource(0, found));
}

struct Entry {
  std::string key;
  std::string text;  // with its 0x0B separators
};

// The entries of a compiled table: CR LF ended lines "Kk:text".
std::vector<Entry> Entries(std::string_view table) {
  // Cuts one line at a time off the front of the view. The line Gr:Create Track becomes key Gr and
  // text Create Track.
  std::vector<Entry> entries;
  while (!table.empty()) {
    size_t end = table.find("\r\n");
    EXPECT_NE(end, std::string_view::npos) << "every line ends in CR LF";
    // EXPECT_NE does not stop the function, and npos + 2 would wrap round to 1, so the loop has to
    // be left here.
    if (end == std::string_view::npos) break;
    std::string_view line = table.substr(0, end);
    table.remove_prefix(end + 2);
    EXPECT_GE(line.size(), 3u);
    EXPECT_EQ(line.substr(2, 1), ":");
    entries.push_back({std::string(line.substr(0, 2)), std::string(line.substr(3))});
  }
  return entries;
}

// Counts the separators plus one, so a text without any, even an empty one, is one sub-string.
int SubStrings(std::string_view text) {
  int n = 1;
  for (char c : text) n += c == '\x0B';
  return n;
}

class LanguageTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemory();
    ClearPreferencesRecord();
    ResetTextTablesForTesting();
    alerts.clear();
    SetAlertObserver(RecordAlert);
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    ResetTextTablesForTesting();
    ClearPreferencesRecord();
  }
  // The tables are reset first so that InitLanguage starts afresh. The numbers passed here are all
  // above 1, so the preferences decide alone and neither the registry nor the country matters.
  static void UseLanguage(int language) {
    ResetTextTablesForTesting();
    Preferences().SetLanguage(static_cast<uint8_t>(language));
    InitLanguage();
  }
};

TEST_F(LanguageTablesTest, EveryLanguageResolvesEveryEnglishKeyFromItsOwnTable) {
  for (char letter : kLetters) {
    std::vector<Entry> english = Entries(Compiled(200 + letter));
    // A missing table also yields an empty list, and the loops below would then compare nothing.
    // The null data pointer exposes that case.
    ASSERT_FALSE(Compiled(200 + letter).data() == nullptr) << "English table " << 200 + letter;
    for (int language : kLanguages) {
      SCOPED_TRACE(testing::Message() << "table " << language * 100 + letter);
      std::vector<Entry> own = Entries(Compiled(language * 100 + letter));
      ASSERT_EQ(own.size(), english.size()) << "the same entries as English";
      UseLanguage(language);
      for (size_t i = 0; i < english.size(); ++i) {
        const Entry& e = english[i];
        const char* text = ResolveTextID(MakeTextID(letter, e.key[0], e.key[1]));
        EXPECT_NE(std::string_view(text), kTextNotFound) << e.key;
        // The text resolved is the first sub-string of this language's entry.
        const Entry* mine = nullptr;
        // The entry is found by key and not by index, so a language may list its entries in
        // another order than English.
        for (const Entry& o : own) {
          if (o.key == e.key) mine = &o;
        }
        ASSERT_NE(mine, nullptr) << e.key;
        // Without a separator find gives npos and substr keeps the whole text. A list text begins
        // with its separator, so its first sub-string is empty.
        EXPECT_EQ(std::string(text), mine->text.substr(0, mine->text.find('\x0B'))) << e.key;
        // Lists are read by position, so a translation with fewer or more sub-strings would shift
        // the names after it.
        EXPECT_EQ(SubStrings(mine->text), SubStrings(e.text)) << e.key;
      }
    }
  }
  EXPECT_TRUE(alerts.empty());
}

TEST_F(LanguageTablesTest, TablesAreWindows1252WithCrLfAndNoComments) {
  std::string_view g = Compiled(271);
  EXPECT_TRUE(g.starts_with("Gr:Create Track\r\n")) << "comment lines are dropped";
  EXPECT_EQ(g.find('#'), std::string_view::npos);
  std::string_view frenchC = Compiled(567);
  // The literal is split after xE9 because a hex escape takes in every hex digit that follows, and
  // the f and a of the next word are such digits.
  EXPECT_NE(frenchC.find("Langue par d\xE9" "faut"), std::string_view::npos) << "UTF-8 became Windows-1252";
  EXPECT_NE(frenchC.find("\x0B" "Fran\xE7" "ais\x0B"), std::string_view::npos) << "\\v became 0x0B";
}

TEST_F(LanguageTablesTest, TextsTheAlertsAndTheMenusNameInEnglish) {
  UseLanguage(kLanguageEnglish);
  struct Case {
    TextID id;
    const char* text;
  } cases[] = {
      {MakeTextID('G', "H5"), "Cancel"},
      {MakeTextID('H', "p2"), "Abort"},
      {MakeTextID('G', "to"), "Help"},
      {MakeTextID('G', "Gr"), "Create Track"},
      {MakeTextID('G', "fa"), "All suitable files"},
      {MakeTextID('G', "fm"), "Standard MIDI Files"},
      {MakeTextID('G', "lm"), "Loading Modules"},
      {MakeTextID('G', "hh"), "&Help|F1"},
      {MakeTextID('G', "hs"), "&Search Help..."},
      {MakeTextID('G', "hu"), "How to &use Help"},
      {MakeTextID('G', "ab"), "&About ^0..."},
      {MakeTextID('G', "up"), "Upgrade..."},
  };
  // The texts are compared raw: ampersands, the shortcut after the bar and the ^0 placeholder are
  // still in them after the lookup.
  for (const Case& c : cases) EXPECT_STREQ(ResolveTextID(c.id), c.text);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(LanguageTablesTest, TheLanguageListIsAZeroSeparatedListByLanguageNumber) {
  struct Case {
    int language;
    const char* defaultName;
    const char* reserved;
  } cases[] = {
      {kLanguageEnglish, "Default Language", "(reserved)"},
      {kLanguageGerman, "Standardsprache", "(reserviert)"},
      {kLanguageFrench, "Langue par d\xE9" "faut", "(r\xE9serv\xE9)"},
      {kLanguageDutch, "Standaardtaal", "(gereserveerd)"},
      {kLanguageNorwegian, "Standardspr\xE5k", "(reservert)"},
  };
  for (const Case& c : cases) {
    UseLanguage(c.language);
    const char* list = ResolveTextID(MakeTextID('C', "la"));
    // The pointer stands on the empty first sub-string, so the first name begins one byte further
    // on.
    ASSERT_EQ(*list, '\0') << "a list text starts with its separator";
    std::vector<std::string> names;
    const char* p = list + 1;
    // Each name ends in a zero byte, so the step is its length plus one. All nine names must be
    // there, or the loop would run past the list.
    for (int i = 0; i < 9; ++i, p += std::string_view(p).size() + 1) names.emplace_back(p);
    EXPECT_EQ(names[0], c.defaultName);
    for (int language = 2; language <= 9; ++language) {
      // In these lists 4, 7, 8 and 9 are reserved. The names for 2, 3, 5 and 6 are the same in
      // every language and equal LanguageName; only the default and reserved labels are
      // translated.
      bool reserved = language == 4 || language >= 7;
      EXPECT_EQ(names[language - 1], reserved ? c.reserved : LanguageName(language)) << language;
    }
  }
}

TEST_F(LanguageTablesTest, CancelAbortAndHelpAreDistinctInEveryLanguage) {
  // The alert finds its Escape, abort and F1 buttons by these labels.
  for (int language : kLanguages) {
    UseLanguage(language);
    // Held as strings so that the comparisons below look at the characters and not at the
    // addresses.
    std::string cancel = ResolveTextID(MakeTextID('G', "H5"));
    std::string abort = ResolveTextID(MakeTextID('H', "p2"));
    std::string help = ResolveTextID(MakeTextID('G', "to"));
    EXPECT_NE(cancel, abort) << language;
    EXPECT_NE(cancel, help) << language;
    EXPECT_NE(abort, help) << language;
  }
}

}  // namespace
}  // namespace orvandel
