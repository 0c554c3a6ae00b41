// The child and floating window procedures driven by injected input.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "forms/form_tree.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/gdi/dc.h"
#include "host/gdi/objects.h"
#include "host/gdi/palette.h"
#include "host/object_table.h"
#include "host/user/drop_files.h"
#include "host/user/input.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_model.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/app_hooks.h"
#include "platform/brush_table.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/menu_items.h"
#include "platform/popup_choice.h"
#include "platform/song_document_commands.h"
#include "song/change_queue.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;
using testing::TestEditorWindow;
using testing::WindowFixture;

// Filled by the slot functions below. The vectors hold one entry per call, so their sizes count
// calls, and movingDuringResize stays set once any resize call has seen the moving state.
struct SlotLog {
  std::vector<std::vector<int32_t>> zoom, wheel, resized;
  int mouseDowns = 0;
  bool movingDuringResize = false;
};
// A global because the slots take plain function pointers, which can carry no test object. SetUp
// replaces it, so no test sees the entries of another.
SlotLog gLog;

int32_t LogZoom(int32_t a, int32_t b, int32_t) {
  gLog.zoom.push_back({a, b});
  return 0;
}
int32_t LogWheel(int32_t a, int32_t b, int32_t) {
  gLog.wheel.push_back({a, b});
  return 0;
}
int32_t LogResized(int32_t how, int32_t, int32_t) {
  gLog.resized.push_back({how});
  // The moving state holds only while the drag lasts, so it must be read inside the callback.
  // After the drag the test expects MovingOrSizing() to be false again.
  if (how == 2 && MovingOrSizing()) gLog.movingDuringResize = true;
  return 0;
}
int32_t LogMouseDown(int32_t, int32_t, int32_t) {
  ++gLog.mouseDowns;
  return 0;
}

// Gives each test one child window, record_, whose zoom, wheel, resize and mouse-down slots write
// to gLog. The key slot is left alone, and a test that needs it sets it itself.
class ChildWindowsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    gLog = SlotLog{};
    record_ = Plain(0x20080008, 40, 10, 10, 300, 200);
    ASSERT_NE(record_, nullptr);
    record_->slots[kSlotZoom] = LogZoom;
    record_->slots[kSlotWheel] = LogWheel;
    record_->slots[kSlotResized] = LogResized;
    record_->slots[kSlotMouseDown] = LogMouseDown;
    // Messages left over from creating the window are handled here, with the logging slots already
    // in place. The log may therefore hold resize calls before a test begins, which is why tests
    // look at the last entry.
    automation::RunUntilIdle();
  }
  // Injected mouse input takes screen positions, while tests think in client ones. The conversion
  // is made at each call, so a window that has moved or grown is still hit correctly.
  host::POINT Inside(int x = 50, int y = 50) { return automation::ClientToScreenPoint(record_->window, {x, y}); }
  WindowRecord* record_ = nullptr;
};

