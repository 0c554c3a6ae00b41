// The relayout pass: its flags before, during and after a pass.
#include <gtest/gtest.h>

#include "score/layout/score_relayout.h"

namespace orvandel::testing {
namespace {

// Drives the relayout pass through flags that outlive a single test, checking which of them a pass
// consumes and which it leaves set.
class ScoreRelayoutTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetStylePassFlags(0);
    SetStyleCopiesMissing(false);
    // A pass is what drops an outstanding request, so running one here keeps a request from
    // leaking into the next test.
    RunScoreRelayoutPass();
  }
};

TEST_F(ScoreRelayoutTest, PassClearsThePendingStylePassAndTheRequestOnly) {
  struct Case {
    uint8_t stylePass;
    bool requested;
    uint8_t stylePassAfter;
  };
  const Case cases[] = {
      {0, false, 0},
      {kStylePassPending, false, 0},
      {kStylePassPending | kStylePassOther, true, kStylePassOther},
      {kStylePassOther, true, kStylePassOther},
  };
  for (const Case& c : cases) {
    // The last digit tells whether a relayout was requested: flags 0 without a request trace as 0,
    // with one as 1.
    SCOPED_TRACE(static_cast<int>(c.stylePass) * 10 + (c.requested ? 1 : 0));
    SetStylePassFlags(c.stylePass);
    SetStyleCopiesMissing(true);
    if (c.requested) RequestScoreRelayout();
    RunScoreRelayoutPass();
    EXPECT_EQ(StylePassFlags(), c.stylePassAfter);
    EXPECT_FALSE(ScoreRelayoutRequested());
    EXPECT_FALSE(ScoreRelayoutRunning());
    EXPECT_TRUE(StyleCopiesMissing());  // only a staff-list build clears it
  }
}

TEST_F(ScoreRelayoutTest, RequestedPassOffersNoWindowWhenNoScoreWindowIsOpen) {
  RequestScoreRelayout();
  EXPECT_TRUE(ScoreRelayoutRequested());
  // A request is only recorded; no pass runs until the call below.
  EXPECT_FALSE(ScoreRelayoutRunning());
  RunScoreRelayoutPass();
  EXPECT_EQ(ScoreWindowsOfferedForRelayout(), 0);
}

}  // namespace
}  // namespace orvandel::testing
