// The Sync popup's last entry and the free-memory field's click, which
// reach the tempo list and the transport's field through their windows.
#include "engine/external_sync.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editors/event_list/list_edit_commands.h"
#include "engine/mtc_assembly.h"
#include "engine/windows/transport_window.h"
#include "platform/input_state.h"
#include "platform/preferences.h"
#include "tests/engine/sync_test_support.h"

namespace orvandel {
namespace {

// Checks two controls by acting on them through the fixture's helpers, then reading what they
// leave behind: a count of requests to open the event float, the alert log and the transport's
// redraw counter. The request count is zeroed before each test, so the expected numbers are
// absolute.
class ExternalSyncTest : public testing::ExternalSyncFixture {
 protected:
  void SetUp() override {
    ExternalSyncFixture::SetUp();
    ResetOpenEventFloatRequests();
  }
};

TEST_F(ExternalSyncTest, TheSyncPopupsLastEntryOpensTheTempoList) {
  Set(0, 8, kSyncLockBit, 0);
  SyncMenuItem(1);
  ASSERT_EQ(header().SyncMode(), 1);
  SyncPopupChoice(3);
  EXPECT_EQ(OpenEventFloatRequests(), 0) << "the separator does nothing";
  SyncPopupChoice(4);
  EXPECT_EQ(OpenEventFloatRequests(), 1);
}

TEST_F(ExternalSyncTest, TheFreeMemoryFieldAsksOrTogglesTheFrequency) {
  struct Case {
    std::string name;
    uint16_t modifiers;
    int16_t clicks;
    uint8_t pref;
    uint8_t mode;
    std::vector<std::string> alerts;
    // The state after the click, not whether this click changed it.
    bool shown;
  };
  const std::string reorganize = kReorganizeMemoryQuestion;
  const std::string hint = kMtcFrequencyHint;
  const Case cases[] = {
      {"shift asks to reorganize", kModShift, 1, 0x80, 8, {reorganize}, false},
      {"a double click asks too", 0, 2, 0x80, 8, {reorganize}, false},
      {"the right button asks too", kModRightButton, 1, 0x80, 8, {reorganize}, false},
      {"without the timer model nothing", 0, 1, 0, 8, {}, false},
      {"without time code nothing", 0, 1, 0x80, 1, {}, false},
      {"the first toggle shows the hint", 0, 1, 0x80, 8, {hint}, true},
      {"the second toggles back", 0, 1, 0x80, 8, {}, false},
      {"the hint comes once", 0, 1, 0x80, 8, {}, true},
  };
  uint8_t savedPref = Preferences().EngineOptions();
  int redraws = TransportMemoryFieldRedraws();
  // Rows share state: the shown flag and the pending hint carry over, so the last three work only
  // in this order: shown with the hint, hidden, shown without it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts().clear();
    Input().modifiers = c.modifiers;
    Input().clickCount = c.clicks;
    Preferences().SetEngineOptions(c.pref);
    header().SetSyncMode(c.mode);
    // Queued before the click, which may raise a question and need the reply at once.
    Answer(1);  // Cancel
    MtcFieldClick();
    // Rows that ask nothing leave their answer unused; dropping it keeps it out of the next row.
    testing::AlertLog::Answers().clear();
    EXPECT_EQ(alerts(), c.alerts);
    EXPECT_EQ(MtcFrequencyShown(), c.shown);
  }
  // Counted from the value before the loop; the first five rows must add nothing.
  EXPECT_EQ(TransportMemoryFieldRedraws(), redraws + 3) << "one redraw per toggle";
  EXPECT_FALSE(MtcFrequencyHintPending());
  Preferences().SetEngineOptions(savedPref);
}

}  // namespace
}  // namespace orvandel