// The deltas add up to 40, 80 and then 120, a whole notch. Only the third wheel calls the zoom
// slot, with one step, and nothing is left over. The plain wheel slot must stay silent while Ctrl
// is down.
TEST_F(ChildWindowsTest, ThreeCtrlWheelsOfFortyMakeOneZoomStep) {
  automation::KeyDown(host::VK_CONTROL);
  for (int i = 0; i < 3; ++i) automation::Wheel(40, Inside());
  automation::KeyUp(host::VK_CONTROL);
  automation::RunUntilIdle();
  ASSERT_EQ(gLog.zoom.size(), 1u);
  EXPECT_EQ(gLog.zoom[0], (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(AccumulatedZoomDelta(), 0);
  EXPECT_TRUE(gLog.wheel.empty());
}

// Ctrl wheel deltas gather until a multiple of 120 is reached, and the rest is kept with its sign.
// For {-130, 20}, -130 gives step -1 and leaves -10, then 20 brings the rest to 10 with no further
// step. Rounding down instead would have given -2 first.
TEST_F(ChildWindowsTest, CtrlWheelKeepsTheRemainderAndCountsWholeNotches) {
  struct Case {
    std::vector<int> deltas;
    std::vector<int32_t> steps;
    int remainder;
  } cases[] = {
      {{100}, {}, 100},
      {{100, 100}, {1}, 80},
      {{-360}, {-3}, 0},
      {{-130, 20}, {-1}, 10},
      {{250}, {2}, 10},
  };
  for (const Case& c : cases) {
    // Clears the remainder kept between wheels. Without it the 100 left by the first case would
    // count in the second, which would then make two steps and leave 60 instead of one step and
    // 80.
    ResetChildWindowsForTesting();
    gLog.zoom.clear();
    // Calls the handler directly with the Ctrl flag, so neither a key press nor the message loop
    // is involved and gLog.zoom is complete on return.
    for (int d : c.deltas) HandleWheel(record_->window, host::MK_CONTROL, d);
    std::vector<int32_t> steps;
    for (auto& z : gLog.zoom) steps.push_back(z[0]);
    EXPECT_EQ(steps, c.steps) << c.deltas[0];
    EXPECT_EQ(AccumulatedZoomDelta(), c.remainder) << c.deltas[0];
  }
}

TEST_F(ChildWindowsTest, AShiftWheelDoesNothingAndAPlainWheelScrolls) {
  automation::KeyDown(host::VK_SHIFT);
  automation::Wheel(120, Inside());
  automation::KeyUp(host::VK_SHIFT);
  automation::RunUntilIdle();
  EXPECT_TRUE(gLog.zoom.empty());
  EXPECT_TRUE(gLog.wheel.empty());

  // The same window now gets a wheel without modifiers, which shows that the silence above came
  // from Shift and not from a wheel that missed the window. The slot gets the raw delta, not a
  // count of notches.
  automation::Wheel(-120, Inside());
  automation::RunUntilIdle();
  ASSERT_EQ(gLog.wheel.size(), 1u);
  EXPECT_EQ(gLog.wheel[0][0], -120);
  EXPECT_EQ(gLog.wheel[0][1], WheelScrollLines());
}

TEST_F(ChildWindowsTest, TheDrawnSizeBoxSizesTheWindowUnlessMaximised) {
  host::RECT before{};
  host::GetClientRect(record_->window, &before);
  // Three pixels inside the client area's lower right corner lies on the drawn size box. It is
  // client area to the system, so the window itself has to report it as a sizing corner.
  host::POINT corner = Inside(before.right - 3, before.bottom - 3);
  automation::Drag(corner, {corner.x + 60, corner.y + 40});
  automation::RunUntilIdle();
  host::RECT after{};
  host::GetClientRect(record_->window, &after);
  // The borders keep their width, so the client area must grow by exactly the distance dragged, 60
  // across and 40 down.
  EXPECT_EQ(after.right, before.right + 60);
  EXPECT_EQ(after.bottom, before.bottom + 40);
  EXPECT_TRUE(gLog.movingDuringResize);
  EXPECT_FALSE(MovingOrSizing());
  ASSERT_FALSE(gLog.resized.empty());
  EXPECT_EQ(gLog.resized.back()[0], 2);
  EXPECT_EQ(gLog.mouseDowns, 0);  // the press sized the window, it was no click

  // A point away from the corner is an ordinary click.
  automation::Click(Inside(20, 20));
  automation::RunUntilIdle();
  EXPECT_EQ(gLog.mouseDowns, 1);

  // The second half repeats the drag on the maximised window, where the same corner must not size
  // anything.
  ZoomWindow(record_, 5);
  ASSERT_TRUE(host::IsZoomed(record_->window));
  host::RECT maximised{};
  host::GetClientRect(record_->window, &maximised);
  host::POINT maxCorner = Inside(maximised.right - 3, maximised.bottom - 3);
  // WM_NCHITTEST carries a screen position packed into two 16-bit halves. The casts cut each
  // coordinate to its half, so a negative one cannot spill into the other.
  EXPECT_NE(host::SendMessageA(record_->window, host::WM_NCHITTEST, 0,
                               host::MAKELONG(static_cast<uint16_t>(maxCorner.x), static_cast<uint16_t>(maxCorner.y))),
            host::HTBOTTOMRIGHT);
  // Besides the hit test answer, a real drag is tried, and the client size must stay as it was.
  automation::Drag(maxCorner, {maxCorner.x - 50, maxCorner.y - 50});
  automation::RunUntilIdle();
  host::RECT still{};
  host::GetClientRect(record_->window, &still);
  EXPECT_EQ(still.right, maximised.right);
  EXPECT_EQ(still.bottom, maximised.bottom);
}

// The lParam of each request to open the frame's menu by key: the lower-case letter for Alt with a
// letter, 0 for Alt or F10 alone.
std::vector<host::LPARAM> gKeyMenus;
// The frame's own procedure, as returned when RecordingFrameProc is installed. It is needed both
// to pass other messages on and to put the frame back afterwards.
host::LONG gFrameProc = 0;
// Stands in for the frame's procedure and notes keyboard menu requests. The system uses the low
// four bits of a WM_SYSCOMMAND wParam itself, hence the mask. Returning 0 without passing the
// request on keeps a menu from really opening and taking over the input.
host::LRESULT RecordingFrameProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  if (message == host::WM_SYSCOMMAND && (wParam & 0xFFF0) == host::SC_KEYMENU) {
    gKeyMenus.push_back(lParam);
    return 0;
  }
  return host::CallWindowProcA(gFrameProc, hwnd, message, wParam, lParam);
}

TEST_F(ChildWindowsTest, AnUnusedAltLetterOpensTheFramesMenu) {
  gKeyMenus.clear();
  gFrameProc = host::SetWindowLongA(FrameWindow(), host::GWL_WNDPROC, host::WndProcValue(RecordingFrameProc));
  host::SetFocus(record_->window);
  automation::KeyDown(host::VK_MENU);
  automation::KeyPress('F');
  automation::KeyUp(host::VK_MENU);
  automation::RunUntilIdle();
  // Restored before the assertions, because a failing ASSERT leaves the test at once and the frame
  // would keep the recording procedure.
  host::SetWindowLongA(FrameWindow(), host::GWL_WNDPROC, gFrameProc);
  ASSERT_EQ(gKeyMenus.size(), 1u);
  // The menu request carries the letter in lower case, while the key code below keeps the
  // upper-case key.
  EXPECT_EQ(gKeyMenus[0], 'f');
  // The key reached the window's key translation first.
  EXPECT_EQ(CurrentKeyCode() & 0x00FF, 'F');
  EXPECT_TRUE(CurrentKeyCode() & 0x1000);  // Alt in the modifier byte
}

// The window's key slot takes K (with any modifiers) and nothing else.
int32_t TakesK(int32_t, int32_t, int32_t) { return (CurrentKeyCode() & 0x00FF) == 'K' ? 0 : 1; }

// Alt alone or F10, pressed and released in a program window that no key
// command takes, opens the frame's menu bar as Alt with a letter opens its
// menu; Ctrl alone opens nothing, nor does Alt released after a key the
// window used.
TEST_F(ChildWindowsTest, AltOrF10AloneInAProgramWindowOpensTheFramesMenuBar) {
  // A slot result of 0 means the key was used and 1 that it was not, so only K is kept from the
  // menus.
  record_->slots[kSlotKey] = TakesK;
  // For Alt with E, exactly one entry is expected: the Alt release that follows must not add a 0
  // of its own. For Alt with K the list stays empty, since the window used K and the release of
  // Alt then counts for nothing.
  struct Case {
    std::vector<host::UINT> keys;  // pressed in order, released in reverse
    std::vector<host::LPARAM> menus;
  } cases[] = {
      {{host::VK_MENU}, {0}},
      {{host::VK_F10}, {0}},
      {{host::VK_MENU, 'E'}, {'e'}},
      {{host::VK_CONTROL}, {}},
      {{host::VK_SHIFT}, {}},
      {{host::VK_MENU, 'K'}, {}},
  };
  gFrameProc = host::SetWindowLongA(FrameWindow(), host::GWL_WNDPROC, host::WndProcValue(RecordingFrameProc));
  for (const Case& c : cases) {
    gKeyMenus.clear();
    host::SetFocus(record_->window);
    for (host::UINT key : c.keys) automation::KeyDown(key);
    // Releasing in reverse order lets the letter go while Alt is still down, as a user's hand
    // would, and makes the Alt release the last event.
    for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key) automation::KeyUp(*key);
    automation::RunUntilIdle();
    EXPECT_EQ(gKeyMenus, c.menus) << c.keys[0];
  }
  // The loop uses only EXPECT, which does not leave the test, so this line is reached even when a
  // case fails.
  host::SetWindowLongA(FrameWindow(), host::GWL_WNDPROC, gFrameProc);
}

