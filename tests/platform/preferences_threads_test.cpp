// The engine option byte of the preferences is read on the timer thread
// while the user interface may reset the general settings: the byte is
// written with atomic stores only, so the reader sees each value whole.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/preferences.h"

namespace orvandel {
namespace {

TEST(PreferencesThreadsTest, TheEngineByteIsReadWhileTheSettingsAreReset) {
  ClearPreferencesRecord();
  std::atomic<bool> stop{false};
  std::atomic<int> strange{0};
  std::thread reader([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      const uint8_t options = Preferences().EngineOptions();
      if (options != 0 && options != PreferencesRef::kClockFollowingTimerBit) strange.fetch_add(1);
      (void)Preferences().PointerWhileRunning();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    Preferences().ClearGeneralSettings();
    Preferences().SetClockFollowingTimer(true);
  }
  stop.store(true);
  reader.join();
  EXPECT_EQ(strange.load(), 0);
  EXPECT_TRUE(Preferences().ClockFollowingTimer());
  ClearPreferencesRecord();
}

}  // namespace
}  // namespace orvandel
