// The interface language: preferences, then the registry, then the WIN.INI
// country; the language base; the language-changed alert.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/kernel/profile.h"
#include "host/kernel/registry.h"
#include "platform/alerts.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

// This key under HKEY_CURRENT_USER has to match the one ReadRegistryLanguage opens. With a
// different path every registry value set here would read as absent and the country would decide
// instead.
constexpr const char* kKeyPath = "SOFTWARE\\quorin\\OrvandelPell";

// Filled by RecordAlert and emptied in SetUp. It stands at namespace level because the observer is
// a plain function and has no fixture to write to.
std::vector<std::string> alerts;
int RecordAlert(int defaultButton, const std::string& text) {
  alerts.push_back(text);
  return defaultButton;
}

// Gives each test an empty home directory of its own. The registry, the preferences record and the
// text tables are state of the whole process, so they are reset both before and after a test.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs this writable string; home_ is
    // copied only once the name is final.
    std::string pattern = (fs::temp_directory_path() / "orvandel-languages-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. An empty optional means the variable was not set, which TearDown must tell apart
    // from a variable set to an empty text.
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    host::ResetRegistryForTesting();
    ClearPreferencesRecord();
    ResetTextTablesForTesting();
    alerts.clear();
    SetAlertObserver(RecordAlert);
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    ResetTextTablesForTesting();
    ClearPreferencesRecord();
    host::ResetRegistryForTesting();
    if (oldHome_) setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not fail the test.
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // The size counts bytes, and for REG_SZ that includes the terminating zero. A failing ASSERT
  // returns only from this helper, so the test goes on with its own expectations.
  static void SetRegistry(const char* name, host::DWORD type, const void* data, host::DWORD size) {
    host::HKEY key = 0;
    ASSERT_EQ(host::RegCreateKeyEx(host::HKEY_CURRENT_USER, kKeyPath, 0, nullptr, host::REG_OPTION_NON_VOLATILE,
                                   host::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              host::ERROR_SUCCESS);
    ASSERT_EQ(host::RegSetValueEx(key, name, 0, type, static_cast<const host::BYTE*>(data), size),
              host::ERROR_SUCCESS);
    host::RegCloseKey(key);
  }
  static void SetRegistryLanguage(uint32_t value) { SetRegistry("Language", host::REG_DWORD, &value, 4); }
  // The country lands in win.ini in the home directory, which is why ChoiceOrder deletes that file
  // between its rows.
  static void SetCountry(const char* country) { ASSERT_TRUE(host::WriteProfileString("intl", "iCountry", country)); }

  std::string home_;
  std::optional<std::string> oldHome_;
};

TEST_F(LanguageTest, PreferencesZeroOrLessIsStoredBackAsOneAndTheOthersDecide) {
  // The byte is read back as signed: -1 is stored as 0xFF and -128 as 0x80, and both count as zero
  // or less.
  for (int stored : {0, -1, -128}) {
    Preferences().SetLanguage(static_cast<uint8_t>(stored));
    EXPECT_EQ(PreferencesLanguage(), 1) << stored;
    EXPECT_EQ(Preferences().Language(), 1) << "stored back for " << stored;
  }
  Preferences().SetLanguage(0);
  // Registry value 6 gives Dutch, yet the preferences hold 1 afterwards and not 6: a language
  // found in the registry is not written to the preferences.
  SetRegistryLanguage(6);
  EXPECT_EQ(ChooseLanguage(), kLanguageDutch);
  EXPECT_EQ(Preferences().Language(), 1);
}

TEST_F(LanguageTest, ChoiceOrder) {
  struct Case {
    int preferences;                      // the language byte
    std::optional<uint32_t> registry;     // "Language", none when absent
    const char* country;                  // iCountry, null when absent
    int language;
  } cases[] = {
      {1, 5, nullptr, kLanguageFrench},           // registry 5 with preferences 1: French
      {0, 5, nullptr, kLanguageFrench},
      {1, 12, nullptr, kLanguageEnglish},         // 12 counts as absent
      {1, 12, "49", kLanguageGerman},             // ... so the country decides
      {1, 10, "43", kLanguageGerman},
      {1, 1, "43", kLanguageGerman},              // 1 is "no language chosen"
      {1, std::nullopt, "43", kLanguageGerman},   // Austria
      {1, std::nullopt, "49", kLanguageGerman},
      {1, std::nullopt, "33", kLanguageEnglish},  // France is not in the country table
      {1, std::nullopt, "31", kLanguageEnglish},
      {1, std::nullopt, nullptr, kLanguageEnglish},
      {7, 5, "49", kLanguageNorwegian},           // preferences above 1 come first
      {3, std::nullopt, nullptr, kLanguageGerman},
      {4, std::nullopt, nullptr, 4},              // reserved numbers are accepted
      {9, std::nullopt, nullptr, 9},
      {10, 5, nullptr, kLanguageEnglish},         // 10 or more becomes English, not the registry
      {1, 9, nullptr, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "preferences " << c.preferences << " registry "
                                    << (c.registry ? std::to_string(*c.registry) : "none") << " country "
                                    << (c.country ? c.country : "none"));
    // A row without a registry value or country writes nothing, so leftovers of the row before
    // would decide it. Both the registry held in memory and the two files have to go.
    host::ResetRegistryForTesting();
    std::error_code ignored;
    fs::remove(fs::path(home_) / "registry.ini", ignored);
    fs::remove(fs::path(home_) / "win.ini", ignored);
    Preferences().SetLanguage(static_cast<uint8_t>(c.preferences));
    if (c.registry) SetRegistryLanguage(*c.registry);
    if (c.country) SetCountry(c.country);
    EXPECT_EQ(ChooseLanguage(), c.language);
    // ChooseLanguage may already have changed a preferences byte of 0 to 1, so InitLanguage
    // chooses again from 1 and must reach the same language. The base is a hundred times the
    // number, for example 500 for French.
    InitLanguage();
    EXPECT_EQ(LanguageBase(), c.language * 100);
  }
}

TEST_F(LanguageTest, RegistryValueMustBeADwordBelowTen) {
  EXPECT_EQ(ReadRegistryLanguage(), 0) << "no key";
  SetRegistryLanguage(5);
  EXPECT_EQ(ReadRegistryLanguage(), 5);
  SetRegistryLanguage(12);
  EXPECT_EQ(ReadRegistryLanguage(), 0);
  SetRegistryLanguage(0xFFFFFFFFu);
  EXPECT_EQ(ReadRegistryLanguage(), 0) << "a negative value is not below 10 as a 32-bit number";
  // Two bytes are the digit and its terminating zero.
  SetRegistry("Language", host::REG_SZ, "5", 2);
  EXPECT_EQ(ReadRegistryLanguage(), 0) << "a string is not a language number";
  // Read as a little-endian number these bytes would be 5, a valid language, but the value is
  // neither a DWORD nor four bytes long.
  const uint8_t twoBytes[2] = {5, 0};
  SetRegistry("Language", host::REG_BINARY, twoBytes, 2);
  EXPECT_EQ(ReadRegistryLanguage(), 0);
}

// Writing the registry value alone does not move the base; it stays 0 from the reset in SetUp
// until InitLanguage runs.
TEST_F(LanguageTest, LanguageBaseIsZeroUntilChosen) {
  EXPECT_EQ(LanguageBase(), 0);
  SetRegistryLanguage(5);
  InitLanguage();
  EXPECT_EQ(LanguageBase(), 500);
}

TEST_F(LanguageTest, LanguageListByNumber) {
  // Indexed by language number minus one, so French, number 5, is at index 4. The octal escape 347
  // is 0xE7, the c with cedilla in Windows-1252. No language has been initialised here, so the
  // names do not depend on InitLanguage.
  const char* expected[] = {"Default Language", "English", "Deutsch", "(reserved)", "Fran\347ais",
                            "Nederlands", "(reserved)", "(reserved)", "(reserved)"};
  for (int language = 1; language <= 9; ++language) {
    ASSERT_NE(LanguageName(language), nullptr);
    EXPECT_STREQ(LanguageName(language), expected[language - 1]) << language;
  }
  EXPECT_EQ(LanguageName(0), nullptr);
  EXPECT_EQ(LanguageName(10), nullptr);
}

TEST_F(LanguageTest, LanguageChangedAlertAsksForARestartInTheCurrentLanguage) {
  InitLanguage();  // English
  // Languages 4 and 8 are left out of this list and called last, so that their longer text about
  // the 2 byte font lands at indexes 7 and 8.
  for (int language : {1, 2, 3, 5, 6, 7, 9}) LanguageChangedAlert(language);
  LanguageChangedAlert(4);
  LanguageChangedAlert(8);
  ASSERT_EQ(alerts.size(), 9u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(alerts[i], "[1][Please reboot ^P|to activate new language.][OK]");
  for (size_t i = 7; i < 9; ++i) {
    EXPECT_EQ(alerts[i],
              "[1][Please reboot ^P to activate new language.|The selected language requires a specific 2 byte "
              "font.][OK]");
  }

  ResetTextTablesForTesting();
  Preferences().SetLanguage(kLanguageGerman);
  InitLanguage();
  alerts.clear();
  // The new language is French, but the alert is in German: the text follows the language in use,
  // not the one just picked.
  LanguageChangedAlert(5);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "[1][Bitte starten Sie ^P neu,|um die neue Sprache zu aktivieren.][OK]");
}

TEST(Preferences, RecordIsZeroedAndBoundsChecked) {
  ClearPreferencesRecord();
  EXPECT_EQ(PreferencesRecord().size(), 12524u);
  for (uint8_t b : PreferencesRecord()) ASSERT_EQ(b, 0);
  // The language is one byte at offset 8848 of the record. 0xFE reads back as -2 because the
  // accessor treats it as signed.
  Preferences().SetLanguage(0xFE);
  EXPECT_EQ(PreferencesRecord()[8848], 0xFE);
  EXPECT_EQ(Preferences().Language(), -2);
  // Valid indexes end at kKeyAssignmentCount - 1, so this is the first one outside. The write is
  // dropped and the read gives 0 instead of touching neighbouring bytes.
  KeyAssignmentRef(kKeyAssignmentCount).SetKey(7);  // outside: ignored
  EXPECT_EQ(KeyAssignmentRef(kKeyAssignmentCount).Key(), 0);
  ClearPreferencesRecord();
  EXPECT_EQ(Preferences().Language(), 0);
}

}  // namespace
}  // namespace orvandel
