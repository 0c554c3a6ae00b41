// The toolboxes: every cell's tool and icon, the grid's layout in the box
// width, which cell a click takes and which value it chooses, the bit-set
// and tool-slot clicks, and, in a real arrange window, the tool under the
// mouse (the corner square, the content) and the info line in the frame's
// status bar.
#include "editors/common/toolbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/user/control_constants.h"
#include "host/user/message_queue.h"
#include "platform/cursors.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

class ToolboxTest : public EventSongFixture {
 protected:
  void TearDown() override {
    SetCurrentEditorWindow(0);
    Input() = InputState{};
    EventSongFixture::TearDown();
  }
};

TEST_F(ToolboxTest, ToolboxesHoldTheirToolsWithIcons) {
  struct Case {
    IconGrid& grid;
    std::vector<int> tools;
    bool keepWidth;
  };
  const Case cases[] = {
      {EventListToolbox(), {0, 14, 3}, true},
      {ArrangeToolbox(), {0, 14, 3, 8, 1, 2, 12, 17, 29}, true},
      {MatrixToolbox(), {0, 14, 3, 19, 41, 29}, false},
      {ScoreToolbox(), {0, 14, 3, 8, 29}, true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.grid.count, c.tools.size());
    EXPECT_TRUE(c.grid.flags & kGridTool);
    EXPECT_EQ((c.grid.flags & kGridKeepWidth) != 0, c.keepWidth);
    EXPECT_EQ(c.grid.item.click, &ClickIconGrid);
    EXPECT_EQ(c.grid.item.draw, &DrawIconGrid);
    for (size_t i = 0; i < c.tools.size(); ++i) {
      EXPECT_EQ(c.grid.values[i], c.tools[i]);
      // Every tool has an icon, tools 0 and 8 included; a picture, not blank.
      const uint8_t* record = ToolboxIconRecord(c.tools[i]);
      ASSERT_NE(record, nullptr) << c.tools[i];
      int set = 0;
      for (int b = 0; b < 128; ++b) set += record[132 + b] != 0;
      EXPECT_GT(set, 4) << c.tools[i];
    }
  }
  EXPECT_NE(ToolboxIconRecord(kToolPointer), ToolboxIconRecord(kToolText));
  EXPECT_EQ(ToolboxIconRecord(44), nullptr);
  EXPECT_EQ(ToolboxIconRecord(-1), nullptr);
}

// The art of the program's pictures, read from its sources: each file names
// what it shows in its first line ("# built-in cursor 14: pencil", "#
// toolbox icon of tool 0: the pointer"); its record is built here from the
// drawn rows ('.' transparent, 'X' black, 'o' white).
struct Art {
  std::string name;
  std::array<uint8_t, kCursorRecordSize> record{};
};
std::vector<Art> ReadArt() {
  std::vector<Art> out;
  const std::filesystem::path folder = std::filesystem::path(ORVANDEL_SOURCE_DIR) / "resources" / "cursors";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path());
    std::string line;
    Art art;
    int row = 0;
    while (std::getline(in, line)) {
      if (art.name.empty() && line.rfind("# ", 0) == 0) {
        const size_t colon = line.find(':');
        art.name = colon == std::string::npos ? "" : line.substr(colon + 2);
        continue;
      }
      if (line.empty() || line[0] == '#') continue;
      int x = 0, y = 0;
      if (std::sscanf(line.c_str(), "hotspot %d %d", &x, &y) == 2) {
        art.record[0] = static_cast<uint8_t>(x), art.record[1] = static_cast<uint8_t>(x >> 8);
        art.record[2] = static_cast<uint8_t>(y), art.record[3] = static_cast<uint8_t>(y >> 8);
        continue;
      }
      if (line.size() != 32 || row >= 32) continue;
      for (int c = 0; c < 32; ++c) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (c % 8));
        if (line[c] == '.') art.record[4 + row * 4 + c / 8] |= bit;
        if (line[c] == 'o') art.record[132 + row * 4 + c / 8] |= bit;
      }
      ++row;
    }
    if (row == 32 && !art.name.empty()) out.push_back(art);
  }
  return out;
}

