// Text tables: conversion in place, lookup, TextID resolution, sub-strings,
// the language of a table and the English fallback.
#include "platform/text_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/kernel/resources.h"
#include "platform/alerts.h"
#include "platform/preferences.h"

namespace orvandel {
namespace {

// Follows a text from a registered resource to the pointer a caller reads. A table is found by
// language base plus letter, converted in place, locked and cached, then searched for a
// two-character key; a Text field keeps the pointer it resolved to. The language has to be set in
// the preferences and passed on by InitLanguage before the lookups that depend on it. Alerts land
// in a shared list, so a test can tell an empty entry from a missing one.
std::vector<std::string> alerts;
// Returning the default button answers the alert at once, so no test waits for a user.
int RecordAlert(int defaultButton, const std::string& text) {
  alerts.push_back(text);
  return defaultButton;
}

// Fixture tables of letter 'Q' (no real table uses it): English 281,
// Norwegian 781.  Static: registered resources are not copied.
constexpr char kEnglishQ[] =
    "ab:first\x0Bsecond\x0Bthird\r\n"
    "em:\r\n"
    "on:single\r\n"
    "li:\x0B" "Auto\x0BUp\r\n"
    "x1:lone CR\r"
    "x2:after lone CR\r\n"
    "en:last without separator";
// There is no em entry here although the English table has one, which lets a test show that a
// single missing entry is not fetched from English.
constexpr char kNorwegianQ[] = "ab:f\xF8rste\x0B" "andre\r\non:\xE9n\r\n";

void RegisterText(int id, std::string_view bytes) {
  host::RegisterResource(host::ResName::Name("TEXT"), host::ResName::Id(static_cast<host::WORD>(id)),
                         reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

class TextTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemory();
    ClearPreferencesRecord();
    ResetTextTablesForTesting();
    alerts.clear();
    SetAlertObserver(RecordAlert);
    // Taking one off the size drops the zero that C++ adds to the literal, so the last entry
    // really does end without a terminator.
    RegisterText(281, std::string_view(kEnglishQ, sizeof kEnglishQ - 1));
    RegisterText(781, std::string_view(kNorwegianQ, sizeof kNorwegianQ - 1));
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    ResetTextTablesForTesting();
    ClearPreferencesRecord();
  }
  // Chooses a language through the preferences, as at start.
  static void UseLanguage(int language) {
    // The reset comes first so that the tables are loaded afresh for the new language.
    ResetTextTablesForTesting();
    Preferences().SetLanguage(static_cast<uint8_t>(language));
    InitLanguage();
  }
  // Copies exactly the given bytes and adds no zero, which the cases about a table's end depend
  // on. An empty view may have a null data pointer, so memcpy is skipped for it.
  static Handle HandleWith(std::string_view bytes) {
    Handle h = NewHandle(static_cast<uint32_t>(bytes.size()));
    if (h && !bytes.empty()) std::memcpy(HandleBytes(h), bytes.data(), bytes.size());
    return h;
  }
};

TEST(TextIDs, LayoutAndTextFields) {
  // The bytes are FF, the letter and the two key characters: G is 47, H is 48 and 5 is 35, giving
  // 0xFF474835. The top byte is what marks a value as a TextID.
  static_assert(MakeTextID('G', "H5") == 0xFF474835u);
  static_assert(MakeTextID('H', 'p', '2') == 0xFF487032u);
  static_assert(IsTextID(0xFF000000u) && !IsTextID(0xFEFFFFFFu));
  EXPECT_EQ(TextIDLetter(MakeTextID('K', "a.")), 'K');
  EXPECT_EQ(TextIDKey1(MakeTextID('K', "a.")), 'a');
  EXPECT_EQ(TextIDKey2(MakeTextID('K', "a.")), '.');

  Text none;
  EXPECT_TRUE(none.IsNone());
  EXPECT_EQ(none.Get(), nullptr);
  Text notAnId(TextID{0x00401000u});
  EXPECT_TRUE(notAnId.IsNone()) << "a value below 0xFF000000 is no TextID";
  static const char kLiteral[] = "plain";
  Text plain(kLiteral);
  EXPECT_EQ(plain.Get(), kLiteral);
  EXPECT_FALSE(plain.HoldsTextID());
  EXPECT_EQ(plain.Id(), 0u);
}

TEST(TextTableConversion, SeparatorsAndLineEndsBecomeZeroBytesInPlace) {
  // The list holds the output offsets of zeros that came from line ends, not of those from
  // separators. In the first row 12 bytes shrink to 10 with line ends at 4 and 9; in the third the
  // zeros at 4 and 6 are separators, so only 7 is listed.
  struct Case {
    std::string_view in;
    std::string_view out;
    std::vector<uint32_t> lineEnds;
  } cases[] = {
      {std::string_view("ab:x\r\ncd:y\r\n"), std::string_view("ab:x\0cd:y\0", 10), {4, 9}},
      {std::string_view("ab:x\rcd:y"), std::string_view("ab:x\0cd:y", 9), {4}},          // lone CR
      {std::string_view("ab:x\x0By\x0B\r\n"), std::string_view("ab:x\0y\0\0", 8), {7}},  // separators
      {std::string_view("a\n\r\r\n"), std::string_view("a\n\0\0", 4), {2, 3}},           // LF is kept
      {std::string_view("\r\n\r\n"), std::string_view("\0\0", 2), {0, 1}},
      {std::string_view("text"), std::string_view("text"), {}},
      {std::string_view(""), std::string_view(""), {}},
      {std::string_view("x\r"), std::string_view("x\0", 2), {1}},                          // CR at the end
  };
  for (const Case& c : cases) {
    std::string bytes(c.in);
    // The stale 99 shows that the conversion clears the list before filling it.
    std::vector<uint32_t> lineEnds{99};
    uint32_t length =
        ConvertTextTable(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &lineEnds);
    // Only the returned length is compared, because the buffer keeps its old size and the bytes
    // behind the converted text are leftovers.
    EXPECT_EQ(std::string_view(bytes.data(), length), c.out) << testing::PrintToString(std::string(c.in));
    EXPECT_EQ(lineEnds, c.lineEnds) << testing::PrintToString(std::string(c.in));
  }
}

TEST_F(TextTablesTest, LoadTextTableConvertsLocksAndShrinks) {
  UseLanguage(kLanguageEnglish);
  Handle slot = 0;
  ASSERT_EQ(LoadTextTable(&slot, 'Q'), 1);
  ASSERT_NE(slot, 0u);
  EXPECT_EQ(IsHandleLocked(slot), 1);
  // Every CR LF and lone CR became one zero byte, and the last line (which
  // has no line end in the resource) got its terminating zero.
  std::string expected(kEnglishQ, sizeof kEnglishQ - 1);
  // Builds the expected bytes separately, stepping over the line feed of a CR LF pair so that the
  // pair yields one zero.
  std::string converted;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == '\r') {
      if (i + 1 < expected.size() && expected[i + 1] == '\n') ++i;
      converted += '\0';
    } else {
      converted += expected[i] == '\x0B' ? '\0' : expected[i];
    }
  }
  converted += '\0';
  ASSERT_EQ(GetHandleSize(slot), converted.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandleBytes(slot)), converted.size()), converted);

  Handle missing = 0;
  EXPECT_EQ(LoadTextTable(&missing, 'Z'), 0);
  EXPECT_EQ(missing, 0u) << "the slot stays empty";
  // Loading alone stays silent about a missing table; the alert belongs to resolving a text.
  EXPECT_TRUE(alerts.empty());
}