// On an 8-bit screen the program palette realised anew frees the colour
// brushes made for the old mapping and redraws the window; a palette that
// changed nothing since the last paint keeps them.
TEST_F(ChildWindowsTest, ARealisedPaletteThatChangedColoursFreesTheColourBrushes) {
  // Palettes matter only on a display of 8 bits per pixel. The depth belongs to the whole host, so
  // it is set back to 32 at the end.
  host::SetDisplayBitsPixel(8);
  const host::HPALETTE saved = ProgramPalette();
  // The system palette keeps the slots a realised palette took until it is
  // unrealised: the program's palette starts without them, as at the
  // program's start, not with those an earlier test gave it.
  host::UnrealizeObject(GetPalette());
  SetProgramPalette(GetPalette());
  host::UpdateWindow(record_->window);
  // The cases build on each other. The first realise takes new slots and frees the brushes. The
  // second takes none, but the earlier change has not been painted yet, so they are freed again.
  // From the third on a paint has cleared the change, and the brushes stay.
  struct Case {
    host::UINT message;
    bool paintFirst;   // a paint clears an earlier change
    bool changes;      // the realise takes new system slots
  } cases[] = {
      {host::WM_QUERYNEWPALETTE, true, true},
      {host::WM_QUERYNEWPALETTE, false, false},  // changed earlier, not painted since
      {host::WM_PALETTECHANGED, true, false},
      {host::WM_QUERYNEWPALETTE, true, false},
  };
  for (const Case& c : cases) {
    if (c.paintFirst) host::UpdateWindow(record_->window);
    // Fetched anew in every case, as an earlier case may have freed the brush it looked at.
    const host::HBRUSH brush = BrushRow(3).brush;
    ASSERT_NE(brush, 0u);
    const host::LRESULT answer = host::SendMessageA(record_->window, c.message, 0, 0);
    // GetObjectType answers 0 for a handle that no longer names an object, which is how a freed
    // brush is recognised.
    const bool freed = host::GetObjectType(brush) == 0;
    host::RECT pending{};
    // Passing FALSE asks for the pending area without erasing, and the area stays pending. The
    // second case depends on this, because it must start with the redraw still outstanding.
    const bool redraw = host::GetUpdateRect(record_->window, &pending, host::FALSE) != 0;
    const bool expectFreed = c.changes || !c.paintFirst;
    // Only WM_QUERYNEWPALETTE answers whether colours were realised. The result of
    // WM_PALETTECHANGED carries no meaning.
    if (c.message == host::WM_QUERYNEWPALETTE) {
      EXPECT_EQ(answer != 0, c.changes) << c.message;
    }
    EXPECT_EQ(freed, expectFreed) << c.message << " " << c.paintFirst;
    EXPECT_EQ(redraw, expectFreed) << c.message << " " << c.paintFirst;
  }
  host::UnrealizeObject(GetPalette());
  SetProgramPalette(saved);
  host::SetDisplayBitsPixel(32);
}

