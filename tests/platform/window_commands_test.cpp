// Window commands, key translation, the cursor ring, drawing brackets and
// the small helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/drawing_objects.h"
#include "host/gdi/shapes.h"
#include "host/user/input.h"
#include "host/user/paint.h"
#include "platform/cursors.h"
#include "platform/handle_record.h"
#include "platform/screen.h"
#include "platform/window_commands.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;
using testing::WindowFixture;

// Checks the small services that window code leans on, most of which report through shared state
// and not through return values. Key translation leaves its result in globals that are read back
// afterwards, and the cursor ring and the drawing brackets are judged by whether they put back
// what was there before. The drawing tests set up Port() by hand, draw through it, read pixels
// from the window's own device context and clear the port again before they end. The menu commands
// take one argument: a nonzero value asks whether the command is enabled, 0 carries it out.
class WindowCommandsTest : public WindowFixture {};

// The high byte of a code tells the sort of key. Keypad keys carry 0x40 above their character, so
// keypad 5 is 0x4000 + 0x35 = 0x4035. F1 carries 0x80 above its virtual key, 0x8070, and has
// character 0. The extended left arrow has both bits, 0xC025. A letter keeps its virtual key as
// the code, while the character is lower case because no Shift is held.
TEST_F(WindowCommandsTest, KeysTranslateToKeyCodesAndCharacters) {
  struct Case {
    uint32_t vk, flags;
    int result;
    uint16_t code;
    uint8_t character;
  } cases[] = {
      {host::VK_NUMPAD0 + 5, 0, 1, 0x4035, '5'},
      {host::VK_NUMPAD0, 0, 1, 0x4030, '0'},
      {host::VK_MULTIPLY, 0, 1, 0x402A, '*'},
      {host::VK_ADD, 0, 1, 0x402B, '+'},
      {host::VK_SUBTRACT, 0, 1, 0x402D, '-'},
      {host::VK_DECIMAL, 0, 1, 0x402E, '.'},
      {host::VK_DIVIDE, 0, 1, 0x402F, '/'},
      {host::VK_F1, 0, 1, 0x8070, 0},
      {'A', 0, 1, 0x0041, 'a'},
      {'7', 0, 1, 0x0037, '7'},
      {host::VK_LEFT, 0x100, 1, 0xC025, 0},  // extended key without a character
      {host::VK_SHIFT, 0, 0, 0, 0},
      {host::VK_CONTROL, 0, 0, 0, 0},
      {host::VK_MENU, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Plants a nonzero value, so that a translated key resetting it to 0 can be told from a bare
    // modifier leaving it alone.
    SetClickKind(2);
    ASSERT_EQ(TranslateKey(c.vk, c.flags), c.result) << std::hex << c.vk;
    if (!c.result) {
      EXPECT_EQ(ClickKind(), 2) << std::hex << c.vk;  // untouched
      // A modifier on its own yields no key, so there is no code or character of its own to
      // compare.
      continue;
    }
    EXPECT_EQ(CurrentKeyCode(), c.code) << std::hex << c.vk;
    EXPECT_EQ(CurrentKeyCharacter(), c.character) << std::hex << c.vk;
    EXPECT_EQ(CurrentVirtualKey(), c.vk);
    EXPECT_EQ(ClickKind(), 0);
  }
}

TEST_F(WindowCommandsTest, HeldModifiersGoIntoTheHighByte) {
  WindowRecord* r = Plain();
  ASSERT_NE(r, nullptr);
  // Simulated keys go to the window with the focus, so it must be set before the first key.
  host::SetFocus(r->window);
  automation::KeyDown(host::VK_CONTROL);
  automation::KeyPress('S');
  automation::KeyUp(host::VK_CONTROL);
  automation::RunUntilIdle();
  // Ctrl adds 0x0800. Only the high byte is compared, so the test does not depend on the code of
  // the letter.
  EXPECT_EQ(CurrentKeyCode() & 0xFF00, 0x0800);
  automation::KeyDown(host::VK_SHIFT);
  automation::KeyPress(host::VK_NUMPAD0 + 5);
  automation::KeyUp(host::VK_SHIFT);
  automation::RunUntilIdle();
  // Three parts add up here: 0x4000 for the keypad, 0x0400 for Shift and 0x35 for the digit 5.
  EXPECT_EQ(CurrentKeyCode(), 0x4435);
  EXPECT_EQ(CurrentKeyCharacter(), '5');
}

// Pushes and pops must balance: ten of each bring the ring's top back to its start, and after the
// pushes the busy shape is current.
TEST_F(WindowCommandsTest, TheCursorRingComesBackWhereItStarted) {
  const int start = CursorRingTop();
  for (int i = 0; i < 10; ++i) PushCursor();
  EXPECT_EQ(CurrentCursorShape(), kCursorBusy);
  for (int i = 0; i < 10; ++i) PopCursor();
  EXPECT_EQ(CursorRingTop(), start);

  // Each push saves the shape current at that moment, so the pops give them back in reverse: first
  // the move shape, then the cross.
  SetCursorShape(kCursorCross);
  PushCursor();
  SetCursorShape(kCursorMove);
  PushCursor();
  PopCursor();
  EXPECT_EQ(CurrentCursorShape(), kCursorMove);
  PopCursor();
  EXPECT_EQ(CurrentCursorShape(), kCursorCross);
}

// The result is n * 60 / 1000 with the fraction dropped, and the product wraps as a signed 16-bit
// number. 17 gives 1020 and so 1; 546 gives 32760 and so 32; 547 gives 32820, which wraps to
// -32716 and so -32.
TEST_F(WindowCommandsTest, DelayTicksWaitsSixtyThousandthsOfTheCount) {
  struct Case {
    int n, ms;
  } cases[] = {{0, 0}, {16, 0}, {17, 1}, {30, 1}, {100, 6}, {546, 32}, {547, -32}};
  for (const Case& c : cases) EXPECT_EQ(DelayTicksMilliseconds(c.n), c.ms) << c.n;
  host::DWORD before = host::GetTickCount();
  // 16 comes to 0 milliseconds, so the tick count must not move at all.
  DelayTicks(16);
  EXPECT_EQ(host::GetTickCount(), before);
}

TEST_F(WindowCommandsTest, WindowsMenuCommandsAreEnabledByTheFrontWindow) {
  EXPECT_EQ(ZoomWindowCmd(0x100), 0);
  EXPECT_EQ(CloseWindowCmd(0x100), 0);
  EXPECT_EQ(NextWindowCmd(0x100), 0);
  EXPECT_EQ(TileWindowsCmd(0x100), 0);
  EXPECT_EQ(StackWindowsCmd(0x100), 0);
  EXPECT_EQ(ZoomStepCmd(0x101), 0);
  // These flags differ from the zoomable window's below only in bit 0x8, and that is enough to
  // disable the zoom command while closing stays enabled.
  WindowRecord* plain = Plain(0x20080000);  // not zoomable
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(ZoomWindowCmd(0x100), 0);
  EXPECT_EQ(CloseWindowCmd(0x100), 1);
  EXPECT_EQ(ZoomStepCmd(0x101), 0);  // no editor window, no zoom buttons
  WindowRecord* zoomable = Plain(0x20080008, 40, 40, 40);
  ASSERT_NE(zoomable, nullptr);
  EXPECT_EQ(ZoomWindowCmd(0x100), 1);
  // The same command both maximises and restores, depending on the window's present state.
  ZoomWindowCmd(0);
  EXPECT_TRUE(host::IsZoomed(zoomable->window));
  ZoomWindowCmd(0);
  EXPECT_FALSE(host::IsZoomed(zoomable->window));
  // Next window brings the one behind forward.
  NextWindowCmd(0);
  EXPECT_EQ(FrontWindow(), plain);
}

TEST_F(WindowCommandsTest, NestedDrawingBracketsCopyTheBufferOnce) {
  WindowRecord* r = Plain(0x20080008, 40, 10, 10, 120, 80);
  ASSERT_NE(r, nullptr);
  Port().window = r->window;
  Port().dc = host::GetDC(r->window);
  // The outer bracket swaps Port().dc for the buffer's, so the window's own context is kept here
  // to look at the real pixels meanwhile.
  host::HDC windowDC = Port().dc;
  Port().textColor = 0x02000000;
  Port().backColor = 0x02FFFFFF;
  const int copies = OffscreenCopies();
  // This pixel lies on the marker's path. If it were black already, a line drawn too early on the
  // window would go unnoticed.
  const host::COLORREF untouched = host::GetPixel(windowDC, 40, 25);
  ASSERT_NE(untouched & 0xFFFFFF, 0u);  // the marker's black would show
  BeginDrawing(true);
  EXPECT_TRUE(DrawingOffscreen());
  EXPECT_NE(Port().dc, windowDC);
  // The inner bracket only nests: its end must neither copy nor leave the buffer, since the outer
  // one is still open.
  BeginDrawing(false);
  FillPattern8(0, 0, 16, 16, reinterpret_cast<const uint8_t*>("\xFF\x00\xFF\x00\xFF\x00\xFF\x00"));
  // A height of -10 from y 30 covers rows 30 up to 21, so rows 20 and 31 are checked below as
  // still paper.
  DrawMarkerLine(40, 30, -10);
  EndDrawing();
  EXPECT_TRUE(DrawingOffscreen());
  EXPECT_EQ(OffscreenCopies(), copies);  // nothing reached the window yet
  EXPECT_EQ(host::GetPixel(windowDC, 40, 25), untouched);
  Port().textColor = 0x020000FF;  // changed inside, put back by the bracket
  EndDrawing();
  EXPECT_FALSE(DrawingOffscreen());
  EXPECT_EQ(OffscreenCopies(), copies + 1);
  EXPECT_EQ(Port().dc, windowDC);
  EXPECT_EQ(Port().textColor, 0x02000000u);
  // The copied pixels: pattern rows alternate ink and paper, the marker line
  // runs from y 30 up over 10 pixels.
  EXPECT_EQ(host::GetPixel(windowDC, 3, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(host::GetPixel(windowDC, 3, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(host::GetPixel(windowDC, 40, 30) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(host::GetPixel(windowDC, 40, 21) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(host::GetPixel(windowDC, 40, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(host::GetPixel(windowDC, 40, 31) & 0xFFFFFF, 0xFFFFFFu);
  FillPattern8(0, 0, 0, 0, nullptr);
  host::ReleaseDC(r->window, windowDC);
  // The port is shared state, so it must not go on naming a context that has been released.
  Port().dc = 0;
  Port().window = 0;
}

// The fill keeps its brush for the pattern's address; freeing the drawing
// objects releases it, so a new pattern at the same address is drawn anew
// instead of with the old brush.
TEST_F(WindowCommandsTest, FreeingTheDrawingObjectsReleasesThePatternFillsBrush) {
  WindowRecord* r = Plain(0x20080008, 40, 10, 10, 120, 80);
  ASSERT_NE(r, nullptr);
  Port().window = r->window;
  Port().dc = host::GetDC(r->window);
  Port().textColor = 0x02000000;
  Port().backColor = 0x02FFFFFF;
  uint8_t pattern[8];
  // The top byte of the pixel is masked off, as only the three colour components decide whether it
  // is black.
  const auto rowInk = [&](int y) { return (host::GetPixel(Port().dc, 3, y) & 0xFFFFFF) == 0; };
  struct Step {
    uint8_t even, odd;
    bool freeFirst;
    bool evenInk;  // what row 0 shows afterwards
  };
  const Step steps[] = {
      {0xFF, 0x00, false, true},
      {0x00, 0xFF, false, true},  // same address, brush kept: the old rows
      {0x00, 0xFF, true, false},  // released: the new rows
  };
  for (const Step& st : steps) {
    // The array is rewritten in place, so its address stays the same while its contents change.
    for (int i = 0; i < 8; ++i) pattern[i] = (i % 2) ? st.odd : st.even;
    if (st.freeFirst) FreeDrawingObjects();
    FillPattern8(0, 0, 16, 16, pattern);
    EXPECT_EQ(rowInk(0), st.evenInk) << int(st.even) << " free " << st.freeFirst;
    EXPECT_EQ(rowInk(1), !st.evenInk) << int(st.even) << " free " << st.freeFirst;
  }
  FillPattern8(0, 0, 0, 0, nullptr);
  host::ReleaseDC(r->window, Port().dc);
  Port().dc = 0;
  Port().window = 0;
}

// The answer is the state byte from before the call, so the second call shows the lock bit that
// the first one set. A caller can tell from it whether the handle was locked already.
TEST_F(WindowCommandsTest, HLockSaveStateAnswersTheStateBeforeTheLock) {
  Handle h = NewHandleClear(16);
  ASSERT_NE(h, 0u);
  uint8_t before = HLockSaveState(h);
  EXPECT_FALSE(before & kHandleLocked);
  EXPECT_TRUE(HandleRecordRef(h).Locked());
  EXPECT_TRUE(HLockSaveState(h) & kHandleLocked);
  EXPECT_EQ(MemError(), 0);
  DisposeHandle(h);
}

TEST_F(WindowCommandsTest, TheDocumentFileSpecHasNoDrive) {
  uint8_t spec[kFileSpecSize];
  // The nonzero fill proves that the zero bytes checked below were written by the call.
  std::memset(spec, 0xAA, sizeof spec);
  EXPECT_EQ(GetDocumentFileSpec(spec), 0);
  Document doc{.songHandle = handles.back()};
  SetActiveDocument(&doc);
  WindowStateOf(&doc).folder = "/home/user/songs/";
  ASSERT_EQ(GetDocumentFileSpec(spec), 1);
  // The first two bytes are 0 and the path starts at offset 2.
  EXPECT_EQ(spec[0], 0);
  EXPECT_EQ(spec[1], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(spec + 2), "/home/user/songs/");
  EXPECT_EQ(spec[kFileSpecSize - 1], 0);
  // The state is found by the document's address, and this document is a local, so the state must
  // go before the address becomes invalid.
  ForgetDocumentWindowState(&doc);
}

}  // namespace
}  // namespace orvandel
