// The score's rubber band on the screen: the strips inverted between two
// rectangles, the band tracked from the press to the release with the
// pixels checked at every pass, and the window given back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "forms/mouse_input.h"
#include "host/gdi.h"
#include "platform/drawing_port.h"
#include "score/edit/score_band_tracking.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int kTrackW = 48, kTrackH = 32;

class ScoreBandTrackingTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    OpenPortWindow(kTrackW, kTrackH, 32);
    // Some ink under the band, so that an inversion is told from a fill.
    host::RECT ink{5, 4, 30, 9};
    host::FillRect(Port().dc, &ink, static_cast<host::HBRUSH>(host::GetStockObject(host::BLACK_BRUSH)));
    host::RECT grey{20, 12, 40, 26};
    host::FillRect(Port().dc, &grey, static_cast<host::HBRUSH>(host::GetStockObject(host::GRAY_BRUSH)));
    original_ = Snapshot();
  }
  static std::vector<host::COLORREF> Snapshot() {
    std::vector<host::COLORREF> px;
    for (int y = 0; y < kTrackH; ++y)
      for (int x = 0; x < kTrackW; ++x) px.push_back(Pixel(x, y));
    return px;
  }

 public:
  // The pixels that differ from what the window showed before, against the
  // rectangle (right and bottom exclusive) that should show inverted.
  int WrongPixels(const host::RECT& inverted) const {
    int wrong = 0;
    for (int y = 0; y < kTrackH; ++y)
      for (int x = 0; x < kTrackW; ++x) {
        const host::COLORREF was = original_[static_cast<size_t>(y * kTrackW + x)];
        const bool in = x >= inverted.left && x < inverted.right && y >= inverted.top && y < inverted.bottom;
        const host::COLORREF want = in ? (~was & 0x00FFFFFF) : was;
        wrong += Pixel(x, y) != want;
      }
    return wrong;
  }
  std::vector<host::COLORREF> original_;
};

int TrackArea(const host::RECT& r) {
  return r.right > r.left && r.bottom > r.top ? (r.right - r.left) * (r.bottom - r.top) : 0;
}
int TrackOverlap(const host::RECT& a, const host::RECT& b) {
  const host::RECT o{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
  return TrackArea(o);
}

TEST_F(ScoreBandTrackingTest, EachStepInvertsOnlyWhatChangedAndTheWayBackRestoresThePixels) {
  // A band anchored at (10, 6), its corner moving about (also across the
  // anchor and onto it), then the rectangles of a scroll and an empty one.
  const std::vector<host::RECT> steps = {
      {10, 6, 11, 7},  {10, 6, 25, 20}, {10, 6, 30, 14}, {10, 6, 18, 28}, {3, 6, 11, 20},
      {3, 2, 11, 7},   {10, 6, 11, 7},  {0, 0, 48, 32},  {16, 10, 40, 30}, {0, 0, 0, 0}, {40, 20, 48, 32},
  };
  host::RECT now{0, 0, 0, 0};
  for (const host::RECT& next : steps) {
    SCOPED_TRACE(::testing::Message() << next.left << "," << next.top << " " << next.right << "," << next.bottom);
    const int inverted = InvertChangedStrips(Port().dc, now, next);
    EXPECT_EQ(inverted, TrackArea(now) + TrackArea(next) - 2 * TrackOverlap(now, next));
    now = next;
    EXPECT_EQ(WrongPixels(now), 0);
  }
  // Back the same way: every pixel as it was.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const host::RECT& back = it + 1 == steps.rend() ? host::RECT{0, 0, 0, 0} : *(it + 1);
    InvertChangedStrips(Port().dc, *it, back);
  }
  EXPECT_EQ(WrongPixels(host::RECT{0, 0, 0, 0}), 0);
  EXPECT_EQ(InvertChangedStrips(Port().dc, host::RECT{5, 5, 9, 9}, host::RECT{5, 5, 9, 9}), 0);
  EXPECT_EQ(InvertChangedStrips(0, host::RECT{5, 5, 9, 9}, host::RECT{}), 0);
}

