// Mouse and modifier input with injected host input in virtual time: the
// drag poll, the held-click test at 250 ms, popup lists, keys typed during a
// drag, the Shift-alone counter, capture counting, the button step, drag
// limits, the idle tick and the form click.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "forms/field_click_handling.h"
#include "forms/field_clicks.h"
#include "forms/form_tree.h"
#include "forms/item_drawing.h"
#include "forms/walk_context.h"
#include "host/kernel/clock.h"
#include "host/user/activation.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/tick_clock.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"
#include "tests/platform/drawing_test_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {
namespace {

// Each test injects host input into a real window's message queue, calls the polling routines
// under test and reads the results from the shared `Input()` state. An injected event changes the
// host at once but reaches `Input()` only when a poll takes its message, so the order of
// injections and polls is what the tests are about. Time is virtual: it moves when a test advances
// it, or on each poll once `TickPerPoll` is installed, which makes limits given in ticks exact.
// The observer, the field routines and the popup count are global, so the fixture puts them back
// after each test.
constexpr host::POINT kAt{20, 15};

// The poll observer's script: one tick of virtual time per poll, the left
// button released once `releaseAfter` ticks passed since the test began.
struct PollScript {
  // Counts observer calls, so a test can tell a routine that polled from one that returned
  // straight away.
  int polls = 0;
  int releaseAfter = -1;  // -1: never
  // Tick from which `releaseAfter` is counted. A test that resets the script must set it again,
  // because the default 0 would make the release look long overdue.
  uint32_t start = 0;
  bool released = false;
};
// `TickPerPoll` takes no arguments, so the script it follows has to live in static storage that
// both the observer and the tests can reach.
PollScript& Script() {
  static PollScript script;
  return script;
}
// The clock moves before the release is checked. With `releaseAfter` 5 and `start` at the current
// tick, the fifth call injects the release, and the `released` flag keeps later calls from
// injecting another.
void TickPerPoll() {
  PollScript& s = Script();
  ++s.polls;
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  if (!s.released && s.releaseAfter >= 0 && static_cast<int>(TickCount() - s.start) >= s.releaseAfter) {
    host::InjectMouseButton(0, false, kAt);
    s.released = true;
  }
}

class MouseInputTest : public DrawingTest {
 protected:
  // The queue is reset after the window is opened and focused, so messages caused by those two
  // calls are not taken for test input. The script's start tick is read last, which lets a test
  // set only `releaseAfter`.
  void SetUp() override {
    DrawingTest::SetUp();
    window_ = OpenPortWindow(100, 80, 32);
    host::SetFocus(window_);
    host::ResetMessageQueueForTesting();
    Script() = PollScript{};
    Script().start = TickCount();
    PopupListCount() = 0;
  }
  void TearDown() override {
    SetMousePollObserver(nullptr);
    SetFieldUnderMouseRoutine(nullptr);
    SetFieldClickRoutine(nullptr);
    PopupListCount() = 0;
    // A test that stopped early on a failed assertion may still hold the capture, which would
    // otherwise outlive its window.
    if (host::GetCapture()) host::ReleaseCapture();
    DrawingTest::TearDown();
  }
  // Stands in for the message loop: the event kind and the mouse-down time are set by hand while
  // the button message stays in the queue. `Input().buttons` therefore does not show the press
  // until a later poll takes that message.
  void PressLeft() {
    host::InjectMouseButton(0, true, kAt);
    Input().eventKind = kEventMousePress;
    StampMouseDown();
  }
  // Looks without removing, so asking does not change what the next poll finds. The range runs
  // from WM_KEYDOWN to WM_SYSKEYUP and so covers keys typed with Alt as well as plain ones.
  static bool KeyQueued() {
    host::MSG msg{};
    return host::PeekMessageA(&msg, 0, host::WM_KEYDOWN, host::WM_SYSKEYUP, host::PM_NOREMOVE);
  }
};

TEST_F(MouseInputTest, APollTakesOneMouseMessageAndSeesAButtonOnlyAfterItsDownMessage) {
  host::InjectMouseButton(0, true, kAt);
  host::InjectMouseMove(host::POINT{30, 25});
  EXPECT_EQ(Input().buttons, 0) << "not seen before its message is handled";
  EXPECT_EQ(MouseButtons(), kButtonLeft);
  // The move to 30 is already queued, yet x is still the press position 20, because this poll took
  // only the button message.
  EXPECT_EQ(Input().mouseX, 20);
  EXPECT_EQ(Input().moved, 1);
  EXPECT_EQ(MouseButtons(), kButtonLeft);
  EXPECT_EQ(Input().mouseX, 30) << "the second poll takes the move";
  EXPECT_EQ(Input().screenY, 25);
  // The third poll finds the queue empty: the button stays reported from the state kept so far,
  // and `moved` falls back to 0.
  EXPECT_EQ(MouseButtons(), kButtonLeft);
  EXPECT_EQ(Input().moved, 0) << "nothing moved";
  // Released: up at once by the asynchronous state, the up message then
  // dispatched to the window.
  host::InjectMouseButton(0, false, host::POINT{30, 25});
  // No up message has reached the window yet. The next poll both answers 0 and dispatches it, so
  // the window's count goes from 0 to 1.
  EXPECT_EQ(host::testing_support::CountOf(window_, host::WM_LBUTTONUP), 0u);
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(host::testing_support::CountOf(window_, host::WM_LBUTTONUP), 1u);
  // The right button is also a modifier.
  host::InjectMouseButton(1, true, kAt);
  EXPECT_EQ(MouseButtons(), kButtonRight);
  EXPECT_EQ(Input().modifiers & kModRightButton, kModRightButton);
}

// A tick is 5 ms, so 250 ms is 50 ticks. A release at tick 50 is still a click, while one at tick
// 52 comes too late and the click counts as held. The row with -1 never releases, so only the time
// limit can end the wait.
TEST_F(MouseInputTest, AClickIsHeldWhenTheButtonStaysDownMoreThan250Milliseconds) {
  struct Case {
    int releaseAfter;  // ticks; -1 never
    bool held;
  };
  const Case cases[] = {{5, false}, {40, false}, {50, false}, {52, true}, {-1, true}};
  SetMousePollObserver(&TickPerPoll);
  for (const Case& c : cases) {
    // The script is reset twice. The first reset turns the timed release off while the poll below
    // clears the previous case's button-up; that poll also advances the clock by a tick, so the
    // second reset and the new start tick follow it.
    Script() = PollScript{};
    host::InjectMouseButton(0, false, kAt);  // up from the case before
    MouseButtons();
    Script() = PollScript{};
    Script().releaseAfter = c.releaseAfter;
    Script().start = TickCount();
    PressLeft();
    // A marker value: the queued press carries x 20, so finding 77 afterwards proves that the
    // position was saved and restored around the polls.
    Input().mouseX = 77;
    EXPECT_EQ(IsClickHeld(), c.held) << c.releaseAfter;
    EXPECT_EQ(Input().mouseX, 77) << "the client position is put back";
    EXPECT_EQ(Input().moved, 1);
    EXPECT_EQ(CaptureCount(), 0);
    if (c.releaseAfter < 0) {
      EXPECT_EQ(Input().buttons, kButtonLeft) << "still down";
    }
  }
  // Not a mouse-down event: false at once.
  Input().eventKind = kEventIdle;
  // With the count at 0 beforehand, a count still at 0 shows that the event kind is checked before
  // any poll is made.
  Script().polls = 0;
  EXPECT_FALSE(IsClickHeld());
  EXPECT_EQ(Script().polls, 0);
}

// The open list only masks the answer of `MouseButtons`. The window's own button state stays set
// throughout, which is why the button is reported again as soon as the count returns to 0, without
// a new press.
TEST_F(MouseInputTest, WhileAPopupListIsOpenPollsAnswerNoButton) {
  PressLeft();
  ASSERT_EQ(MouseButtons(), kButtonLeft);
  PopupListCount() = 1;
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(WindowMouseButtonsOf(window_), kButtonLeft) << "the button really is down";
  EXPECT_FALSE(IsClickHeld());
  PopupListCount() = 0;
  EXPECT_EQ(MouseButtons(), kButtonLeft);
}

// A drag driven by a script in virtual time: each poll that finds no mouse
// message lets the idle-wait handler give the script's next step (a move,
// a wait, the release), and a script that ends under a held button ends
// the drag instead of leaving it spinning.
TEST_F(MouseInputTest, ADragInVirtualTimeTakesTheScriptsStepsUntilTheRelease) {
  struct Case {
    bool release;  // the script's last step releases the button
  };
  for (const Case c : {Case{true}, Case{false}}) {
    size_t step = 0;
    // The handler runs when a poll finds nothing to take, so each call supplies one step.
    // Returning true means the script goes on; returning false means there is no more input to
    // come, which ends a drag whose button is still down.
    host::SetIdleWaitHandler([&] {
      switch (step++) {
        case 0: host::InjectMouseMove(host::POINT{20, 25}); return true;
        case 1: host::WaitUntilClock(host::ClockMicros() + 50'000, [] { return host::HasPendingMessages(); }); return true;
        case 2: host::InjectMouseMove(host::POINT{20, 35}); return true;
        case 3:
          if (!c.release) return false;
          host::InjectMouseButton(0, false, host::POINT{20, 35});
          return true;
        default: return false;
      }
    });
    PressLeft();
    ASSERT_EQ(MouseButtons(), kButtonLeft) << "the press is taken";
    const int64_t start = host::ClockMicros();
    // Collects each new y position once. The list starts with 15 because the poll that triggers
    // the first move still returns the press position, and the move to 25 is taken by the poll
    // after it.
    std::vector<int> seen;
    int polls = 0;
    // The limit of 1000 turns a drag that never ends into a failed expectation instead of a
    // hanging test.
    while (MouseButtons() != 0 && ++polls < 1000) {
      if (seen.empty() || seen.back() != Input().screenY) seen.push_back(Input().screenY);
    }
    // The handler captures `step` and `c` by reference, so it has to be removed before they go out
    // of scope at the end of this pass.
    host::SetIdleWaitHandler(nullptr);
    EXPECT_LT(polls, 1000) << "the drag ended";
    EXPECT_EQ(seen, (std::vector<int>{15, 25, 35})) << c.release;
    // Exactly 50,000 microseconds: the moves and the release cost no virtual time, and the whole
    // of the scripted wait does.
    EXPECT_EQ(host::ClockMicros() - start, 50'000) << "the script's wait ran while the button was held";
    EXPECT_EQ(Input().buttons, 0);
    // Without a scripted release the drag ended while the host still had the button down. It is
    // let go here, and the next poll clears the message.
    if (!c.release) host::InjectMouseButton(0, false, kAt);
    MouseButtons();
  }
}

// Keys survive a poll that finds no mouse message, but are dropped once a drag is being polled.
// That includes 'A', which was typed before the press and was still waiting in the queue.
TEST_F(MouseInputTest, KeysTypedDuringADragAreLost) {
  host::InjectKey('A', true);
  host::InjectKey('A', false);
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_TRUE(KeyQueued()) << "without a mouse message the keys stay";
  PressLeft();
  host::InjectKey('B', true);
  host::InjectKey('B', false);
  // With Alt down, 'C' arrives as a system key message, so both kinds of key message are tested.
  host::InjectKey(host::VK_MENU, true);
  host::InjectKey('C', true);
  host::InjectKey('C', false);
  host::InjectKey(host::VK_MENU, false);
  host::InjectMouseButton(0, false, kAt);
  while (MouseButtons() != 0) {
  }
  MouseButtons();  // the button-up message
  EXPECT_FALSE(KeyQueued()) << "every key of the drag, and the one before it, was dropped";
  // Zero messages counted at the window shows that the keys were discarded, not merely taken from
  // the queue and dispatched.
  EXPECT_EQ(host::testing_support::CountOf(window_, host::WM_KEYDOWN), 0u);
  EXPECT_EQ(host::testing_support::CountOf(window_, host::WM_SYSKEYDOWN), 0u);
}

// The count goes up when the modifiers change to Shift alone, not on every poll that finds them
// so. Two presses give 2, and letting go of Ctrl while Shift stays down gives 3 without a new
// Shift press.
TEST_F(MouseInputTest, ShiftAloneIsCountedOncePerPress) {
  Input().shiftAloneCount = 0;
  host::InjectKey(host::VK_SHIFT, true);
  MouseButtons();
  MouseButtons();
  EXPECT_EQ(Input().shiftAloneCount, 1) << "held: once";
  EXPECT_EQ(Input().modifiers, kModShift);
  host::InjectKey(host::VK_SHIFT, false);
  MouseButtons();
  host::InjectKey(host::VK_SHIFT, true);
  MouseButtons();
  EXPECT_EQ(Input().shiftAloneCount, 2);
  host::InjectKey(host::VK_CONTROL, true);
  MouseButtons();
  EXPECT_EQ(Input().modifiers, kModShift | kModCtrl);
  host::InjectKey(host::VK_CONTROL, false);
  MouseButtons();
  EXPECT_EQ(Input().shiftAloneCount, 3) << "Shift alone again after Shift+Ctrl";
  host::InjectKey(host::VK_SHIFT, false);
}

TEST_F(MouseInputTest, CaptureLevelsAreCounted) {
  // Levels nest while a button is held.
  host::InjectMouseButton(0, true, kAt);
  // Each begin returns the window that had the capture before, and the caller must hand that value
  // to the matching end. The outer level gets 0 and the inner one gets `window_`, so ending them
  // in reverse order leads back to no capture.
  host::HWND previous = BeginWindowCapture(window_);
  EXPECT_EQ(previous, 0u);
  EXPECT_EQ(host::GetCapture(), window_);
  host::HWND inner = BeginWindowCapture(window_);
  EXPECT_EQ(inner, window_);
  EXPECT_EQ(CaptureCount(), 2);
  EndMouseCapture(inner);
  EXPECT_EQ(CaptureCount(), 1);
  EXPECT_EQ(host::GetCapture(), window_) << "back to the previous window";
  EndMouseCapture(previous);
  EXPECT_EQ(CaptureCount(), 0);
  EXPECT_EQ(host::GetCapture(), 0u);
  // Once the button is up an inner level gives nobody the capture back: the
  // click that took the outer one has ended.
  previous = BeginWindowCapture(window_);
  inner = BeginWindowCapture(window_);
  host::InjectMouseButton(0, false, kAt);
  // Ending one level after the release drops the count from 2 straight to 0. The outer level's own
  // end still follows and must be harmless, so it finds the count at 0 and leaves it there.
  EndMouseCapture(inner);
  EXPECT_EQ(host::GetCapture(), 0u) << "released with the button";
  EXPECT_EQ(CaptureCount(), 0);
  EndMouseCapture(previous);
  EXPECT_EQ(host::GetCapture(), 0u);
  EndMouseCapture(0);
  EXPECT_EQ(CaptureCount(), 0) << "never below 0";
  // A missing record, or one without a window, takes no capture and adds no level.
  EXPECT_EQ(BeginMouseCapture(nullptr), 0u);
  WindowRecord empty;
  EXPECT_EQ(BeginMouseCapture(&empty), 0u);
  EXPECT_EQ(CaptureCount(), 0);
}

TEST_F(MouseInputTest, TrackingLoopsRunUntilTheButtonsComeUpOrTheTimeIsOver) {
  SetMousePollObserver(&TickPerPoll);
  // WaitMouseUp: captured while it waits, the level given back after.
  Script().releaseAfter = 8;
  PressLeft();
  MouseButtons();
  WaitMouseUp();
  EXPECT_EQ(Input().buttons, 0);
  EXPECT_GE(Script().polls, 8);
  EXPECT_EQ(CaptureCount(), 0);
  EXPECT_EQ(host::GetCapture(), 0u);
  // IsHeldLong: more than 40 ticks since the mouse-down.
  StampMouseDown();
  // Exactly 40 ticks is not yet long; the 41st tick tips it.
  host::AdvanceVirtualClock(40 * 5000);
  EXPECT_FALSE(IsHeldLong());
  host::AdvanceVirtualClock(1 * 5000);
  EXPECT_TRUE(IsHeldLong());
  // AutoRepeatWhileHeld stops at the time limit while the button stays down.
  Script() = PollScript{};
  Script().start = TickCount();
  PressLeft();
  MouseButtons();
  SetMousePollObserver(&TickPerPoll);
  AutoRepeatWhileHeld(20);
  EXPECT_GE(static_cast<int>(TickCount() - Script().start), 20);
  // The start tick is read before the press is polled, and that poll already advances the clock by
  // one tick. The upper bound leaves room for it on top of the limit of 20.
  EXPECT_LE(static_cast<int>(TickCount() - Script().start), 22);
  EXPECT_EQ(Input().buttons, kButtonLeft);
  int polls = Script().polls;
  AutoRepeatWhileHeld(0);
  EXPECT_EQ(Script().polls, polls) << "limit 0: only the first periodic pass, no poll";
}

// The answer 0 means due and 1 means keep waiting. The delay of 100 ms is 20 ticks: a zero timer
// is due at once and is armed for 20 ticks ahead, 95 ms later the answer is 1, and after 5 ms more
// it is 0 once and the timer is armed again.
TEST(RepeatDue, AnswersOneUntilTheDueTickThenRearms) {
  host::UseVirtualClock(3'000'000);
  int32_t timer = 0;
  EXPECT_EQ(RepeatDue(100, &timer), 0);
  EXPECT_EQ(timer, static_cast<int32_t>(TickCount()) + 20);
  host::AdvanceVirtualClock(95 * 1000);
  EXPECT_EQ(RepeatDue(100, &timer), 1);
  host::AdvanceVirtualClock(5 * 1000);
  EXPECT_EQ(RepeatDue(100, &timer), 0);
  EXPECT_EQ(RepeatDue(100, &timer), 1);
  // There is no fixture here to put the clock back, and a virtual clock left on would stand still
  // for later tests.
  host::UseRealClock();
}

TEST(ButtonStep, LeftRightAndBoth) {
  struct Step {
    uint16_t buttons;
    int step;
  };
  // The rows depend on their order. Both buttons together step by 10 in the direction of the last
  // single button: -10 after the right one, and still -10 after no button or the middle one, which
  // do not clear the direction. Only the left button turns it back to 10.
  const std::vector<Step> steps = {{kButtonLeft, 1},  {kButtonLeft | kButtonRight, 10}, {kButtonRight, -1},
                                   {3, -10},          {0, 0},                          {kButtonMiddle, 0},
                                   {3, -10},          {kButtonLeft, 1},                {3, 10}};
  Input() = InputState{};
  for (size_t i = 0; i < steps.size(); ++i) {
    Input().buttons = steps[i].buttons;
    EXPECT_EQ(ButtonStep(), steps[i].step) << i;
  }
}

TEST(DragLimits, SmallMovesFollowMediumMovesLagAndLargeMovesFollowAgain) {
  struct Case {
    int move;
    int tracked;  // where the tracked position ends
    int lag;
  };
  // With a step of 6 and a limit of 300, a move of 4 is followed whole. A move of 20 is followed
  // by 6 and leaves a lag of 14, and 306 leaves exactly 300, which is still allowed. A move of 400
  // would leave 394, so the tracked position jumps the whole way. Negative moves mirror this.
  const Case cases[] = {{4, 4, 0}, {20, 6, 14}, {306, 6, 300}, {400, 400, 0}, {-4, -4, 0}, {-20, -6, -14}, {0, 0, 0}};
  for (const Case& c : cases) {
    Input() = InputState{};
    Input().mouseY = 100;
    Input().mouseX = 50;
    // The reference position is taken from the mouse position at this call, so the starting point
    // has to be set before it and the move made after it.
    SetDragLimits(-3, 6, 0, 300);
    Input().mouseY = static_cast<int16_t>(100 + c.move);
    Input().mouseX = 90;
    EXPECT_EQ(TrackDragDelta(), c.lag) << c.move;
    // Tracking writes the position it reached back into `mouseY`, so the caller sees the limited
    // position and not the real one.
    EXPECT_EQ(Input().mouseY, 100 + c.tracked) << c.move;
    EXPECT_EQ(Input().dragRefY, 100 + c.tracked) << c.move;
    EXPECT_EQ(Input().mouseX, 90) << "a negative amount switches the axis off";
  }
}

TEST_F(MouseInputTest, TheIdleTickBlinksEvery85TicksAndCountsTheBlinkDown) {
  ResetBlink(0);
  Input().blinkCountdown = 100;
  IdleTick();
  EXPECT_EQ(Input().eventKind, kEventIdle);
  EXPECT_EQ(Input().serviceFlag, 1);
  EXPECT_EQ(FieldHitStale(), 1) << "no button down";
  uint8_t phase = Input().blinkPhase;
  // Five ticks are 25 ms, inside the 30 ms service interval; the sixth tick completes it.
  host::AdvanceVirtualClock(5 * 5000);
  IdleTick();
  EXPECT_EQ(Input().serviceFlag, 0) << "within 30 ms";
  host::AdvanceVirtualClock(1 * 5000);
  IdleTick();
  EXPECT_EQ(Input().serviceFlag, 1);
  // The advances so far add up to 5 + 1 + 79 = 85 ticks. The phase must still hold at 85 and flip
  // at 86.
  host::AdvanceVirtualClock(79 * 5000);  // 85 ticks since the restart
  IdleTick();
  EXPECT_EQ(Input().blinkPhase, phase);
  host::AdvanceVirtualClock(1 * 5000);
  IdleTick();
  EXPECT_EQ(Input().eventKind, kEventBlink);
  EXPECT_NE(Input().blinkPhase, phase);
  // The countdown falls by the ticks that really passed, 86, and not by the nominal blink period.
  EXPECT_EQ(Input().blinkCountdown, 100 - 86);
  EXPECT_EQ(static_cast<int32_t>(BlinkRestartTick()), static_cast<int32_t>(TickCount()));
  // An offset of 40 moves the toggle to 125 ticks away: 100 ticks are too few and 140 are enough.
  // The countdown had 14 left, fewer than the ticks that passed, so it stops at 0.
  ResetBlink(40);
  host::AdvanceVirtualClock(100 * 5000);
  IdleTick();
  EXPECT_EQ(Input().eventKind, kEventIdle) << "the restart offset delays the next toggle";
  host::AdvanceVirtualClock(40 * 5000);
  IdleTick();
  EXPECT_EQ(Input().blinkCountdown, 0) << "not below 0";
}

std::vector<SpecItem*>& Clicks() {
  static std::vector<SpecItem*> clicks;
  return clicks;
}
// Used only for its address; the click routine under test passes it on from the lookup to
// `RecordClick`.
SpecItem theField{};
// Like the hit walk, the field found becomes the current field.
SpecItem* FieldHere() {
  Walk().currentItem = &theField;
  return &theField;
}
void RecordClick(SpecItem* field) { Clicks().push_back(field); }

TEST_F(MouseInputTest, AFormClickRunsTheFieldAndRepeatsItWhileHeldPast250Milliseconds) {
  SetFieldUnderMouseRoutine(&FieldHere);
  SetFieldClickRoutine(&RecordClick);
  SetMousePollObserver(&TickPerPoll);
  Clicks().clear();
  Script().releaseAfter = 10;
  PressLeft();
  MouseButtons();
  TrackFormClick();
  EXPECT_EQ(Input().eventKind, kEventMousePress);
  EXPECT_EQ(Clicks().size(), 1u) << "released early: one click";
  EXPECT_EQ(CaptureCount(), 0);
  Clicks().clear();
  Script() = PollScript{};
  // The release comes 30 ticks after the 50-tick threshold, so the bounds of 10 and 40 show steady
  // repetition without fixing the exact number of clicks.
  Script().releaseAfter = 80;
  Script().start = TickCount();
  PressLeft();
  MouseButtons();
  TrackFormClick();
  EXPECT_GT(Clicks().size(), 10u) << "auto-repeat after 50 ticks";
  EXPECT_LT(Clicks().size(), 40u);
  // The middle button outside an editor window does nothing.
  Clicks().clear();
  SetCurrentEditorWindow(0);
  Input().buttons = kButtonMiddle;
  // Cleared so that the check below can tell that no event kind was written.
  Input().eventKind = 0;
  TrackFormClick();
  EXPECT_TRUE(Clicks().empty());
  EXPECT_EQ(Input().eventKind, 0);
}

TEST_F(MouseInputTest, TheRightButtonPicksTheRightButtonToolAndAChangeRedrawsTheToolFields) {
  TestEditorWindow editor(3);
  EditorWindowRef ref(editor.address());
  ref.SetLeftButtonTool(2);
  ref.SetRightButtonTool(5);
  ref.SetTool(2);
  // The window's form shows the right-button tool byte as a number at
  // (10, 10), and a number bound to other data at (50, 10).
  ValueItem toolNumber{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 127, .format = 2}};
  PlacementItem toolAt{.head = {.item = {kKindPlacement}, .data = 1, .x = 10, .y = 10, .w = 30, .h = 12},
                       .child = toolNumber.spec()};
  SpecItem* const toolRun[1] = {toolAt.spec()};
  ListItem tools{.head = {.item = {static_cast<uint16_t>(kKindList | kItemAbsoluteData)},
                          .absoluteData = EditorWindowRef(editor.address()).ButtonToolsField(), .w = 100, .h = 80},
                 .run = toolRun};
  // Sevens differ from each tool number in use, so an unwanted redraw of this field would show up
  // as a 7 at x 50.
  uint8_t other[4] = {7, 7, 7, 7};
  ValueItem otherNumber{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 127, .format = 2}};
  PlacementItem otherAt{.head = {.item = {kKindPlacement}, .x = 50, .y = 10, .w = 30, .h = 12},
                        .child = otherNumber.spec()};
  SpecItem* const otherRun[1] = {otherAt.spec()};
  ListItem others{.head = {.item = {static_cast<uint16_t>(kKindList | kItemAbsoluteData)}, .absoluteData = other,
                           .w = 100, .h = 80},
                  .run = otherRun};
  // The two inner lists carry separate data addresses. That is what lets the redraw pick out the
  // fields bound to the tool bytes and pass over the rest of the form.
  SpecItem* const rootRun[2] = {tools.spec(), others.spec()};
  ListItem form{.head = {.item = {kKindList}, .w = 100, .h = 80}, .run = rootRun};
  WindowRecord record;
  record.window = window_;
  record.form = form.spec();
  // What the form draws: the values shown and where.
  static std::vector<std::pair<int, int>> drawn;
  drawn.clear();
  ItemDrawObserver previous = SetItemDrawObserver([](const char* primitive, int value, int, int x, int) {
    if (std::string(primitive) == "DrawValue") drawn.push_back({value, x});
  });
  Input().buttons = kButtonLeft;
  SelectToolForButton(&record, editor.address());
  EXPECT_EQ(CurrentTool(), 2);
  EXPECT_TRUE(drawn.empty()) << "unchanged: nothing redrawn";
  // With both buttons down the right one decides, so the tool changes from 2 to 5.
  Input().buttons = kButtonRight | kButtonLeft;
  SelectToolForButton(&record, editor.address());
  EXPECT_EQ(CurrentTool(), 5);
  EXPECT_EQ(ref.Tool(), 5);
  EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{5, 10}}))
      << "the tool field shows the right-button tool; the field of other data is not drawn";
  SetItemDrawObserver(previous);
  EXPECT_EQ(RedrawParts(), 1) << "the drawing flags are put back";
  // The left button would select tool 2 again, so a tool still at 5 shows that the call was
  // refused while a poll is marked as running.
  Input().pollNesting = 1;
  Input().buttons = kButtonLeft;
  SelectToolForButton(&record, editor.address());
  EXPECT_EQ(ref.Tool(), 5) << "not while a poll runs";
}


