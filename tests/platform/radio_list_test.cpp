// The radio-button list's value routine in a window: the lines it draws
// (the chosen one's button filled) and the choice a press tracked over the
// lines takes on release.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/user/paint.h"
#include "platform/drawing_port.h"
#include "platform/form_dialogs.h"
#include "platform/window_manager.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

// Draws a list of three radio choices in a real window, plays scripted mouse positions into it,
// and checks the pixels, the data byte and the answer. RadioListRoutine does both jobs: with
// Walk().drawing at 1 it draws, at 0 it follows the mouse. The handler lambdas capture nothing and
// the poll routine is a plain function, so they share one RadioTestRun through RadioState. Draw
// must come before a press is scripted, because it measures the line pitch from which the
// positions are worked out.
const Text kRadioTestChoices[] = {Text("Gated"), Text("Freerun"), Text("Loop")};

struct RadioTestRun {
  RadioListItem item;
  uint8_t data = 0;
  int answer = -1;
  int pitch = 0;  // the lines' distance as drawn
  std::vector<std::pair<int, int>> moves;  // mouse positions, one per poll, then the release
  size_t polls = 0;
};
RadioTestRun& RadioState() {
  static RadioTestRun run;
  return run;
}
// Each poll plays the next position with the left button held. After the last one the button reads
// as up and the position is left alone, so the release falls where the last move ended.
void PlayRadioMoves(InputState& in) {
  RadioTestRun& r = RadioState();
  if (r.polls < r.moves.size()) {
    in.mouseX = static_cast<int16_t>(r.moves[r.polls].first);
    in.mouseY = static_cast<int16_t>(r.moves[r.polls].second);
    in.buttons = kButtonLeft;
  } else {
    in.buttons = 0;
  }
  ++r.polls;
}

class RadioListTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    window_ = Plain(0x20080008, 40, 10, 10, 300, 200);
    ASSERT_NE(window_, nullptr);
    RadioTestRun& r = RadioState();
    // The run is static and survives from test to test, so each test starts from a fresh one.
    r = RadioTestRun{};
    r.item.routine.item.flags = kKindRoutineObject;
    r.item.routine.draw = &RadioListRoutine;
    r.item.choices = kRadioTestChoices;
    r.item.count = 3;
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    WindowFixture::TearDown();
  }
  static constexpr int kX = 20, kY = 30;
  void Draw() {
    CallWindowHandler(window_, [] {
      Walk().drawing = 1;
      RadioListRoutine(RadioState().item.spec(), kX, kY, &RadioState().data);
      Walk().drawing = 0;
      RadioState().pitch = std::max<int>(14, Port().lineHeight);
    });
  }
  // A press at the first position, then the moves.
  void Press() {
    SetMousePollRoutine(PlayRadioMoves);
    CallWindowHandler(window_, [] {
      Walk().drawing = 0;
      // The moves must not be empty, since front() would be undefined. The first position is both
      // the press and the first poll.
      RadioTestRun& r = RadioState();
      Input().mouseX = static_cast<int16_t>(r.moves.front().first);
      Input().mouseY = static_cast<int16_t>(r.moves.front().second);
      r.answer = RadioListRoutine(r.item.spec(), kX, kY, &r.data);
    });
    SetMousePollRoutine(nullptr);
  }
  host::COLORREF Pixel(int x, int y) {
    host::HDC dc = host::GetDC(window_->window);
    host::COLORREF c = host::GetPixel(dc, x, y);
    host::ReleaseDC(window_->window, dc);
    return c;
  }
  WindowRecord* window_ = nullptr;
};

TEST_F(RadioListTest, DrawsOneLinePerChoiceWithTheChosenButtonFilled) {
  RadioState().data = 1;
  Draw();
  const int pitch = RadioState().pitch;  // the line height, at least 14 pixels
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int top = kY + i * pitch;
    EXPECT_EQ(Pixel(kX + 6, top + 6) == host::RGB(0, 0, 0), i == 1);  // the dot
    EXPECT_EQ(Pixel(kX, top + 6), host::RGB(0, 0, 0));               // the frame
    // Any pixel that is not white counts, so the test does not depend on the font's shapes.
    int ink = 0;
    for (int x = kX + 16; x < kX + 60; ++x)
      for (int y = top; y < top + 12; ++y) ink += Pixel(x, y) != host::RGB(255, 255, 255);
    EXPECT_GT(ink, 0);  // the text
  }
}

TEST_F(RadioListTest, TheChoiceUnderTheReleaseIsTaken) {
  Draw();
  const int pitch = RadioState().pitch;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> moves;
    int want, answer;
  };
  const Case cases[] = {
      {"released where pressed", {{kX + 4, kY + pitch + 4}, {kX + 4, kY + pitch + 5}}, 1, 1},
      {"moved to the third line", {{kX + 4, kY + 4}, {kX + 30, kY + pitch + 4}, {kX + 8, kY + 2 * pitch + 3}}, 2, 1},
      {"released outside every line", {{kX + 4, kY + 4}, {kX + 4, kY + 3 * pitch + 20}}, 0, 0},
      {"pressed outside", {{kX + 4, kY - 10}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioState().data = 0;
    RadioState().moves = c.moves;
    // Without this the script would already be used up, and the first poll would report a release.
    RadioState().polls = 0;
    Draw();
    Press();
    EXPECT_EQ(RadioState().data, c.want);
    EXPECT_EQ(RadioState().answer, c.answer);
    // No button is left inverted: only the chosen one is filled.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Pixel(kX + 6, kY + i * pitch + 6) == host::RGB(0, 0, 0), i == c.want) << i;
  }
}

}  // namespace
}  // namespace orvandel