// Each tool of a toolbox shows its own picture, as the toolbox's cell and as
// the cursor its number gives (the pointer and the text tool have system
// cursors): the one art whose name says the tool's role.
TEST_F(ToolboxTest, EachToolShowsItsOwnPictureInTheToolboxAndAsItsCursor) {
  const std::vector<Art> art = ReadArt();
  ASSERT_GT(art.size(), 20u);
  struct Role {
    int tool;
    const char* word;  // in the art's name
    bool systemCursor;
  };
  const Role roles[] = {{kToolPointer, "pointer", true},    {kToolText, "text tool", true},
                        {kToolScissors, "scissors", false}, {kToolGlue, "glue", false},
                        {kToolEraser, "eraser", false},     {kToolSolo, "solo", false},
                        {kToolPencil, "pencil", false},     {kToolMute, "mute", false},
                        {kToolLength, "length tool", false}, {kToolMagnifier, "magnifier", false},
                        {kToolVelocity, "velocity", false}};
  auto drawnBy = [&](const uint8_t* record) -> std::string {
    if (!record) return "nothing";
    for (const Art& a : art)
      if (std::equal(a.record.begin(), a.record.end(), record)) return a.name;
    return "no art";
  };
  for (const Role& role : roles) {
    SCOPED_TRACE(role.word);
    std::vector<const Art*> named;
    for (const Art& a : art) {
      // A whole word of the name: "pencil" is not "small arrow with a pencil".
      const std::string& n = a.name;
      if (n == role.word || n == std::string("the ") + role.word ||
          n.rfind(std::string(role.word) + " ", 0) == 0 || n.find("(the " + std::string(role.word)) != std::string::npos)
        named.push_back(&a);
    }
    ASSERT_EQ(named.size(), 1u) << "one picture is named for the tool";
    EXPECT_EQ(drawnBy(ToolboxIconRecord(role.tool)), named[0]->name) << "the toolbox cell of tool " << role.tool;
    if (role.systemCursor) {
      EXPECT_EQ(BuiltInCursorRecord(role.tool), nullptr);
    } else {
      EXPECT_EQ(drawnBy(BuiltInCursorRecord(role.tool)), named[0]->name) << "the cursor of tool " << role.tool;
    }
  }
}

// A toolbox cell shows the whole picture: one that fits the cell as it is,
// a larger one at half size; every pixel of the picture shows at its place.
TEST_F(ToolboxTest, ACellShowsItsToolsWholePicture) {
  for (const IconGrid* grid : {&EventListToolbox(), &ArrangeToolbox(), &MatrixToolbox(), &ScoreToolbox()}) {
    for (int i = 0; i < grid->count; ++i) {
      const int tool = grid->values[i];
      SCOPED_TRACE(tool);
      const uint8_t* record = ToolboxIconRecord(tool);
      ASSERT_NE(record, nullptr);
      const uint8_t* plane = record + 2 * grid->imageOffset;
      auto artSet = [&](int r, int c) { return (plane[r * 4 + c / 8] & (0x80 >> (c % 8))) != 0; };
      int top = 32, left = 32, bottom = -1, right = -1;
      for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
          if (artSet(r, c)) top = std::min(top, r), left = std::min(left, c), bottom = std::max(bottom, r),
                            right = std::max(right, c);
      ASSERT_GE(bottom, 0);
      const IconCellPicture cell = IconCellPictureOf(record, grid->imageOffset, 16, 16);
      const bool fits = right < 16 && bottom < 16;
      const int scale = fits ? 1 : 2;
      EXPECT_EQ(cell.scale, scale);
      int cellTop = 32, cellLeft = 32, shown = 0;
      for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
          if (cell.Set(r, c)) {
            EXPECT_TRUE(r < 16 && c < 16) << "inside the cell: " << r << " " << c;
            cellTop = std::min(cellTop, r), cellLeft = std::min(cellLeft, c), ++shown;
          }
      if (fits) cellTop = top, cellLeft = left;
      int expected = 0;
      std::set<std::pair<int, int>> blocks;
      for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
          if (!artSet(r, c)) continue;
          const int cr = cellTop + (r - top) / scale, cc = cellLeft + (c - left) / scale;
          EXPECT_TRUE(cell.Set(cr, cc)) << "the picture's pixel " << r << " " << c;
          blocks.insert({cr, cc});
        }
      expected = static_cast<int>(blocks.size());
      EXPECT_EQ(shown, expected) << "nothing but the picture";
    }
  }
}

TEST_F(ToolboxTest, LayoutFollowsTheBoxWidth) {
  struct Case {
    uint8_t count, flags;
    int16_t width;
    int w, h, columns;
  };
  const Case cases[] = {
      {9, kGridKeepWidth, 96, 96, 32, 6},
      {9, 0, 96, 80, 32, 5},                 // two rows: five columns do
      {9, kGridKeepWidth, 10, 10, 144, 1},   // narrower than a cell: one column
      {3, kGridKeepWidth, 18, 18, 50, 1},    // 18 wide: two more
      {6, kGridLines, 64, 47, 31, 3},
  };
  for (const Case& c : cases) {
    IconGrid g;
    g.count = c.count;
    g.flags = c.flags;
    Walk().w = c.width;
    LayoutIconGrid(g);
    EXPECT_EQ(Walk().w, c.w) << int(c.count) << " " << c.width;
    EXPECT_EQ(Walk().h, c.h) << int(c.count) << " " << c.width;
    EXPECT_EQ(Walk().tag, c.columns) << int(c.count) << " " << c.width;
  }
}