TEST_F(TextTablesTest, ResolvesEntriesOfTheCurrentLanguage) {
  UseLanguage(kLanguageEnglish);
  // The li entry reads as empty because it starts with a separator, so its first sub-string has no
  // characters; its real entries are reached through ResolveTextTail.
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"ab", "first"}, {"em", ""}, {"on", "single"}, {"li", ""},
      {"x1", "lone CR"}, {"x2", "after lone CR"}, {"en", "last without separator"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ResolveTextID(MakeTextID('Q', c.key[0], c.key[1])), c.text) << c.key;
  }
  EXPECT_TRUE(alerts.empty()) << "an empty entry is found, not missing";
  Handle table = CachedTextTable('Q');
  ASSERT_NE(table, 0u);
  const char* text = ResolveTextID(MakeTextID('Q', "ab"));
  EXPECT_GE(reinterpret_cast<const uint8_t*>(text), HandleBytes(table));
  EXPECT_LT(reinterpret_cast<const uint8_t*>(text), HandleBytes(table) + GetHandleSize(table))
      << "a resolved text lies in the locked table";
  EXPECT_EQ(CachedTextTable('Q'), table) << "loaded once";

  // The key's first two characters must match and be followed by a colon.
  EXPECT_STREQ(ResolveTextID(MakeTextID('Q', "ba")), kTextNotFound);
  // The letters ir occur only inside the text first, with no colon after them, so the search must
  // not match in the middle of a string.
  EXPECT_STREQ(ResolveTextID(MakeTextID('Q', "ir")), kTextNotFound) << "\"first\" is not key \"fi\"";
}

