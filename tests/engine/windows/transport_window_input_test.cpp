// The open transport window as the user works it: its local menu changes
// the window's own record (and the template the next window opens from),
// a double click on a value field opens an edit field whose text Return
// applies, and a press on the position bar follows the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/engine_clock.h"
#include "engine/transport_operations.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_entry.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/text_edit_fields.h"
#include "platform/tick_clock.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "song/song_header.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

class TransportWindowInputTest : public testing::TransportWindowFixture {
 protected:
  void SetUp() override {
    TransportWindowFixture::SetUp();
    wasVirtual_ = host::IsVirtualClock();
  }
  void StopInput() override {
    SetMousePollObserver(nullptr);
    FlushMouseMessages();
    if (!wasVirtual_) host::UseRealClock();
    CancelTransportEntry();
    SetMousePollRoutine(nullptr);
  }
  void ResetWindowState() override {
    TransportWindowFixture::ResetWindowState();
    // A located song leaves the engine's clock behind (the transport's
    // memory goes above): the tests after these start from scratch.
    ResetEngineClock();
    Input() = InputState{};
  }
  static TransportWindowState RecordState(WindowRecord* r) {
    TransportWindowState s;
    s.sizeLevel = -1;
    ReadTransportRecord(FindEditorWindow(r), s);
    return s;
  }
  static int ClientHeight(WindowRecord* r) {
    host::RECT c{};
    host::GetClientRect(r->window, &c);
    return c.bottom;
  }
  // A press in the window, run the way the window manager runs it.
  static void Press(WindowRecord* r, const TransportBox& b, int clicks, int dx = -1) {
    pressX = dx < 0 ? b.x + b.w / 2 : b.x + dx;
    pressY = b.y + b.h / 2;
    pressClicks = clicks;
    CallWindowHandler(r, [] { TransportClick(pressX, pressY, false, pressClicks); });
  }
  static void Return() {
    host::SendMessageA(TEEditWindow(TransportEntryEditField()), host::WM_KEYDOWN, host::VK_RETURN, 0);
  }
  // A left button press held for `releaseAfter` polls of the tracking
  // loops, each poll one tick (5 ms) of virtual time, the mouse standing
  // `dx` right of the box's left edge.
  struct Hold {
    int polls;
    int releaseAfter;
    int x;
  };
  static inline Hold hold{0, 0, 0};
  static void PressHeld(WindowRecord* r, const TransportBox& b, int dx, int releaseAfter) {
    if (!host::IsVirtualClock()) host::UseVirtualClock();
    hold = Hold{0, releaseAfter, b.x + dx};
    pressX = hold.x;
    pressY = b.y + b.h / 2;
    host::POINT at{pressX, pressY};
    host::ClientToScreen(r->window, &at);
    host::InjectMouseButton(0, true, at);
    SetMousePollRoutine([](InputState& state) {
      ++hold.polls;
      host::AdvanceVirtualClock(kMsPerUiTick * 1000);
      state.mouseX = static_cast<int16_t>(hold.x);
      state.buttons = hold.polls < hold.releaseAfter ? kButtonLeft : 0;
    });
    HandleLeftPress(r);
    SetMousePollRoutine(nullptr);
    host::InjectMouseButton(0, false, at);
    FlushMouseMessages();
  }
  bool wasVirtual_ = false;
};

TEST_F(TransportWindowInputTest, TheLocalMenuChangesTheWindowsOwnRecordAndTheNextWindowKeepsIt) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RecordState(r).sizeLevel, kTransportDefaultLevel) << "a first window opens at the default level";
  const int before = ClientHeight(r);
  TransportSizeMenuCommand(kTransportLarger);
  TransportSizeMenuCommand(kTransportSlider);
  host::automation::RunUntilIdle();
  EXPECT_EQ(RecordState(r).sizeLevel, 17) << "larger from 2";
  EXPECT_EQ(RecordState(r).options, kTransportLegend | kTransportSlider);
  EXPECT_GT(ClientHeight(r), before) << "the window grew to its new measure";
  EXPECT_EQ(TransportLevelMenuCommand(kTransportQuery | 17), 1) << "the entry of the window's level is checked";
  TransportSizeMenuCommand(kTransportToggleBar);
  EXPECT_EQ(RecordState(r).options & kTransportBarHidden, kTransportBarHidden);

  // Closed and opened again: the template kept the level and the slider,
  // but the new window shows both positions.
  CloseWindowRecord(r);
  host::automation::RunUntilIdle();
  ASSERT_EQ(TransportWindowRecord(), nullptr);
  TransportState() = TransportWindowState{};
  WindowRecord* again = Open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(RecordState(again).sizeLevel, 17);
  EXPECT_EQ(RecordState(again).options, kTransportLegend | kTransportSlider);
  EXPECT_EQ(TransportState().sizeLevel, 17) << "the window draws by its own level";
}

