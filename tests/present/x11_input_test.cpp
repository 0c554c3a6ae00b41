// Desktop key symbols and events turned into the host's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/present/x11_input.h"
#include "host/user/input.h"
#include "host/user/messages.h"
#include "tests/host/window_test_support.h"

namespace host::present {
namespace {

// Key symbols by their X protocol numbers.
constexpr uint32_t kA = 0x61, kShiftedA = 0x41, kSemicolon = 0x3B, kColon = 0x3A;
// kKpHome and kKp7 are the two symbols of one keypad key, as are kKpDelete and kKpDecimal; the Num
// Lock tests pass them as pairs.
constexpr uint32_t kReturn = 0xFF0D, kKpEnter = 0xFF8D, kLeft = 0xFF51, kKpHome = 0xFF95, kKp7 = 0xFFB7;
constexpr uint32_t kShiftL = 0xFFE1, kControlR = 0xFFE4, kAltL = 0xFFE9, kCapsLock = 0xFFE5;
constexpr uint32_t kF1 = 0xFFBE, kF12 = 0xFFC9, kDelete = 0xFFFF, kKpDelete = 0xFF9F, kKpDecimal = 0xFFAE;

// The second member of VirtualKey is the extended flag. It separates keys that share a code:
// keypad Enter from Return, the right Ctrl and Alt from the left ones, and the Delete key
// (extended) from the keypad's Delete (not extended). An empty VirtualKey means that the symbol
// has no key.
TEST(X11KeysTest, KeySymbolsMapToTheUsKeyboardsVirtualKeys) {
  struct Case {
    uint32_t keysym;
    VirtualKey key;
  };
  const Case cases[] = {
      {kA, {'A', false}},           {kShiftedA, {'A', false}},     {0x7A, {'Z', false}},
      {0x30, {'0', false}},         {0x39, {'9', false}},          {0x20, {VK_SPACE, false}},
      {kSemicolon, {VK_OEM_1, false}}, {0x2F, {VK_OEM_2, false}},  {0x60, {VK_OEM_3, false}},
      {0x5B, {VK_OEM_4, false}},    {0x5C, {VK_OEM_5, false}},     {0x5D, {VK_OEM_6, false}},
      {0x27, {VK_OEM_7, false}},    {0x2D, {VK_OEM_MINUS, false}}, {0x3D, {VK_OEM_PLUS, false}},
      {0x2C, {VK_OEM_COMMA, false}}, {0x2E, {VK_OEM_PERIOD, false}},
      {kReturn, {VK_RETURN, false}}, {kKpEnter, {VK_RETURN, true}}, {0xFF1B, {VK_ESCAPE, false}},
      {0xFF09, {VK_TAB, false}},    {0xFE20, {VK_TAB, false}},     {0xFF08, {VK_BACK, false}},
      {kLeft, {VK_LEFT, true}},     {0xFF54, {VK_DOWN, true}},     {0xFF55, {VK_PRIOR, true}},
      {kDelete, {VK_DELETE, true}}, {kKpDelete, {VK_DELETE, false}}, {kKpHome, {VK_HOME, false}},
      {kKp7, {VK_NUMPAD0 + 7, false}}, {kKpDecimal, {VK_DECIMAL, false}}, {0xFFAF, {VK_DIVIDE, true}},
      {kF1, {VK_F1, false}},        {kF12, {VK_F12, false}},       {0xFFD5, {VK_F24, false}},
      {kShiftL, {VK_SHIFT, false}}, {0xFFE2, {VK_SHIFT, false}},   {0xFFE3, {VK_CONTROL, false}},
      {kControlR, {VK_CONTROL, true}}, {kAltL, {VK_MENU, false}},  {0xFFEA, {VK_MENU, true}},
      {kCapsLock, {VK_CAPITAL, false}},
      // Shifted symbols and symbols of other keyboards have no key of their own.
      {kColon, {}},                 {0xE4, {}},                    {0x1008FF13, {}},
  };
  // Letters map in both cases, but of the semicolon key's two symbols only the unshifted one does,
  // so callers need the plain symbol as well as the shifted one.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyForKeysym(c.keysym), c.key) << std::hex << c.keysym;
}

// A sink that writes what arrives as short lines.
class RecordingSink : public InputSink {
 public:
  void MouseMove(POINT p) override { lines.push_back("move " + std::to_string(p.x) + " " + std::to_string(p.y)); }
  void MouseButton(int button, bool down, POINT p) override {
    lines.push_back(std::string(down ? "down " : "up ") + std::to_string(button) + " " + std::to_string(p.x) + " " +
                    std::to_string(p.y));
  }
  void MouseWheel(int delta, POINT p) override {
    lines.push_back("wheel " + std::to_string(delta) + " " + std::to_string(p.x) + " " + std::to_string(p.y));
  }
  void Key(UINT vk, bool down, bool extended) override {
    lines.push_back(std::string(down ? "key+ " : "key- ") + std::to_string(vk) + (extended ? " ext" : ""));
  }
  // Empties the record, so each check sees only what arrived since the one before.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
  std::vector<std::string> lines;
};

// Must build the same text as RecordingSink::Key, or every key comparison fails.
std::string KeyLine(bool down, UINT vk, bool extended = false) {
  return std::string(down ? "key+ " : "key- ") + std::to_string(vk) + (extended ? " ext" : "");
}

using Lines = std::vector<std::string>;

// Incoming positions count from the screen's left top corner, here (-100, 0), and are then held
// inside the rectangle, whose right and bottom are exclusive. So 10 becomes -90, 5000 becomes 4900
// and is cut to 1179, -5 is cut to 0, and 1279 lands exactly on 1179.
TEST(X11InputTest, PointerPositionsAreScreenPointsInsideTheScreen) {
  RecordingSink sink;
  InputTranslator input(sink);
  input.SetScreen(RECT{-100, 0, 1180, 1024});
  input.Motion(10, 20, 0);
  input.Motion(5000, -5, 0);
  input.Button(1, true, 1279, 1023, 0);
  EXPECT_EQ(sink.Take(), (Lines{"move -90 20", "move 1179 0", "down 0 1179 1023"}));
}

// X numbers the buttons left 1, middle 2, right 3, while the sink gets left 0, right 1, middle 2.
// Buttons 4 and 5 are wheel steps of 120 and -120; the press alone counts, so the release of
// button 4 adds no line.
TEST(X11InputTest, ButtonsAndWheel) {
  RecordingSink sink;
  InputTranslator input(sink);
  input.Button(1, true, 5, 6, 0);
  input.Button(1, false, 5, 6, 0);
  input.Button(3, true, 7, 8, 0);
  input.Button(3, false, 7, 8, 0);
  input.Button(2, true, 9, 9, 0);
  input.Button(2, false, 9, 9, 0);
  input.Button(2, false, 9, 9, 0);  // a release without its press
  input.Button(4, true, 1, 2, 0);
  input.Button(4, false, 1, 2, 0);
  input.Button(5, true, 1, 2, 0);
  input.Button(8, true, 1, 2, 0);  // "back" buttons have no meaning here
  EXPECT_EQ(sink.Take(), (Lines{"down 0 5 6", "up 0 5 6", "down 1 7 8", "up 1 7 8", "down 2 9 9", "up 2 9 9",
                                "wheel 120 1 2", "wheel -120 1 2"}));
}

// Key takes the key's plain symbol, its shifted symbol, whether it went down, and the modifier
// state. A repeated press is passed on, as a held key should repeat, but a release needs a key
// that is down.
TEST(X11InputTest, KeysRepeatAndReleaseOnce) {
  RecordingSink sink;
  InputTranslator input(sink);
  input.Key(kA, kShiftedA, true, 0);
  input.Key(kA, kShiftedA, true, 0);  // the server's repeat
  input.Key(kA, kShiftedA, false, 0);
  input.Key(kA, kShiftedA, false, 0);  // a second release is ignored
  input.Key(0x1008FF13, 0, true, 0);   // a media key: nothing
  EXPECT_EQ(sink.Take(), (Lines{KeyLine(true, 'A'), KeyLine(true, 'A'), KeyLine(false, 'A')}));
}

// An X event carries the modifier state from just before it. That is why the Shift press comes
// with state 0 and its release still with the Shift bit.
TEST(X11InputTest, ModifiersFollowTheServersState) {
  RecordingSink sink;
  InputTranslator input(sink);
  // Shift pressed as a key: the following events carry it, nothing extra.
  input.Key(kShiftL, kShiftL, true, 0);
  // Shift is already known to be down from its own key event, so the bit in the state adds no
  // second press.
  input.Key(kA, kShiftedA, true, kXShiftMask);
  input.Key(kA, kShiftedA, false, kXShiftMask);
  input.Key(kShiftL, kShiftL, false, kXShiftMask);
  EXPECT_EQ(sink.Take(), (Lines{KeyLine(true, VK_SHIFT), KeyLine(true, 'A'), KeyLine(false, 'A'),
                                KeyLine(false, VK_SHIFT)}));
  // Ctrl and Alt held down while another window had the keyboard: a click
  // brings them in first; a later event without them lets them go.
  input.Button(1, true, 3, 4, kXControlMask | kXMod1Mask);
  // The state is brought up to date before the event itself is delivered, so the two releases come
  // ahead of the move.
  input.Motion(5, 6, 0);
  EXPECT_EQ(sink.Take(), (Lines{KeyLine(true, VK_CONTROL), KeyLine(true, VK_MENU), "down 0 3 4",
                                KeyLine(false, VK_CONTROL), KeyLine(false, VK_MENU), "move 5 6"}));
  // The right Ctrl key is extended, and its release is released as such.
  input.Key(kControlR, kControlR, true, 0);
  // The Ctrl bit does not tell left from right. The release has to keep the extended flag of the
  // press, or the right key would stay down.
  input.Key(kControlR, kControlR, false, kXControlMask);
  EXPECT_EQ(sink.Take(), (Lines{KeyLine(true, VK_CONTROL, true), KeyLine(false, VK_CONTROL, true)}));
}

// Caps Lock is a toggle, so a difference between the server's lock bit and the translator's own
// idea of it is settled by a full press and release of VK_CAPITAL, not by holding the key.
TEST(X11InputTest, CapsLockFollowsTheServer) {
  RecordingSink sink;
  InputTranslator input(sink);
  // Caps Lock switched on elsewhere: the next key toggles it here first.
  input.Key(kA, kShiftedA, true, kXLockMask);
  // The lock bit now agrees with the translator, so no second toggle is sent.
  input.Key(kA, kShiftedA, false, kXLockMask);
  EXPECT_EQ(sink.Take(), (Lines{KeyLine(true, VK_CAPITAL), KeyLine(false, VK_CAPITAL), KeyLine(true, 'A'),
                                KeyLine(false, 'A')}));
  // Pressing Caps Lock here switches it off; the events after it agree.
  input.Key(kCapsLock, kCapsLock, true, kXLockMask);
  input.Key(kCapsLock, kCapsLock, false, 0);
  // The Caps Lock press above has already turned the lock off on this side. Had it not been
  // counted, state 0 would look like a new difference and send another toggle.
  input.Key(kA, kShiftedA, true, 0);
  EXPECT_EQ(sink.Take(), (Lines{KeyLine(true, VK_CAPITAL), KeyLine(false, VK_CAPITAL), KeyLine(true, 'A')}));
}

// Num Lock picks the second symbol and Shift turns that choice round: state 0 gives Home, Num Lock
// gives 7, and both together give Home again. In the last case Shift was not known to be down, so
// its press comes first.
TEST(X11InputTest, TheKeypadFollowsNumLock) {
  struct Case {
    unsigned state;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0, {KeyLine(true, VK_HOME)}},
      {kXMod2Mask, {KeyLine(true, VK_NUMPAD0 + 7)}},
      {kXMod2Mask | kXShiftMask, {KeyLine(true, VK_SHIFT), KeyLine(true, VK_HOME)}},
  };
  for (const Case& c : cases) {
    // A fresh translator for each case, so that no key or modifier stays down from the case
    // before.
    RecordingSink sink;
    InputTranslator input(sink);
    input.Key(kKpHome, kKp7, true, c.state);
    EXPECT_EQ(sink.Take(), c.expected) << c.state;
  }
  // Another modifier for Num Lock on this server.
  RecordingSink sink;
  // The second argument names the modifier bit that stands for Num Lock. With bit 7 chosen,
  // kXMod2Mask no longer counts, and the same key gives Decimal for the first event and Delete for
  // the second.
  InputTranslator input(sink, 1u << 7);
  input.Key(kKpDelete, kKpDecimal, true, 1u << 7);
  input.Key(kKpDelete, kKpDecimal, true, kXMod2Mask);
  EXPECT_EQ(sink.Take(), (Lines{KeyLine(true, VK_DECIMAL), KeyLine(true, VK_DELETE)}));
}

// Once the keyboard is gone the releases will not arrive as events, so FocusLost sends them
// itself, with the extended flag of each press. The second call finds nothing down and adds no
// line.
TEST(X11InputTest, LosingTheKeyboardReleasesEveryKeyDown) {
  RecordingSink sink;
  InputTranslator input(sink);
  input.Key(kShiftL, kShiftL, true, 0);
  input.Key(kLeft, kLeft, true, kXShiftMask);
  input.FocusLost();
  input.FocusLost();
  EXPECT_EQ(sink.Take(), (Lines{KeyLine(true, VK_SHIFT), KeyLine(true, VK_LEFT, true), KeyLine(false, VK_SHIFT),
                                KeyLine(false, VK_LEFT, true)}));
  EXPECT_FALSE(input.KeyIsDown(VK_LEFT, true));
}

// Through the host's queue: a window gets the key messages and, by the
// normal TranslateMessage path, the characters.
class X11InputQueueTest : public testing_support::WindowTest {};

// Shift with A must come out as the character 'A'. The semicolon key is pressed without Shift, so
// it gives ';' although its shifted symbol is passed along.
TEST_F(X11InputQueueTest, DesktopKeysAndClicksReachTheFocusWindow) {
  testing_support::RegisterTestClass("PresentProbe");
  HWND w = MakeTopLevel("PresentProbe", "Probe", RECT{100, 50, 500, 350});
  SetFocus(w);
  // Delivers the messages from creating and focusing the window first, so that clearing the log
  // really leaves only what the input below causes.
  automation::RunUntilIdle();
  testing_support::Log().clear();
  HostInputSink sink;
  InputTranslator input(sink);
  input.SetScreen(VirtualScreenRect());
  input.Key(kShiftL, kShiftL, true, 0);
  input.Key(kA, kShiftedA, true, kXShiftMask);
  input.Key(kA, kShiftedA, false, kXShiftMask);
  input.Key(kShiftL, kShiftL, false, kXShiftMask);
  input.Key(kSemicolon, kColon, true, 0);
  input.Key(kSemicolon, kColon, false, 0);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  // The origin is in screen coordinates, while Button counts from the corner of the rectangle
  // given to SetScreen; the two agree when the virtual screen starts at (0, 0). The offsets 30 and
  // 40 then come back as client coordinates.
  input.Button(1, true, origin.x + 30, origin.y + 40, 0);
  input.Button(1, false, origin.x + 30, origin.y + 40, 0);
  // The sink puts input into the host's queue, so the window has seen none of it until the queue
  // is run.
  automation::RunUntilIdle();
  std::vector<std::string> got;
  for (const auto& l : testing_support::Log()) {
    if (l.hwnd != w) continue;
    // Key releases are not collected, which is why the expected lines show presses and characters
    // only.
    if (l.msg == WM_KEYDOWN) got.push_back("keydown " + std::to_string(l.wParam));
    if (l.msg == WM_CHAR) got.push_back(std::string("char ") + static_cast<char>(l.wParam));
    if (l.msg == WM_LBUTTONDOWN || l.msg == WM_LBUTTONUP)
      got.push_back((l.msg == WM_LBUTTONDOWN ? "ldown " : "lup ") + std::to_string(GET_X_LPARAM(l.lParam)) + " " +
                    std::to_string(GET_Y_LPARAM(l.lParam)));
  }
  EXPECT_EQ(got, (Lines{"keydown " + std::to_string(VK_SHIFT), "keydown 65", "char A",
                        "keydown " + std::to_string(VK_OEM_1), "char ;", "ldown 30 40", "lup 30 40"}));
}

}  // namespace
}  // namespace host::present