// Has one counted click first, so that the background double click has values it could wrongly
// change: click kind 1 and one mouse-down.
TEST_F(ChildWindowsTest, ADoubleClickInTheBackgroundChangesNothing) {
  automation::Click(Inside());
  automation::RunUntilIdle();
  ASSERT_EQ(gLog.mouseDowns, 1);
  ASSERT_EQ(ClickKind(), 1);
  int clicks = ClickCounter();

  // A click on a background program would activate it first: the double
  // click arrives while the program is still inactive.
  automation::SendToBackground();
  automation::RunUntilIdle();
  ASSERT_FALSE(host::IsAppActive());
  // Sent straight to the window, because injected clicks would bring the program to the foreground
  // before the window saw them.
  host::SendMessageA(record_->window, host::WM_LBUTTONDBLCLK, host::MK_LBUTTON, host::MAKELONG(50, 50));
  host::SendMessageA(record_->window, host::WM_LBUTTONUP, 0, host::MAKELONG(50, 50));
  EXPECT_EQ(ClickKind(), 1);
  EXPECT_EQ(gLog.mouseDowns, 1);
  EXPECT_GT(ClickCounter(), clicks);  // counted all the same

  automation::BringToForeground();
  automation::RunUntilIdle();
  automation::DoubleClick(Inside());
  automation::RunUntilIdle();
  EXPECT_EQ(ClickKind(), 2);
  EXPECT_GT(gLog.mouseDowns, 1);  // in the foreground the clicks reach the window
}

// Borrows mouseDowns as a plain sum: posted with 2 and 3 it leaves 5. No mouse press is involved.
int32_t Twice(int32_t b, int32_t c) {
  gLog.mouseDowns += b + c;
  return CurrentWindowRecord() != nullptr;
}

TEST_F(ChildWindowsTest, AFunctionPostedToAWindowRunsInsideIt) {
  ASSERT_TRUE(PostToWindow(record_, Twice, 2, 3));
  // Still 0 here, since posting only queues the function. It runs when the message loop does.
  EXPECT_EQ(gLog.mouseDowns, 0);
  automation::RunUntilIdle();
  EXPECT_EQ(gLog.mouseDowns, 5);
  EXPECT_FALSE(PostToWindow(nullptr, Twice, 1, 1));
}

// A posted function is held in the object table under an id noted in its window's record. Closing
// the window must free that object, so that the message still in the queue finds nothing to run.
TEST_F(ChildWindowsTest, AFunctionPostedToAWindowThatClosesFirstNeverRuns) {
  WindowRecord* other = Plain(0x20080008, 40, 300, 10);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(PostToWindow(other, Twice, 2, 3));
  ASSERT_EQ(other->postedFunctions.size(), 1u);
  // The id is copied before the close, as the record is not to be read once its window is gone.
  uint32_t posted = other->postedFunctions[0];
  EXPECT_NE(host::Objects().Get<PostedWindowFunction>(posted), nullptr);
  CloseWindow(other);
  EXPECT_EQ(host::Objects().Get<PostedWindowFunction>(posted), nullptr);
  automation::RunUntilIdle();
  EXPECT_EQ(gLog.mouseDowns, 0);
}