TEST_F(TransportWindowInputTest, ADoubleClickOpensAnEntryThatReturnApplies) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  SongHeaderRef header = SongBlockRef(song).Header();
  const TransportBox tempo = TransportWindowLayout().Of(F::kTempo);
  ASSERT_TRUE(tempo.shown);
  const int32_t oldTempo = header.Tempo();

  Press(r, tempo, 1);
  EXPECT_EQ(OpenTransportEntryField(), F::kCount) << "a single click types nothing";
  Press(r, tempo, 2);
  ASSERT_EQ(OpenTransportEntryField(), F::kTempo);
  host::HWND edit = TransportEntryEditField();
  ASSERT_NE(edit, 0u);
  char** text = TEGetText(edit);
  EXPECT_EQ(std::string(*text), TransportEntryText(song, F::kTempo)) << "it opens with what the field shows";
  TESetText("97.25", edit);
  Return();
  EXPECT_EQ(OpenTransportEntryField(), F::kCount) << "Return ends the entry";
  EXPECT_FALSE(host::IsWindow(edit)) << "and its edit field goes";
  EXPECT_EQ(header.Tempo(), 972500);
  EXPECT_NE(header.Tempo(), oldTempo);

  // A click elsewhere ends an entry with its text; '!' changes nothing.
  const TransportBox numerator = TransportWindowLayout().Of(F::kNumerator);
  ASSERT_TRUE(numerator.shown);
  Press(r, numerator, 2);
  ASSERT_EQ(OpenTransportEntryField(), F::kNumerator);
  TESetText("3", TransportEntryEditField());
  Press(r, TransportWindowLayout().Of(F::kSongEnd), 1);
  EXPECT_EQ(OpenTransportEntryField(), F::kCount);
  EXPECT_EQ(SongBlockRef(song).Display().SignatureNumerator(), 3);
  Press(r, tempo, 2);
  TESetText("!60", TransportEntryEditField());
  Return();
  EXPECT_EQ(header.Tempo(), 972500);
  // An entry open while the window closes goes with it, unapplied.
  Press(r, tempo, 2);
  TESetText("61", TransportEntryEditField());
  CloseWindowRecord(r);
  host::automation::RunUntilIdle();
  EXPECT_EQ(OpenTransportEntryField(), F::kCount);
  EXPECT_EQ(header.Tempo(), 972500);
}

TEST_F(TransportWindowInputTest, APressOnThePositionBarFollowsTheMouseUntilTheButtonIsUp) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  TransportSizeMenuCommand(kTransportSlider);
  host::automation::RunUntilIdle();
  const TransportBox bar = TransportWindowLayout().Of(F::kPositionSlider);
  ASSERT_TRUE(bar.shown);
  ASSERT_GT(bar.w, 40);
  SongHeaderRef header = SongBlockRef(song).Header();
  header.SetEnd(kPositionBar1 + 100 * (3840 << 8));

  // Pressed at a tenth of the bar, dragged to three quarters, released.
  static int polls;
  static int fromX, toX;
  polls = 0;
  fromX = bar.x + bar.w / 10;
  toX = bar.x + bar.w * 3 / 4;
  SetMousePollRoutine([](InputState& state) {
    ++polls;
    state.mouseX = static_cast<int16_t>(polls < 3 ? fromX : toX);
    state.buttons = polls <= 5 ? kButtonLeft : 0;
  });
  Press(r, bar, 1, fromX - bar.x);
  SetMousePollRoutine(nullptr);
  EXPECT_GE(polls, 6) << "the drag polled until the button came up";
  const int32_t atPress = PositionBarPosition(fromX, bar.x + 1, bar.w - 2);
  const int32_t atRelease = PositionBarPosition(toX, bar.x + 1, bar.w - 2);
  ASSERT_NE(atPress, atRelease);
  // The bar locates to the whole bar nearest the mouse (the song's 4/4 bars
  // are 3840 ticks long).
  const int32_t barLength = 3840 << 8;
  const int32_t nearestBar =
      kPositionBar1 + (atRelease - kPositionBar1 + barLength / 2) / barLength * barLength;
  EXPECT_EQ(header.Position(), nearestBar) << "the song stands at the bar where the mouse let go";
  EXPECT_LE(std::abs(header.Position() - atRelease), barLength / 2);
  EXPECT_GT(header.Position(), kPositionBar1 + 50 * (3840 << 8));
}