// The scripted mouse of the tracking loop: each poll takes the next point;
// before moving on it checks the band the previous poll left on the screen.
struct TrackStep {
  int x, y;
  bool still;  // the mouse rested (the periodic pass runs around the band;
              // it repaints this bare test window, so the cases keep moving)
};
struct TrackScript {
  std::vector<TrackStep> steps;
  size_t at = 0;
  int startX = 0, startY = 0;
  int lastX = 0, lastY = 0;
  int wrongSeen = 0;
  ScoreBandTrackingTest* fixture = nullptr;
};
TrackScript& TheTrackScript() {
  static TrackScript s;
  return s;
}

void TrackPoll(InputState& in) {
  TrackScript& s = TheTrackScript();
  if (s.at > 0) {
    const host::RECT shown{std::min(s.startX, s.lastX), std::min(s.startY, s.lastY), std::max(s.startX, s.lastX) + 1,
                           std::max(s.startY, s.lastY) + 1};
    s.wrongSeen += s.fixture->WrongPixels(shown);
    if (!ScoreBandShown()) ++s.wrongSeen;
  }
  if (s.at >= s.steps.size()) {
    in.buttons = 0;
    return;
  }
  const TrackStep& step = s.steps[s.at++];
  in.mouseX = static_cast<int16_t>(step.x);
  in.mouseY = static_cast<int16_t>(step.y);
  in.moved = step.still ? 0 : 1;
  in.buttons = kButtonLeft;
  s.lastX = step.x;
  s.lastY = step.y;
}

TEST_F(ScoreBandTrackingTest, ADraggedBandShowsInvertedAtEveryPassAndIsGoneAfterTheRelease) {
  struct Case {
    const char* name;
    int startX, startY;
    std::vector<TrackStep> steps;
    host::RECT want;
  };
  const std::vector<Case> cases = {
      {"GrowsAndShrinks", 12, 8, {{20, 15, false}, {30, 25, false}, {25, 10, false}, {26, 11, false}}, {12, 8, 26, 11}},
      {"CrossesTheStartPoint", 20, 16, {{30, 20, false}, {10, 5, false}, {20, 28, false}, {8, 16, false}},
       {8, 16, 20, 16}},
      {"RestsOnTheWay", 4, 4, {{14, 14, false}, {14, 14, false}, {40, 30, false}}, {4, 4, 40, 30}},
      {"NeverMoves", 7, 9, {{7, 9, false}}, {7, 9, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackScript& s = TheTrackScript();
    s = TrackScript{};
    s.steps = c.steps;
    s.startX = s.lastX = c.startX;
    s.startY = s.lastY = c.startY;
    s.fixture = this;
    Input().mouseX = static_cast<int16_t>(c.startX);
    Input().mouseY = static_cast<int16_t>(c.startY);
    Input().buttons = kButtonLeft;
    SetMousePollRoutine(&TrackPoll);
    const host::RECT got = TrackScoreRubberBand(0);
    SetMousePollRoutine(nullptr);
    EXPECT_EQ(s.at, c.steps.size());
    EXPECT_EQ(s.wrongSeen, 0);
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    EXPECT_EQ(got.right, c.want.right);
    EXPECT_EQ(got.bottom, c.want.bottom);
    EXPECT_FALSE(ScoreBandShown());
    EXPECT_EQ(WrongPixels(host::RECT{0, 0, 0, 0}), 0);
  }
}

TEST_F(ScoreBandTrackingTest, InvertingAgainActsOnlyWhileABandIsShown) {
  InvertScoreBandAgain();
  EXPECT_EQ(WrongPixels(host::RECT{0, 0, 0, 0}), 0);
}

}  // namespace

}  // namespace orvandel::testing