TEST_F(ToolboxTest, ClicksFindTheirCellsAndValues) {
  IconGrid& g = ArrangeToolbox();
  // 96 wide: six columns of 16.
  EXPECT_EQ(IconGridCellAt(g, 10, 20, 96, 10, 20), 0);
  EXPECT_EQ(IconGridCellAt(g, 10, 20, 96, 10 + 16 * 5 + 3, 20 + 4), 5);
  EXPECT_EQ(IconGridCellAt(g, 10, 20, 96, 10 + 16 * 2, 20 + 16), 8);
  EXPECT_EQ(IconGridCellAt(g, 10, 20, 96, 10 + 16 * 3, 20 + 16), 0);  // past the count
  // An empty cell of a quarters grid: the right half answers 1 below, 2 above.
  IconGrid q;
  q.count = 2;
  q.flags = kGridQuarters;
  q.values[0] = 0;
  q.values[1] = 5;
  EXPECT_EQ(IconGridClickValue(q, 0, 0, 32, 12, 12), 1);
  EXPECT_EQ(IconGridClickValue(q, 0, 0, 32, 12, 3), 2);
  EXPECT_EQ(IconGridClickValue(q, 0, 0, 32, 9, 3), 0);  // not past the middle + 1
  EXPECT_EQ(IconGridClickValue(q, 0, 0, 32, 20, 3), 5);
}

TEST_F(ToolboxTest, SelectionRulesOfTheCells) {
  IconGrid g;
  uint8_t data[4] = {3, 0, 0, 0};
  EXPECT_TRUE(IconGridCellSelected(g, 3, data));
  EXPECT_FALSE(IconGridCellSelected(g, 2, data));
  g.flags = kGridBitSet;
  data[0] = 0x0A;
  EXPECT_TRUE(IconGridCellSelected(g, 1, data));
  EXPECT_TRUE(IconGridCellSelected(g, 3, data));
  EXPECT_FALSE(IconGridCellSelected(g, 2, data));
  g.flags = kGridLines;
  data[0] = 2;
  EXPECT_TRUE(IconGridCellSelected(g, 0, data));
  EXPECT_TRUE(IconGridCellSelected(g, 2, data));
  EXPECT_FALSE(IconGridCellSelected(g, 3, data));
}

TEST_F(ToolboxTest, ClicksSetBitsOrTheButtonsToolSlot) {
  IconGrid bits;
  bits.count = 3;
  bits.flags = kGridBitSet | kGridNoWait;
  bits.values[0] = 1;
  bits.values[1] = 4;
  bits.values[2] = 40;  // no bit of a 32-bit set
  uint8_t data[4] = {0x01, 0, 0, 0};
  Walk().w = 48;
  // The grid is the current field at (40, 100); its click routine gets 0
  // for its place, as every fixed object's.
  Walk().x = 40;
  Walk().y = 100;
  auto click = [&](IconGrid& g, int cell, uint8_t* d) {
    const int columns = Walk().w / 16;
    Input().mouseX = static_cast<int16_t>(40 + cell % columns * 16 + 3);
    Input().mouseY = static_cast<int16_t>(100 + cell / columns * 16 + 3);
    ClickIconGrid(g.spec(), 0, 0, d);
  };
  click(bits, 1, data);
  EXPECT_EQ(data[0], 0x11);
  click(bits, 1, data);
  EXPECT_EQ(data[0], 0x01);
  click(bits, 2, data);
  EXPECT_EQ(data[0], 0x01);
  EXPECT_EQ(data[3], 0);
  bits.flags |= kGridExclusiveBit;
  click(bits, 0, data);
  EXPECT_EQ(data[0], 0x02);

  // A tool grid writes the pressed button's slot of the current window only.
  TestEditorWindow window(static_cast<int16_t>(root), 28745);
  EditorWindowRef w(window.address());
  w.SetLeftButtonTool(0);
  w.SetRightButtonTool(14);
  SetCurrentEditorWindow(window.address());
  IconGrid tools = ArrangeToolbox();
  tools.flags |= kGridNoWait;
  Walk().w = 96;
  for (int cell = 0; cell < 9; ++cell) {
    Input().buttons = 0;
    click(tools, cell, nullptr);
    EXPECT_EQ(w.LeftButtonTool(), tools.values[cell]) << cell;
    EXPECT_EQ(w.RightButtonTool(), 14) << cell;
    EXPECT_EQ(GetToolSlot(window.address()), tools.values[cell]);
  }
  Input().buttons = kButtonRight;
  click(tools, 7, nullptr);
  EXPECT_EQ(w.RightButtonTool(), kToolMute);
  EXPECT_EQ(w.LeftButtonTool(), kToolMagnifier);
  EXPECT_EQ(GetToolSlot(window.address()), kToolMute);
  Walk().x = 0;
  Walk().y = 0;
}

class ToolboxWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    host::MoveWindow(FrameWindow(), 0, 0, 1280, 1000, host::TRUE);
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
  }
  Document doc_;
};

// What the probe saw inside the arrange window's context.
struct ToolCursorProbe {
  EditorWindowPtr window = 0;
  host::HWND hwnd = 0;
  int cornerAnswer = -1, cornerTool = -1, cornerCursor = -1;
  int contentAnswer = -1, contentTool = -1, contentCursor = -1;
  int heldAnswer = -1;
};
ToolCursorProbe& ToolProbe() {
  static ToolCursorProbe probe;
  return probe;
}
void MoveMouseTo(int x, int y, uint16_t buttons) {
  host::POINT p{x, y};
  host::ClientToScreen(ToolProbe().hwnd, &p);
  Input().screenX = p.x;
  Input().screenY = p.y;
  Input().mouseX = static_cast<int16_t>(x);
  Input().mouseY = static_cast<int16_t>(y);
  Input().buttons = buttons;
}
int32_t RunToolProbe(int32_t, int32_t) {
  ToolCursorProbe& p = ToolProbe();
  EditorWindowRef w(p.window);
  CornerSquare corner = CornerHandleSquare(p.window);
  MoveMouseTo(corner.x + 3, corner.y + 3, 0);
  p.cornerAnswer = GetToolUnderMouse(p.window);
  p.cornerTool = w.Tool();
  p.cornerCursor = static_cast<int>(CurrentCursorShape());
  FrameRect content;
  GetContentRect(p.window, &content, 0);
  MoveMouseTo(content.x + content.w / 2, content.y + content.h / 2, 0);
  p.contentAnswer = GetToolUnderMouse(p.window);
  p.contentTool = w.Tool();
  p.contentCursor = static_cast<int>(CurrentCursorShape());
  MoveMouseTo(content.x + content.w / 2, content.y + content.h / 2, kButtonLeft);
  p.heldAnswer = GetToolUnderMouse(p.window);
  Input().buttons = 0;
  return 0;
}

TEST_F(ToolboxWindowTest, CornerSquareAndContentChooseTheCursor) {
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_TRUE(arrange);
  host::automation::RunUntilIdle();
  EditorWindowPtr window = FindEditorWindow(arrange);
  ASSERT_NE(window, 0u);
  EditorWindowRef w(window);
  w.SetLeftButtonTool(kToolPencil);
  w.SetRightButtonTool(kToolEraser);
  w.SetPaneSize76(152);  // the track list and the ruler strip
  w.SetPaneSize78(40);
  ToolProbe() = ToolCursorProbe{window, arrange->window};
  RunInWindow(arrange->window, RunToolProbe);
  const ToolCursorProbe& p = ToolProbe();
  EXPECT_EQ(p.cornerAnswer, 1);
  EXPECT_EQ(p.cornerTool, kToolCorner);
  EXPECT_EQ(p.cornerCursor, kToolCorner);
  EXPECT_EQ(p.contentAnswer, 1);
  EXPECT_EQ(p.contentTool, kToolPencil);
  EXPECT_EQ(p.contentCursor, kToolPencil);
  EXPECT_EQ(p.heldAnswer, 0);  // a button held: nothing looked at
  // The corner changed neither button's tool.
  EXPECT_EQ(w.LeftButtonTool(), kToolPencil);
  EXPECT_EQ(w.RightButtonTool(), kToolEraser);
}

TEST_F(ToolboxWindowTest, InfoLineUsesTheStatusBarsSimpleMode) {
  host::HWND bar = StatusBarWindow();
  ASSERT_TRUE(bar);
  SetStatusText("Ready");
  PrepareInfoLine();
  EXPECT_TRUE(InfoLineShown());
  EXPECT_NE(host::SendMessageA(bar, host::SB_ISSIMPLE, 0, 0), 0);
  BeginInfoLineDrawing();
  ShowInfoText(Text("Length"), 0);
  EndInfoLineDrawing();
  HideInfoLine();
  EXPECT_FALSE(InfoLineShown());
  EXPECT_EQ(host::SendMessageA(bar, host::SB_ISSIMPLE, 0, 0), 0);
  EXPECT_EQ(StatusText(), "Ready");
}

}  // namespace
}  // namespace orvandel::testing