TEST_F(TransportWindowInputTest, AHeldWindButtonWindsByTheMousesDistanceFromItsEdgeUntilReleased) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  SongHeaderRef header = SongBlockRef(song).Header();
  header.SetEnd(kPositionBar1 + 200 * (3840 << 8));
  struct Case {
    F field;
    int dx;            // the mouse's offset from the button's left edge
    int releaseAfter;  // polls
    int minRounds;
  };
  const TransportBox rewind = TransportWindowLayout().Of(F::kRewind);
  ASSERT_TRUE(rewind.shown);
  ASSERT_GT(rewind.w, 6);
  const Case cases[] = {
      {F::kForward, 3, 2, 1},     // released in the first wait: one step
      {F::kForward, 5, 200, 3},   // waits of 45 ticks: several rounds
      {F::kRewind, 2, 200, 3},    // backward by the distance from the right edge
  };
  for (const Case& c : cases) {
    const TransportBox b = TransportWindowLayout().Of(c.field);
    ASSERT_TRUE(b.shown);
    const int32_t start = kPositionBar1 + 100 * (3840 << 8);
    header.SetPosition(start);
    PressHeld(r, b, c.dx, c.releaseAfter);
    const int32_t step = c.field == F::kForward ? kRewindStep * c.dx : -kRewindStep * (b.w - c.dx);
    const int32_t moved = header.Position() - start;
    ASSERT_NE(moved, 0) << int(c.field);
    EXPECT_EQ(moved % step, 0) << "each round moves by the step times the distance: " << moved;
    EXPECT_GE(moved / step, c.minRounds) << int(c.field) << " " << c.releaseAfter;
    if (c.releaseAfter < 10) {
      EXPECT_EQ(moved, step) << "a press let go at once is one step";
    }
    EXPECT_EQ(CaptureCount(), 0) << "the capture ends with the press";
  }
}