TEST_F(TextTablesTest, NorwegianUsesItsOwnTablesAndReservedLanguagesUseEnglish) {
  UseLanguage(kLanguageNorwegian);
  // The letter's code is added to the base: 700 + 81 gives 781 for Q, and 700 + 71 gives 771 for
  // G.
  EXPECT_EQ(LanguageBase(), 700);
  EXPECT_STREQ(ResolveTextID(MakeTextID('Q', "ab")), "f\xF8rste") << "781 for 'Q'";
  EXPECT_STREQ(ResolveTextID(MakeTextID('G', "Gr")), "Opprett spor") << "771 for 'G'";
  EXPECT_STREQ(ResolveTextID(MakeTextID('Q', "em")), kTextNotFound) << "no fallback per entry";

  // Language 4 has no tables, so the whole table is taken from English, unlike the single missing
  // entry above. For Q, 481 does not exist and 281 is used, where em is present and empty.
  UseLanguage(4);
  EXPECT_EQ(LanguageBase(), 400);
  EXPECT_EQ(host::FindResource(0, host::ResName::Id(471), host::ResName::Name("TEXT")), 0u);
  EXPECT_STREQ(ResolveTextID(MakeTextID('G', "Gr")), "Create Track") << "271";
  EXPECT_STREQ(ResolveTextID(MakeTextID('Q', "em")), "");
}

TEST_F(TextTablesTest, SubStringsAndResolveTextTail) {
  UseLanguage(kLanguageEnglish);
  // This field is resolved by Get before ResolveTextTail sees it, while the next one goes to
  // ResolveTextTail first. The order decides which sub-string a field keeps for good.
  Text list = MakeTextID('Q', "ab");
  EXPECT_STREQ(list.Get(), "first");
  Text field = MakeTextID('Q', "ab");
  const char* tail = ResolveTextTail(field);
  EXPECT_STREQ(tail, "second");
  // Sub-strings lie back to back in the table, so the next one starts one byte past the
  // terminating zero.
  EXPECT_STREQ(tail + std::strlen(tail) + 1, "third");
  EXPECT_FALSE(field.HoldsTextID()) << "the field now holds the pointer";
  EXPECT_EQ(field.Get(), tail);
  EXPECT_EQ(ResolveTextTail(field), tail) << "a field holding a pointer is returned unchanged";
  EXPECT_EQ(ResolveTextTail(list), list.Get()) << "already resolved to its first sub-string";

  struct Case {
    const char* key;
    const char* tail;
  } cases[] = {
      {"li", "Auto"},  // a list text: empty first sub-string, then the entries
      {"on", ""},      // no separator: no second sub-string, not the next entry
      {"em", ""},
      {"en", ""},      // the table's last entry: nothing is read past its end
  };
  for (const Case& c : cases) {
    Text t = MakeTextID('Q', c.key[0], c.key[1]);
    EXPECT_STREQ(ResolveTextTail(t), c.tail) << c.key;
  }

  static const char kPlain[] = "plain";
  Text plain(kPlain);
  EXPECT_EQ(ResolveTextTail(plain), kPlain);
  Text none;
  EXPECT_EQ(ResolveTextTail(none), nullptr);
  Text missing = MakeTextID('Q', "??");
  // A missing text gives the not-found message itself, not whatever might follow it in memory.
  EXPECT_STREQ(ResolveTextTail(missing), kTextNotFound);
  EXPECT_TRUE(alerts.size() == 1u);
}

TEST_F(TextTablesTest, FieldsKeepTheLanguageOfTheirFirstUse) {
  UseLanguage(kLanguageNorwegian);
  Text field = MakeTextID('Q', "on");
  EXPECT_STREQ(field.Get(), "\xE9n");
  // UseLanguage would also reset the tables, and the field holds a pointer into one of them, so
  // only the language is changed here.
  Preferences().SetLanguage(kLanguageEnglish);
  InitLanguage();
  EXPECT_STREQ(field.Get(), "\xE9n") << "resolved once, kept";
}

