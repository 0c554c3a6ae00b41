// The keyboard window on the screen: its two layouts (size, title, layout
// word), a layout outside them, the keyboard drawn at its keys' places
// with the view bit set, a press on a key walked to the keyboard item, and
// the menu command.
#include "editors/keyboard/keyboard_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editors/keyboard/keyboard_keys.h"
#include "forms/bitmap_skins.h"
#include "forms/drawing_objects.h"
#include "platform/deferred_calls.h"
#include "platform/editor_windows.h"
#include "platform/preferences.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing::keyboard_window_test {
namespace {

class KeyboardWindowTest : public ProgramWindowFixture {
 protected:
  void CloseWindows() override {
    for (WindowRecord* r = FirstWindow(); r;) {
      WindowRecord* next = NextWindow(r);
      if (EditorWindow(r) && EditorWindowRef(EditorWindow(r)).Type() == WT_KEYBOARD) CloseWindowRecord(r);
      r = next;
    }
  }
  static EditorWindowPtr EditorWindow(WindowRecord* r) { return r ? FindEditorWindow(r) : 0; }
  static WindowRecord* Open(int layout) {
    WindowRecord* r = OpenKeyboardWindow(layout, -1, kFindToFront | kFindOpen);
    host::automation::RunUntilIdle();
    return r;
  }
  static void Redraw(WindowRecord* r) {
    host::InvalidateRect(r->window, nullptr, host::FALSE);
    host::UpdateWindow(r->window);
  }
};

TEST_F(KeyboardWindowTest, EachLayoutOpensWithItsSizeTitleAndLayoutWord) {
  struct Case {
    int layout;
    const char* title;
    int width, height;
  };
  const Case cases[] = {{1, "Keyboard", 429, 46}, {0, "CPU", 94, 175}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WindowRecord* r = Open(c.layout);
    ASSERT_NE(r, nullptr);
    EditorWindowRef w(EditorWindow(r));
    EXPECT_EQ(w.Type(), WT_KEYBOARD);
    EXPECT_EQ(w.ParameterView(), c.layout);
    EXPECT_EQ(w.Width(), c.width);
    EXPECT_EQ(w.Height(), c.height);
    EXPECT_EQ(GetWindowTitle(r), c.title);
    CloseWindowRecord(r);
    host::automation::RunUntilIdle();
  }
  EXPECT_EQ(OpenKeyboardWindow(2, -1, kFindOpen), nullptr);
  EXPECT_EQ(OpenKeyboardWindow(-1, -1, kFindOpen), nullptr);
}

TEST_F(KeyboardWindowTest, TheKeyboardIsDrawnAtItsKeys) {
  ReleaseAllBitmaps();
  ASSERT_NE(GetBitmapById(kKeyboardPicture), nullptr) << "the skin set's keys";
  WindowRecord* r = Open(1);
  ASSERT_NE(r, nullptr);
  EditorWindowRef w(EditorWindow(r));
  w.SetViewByte(4, 0);
  Redraw(r);
  EXPECT_TRUE(w.ViewByte(4) & kView4KeyboardDrawn);
  const int x = kKeyboardItemX, y = kKeyboardItemY;
  auto rgb = [&](int px, int py) { return Pixel(r, px, py) & 0x00FFFFFF; };
  // A black key's top, a white key's bottom, the gap between two white keys.
  EXPECT_EQ(rgb(x + 8 + 3, y + 10), 0x000000u);
  EXPECT_EQ(rgb(x + 84 + 71 + 3, y + 20), 0x000000u);
  EXPECT_EQ(rgb(x + 4, y + 20), 0xFFFFFFu);
  EXPECT_EQ(rgb(x + 12 + 6, y + 34), 0xFFFFFFu);
  EXPECT_EQ(rgb(x + 12, y + 34), 0x000000u);
  // Between two black keys the white key shows through.
  EXPECT_EQ(rgb(x + 17, y + 10), 0xFFFFFFu);
  // Each C key carries its name low in the key; the D key beside it none.
  auto inkIn = [&](int left, int top, int w, int h) {
    int n = 0;
    for (int py = top; py < top + h; ++py)
      for (int px = left; px < left + w; ++px) n += rgb(px, py) == 0x000000u;
    return n;
  };
  for (int octave = 0; octave < kKeyboardOctaves; ++octave) {
    SCOPED_TRACE(octave);
    const int c = x + octave * kOctaveWidth;
    EXPECT_GT(inkIn(c + 1, y + 30, 10, 11), 5) << "the C's name";
    EXPECT_EQ(inkIn(c + 13, y + 30, 10, 11), 0) << "the D key";
  }
}

TEST_F(KeyboardWindowTest, WithoutTheSkinsTheKeysAreDrawnFromTheirGeometry) {
  const bool skins = UseBitmapSkins();
  WindowRecord* r = Open(1);
  ASSERT_NE(r, nullptr);
  // The skins on and off give the same keys at these points.
  std::vector<host::COLORREF> shown[2];
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) Preferences().SetSkinsOff(true);
    Redraw(r);
    const int x = kKeyboardItemX, y = kKeyboardItemY;
    for (auto [dx, dy] : {std::pair{11, 10}, {4, 20}, {12, 34}, {17, 10}, {84 + 43 + 3, 10}, {84 + 50, 20}})
      shown[pass].push_back(Pixel(r, x + dx, y + dy) & 0x00FFFFFF);
  }
  Preferences().SetSkinsOff(false);
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(shown[1], (std::vector<host::COLORREF>{0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF}));
  EXPECT_EQ(UseBitmapSkins(), skins);
}

TEST_F(KeyboardWindowTest, TheCpuLayoutDrawsNoKeyboard) {
  WindowRecord* r = Open(0);
  ASSERT_NE(r, nullptr);
  EditorWindowRef w(EditorWindow(r));
  w.SetViewByte(4, 0);
  Redraw(r);
  EXPECT_FALSE(w.ViewByte(4) & kView4KeyboardDrawn);
}

TEST_F(KeyboardWindowTest, TheMenuCommandOpensTheKeyboardAndTogglesIt) {
  EXPECT_EQ(OpenKeyboardCommand(0x100 | 1), 1) << "always enabled";
  EXPECT_EQ(OpenKeyboardCommand(1), 1);
  host::automation::RunUntilIdle();
  WindowRecord* found = FindWindowOfType(WT_KEYBOARD, -1, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(GetWindowTitle(found), "Keyboard");
  // Its search flags toggle: a second command closes the window.
  EXPECT_EQ(OpenKeyboardCommand(1), 0);
  RunDeferredCalls();
  EXPECT_FALSE(IsLiveWindowRecord(found));
  EXPECT_EQ(FindWindowOfType(WT_KEYBOARD, -1, 0), nullptr);
}

}  // namespace
}  // namespace orvandel::testing::keyboard_window_test