// The bar position is a value item of the form engine: a press dragged up
// steps it by bars, a double click types it (absolute, '+' and '-'
// relative), and '+' on the field pressed last steps it; each moves the song.
TEST_F(TransportWindowInputTest, TheBarPositionIsDraggedTypedAndSteppedAndTheSongFollows) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  SongHeaderRef header = SongBlockRef(song).Header();
  constexpr int32_t kBar = 3840 << 8;  // the song's 4/4 bars
  header.SetEnd(kPositionBar1 + 200 * kBar);
  auto barOf = [&] { return (header.Position() - kPositionBar1) / kBar + 1; };
  auto locate = [&](int bar) {
    SetTypedPosition((kPositionBar1 + (bar - 1) * kBar) >> 8);
    host::automation::RunUntilIdle();
    ASSERT_EQ(barOf(), bar);
    ASSERT_EQ(header.Position() % kBar, kPositionBar1 % kBar);
  };
  const TransportBox b = TransportWindowLayout().Of(F::kBarPosition);
  ASSERT_TRUE(b.shown);

  // Dragged: 20 pixels up, 2 pixels a step, with the cursor hidden (the
  // window away from the screen's bottom edge, where a drag steps down).
  host::RECT frame{};
  host::GetWindowRect(r->window, &frame);
  host::SetWindowPos(r->window, 0, 100, 200, frame.right - frame.left, frame.bottom - frame.top,
                     host::SWP_NOZORDER | host::SWP_NOACTIVATE);
  locate(10);
  if (!host::IsVirtualClock()) host::UseVirtualClock();
  static int dragPolls;
  static int dragX, dragY;
  dragPolls = 0;
  dragX = b.x + b.w / 2;
  dragY = b.y + b.h / 2;
  pressX = dragX;
  pressY = dragY;
  host::POINT at{dragX, dragY};
  host::ClientToScreen(r->window, &at);
  host::InjectMouseButton(0, true, at);
  SetMousePollRoutine([](InputState& state) {
    ++dragPolls;
    host::AdvanceVirtualClock(kMsPerUiTick * 1000);
    state.mouseX = static_cast<int16_t>(dragX);
    state.mouseY = static_cast<int16_t>(dragPolls < 3 ? dragY : dragY - 20);
    state.buttons = dragPolls < 8 ? kButtonLeft : 0;
  });
  HandleLeftPress(r);
  SetMousePollRoutine(nullptr);
  host::InjectMouseButton(0, false, at);
  FlushMouseMessages();
  host::automation::RunUntilIdle();
  EXPECT_GE(dragPolls, 8) << "the drag ran until the button came up";
  EXPECT_EQ(barOf(), 20) << "ten steps up";
  EXPECT_EQ(header.Position() % kBar, kPositionBar1 % kBar) << "on the bar line";
  EXPECT_EQ(OpenTransportEntryField(), F::kCount) << "a drag types nothing";

  // Typed, absolute and relative.
  struct Typed {
    int from;
    const char* text;
    int bar;
  };
  const Typed typed[] = {{20, "25", 25}, {25, "+3", 28}, {28, "-5", 23}, {23, "+0 2", 23}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    locate(t.from);
    Press(r, b, 2);
    ASSERT_EQ(OpenTransportEntryField(), F::kBarPosition);
    TESetText(t.text, TransportEntryEditField());
    Return();
    host::automation::RunUntilIdle();
    EXPECT_EQ(OpenTransportEntryField(), F::kCount);
    EXPECT_EQ(barOf(), t.bar);
  }
  EXPECT_EQ((header.Position() - kPositionBar1) % kBar, 2 * (kBar / 4)) << "+0 2 moved two beats";

  // Stepped by the keys on the field pressed last.
  struct Key {
    uint32_t key;
    uint16_t modifiers;
    int bar;
  };
  locate(23);
  const Key keys[] = {{host::VK_ADD, 0, 24}, {host::VK_ADD, kModShift, 34}, {host::VK_SUBTRACT, 0, 33}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    static uint32_t virtualKey;
    static uint16_t modifiers;
    static int32_t unused;
    virtualKey = k.key;
    modifiers = k.modifiers;
    CallWindowHandler(r, [] {
      ASSERT_EQ(TranslateKey(virtualKey, 0), 1);
      Input().modifiers = modifiers;
      unused = CallWindowHandler(CurrentWindowRecord(), kSlotKey);
      Input().modifiers = 0;
    });
    host::automation::RunUntilIdle();
    EXPECT_EQ(unused, 0) << "the key was used";
    EXPECT_EQ(barOf(), k.bar);
  }
}

// A '+' or '-' typed while the entry is open goes into the entry, not to
// the field's key step.
TEST_F(TransportWindowInputTest, APlusTypedIntoTheOpenEntryIsText) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  SongHeaderRef header = SongBlockRef(song).Header();
  constexpr int32_t kBar = 3840 << 8;
  header.SetEnd(kPositionBar1 + 200 * kBar);
  SetTypedPosition((kPositionBar1 + 4 * kBar) >> 8);
  host::automation::RunUntilIdle();
  const TransportBox b = TransportWindowLayout().Of(F::kBarPosition);
  ASSERT_TRUE(b.shown);
  Press(r, b, 1);
  Press(r, b, 2);
  const host::HWND edit = TransportEntryEditField();
  ASSERT_NE(edit, 0u);
  host::automation::KeyPress(host::VK_ADD);
  host::automation::TypeText("2");
  host::automation::RunUntilIdle();
  EXPECT_EQ(std::string(*TEGetText(edit)), "+2");
  EXPECT_EQ(header.Position(), kPositionBar1 + 4 * kBar) << "no key step ran";
  host::automation::KeyPress(host::VK_RETURN);
  host::automation::RunUntilIdle();
  EXPECT_EQ(OpenTransportEntryField(), F::kCount);
  EXPECT_EQ(header.Position(), kPositionBar1 + 6 * kBar) << "the typed relative entry moved two bars";
}

}  // namespace
}  // namespace orvandel
