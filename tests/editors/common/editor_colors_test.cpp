// The editor colour records with the 0xFF00 rule, shading, and the header
// metrics: the extras applied once to windows, templates and the default
// left header widths, the toolbar height by type, the left header width
// through its setter, and a stored layout's header fix-ups.
#include "editors/common/editor_colors.h"

#include <gtest/gtest.h>

#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class EditorColorsTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetWindowTypeTemplates();
    ResetEditorColorsForTesting();
  }
  void TearDown() override {
    ResetWindowTypeTemplates();
    ResetEditorColorsForTesting();
    SetCurrentEditorWindow(0);
    EventSongFixture::TearDown();
  }
};

TEST_F(EditorColorsTest, RecordsKeepTheFullIntensityRuleAndShade) {
  ColorRecord r;
  SetColorRecord(&r, 0xFF00, 0xFEFF, 0x0100);
  EXPECT_EQ(r.red, 0xFFFF);
  EXPECT_EQ(r.green, 0xFEFF);
  EXPECT_EQ(r.blue, 0x0100);
  struct Case {
    int percent;
    uint16_t in, out;
  };
  const Case cases[] = {{-50, 0x8000, 0x4000}, {-100, 0xFFFF, 0}, {0, 0x1234, 0x1234},
                        {50, 0x0000, 0x8000},  {100, 0x0000, 0xFFFF}, {-20, 0x3900, 0x2D99}};
  for (const Case& c : cases) {
    ShadeColor(&r, c.in, c.in, c.in, c.percent);
    EXPECT_EQ(r.red, c.out) << c.percent;
    EXPECT_EQ(r.blue, c.out) << c.percent;
  }
  // A shade that lands on 0xFF00 is stored at full intensity.
  ShadeColor(&r, 0xFF00, 0, 0, 0);
  EXPECT_EQ(r.red, 0xFFFF);
  InitWindowColors();
  const EditorColorRecords& c = EditorColors();
  EXPECT_EQ(c.parameterBoxFore.red, 0xFFFF);
  EXPECT_EQ(c.parameterBoxFore.blue, 0xD500);
  EXPECT_EQ(c.toolboxFore.red, 0xCC00);
  EXPECT_EQ(c.toolboxFore.green, 0xFFFF);
  EXPECT_EQ(c.greyDark.red, 0x32B2);
  EXPECT_EQ(c.orange.green, 0x9A00);
  EXPECT_EQ(c.spare[2].green, c.slateDark.green);
  EXPECT_EQ(Walk().fore, StandardTextColor());
}

TEST_F(EditorColorsTest, ExtrasApplyOnceToWindowsTemplatesAndDefaults) {
  TestEditorWindow arrange(static_cast<int16_t>(root), WT_ARRANGE);
  TestEditorWindow list(static_cast<int16_t>(root), WT_EVENT_LIST);
  EditorWindowRef a(arrange.address()), l(list.address());
  a.SetLeftHeaderWidth(96);
  a.SetToolbarHeight(0);
  l.SetLeftHeaderWidth(70);
  l.SetToolbarHeight(0);
  const int16_t arrangeTemplate = EditorWindowRef(WindowTypeTemplate(WT_ARRANGE)).LeftHeaderWidth();
  const int16_t listTemplate = EditorWindowRef(WindowTypeTemplate(WT_EVENT_LIST)).LeftHeaderWidth();
  ApplyWindowMetrics();
  ApplyWindowMetrics();
  // The test windows are no open windows of the window layer: they keep
  // their widths; the templates and the defaults take the extra once.
  EXPECT_EQ(EditorWindowRef(WindowTypeTemplate(WT_ARRANGE)).LeftHeaderWidth(), arrangeTemplate + 8);
  EXPECT_EQ(EditorWindowRef(WindowTypeTemplate(WT_EVENT_LIST)).LeftHeaderWidth(), listTemplate);
  EXPECT_EQ(DefaultLeftHeaderWidth(9), 96 + 8);
  EXPECT_EQ(DefaultLeftHeaderWidth(8), 136 + 8);
  EXPECT_EQ(DefaultLeftHeaderWidth(3), 96 + 8);
  EXPECT_EQ(DefaultLeftHeaderWidth(1), 70);
  EXPECT_EQ(DefaultLeftHeaderWidth(21), 30);
  EXPECT_EQ(DefaultLeftHeaderWidth(36), 7);
  EXPECT_EQ(DefaultLeftHeaderWidth(37), 0);
  CheckFontHeightChange();  // unchanged font: nothing more
  EXPECT_EQ(DefaultLeftHeaderWidth(9), 96 + 8);
}

TEST_F(EditorColorsTest, ToolbarHeightAndLeftHeaderWidthByType) {
  struct Case {
    uint16_t type;
    int16_t header;
    int toolbar;
    int setTo, stored;
  };
  const Case cases[] = {
      {WT_ARRANGE, 96, 5, 40, 48}, {WT_SCORE, 96, 5, 0, 0},   {WT_EVENT_LIST, 70, 0, 40, 40},
      {4112, 11, 0, 40, 48},       {4112, 12, 5, 50, 58},     {WT_TRANSPORT, 0, 0, 10, 10},
  };
  for (const Case& c : cases) {
    TestEditorWindow w(static_cast<int16_t>(root), c.type);
    EditorWindowRef r(w.address());
    r.SetLeftHeaderWidth(c.header);
    r.SetToolbarHeight(-1);
    ComputeToolbarHeight(w.address());
    EXPECT_EQ(r.ToolbarHeight(), c.toolbar) << c.type;
    SetLeftHeaderWidth(w.address(), c.setTo);
    EXPECT_EQ(r.LeftHeaderWidth(), c.stored) << c.type;
  }
}

TEST_F(EditorColorsTest, ToolbarBottomAndContentTop) {
  TestEditorWindow w(static_cast<int16_t>(root), WT_ARRANGE);
  EditorWindowRef r(w.address());
  r.SetToolbarHeight(-1);
  r.SetHeight(300);
  Walk().h = 100;
  EXPECT_EQ(GetToolbarBottom(w.address(), 0, 20), 25);
  EXPECT_EQ(Walk().h, 95);
  r.SetFrameFlags(0x8000);
  EXPECT_EQ(HeaderContentTop(w.address(), 0, 20), 25);
  SetCurrentEditorWindow(w.address());
  Walk().objectY = 7;
  EXPECT_EQ(GetContentTopRow(), 7);
  EXPECT_EQ(Walk().h, 300);
}

}  // namespace
}  // namespace orvandel::testing
