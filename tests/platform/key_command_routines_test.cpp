// The routines of the key commands that draw or scroll by themselves: the
// page keys in a window that is no list, and the modifier icons of the key
// assignments.
#include "platform/key_command_routines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms/editor_frame.h"
#include "forms/scrolling.h"
#include "platform/editor_windows.h"
#include "platform/key_commands.h"
#include "platform/modifier_icons.h"
#include "platform/preferences.h"
#include "platform/window_helpers.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

class PageKeysTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetEditorFrameForTesting();
    ResetScrollingForTesting();
    Preferences().SetDisplayOptions(0x08);
    // 200 x 150 with a title bar and both bars: 184 x 117 of content over a
    // document of 1000 x 2000.
    frame().SetWidth(200);
    frame().SetHeight(150);
    frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent);
    frame().SetCachedWidth(1000);
    frame().SetCachedHeight(2000);
    Walk().currentWindow = window_.address();
    SetCurrentEditorWindow(window_.address());
  }
  void TearDown() override {
    SetCurrentEditorWindow(0);
    ClearUpdateRegion();
    ResetScrollingForTesting();
    ResetEditorFrameForTesting();
    Preferences().SetDisplayOptions(0);
    WidgetTest::TearDown();
  }
  EditorFrameRef frame() const { return EditorFrameRef(window_.address()); }
  void ScrollTo(int32_t x, int32_t y) {
    ScrollHorzTo(0, x, window_.address());
    ScrollVertTo(0, y, window_.address());
    ASSERT_EQ(frame().ScrollX(), x);
    ASSERT_EQ(frame().ScrollY(), y);
  }

  // The event list's type bits without being a list window: the frame
  // scrolls it, not the list's rows.
  TestEditorWindow window_{1, 0x2082};
};

TEST_F(PageKeysTest, ThePageKeysScrollTheCurrentWindowByItsVisibleSizeOrToItsEnds) {
  struct Case {
    const char* name;
    int32_t code;
    int32_t x, y;  // from 300, 600
  };
  const Case cases[] = {
      {"Page Up", 4, 300, 600 - 117},    {"Page Down", 5, 300, 600 + 117},
      {"Page Left", 6, 300 - 184, 600},  {"Page Right", 7, 300 + 184, 600},
      {"Page Top", 8, 300, 0},           {"Page Bottom", 9, 300, 2000 - 117},
      {"Page Left-most", 10, 0, 600},    {"Page Right-most", 11, 1000 - 184, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollTo(300, 600);
    EXPECT_EQ(ViewKeyCommand(c.code), 0);
    EXPECT_EQ(frame().ScrollX(), c.x);
    EXPECT_EQ(frame().ScrollY(), c.y);
  }
}

TEST_F(PageKeysTest, CodesPastThePageKeysAndAMissingWindowMoveNothing) {
  ScrollTo(300, 600);
  for (int32_t code : {12, 40, -1}) {
    EXPECT_EQ(ViewKeyCommand(code), 0) << code;
    EXPECT_EQ(frame().ScrollX(), 300) << code;
    EXPECT_EQ(frame().ScrollY(), 600) << code;
  }
  SetCurrentEditorWindow(0);
  EXPECT_EQ(ViewKeyCommand(5), 0);
  EXPECT_EQ(frame().ScrollY(), 600) << "no current window: nothing scrolls";
}

class ModifierIconsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    UseDistinctColours();
    Clear();
  }
  // What icon n drew at x, y: '#' ink, '-' paper, '?' anything else.
  std::string Drawn(int x, int y) const {
    std::string out;
    for (int j = 0; j < kModifierIconHeight; ++j) {
      for (int i = 0; i < kModifierIconPictureWidth; ++i) {
        const host::COLORREF p = Pixel(x + i, y + j);
        out += p == 0 ? '#' : p == back_ ? '-' : '?';
      }
      out += '\n';
    }
    return out;
  }
};

TEST_F(ModifierIconsTest, EachIconIsItsPictureInInkOnPaperInsideItsBox) {
  std::set<std::string> pictures;
  for (int icon = 0; icon < kModifierIconCount; ++icon) {
    SCOPED_TRACE(icon);
    Clear();
    DrawModifierIcon(20, 30, icon);
    const uint16_t* rows = ModifierIconRows(icon);
    ASSERT_NE(rows, nullptr);
    int ink = 0;
    for (int j = 0; j < kModifierIconHeight; ++j) {
      for (int i = 0; i < kModifierIconPictureWidth; ++i) {
        const bool set = rows[j] & (0x8000u >> i);
        ink += set;
        EXPECT_EQ(Pixel(20 + i, 30 + j), set ? 0u : back_) << i << "," << j;
      }
      EXPECT_EQ(rows[j] & 0x003F, 0) << "no bit past the picture's width";
    }
    EXPECT_GT(ink, 12) << "a picture, not a blank box";
    // Nothing outside the box: the blank column before the next icon
    // included.
    EXPECT_EQ(InkIn(0, 0, kWidth, 30), 0);
    EXPECT_EQ(InkIn(0, 30 + kModifierIconHeight, kWidth, 20), 0);
    EXPECT_EQ(InkIn(0, 30, 20, kModifierIconHeight), 0);
    EXPECT_EQ(InkIn(20 + kModifierIconPictureWidth, 30, kWidth - 30, kModifierIconHeight), 0);
    pictures.insert(Drawn(20, 30));
  }
  EXPECT_EQ(pictures.size(), static_cast<size_t>(kModifierIconCount)) << "four different pictures";
}

TEST_F(ModifierIconsTest, AnUnknownIconDrawsNothing) {
  for (int icon : {-1, kModifierIconCount, 99}) {
    EXPECT_EQ(ModifierIconRows(icon), nullptr) << icon;
    DrawModifierIcon(20, 30, icon);
    EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0) << icon;
  }
}

// A key assignment shows its modifiers' icons 11 pixels apart, Alt, Ctrl,
// Shift, then the right button, each the icon drawn alone.
TEST_F(ModifierIconsTest, AnAssignmentShowsItsModifiersInTheirOrder) {
  std::string alone[kModifierIconCount];
  for (int icon = 0; icon < kModifierIconCount; ++icon) {
    Clear();
    DrawModifierIcon(10, 10, icon);
    alone[icon] = Drawn(10, 10);
  }
  Clear();
  const KeyAssignment key{'k', static_cast<uint8_t>(kKeyModRightButton | kKeyModShift | kKeyModCtrl | kKeyModAlt), {}, 0};
  DrawKeyAssignment(10, 10, key);
  const int order[] = {kModifierIconAlt, kModifierIconCtrl, kModifierIconShift, kModifierIconRightButton};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Drawn(10 + k * kModifierIconWidth, 10), alone[order[k]]) << k;
  EXPECT_EQ(ModifierIconsWidth(key.modifiers), 4 * kModifierIconWidth);
}

}  // namespace
}  // namespace orvandel::testing