// The roll message gets an id even without a driver, while support and scroll lines read 0.
// ForwardWheelRoll must then give the same answer as sending the roll message to the test window
// directly.
TEST_F(ChildWindowsTest, TheWheelDriverIsAbsentWithoutItsWindow) {
  EXPECT_NE(RegisterWheelMessages(), 0u);
  EXPECT_EQ(WheelSupport(), 0);
  EXPECT_EQ(WheelScrollLines(), 0);
  EXPECT_EQ(ForwardWheelRoll(120, 0), host::SendMessageA(record_->window, WheelRollMessage(), 120, 0));
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

std::vector<int> gHookKeys;
// Claims only 'q', so the letters the tests press are noted and still count as unused.
void RecordKey(int key, bool* handled) {
  gHookKeys.push_back(key);
  *handled = key == 'q';
}

// Opens no window beforehand, unlike ChildWindowsTest. Each test makes its own, because the MDI
// client's key handling is part of what is tested.
class MdiClientKeysTest : public testing::WindowFixture {};

TEST_F(MdiClientKeysTest, KeysNoWindowTakesReachTheKeyHook) {
  WindowRecord* r = Plain();
  ASSERT_NE(r, nullptr);
  gHookKeys.clear();
  // The hook is global to the program, so each test that sets it clears it again at its end.
  Hooks().keyHook = RecordKey;
  // A window without key slot passes its keys on as unused.
  host::SetFocus(r->window);
  host::automation::KeyPress('A');
  host::automation::RunUntilIdle();
  // The MDI client itself, when it has the focus.
  host::SetFocus(MdiClientWindow());
  host::automation::KeyPress('B');
  // Shift alone must not reach the hook: the list below holds only the two letters, turned to
  // lower case.
  host::automation::KeyPress(host::VK_SHIFT);
  host::automation::RunUntilIdle();
  EXPECT_EQ(gHookKeys, (std::vector<int>{'a', 'b'}));
  EXPECT_EQ(host::GetWindowLongA(MdiClientWindow(), host::GWL_WNDPROC), host::WndProcValue(MdiClientSubclassProc));
  Hooks().keyHook = nullptr;
}

// The key commands take Alt+K and nothing else.
void HookTakesK(int key, bool* handled) { *handled = key == 'k'; }

// With the MDI client focused, Alt alone opens the frame's menu bar and an
// unused Alt+letter its menu; a key command's Alt+K opens nothing.
TEST_F(MdiClientKeysTest, AltAloneOpensTheMenusButAnAltKeyCommandDoesNot) {
  // The client takes the keys from the first document window on, and has
  // the focus once no window is left.
  WindowRecord* r = Plain();
  ASSERT_NE(r, nullptr);
  CloseWindow(r);
  host::automation::RunUntilIdle();
  // The client must still have its replaced procedure after the only document window has closed,
  // or the key cases below would test nothing.
  ASSERT_EQ(host::GetWindowLongA(MdiClientWindow(), host::GWL_WNDPROC), host::WndProcValue(MdiClientSubclassProc));
  Hooks().keyHook = HookTakesK;
  gFrameProc = host::SetWindowLongA(FrameWindow(), host::GWL_WNDPROC, host::WndProcValue(RecordingFrameProc));
  struct Case {
    std::vector<host::UINT> keys;
    std::vector<host::LPARAM> menus;
  } cases[] = {
      {{host::VK_MENU, 'K'}, {}},
      {{host::VK_MENU}, {0}},
      {{host::VK_MENU, 'E'}, {'e'}},
      {{host::VK_MENU, 'K'}, {}},
  };
  for (const Case& c : cases) {
    gKeyMenus.clear();
    host::SetFocus(MdiClientWindow());
    // Keys go to the window with the focus, so a case whose focus did not arrive would prove
    // nothing.
    ASSERT_EQ(host::GetFocus(), MdiClientWindow());
    for (host::UINT key : c.keys) host::automation::KeyDown(key);
    for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key) host::automation::KeyUp(*key);
    host::automation::RunUntilIdle();
    EXPECT_EQ(gKeyMenus, c.menus) << c.keys.size() << " " << c.keys.back();
  }
  host::SetWindowLongA(FrameWindow(), host::GWL_WNDPROC, gFrameProc);
  Hooks().keyHook = nullptr;
}

// ---- dropped files, tools, popup lists and system-menu commands --------------------