// A double click's second press queued after the release is a click of its
// own: polls with the buttons released leave it for the message loop, and
// so does the flush after a drag.
TEST_F(MouseInputTest, ADoubleClickPressAfterTheReleaseStaysForTheMessageLoop) {
  const host::LPARAM at = (kAt.y << 16) | kAt.x;
  PressLeft();
  ASSERT_EQ(MouseButtons(), kButtonLeft);
  host::InjectMouseButton(0, false, kAt);
  // Posted rather than injected: the message is queued while the host's button state stays up, so
  // the polls that follow see a released button with a press waiting.
  host::PostMessageA(window_, host::WM_LBUTTONDBLCLK, host::MK_LBUTTON, at);
  EXPECT_EQ(MouseButtons(), 0) << "the release";
  for (int k = 0; k < 3; ++k) EXPECT_EQ(MouseButtons(), 0) << "the second press is not taken by a poll";
  FlushMouseMessages();
  host::MSG msg{};
  ASSERT_TRUE(host::PeekMessageA(&msg, 0, host::WM_MOUSEFIRST, host::WM_MOUSELAST, host::PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<host::UINT>(host::WM_LBUTTONDBLCLK));
  // A single press after the release is still taken by the poll.
  host::InjectMouseButton(0, true, kAt);
  EXPECT_EQ(MouseButtons(), kButtonLeft);
}

TEST_F(MouseInputTest, TheFlushDropsMovesAndReleasesUpToTheNextPress) {
  struct Case {
    bool pressQueued;
    size_t left;  // mouse messages still queued after the flush
  };
  // The queue holds a move and a release, and in the second case a press and its release after
  // them. The flush removes the first two and stops at the press, so either 0 or 2 messages are
  // left.
  for (const Case c : {Case{false, 0}, Case{true, 2}}) {
    host::ResetMessageQueueForTesting();
    host::InjectMouseMove(host::POINT{30, 25});
    host::InjectMouseButton(0, false, kAt);
    if (c.pressQueued) {
      host::InjectMouseButton(0, true, kAt);
      host::InjectMouseButton(0, false, kAt);
    }
    // A nonzero value, so that the reset to 0 can be seen.
    Input().clickCount = 2;
    FlushMouseMessages();
    EXPECT_EQ(Input().clickCount, 0);
    size_t left = 0;
    host::MSG msg{};
    bool firstIsPress = false;
    while (host::PeekMessageA(&msg, 0, host::WM_MOUSEFIRST, host::WM_MOUSELAST, host::PM_REMOVE)) {
      // Only the first message left matters here: it must be the press the flush stopped at, in
      // either its single or its double-click form.
      if (left == 0) firstIsPress = msg.message == host::WM_LBUTTONDOWN || msg.message == host::WM_LBUTTONDBLCLK;
      ++left;
    }
    EXPECT_EQ(left, c.left) << c.pressQueued;
    EXPECT_EQ(firstIsPress, c.pressQueued);
  }
}

}  // namespace
}  // namespace orvandel::testing
