// The transport's time-code light: lit by the blink tick that finds
// time-code activity, with the bits that came, and put out by the first
// blink tick that finds none; the light is a square inside the Sync
// button's lower right corner.
#include <gtest/gtest.h>

#include <vector>

#include "engine/mtc_assembly.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_window.h"
#include "tests/engine/sync_test_support.h"

namespace orvandel {
namespace {

constexpr int64_t kQuarterFrame25 = 10'000;

std::vector<TransportRedraw>& LightRequests() {
  static std::vector<TransportRedraw> r;
  return r;
}
void RecordLight(SongPtr, TransportRedraw r) { LightRequests().push_back(r); }

class TransportSyncLightTest : public testing::SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    old_ = SetTransportRedrawSink(&RecordLight);
    ResetSyncIndicator();
    TakeMtcActivity();
  }
  void TearDown() override {
    SetTransportRedrawSink(old_);
    ResetSyncIndicator();
    SyncFixture::TearDown();
  }
  // A position notice; answers whether it redrew the light.
  bool PositionNotice(bool blinkTick) {
    LightRequests().clear();
    TransportNoticeContext c{song, 0, true, blinkTick, false};
    ProcessTransportJob(c, CN_POSITION, 0);
    for (const TransportRedraw& r : LightRequests())
      if (r.offset == kRedrawSyncIndicator) return true;
    return false;
  }
  // Locks on 00:00:10:00 and brings one more cycle: the assembly then
  // notes a complete cycle (and the time moving).
  uint8_t OneCycleOfTimeCode(int frames) {
    FeedCycle(0, 0, 10, frames, 1, kQuarterFrame25);
    AssembleMtcTime();
    return MtcActivity();
  }
  TransportRedrawSink old_ = nullptr;
};

TEST_F(TransportSyncLightTest, TheBlinkTickLightsAndPutsOutTheLight) {
  FeedCycle(0, 0, 10, 0, 1, kQuarterFrame25);
  ASSERT_EQ(header().Playing(), 1) << "locked on the time code";
  TakeMtcActivity();
  EXPECT_FALSE(PositionNotice(true)) << "no activity, the light out: nothing drawn";

  const uint8_t bits = OneCycleOfTimeCode(2);
  ASSERT_NE(bits & kMtcActivityCycle, 0);
  EXPECT_FALSE(PositionNotice(false)) << "only the blink tick draws the light";
  EXPECT_EQ(MtcActivity(), bits) << "and only it takes the bits";
  EXPECT_TRUE(PositionNotice(true));
  EXPECT_EQ(LastSyncIndicatorBits(), bits);
  EXPECT_EQ(MtcActivity(), 0) << "taken";
  EXPECT_TRUE(PositionNotice(true)) << "the next tick without activity puts the light out";
  EXPECT_EQ(LastSyncIndicatorBits(), 0);
  EXPECT_FALSE(PositionNotice(true)) << "out stays out without drawing";
  OneCycleOfTimeCode(4);
  EXPECT_TRUE(PositionNotice(true));
  EXPECT_NE(LastSyncIndicatorBits(), 0);
}

TEST_F(TransportSyncLightTest, TheLightSitsInsideTheButtonsLowerRightCorner) {
  struct Case {
    TransportBox sync;
    bool shown;
  };
  const Case cases[] = {
      {{100, 50, 29, 29, true}, true},
      {{0, 0, 12, 12, true}, true},
      {{0, 0, 10, 29, true}, false},  // too narrow for the light and its inset
      {{0, 0, 29, 10, true}, false},
      {{100, 50, 29, 29, false}, false},
  };
  for (const Case& c : cases) {
    const TransportBox light = SyncLightBox(c.sync);
    EXPECT_EQ(light.shown, c.shown) << c.sync.w << "x" << c.sync.h;
    if (!light.shown) continue;
    EXPECT_EQ(light.x + light.w, c.sync.x + c.sync.w - kSyncLightInset);
    EXPECT_EQ(light.y + light.h, c.sync.y + c.sync.h - kSyncLightInset);
    EXPECT_GT(light.x, c.sync.x);
    EXPECT_GT(light.y, c.sync.y);
    // The light is what a light redraw names, the Sync button.
    EXPECT_TRUE(RedrawMeetsField(TransportRedraw{kRedrawSyncIndicator, 0}, TransportField::kSync));
  }
}

}  // namespace
}  // namespace orvandel