TEST_F(ChildWindowsTest, OnlyArrangeAndSamplePlayerWindowsTakeDroppedFiles) {
  const std::string midi = (home_ / "Drop.MID").string();
  std::ofstream(midi) << "MThd";
  // A drop may be accepted without anything being posted. The field accepts is the answer to the
  // drop itself, posts whether a CN_FILES_DROPPED notice follows. An accepted drop on the sample
  // player window posts none.
  struct Case {
    const char* name;
    uint32_t flags;
    int classIndex;
    bool accepts, posts;
  } cases[] = {
      {"arrange child", 0x20080008, 9, true, true},
      {"sample player child", 0x20080008, 21, true, false},
      // The frame behind the MDI client takes what a child refuses.
      {"other child", 0x20080008, 40, true, false},
      {"floating arrange", 0x001F0800, 9, true, true},
      {"other floating", 0x001F0800, 40, false, false},
  };
  for (const Case& c : cases) {
    WindowRecord* window = Plain(c.flags, c.classIndex, 320, 20, 200, 100, c.name);
    ASSERT_NE(window, nullptr) << c.name;
    ResetChangeNotices();
    SetFillIndex(0);  // an end mark: no notice of an earlier case is read
    EXPECT_EQ(host::InjectFileDrop(window->window, {20, 20}, {midi}), c.accepts) << c.name;
    automation::RunUntilIdle();
    std::vector<Notice> posted = NoticesOf(CN_FILES_DROPPED);
    ASSERT_EQ(posted.size(), c.posts ? 1u : 0u) << c.name;
    if (c.posts) {
      EXPECT_EQ(posted[0].first, DroppedFileSpec());
      // The bare file name lies 262 bytes (2 + 260) into the spec, without its directory and with
      // its letter case unchanged.
      EXPECT_STREQ(reinterpret_cast<const char*>(host::HostPtr(DroppedFileSpec() + 2 + 260)), "Drop.MID");
    }
    // All cases open their window at the same place, so each must be gone before the next drop is
    // aimed there.
    CloseWindow(window);
    automation::RunUntilIdle();
  }
}

TEST_F(ChildWindowsTest, APressMakesThePressedButtonsToolCurrent) {
  TestEditorWindow editor(3);
  EditorWindowRef ref(editor.address());
  ref.SetLeftButtonTool(2);
  ref.SetRightButtonTool(5);
  ref.SetTool(2);
  // The record shows the editor window as CreateEditorWindow makes it.
  EditorFormTree tree;
  // Links the record's form to the container, the container to the object and the object to the
  // editor window. FindEditorWindow has to get through this chain before a press can find the
  // tools.
  tree.object.window = editor.address();
  tree.container.child = &tree.object.item;
  record_->form = &tree.container.item;
  ASSERT_EQ(FindEditorWindow(record_), editor.address());
  // The right button goes first, because tool 2 is current already and a left click would change
  // nothing visible. The left click then has to bring 2 back.
  automation::Click(Inside(), host::automation::Button::Right);
  automation::RunUntilIdle();
  EXPECT_EQ(CurrentTool(), 5);
  EXPECT_EQ(ref.Tool(), 5);
  automation::Click(Inside());
  automation::RunUntilIdle();
  EXPECT_EQ(CurrentTool(), 2);
  EXPECT_EQ(ref.Tool(), 2);
  EXPECT_EQ(gLog.mouseDowns, 2);
  // The tree lives on this test's stack while record_ is closed later, in the teardown, so the
  // link must be cut here.
  record_->form = nullptr;
}

host::LRESULT PlainListProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  return host::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Opens a fresh list for each message and checks both the popup state and the window itself. The
// mouse move is the counter-case that must leave the list open.
TEST_F(ChildWindowsTest, AReleaseOrAFloatingWindowsActivationClosesAnOpenPopupList) {
  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &PlainListProc;
  wc.lpszClassName = "ChildTestList";
  host::RegisterClassA(&wc);
  WindowRecord* floating = Plain(0x001F0800, 40, 20, 300, 120, 60, "floating");
  ASSERT_NE(floating, nullptr);
  struct Case {
    const char* name;
    host::HWND target;
    host::UINT message;
    host::LPARAM lParam;
    bool closes;
  } cases[] = {
      {"left release", record_->window, host::WM_LBUTTONUP, host::MAKELONG(5, 5), true},
      {"middle release", record_->window, host::WM_MBUTTONUP, host::MAKELONG(5, 5), true},
      {"right release", record_->window, host::WM_RBUTTONUP, host::MAKELONG(5, 5), true},
      {"floating release", floating->window, host::WM_LBUTTONUP, host::MAKELONG(5, 5), true},
      {"floating activation", floating->window, host::WM_MOUSEACTIVATE,
       host::MAKELONG(host::HTCLIENT, host::WM_LBUTTONDOWN), true},
      {"mouse move", record_->window, host::WM_MOUSEMOVE, host::MAKELONG(5, 5), false},
  };
  for (const Case& c : cases) {
    // Created inside the loop, since a case that closes the list also destroys its window.
    host::HWND list = host::CreateWindowExA(0, "ChildTestList", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0, 40, 40,
                                            FrameWindow(), 0, 0, 0);
    ASSERT_NE(list, 0u);
    SetPopupListWindow(list, 1);
    ASSERT_TRUE(PopupListOpen());
    host::SendMessageA(c.target, c.message, 0, c.lParam);
    EXPECT_EQ(PopupListOpen(), !c.closes) << c.name;
    EXPECT_EQ(host::IsWindow(list) != 0, !c.closes) << c.name;
    // Only the mouse move leaves the list open. It is closed by hand so that no list outlives its
    // case.
    if (PopupListOpen()) ClosePopupListWindow();
  }
}