TEST_F(TextTablesTest, FindTextEntryNeverReadsPastTheTable) {
  // An entry counts only if its text ends in a zero inside the table. The 8-byte row stops at the
  // colon and is not found; one more zero byte makes it an empty text that is found.
  struct Case {
    std::string_view bytes;
    const char* key;
    const char* text;  // null: not found
  } cases[] = {
      {std::string_view("ab:unterminated"), "ab", nullptr},
      {std::string_view("xx:a\0ab", 7), "ab", nullptr},     // key at the very end, no colon
      {std::string_view("xx:a\0ab:", 8), "ab", nullptr},    // colon at the very end, no text and no zero
      {std::string_view("xx:a\0ab:\0", 9), "ab", ""},
      {std::string_view("xx:a\0\0\0ab:z\0", 12), "ab", "z"},  // empty strings are skipped one byte each
      {std::string_view(""), "ab", nullptr},
  };
  for (const Case& c : cases) {
    Handle h = HandleWith(c.bytes);
    ASSERT_NE(h, 0u);
    const char* found = FindTextEntry(h, MakeTextID('Q', c.key[0], c.key[1]));
    if (c.text) {
      EXPECT_STREQ(found, c.text) << testing::PrintToString(std::string(c.bytes));
    } else {
      // The pointers themselves are compared, so callers can recognise a miss by identity without
      // comparing characters.
      EXPECT_EQ(found, kTextNotFound) << testing::PrintToString(std::string(c.bytes));
    }
    DisposeHandle(h);
  }
  EXPECT_EQ(FindTextEntry(0, MakeTextID('Q', "ab")), kTextNotFound) << "no table";
}

TEST_F(TextTablesTest, LanguageResourcesFallBackToEnglish) {
  // The two resources differ in size, 3 bytes for English and 2 for French, so the handle size
  // tells which one was loaded. Their ids are the base plus 128: 328 and 628. They are static
  // because registering does not copy them.
  static const uint8_t kPref200[] = {1, 2, 3};
  static const uint8_t kPref500[] = {5, 5};
  host::RegisterResource(host::ResName::Name("PREF"), host::ResName::Id(328), kPref200, sizeof kPref200);
  host::RegisterResource(host::ResName::Name("PREF"), host::ResName::Id(628), kPref500, sizeof kPref500);

  // Before a language is chosen the base is 0: English.
  Handle h = LoadLanguageResource(kResourceTypePref, 128);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetHandleSize(h), 3u);
  EXPECT_EQ(IsHandleLocked(h), 0) << "a copy in a new unlocked handle";
  EXPECT_EQ(std::memcmp(HandleBytes(h), kPref200, 3), 0);
  DisposeHandle(h);

  Preferences().SetLanguage(kLanguageFrench);
  InitLanguage();
  h = LoadLanguageResource(kResourceTypePref, 128);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetHandleSize(h), 2u) << "628: French";
  DisposeHandle(h);
  Preferences().SetLanguage(kLanguageGerman);
  InitLanguage();
  h = LoadLanguageResource(kResourceTypePref, 128);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetHandleSize(h), 3u) << "no 428: English 328";
  DisposeHandle(h);
  EXPECT_EQ(LoadLanguageResource(kResourceTypePref, 129), 0u) << "neither exists";
  // With the German base of 300 the id would be 65835, which cut to 16 bits would be 299 and could
  // hit an unrelated resource.
  EXPECT_EQ(LoadLanguageResource(kResourceTypeText, 0xFFFF), 0u) << "ids beyond 65535 do not exist";

  // This loader takes the full id: German is still the language, yet 628 is found as given, with
  // no base added.
  h = LoadTypedResource(kResourceTypePref, 628);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetHandleSize(h), 2u);
  DisposeHandle(h);
  EXPECT_EQ(LoadTypedResource(kResourceTypePref, 629), 0u);
  EXPECT_EQ(LoadTypedResource(MakeTypeCode("WAVE"), 628), 0u) << "the type is part of the name";
  EXPECT_TRUE(alerts.empty());
}

}  // namespace
}  // namespace orvandel
