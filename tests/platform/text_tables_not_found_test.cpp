// Missing texts: " Text not found! " for every caller, the alert at most
// once every 10 s of user-interface time; the tick clock behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/kernel/clock.h"
#include "platform/alerts.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "platform/tick_clock.h"

namespace orvandel {
namespace {

std::vector<std::string> alerts;
int64_t alertTakesMicros = 0;  // how long the user takes to close the alert

int RecordAlert(int defaultButton, const std::string& text) {
  alerts.push_back(text);
  if (alertTakesMicros) host::AdvanceVirtualClock(alertTakesMicros);
  return defaultButton;
}

constexpr int64_t kSecond = 1'000'000;

class TextNotFoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::UseVirtualClock(3 * kSecond);  // early in the run: the first miss still alerts
    InitMemory();
    ClearPreferencesRecord();
    ResetTextTablesForTesting();
    Preferences().SetLanguage(kLanguageEnglish);
    InitLanguage();
    alerts.clear();
    alertTakesMicros = 0;
    SetAlertObserver(RecordAlert);
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    ResetTextTablesForTesting();
    ClearPreferencesRecord();
    host::UseRealClock();
  }
  static std::string AlertFor(const char* key) {
    return std::string("[3][Text not found.|Check Text Resource for|ID '") + key + "'][OK]";
  }
};

TEST(TickClock, FiveMillisecondTicks) {
  host::UseVirtualClock(10 * kSecond);
  uint32_t start = TickCount();
  EXPECT_EQ(start, host::GetTickCount() / 5);
  host::AdvanceVirtualClock(kSecond);
  EXPECT_EQ(TickCount() - start, 200u) << "200 ticks a second";
  host::AdvanceVirtualClock(4'999);  // 4.999 ms: not a whole tick more
  EXPECT_EQ(TickCount() - start, 200u);
  host::AdvanceVirtualClock(1);
  EXPECT_EQ(TickCount() - start, 201u);
  EXPECT_EQ(NowMs(), TickCount() * 5);
  host::UseRealClock();
}

TEST_F(TextNotFoundTest, OneAlertForTwoMissesWithinTenSecondsThenAgain) {
  const char* first = ResolveTextID(MakeTextID('G', "zz"));
  host::AdvanceVirtualClock(9 * kSecond);
  const char* second = ResolveTextID(MakeTextID('H', "zy"));
  EXPECT_STREQ(first, " Text not found! ");
  EXPECT_STREQ(second, " Text not found! ");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], AlertFor("zz"));

  host::AdvanceVirtualClock(kSecond - 5'000);  // 9.995 s after the alert
  ResolveTextID(MakeTextID('G', "zx"));
  EXPECT_EQ(alerts.size(), 1u);
  host::AdvanceVirtualClock(5'000);  // 10 s
  EXPECT_STREQ(ResolveTextID(MakeTextID('G', "zw")), " Text not found! ");
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1], AlertFor("zw"));
}

TEST_F(TextNotFoundTest, TheTenSecondsCountFromWhenTheAlertClosed) {
  alertTakesMicros = 6 * kSecond;
  ResolveTextID(MakeTextID('G', "zz"));
  alertTakesMicros = 0;
  host::AdvanceVirtualClock(9 * kSecond);  // 15 s after the miss, 9 s after the alert closed
  ResolveTextID(MakeTextID('G', "zy"));
  EXPECT_EQ(alerts.size(), 1u);
  host::AdvanceVirtualClock(kSecond);
  ResolveTextID(MakeTextID('G', "zy"));
  EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(TextNotFoundTest, MissingTablesAndOddKeyCharacters) {
  EXPECT_STREQ(ResolveTextID(MakeTextID('Z', "ab")), " Text not found! ") << "no table of letter Z";
  EXPECT_EQ(CachedTextTable('Z'), 0u);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], AlertFor("ab"));

  struct Case {
    char key1, key2;
    const char* shown;
  } cases[] = {
      {'\0', 'x', " x"},  // a key character 0 shows as a blank
      {'x', '\0', "x "},
      {']', '[', ")("},   // alert syntax cannot break the alert's parts
      {'|', '^', "!'"},
  };
  for (const Case& c : cases) {
    host::AdvanceVirtualClock(10 * kSecond);
    alerts.clear();
    ResolveTextID(MakeTextID('G', c.key1, c.key2));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], AlertFor(c.shown));
  }
}

TEST_F(TextNotFoundTest, AMissWhileTheAlertIsShownDoesNotAlertAgain) {
  // The alert resolving a missing text of its own must not nest.
  static int depth = 0;
  SetAlertObserver([](int defaultButton, const std::string& text) {
    alerts.push_back(text);
    if (depth++ == 0) {
      EXPECT_STREQ(ResolveTextID(MakeTextID('G', "zq")), " Text not found! ");
    }
    return defaultButton;
  });
  ResolveTextID(MakeTextID('G', "zz"));
  EXPECT_EQ(alerts.size(), 1u);
}

}  // namespace
}  // namespace orvandel