// The handlers of the floating window's local test menu record what ran.
std::vector<int> localRan;
// A value with a bit of 0x300 set asks for the item's state and must not count as a run. Without
// such a bit the item was chosen, and its own value, such as 5, is noted.
int LocalCommand(int value) {
  if (value & 0x300) return 1;
  localRan.push_back(value);
  return 1;
}
// Answers 0 only to the enabled question, bit 0x100, so a refresh turns its item off.
int LocalDisabled(int value) { return (value & 0x100) ? 0 : 1; }

TEST_F(ChildWindowsTest, AFloatingWindowsSystemMenuRunsItsLocalItemsAndRefreshesTheMenus) {
  WindowRecord* floating = Plain(0x001F0800, 40, 20, 300, 120, 60, "floating");
  ASSERT_NE(floating, nullptr);
  std::vector<MenuCommandItem> items = {
      MenuCommandItem{SpecItem{kKindMenuEntry | kItemAskEnabled}, LocalCommand, Text("One"), 5},
      MenuCommandItem{SpecItem{kKindMenuEntry | kItemAskEnabled}, LocalCommand, Text("Two"), 9},
      MenuCommandItem{SpecItem{kKindMenuEntry | kItemAskEnabled}, LocalDisabled, Text("Off"), 3},
  };
  // The menu is built from pointers into items, so that vector must not grow from here on, and all
  // these locals must outlive their use as the window's menu bar.
  std::vector<SpecItem*> run;
  for (auto& item : items) run.push_back(item.spec());
  ButtonItem entry{SpecItem{kKindButton}, ItemRun(run), Text("&Tools "), 0};
  std::vector<SpecItem*> entries{entry.spec()};
  MenuContainerItem bar{SpecItem{kKindMenuBar}, ItemRun(entries), Text(), 0};
  floating->localMenuBar = bar.spec();

  // Command ids count from 3000 in item order: 3000 runs the first item with value 5, 3001 the
  // second with 9. The other ids belong to no item here and must run nothing.
  struct Case {
    host::WPARAM id;
    std::vector<int> ran;
  } cases[] = {{3000, {5}}, {3001, {9}}, {3003, {}}, {4000, {}}, {999, {}}};
  for (const Case& c : cases) {
    localRan.clear();
    host::SendMessageA(floating->window, host::WM_SYSCOMMAND, c.id, 0);
    EXPECT_EQ(localRan, c.ran) << c.id;
  }
  // In the background a chosen item runs nothing.
  automation::SendToBackground();
  automation::RunUntilIdle();
  localRan.clear();
  host::SendMessageA(floating->window, host::WM_SYSCOMMAND, 3000, 0);
  EXPECT_TRUE(localRan.empty());
  automation::BringToForeground();
  automation::RunUntilIdle();

  // The system menu opening refreshes the states of the menus shown.
  MergeWindowMenus(floating);
  // Set against what LocalDisabled answers, so that only a real refresh can turn it off again
  // below.
  SetItemEnabled(items[2].spec(), true);
  // A nonzero high word in the lParam tells the window that the popup being opened is its system
  // menu.
  host::SendMessageA(floating->window, host::WM_INITMENUPOPUP,
                     reinterpret_cast<host::WPARAM>(host::GetSystemMenu(floating->window, host::FALSE)),
                     host::MAKELONG(0, 1));
  EXPECT_FALSE(ItemEnabled(items[2].spec()));
  EXPECT_TRUE(ItemEnabled(items[0].spec()));
  // The merged menus refer to items on this stack, so they are taken out of the bar before the
  // test goes on.
  MergeWindowMenus(nullptr);

  // The system's own commands still reach the default procedure.
  floating->localMenuBar = nullptr;
  // The handle is kept apart, because the record must not be read after SC_CLOSE has closed its
  // window.
  host::HWND hwnd = floating->window;
  host::SendMessageA(hwnd, host::WM_SYSCOMMAND, host::SC_CLOSE, 0);
  automation::RunUntilIdle();
  EXPECT_FALSE(host::IsWindow(hwnd));
}

// Handlers answering a fixed state, recording the window they were asked in.
std::vector<WindowRecord*> askedIn;
int AnswersOn(int value) {
  if (value & 0x300) askedIn.push_back(CurrentWindowRecord());
  return 1;
}
// Answers 0 to both state questions, enabled and check mark, but 1 when run. It also notes the
// current window, so the test can tell in whose name the question was put.
int AnswersOff(int value) {
  if (value & 0x300) askedIn.push_back(CurrentWindowRecord());
  return (value & 0x300) ? 0 : 1;
}

// Here the window's menus are not merged into any bar, so the refresh has to find the items
// through the window's own localMenuBar. It must update both the items and their copies in the
// system menu.
TEST_F(ChildWindowsTest, OpeningAFloatingWindowsSystemMenuRefreshesItsOwnLocalItems) {
  WindowRecord* floating = Plain(0x001F0800, 40, 20, 300, 120, 60, "floating");
  ASSERT_NE(floating, nullptr);
  constexpr uint16_t kAsk = kItemAskEnabled | kItemAskCheck;
  std::vector<MenuCommandItem> items = {
      MenuCommandItem{SpecItem{static_cast<uint16_t>(kKindMenuEntry | kAsk)}, AnswersOn, Text("On"), 1},
      MenuCommandItem{SpecItem{static_cast<uint16_t>(kKindMenuEntry | kAsk)}, AnswersOff, Text("Off"), 2},
      MenuCommandItem{SpecItem{kKindMenuEntry}, nullptr, Text("-"), 0},
      MenuCommandItem{SpecItem{static_cast<uint16_t>(kKindMenuEntry | kAsk)}, AnswersOn, Text("Later"), 3},
  };
  std::vector<SpecItem*> run;
  for (auto& item : items) run.push_back(item.spec());
  ButtonItem entry{SpecItem{kKindButton}, ItemRun(run), Text("&Tools "), 0};
  std::vector<SpecItem*> entries{entry.spec()};
  MenuContainerItem bar{SpecItem{kKindMenuBar}, ItemRun(entries), Text(), 0};
  floating->localMenuBar = bar.spec();
  AddWindowMenusToSystemMenu(floating);
  const host::HMENU system = host::GetSystemMenu(floating->window, host::FALSE);
  ASSERT_NE(system, 0u);
  // Every item starts in the state opposite to its answer.
  SetItemEnabled(items[0].spec(), false);
  SetItemCheckMark(items[0].spec(), false);
  SetItemEnabled(items[1].spec(), true);
  SetItemCheckMark(items[1].spec(), true);
  SetItemEnabled(items[3].spec(), false);
  // The copies in the system menu are set wrong too, since a refresh that reached only the items
  // would otherwise go unnoticed.
  host::EnableMenuItem(system, 3000, host::MF_BYCOMMAND | host::MF_GRAYED);
  host::EnableMenuItem(system, 3001, host::MF_BYCOMMAND | host::MF_ENABLED);
  host::CheckMenuItem(system, 3001, host::MF_BYCOMMAND | host::MF_CHECKED);
  host::EnableMenuItem(system, 3003, host::MF_BYCOMMAND | host::MF_GRAYED);
  ASSERT_EQ(MergedMenusWindow(), nullptr);  // the window's menus are in no bar
  askedIn.clear();

  host::SendMessageA(floating->window, host::WM_INITMENUPOPUP, reinterpret_cast<host::WPARAM>(system),
                     host::MAKELONG(0, 1));

  // The separator has no handler and is not asked, yet it takes an id. The item after it is
  // therefore 3003 and not 3002.
  struct Case {
    size_t item;
    host::UINT id;
    bool enabled, checked;
  } cases[] = {{0, 3000, true, true}, {1, 3001, false, false}, {3, 3003, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ItemEnabled(items[c.item].spec()), c.enabled) << c.id;
    EXPECT_EQ(ItemCheckMark(items[c.item].spec()), c.checked) << c.id;
    const host::UINT state = host::GetMenuState(system, c.id, host::MF_BYCOMMAND);
    // GetMenuState answers -1 for an id that is not in the menu. That value has every bit set and
    // would otherwise read as grayed and checked.
    ASSERT_NE(state, static_cast<host::UINT>(-1)) << c.id;
    EXPECT_EQ((state & host::MF_GRAYED) == 0, c.enabled) << c.id;
    EXPECT_EQ((state & host::MF_CHECKED) != 0, c.checked) << c.id;
  }
  // Asked twice each (enabled and check), inside the floating window.
  ASSERT_EQ(askedIn.size(), 6u);
  for (WindowRecord* r : askedIn) EXPECT_EQ(r, floating);
  // The bar is a local of this test and the window outlives it, so the pointer is cleared before
  // the bar goes.
  floating->localMenuBar = nullptr;
}

}  // namespace
}  // namespace orvandel
