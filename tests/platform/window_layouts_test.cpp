// Window layouts: the 142-byte items of a song's window-layout list, the
// lookup by type, screenset, kind and order, and the copy between an
// `EditorWindow` and an item.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/window_layouts.h"
#include "platform/window_types.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"
#include "tests/song/record_layout_support.h"

namespace orvandel::testing {
namespace {

class WindowLayoutsTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetWindowTypeTemplates();
  }
  // A new item of the current song; answers its number.
  static int32_t NewItem() {
    Ptr32 slot = NewWindowLayoutItem();
    EXPECT_NE(slot, 0u);
    return static_cast<int32_t>(slot - ListStart(CurrentSong(), kWindowLayoutList));
  }
  static WindowLayoutRef Item(int32_t n) { return WindowLayoutRef(WindowLayoutItem(CurrentSong(), n)); }
  // Fills bytes [offset, offset + count) of a record with a pattern that
  // differs at every offset.
  static void Pattern(host::Addr32 at, uint32_t offset, uint32_t count, uint8_t seed) {
    for (uint32_t i = 0; i < count; ++i) host::Store8(at, offset + i, static_cast<uint8_t>(seed + offset + i));
  }
};

// The window field behind each stretch of an item.
struct Mapping {
  uint32_t layout;
  uint32_t window;
  uint32_t bytes;
};
const Mapping kMappings[] = {
    {18, 26, 4},  {22, 36, 4},   {26, 52, 4},   {30, 56, 4},  {34, 60, 4},  {38, 76, 2},
    {40, 78, 2},  {44, 94, 58},  {104, 204, 2}, {108, 144, 4}, {112, 258, 4}, {122, 160, 4},
    {126, 164, 2},
};

TEST(WindowLayoutViewTest, ItemFieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(WindowLayoutRef, Type, 2, 2, 0xB2C3),
          LAYOUT_FIELD(WindowLayoutRef, Screenset, 4, 2, -15694),
          LAYOUT_FIELD(WindowLayoutRef, Kind, 6, 2, -15694),
          LAYOUT_FIELD(WindowLayoutRef, Order, 8, 1, -61),
          LAYOUT_FIELD(WindowLayoutRef, Format, 9, 1, 0xC3),
          LAYOUT_FIELD(WindowLayoutRef, ScrollX, 18, 4, -1582119980),
          LAYOUT_FIELD(WindowLayoutRef, ScrollY, 22, 4, -1582119980),
          LAYOUT_FIELD(WindowLayoutRef, State52, 26, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(WindowLayoutRef, State56, 30, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(WindowLayoutRef, MaxPositionWord, 34, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(WindowLayoutRef, PaneSize76, 38, 2, -15694),
          LAYOUT_FIELD(WindowLayoutRef, PaneSize78, 40, 2, -15694),
          LAYOUT_FIELD(WindowLayoutRef, HeaderHeight, 102, 2, -15694),
          LAYOUT_FIELD(WindowLayoutRef, ViewFlags, 104, 2, 0xB2C3),
          LAYOUT_FIELD(WindowLayoutRef, LockByte, 106, 1, 0xC3),
          LAYOUT_FIELD(WindowLayoutRef, State144, 108, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(WindowLayoutRef, State258, 112, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(WindowLayoutRef, ShowCommand, 120, 2, -15694),
          LAYOUT_FIELD(WindowLayoutRef, Panes, 122, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(WindowLayoutRef, FirstPaneSize, 126, 2, -15694),
      },
      kWindowLayoutSize);
  // The box, the placement and the view block, the unused bytes.
  host::Addr32 a = host::SpaceAlloc(kWindowLayoutSize, true);
  WindowLayoutRef item(a);
  item.SetBox(0x0102, 0x0304, 0x0506, 0x0708);
  item.SetMaxPosition(0x1112, 0x1314);
  item.SetMinPosition(0x2122, 0x2324);
  const std::vector<std::pair<uint32_t, int16_t>> words = {{10, 0x0102}, {12, 0x0304}, {14, 0x0506}, {16, 0x0708},
                                                           {34, 0x1112}, {36, 0x1314}, {116, 0x2122}, {118, 0x2324}};
  for (auto [offset, value] : words) EXPECT_EQ(host::LoadS16(a, offset), value) << offset;
  EXPECT_EQ(item.MaxPositionWord(), 0x13141112u) << "the maximised position read as one word";
  uint8_t block[EditorWindowRef::kLayoutViewBlockBytes];
  for (uint32_t i = 0; i < std::size(block); ++i) block[i] = static_cast<uint8_t>(0x80 + i);
  item.WriteViewBlock(block);
  for (uint32_t i = 0; i < std::size(block); ++i) EXPECT_EQ(host::Load8(a, 42 + i), 0x80 + i) << i;
  for (uint32_t i = 0; i < kWindowLayoutSize; ++i) host::Store8(a, i, 0x77);
  item.ClearUnusedBytes();
  for (uint32_t i = 0; i < kWindowLayoutSize; ++i) EXPECT_EQ(host::Load8(a, i), i == 107 || i >= 128 ? 0 : 0x77) << i;
  host::SpaceFree(a);
}

TEST_F(WindowLayoutsTest, StoreAndRestoreCopyTheFieldsOfTheTable) {
  TestEditorWindow source(root, WT_MATRIX);
  EditorWindowRef w(source.address());
  Pattern(source.address(), 20, kEditorWindowSize - 20, 0x11);
  w.SetType(WT_MATRIX);
  w.SetFrameFlags(kFrameStateKeptFlag);
  w.SetLeftHeaderWidth(77);
  const int32_t n = NewItem();
  w.SetLayoutSlot(static_cast<uint16_t>(n));
  // Bytes 144-151 lie in the view block and in the word at 108: both copies
  // agree.
  ASSERT_EQ(StoreWindowToRecord(source.address(), 0x1FE), Item(n).Address());
  WindowLayoutRef item = Item(n);
  EXPECT_EQ(item.Order(), -2) << "the low byte of the order";
  EXPECT_EQ(host::Load16(item.Address(), 42), WT_MATRIX);
  EXPECT_EQ(item.HeaderHeight(), 77);
  for (const Mapping& m : kMappings) {
    for (uint32_t i = 0; i < m.bytes; ++i) {
      EXPECT_EQ(host::Load8(item.Address(), m.layout + i), host::Load8(source.address(), m.window + i))
          << "item " << m.layout + i << " from window " << m.window + i;
    }
  }
  // Bytes 128-141 hold 0.
  for (uint32_t off = 128; off < kWindowLayoutSize; ++off) EXPECT_EQ(host::Load8(item.Address(), off), 0) << off;

  // Back into another window: every field, the layout slot set to the
  // item, and the window's own type kept.
  TestEditorWindow target(root, WT_SCORE);
  EditorWindowRef t(target.address());
  t.SetLayoutSlot(0x7770);
  ASSERT_EQ(RestoreWindowFromRecord(item.Address(), target.address()), target.address());
  EXPECT_EQ(t.Type(), WT_SCORE);
  EXPECT_EQ(t.LayoutSlot(), n);
  EXPECT_EQ(t.LeftHeaderWidth(), 77);
  for (const Mapping& m : kMappings) {
    for (uint32_t i = 0; i < m.bytes; ++i) {
      if (m.window + i == 94 || m.window + i == 95) continue;  // the layout slot
      // Zoom steps and tools are held in their tables (the pattern leaves
      // them); the next test pins them.
      const uint32_t at = m.window + i;
      if (at == 96 || at == 97 || at == 102 || at == 132 || at == 133) continue;
      EXPECT_EQ(host::Load8(target.address(), m.window + i), host::Load8(source.address(), m.window + i))
          << "window " << m.window + i;
    }
  }
}

TEST_F(WindowLayoutsTest, StoredHeaderHeightsAreRepaired) {
  // Stored as written: at most 255.  Restored: negative gives 50, 256 and
  // more are shifted right by 8 and made 40 when that is below 40; the
  // matrix (a type with a toolbox column) adds the column extra of 8
  // wherever the width is set anew, whatever its toolbar height.
  struct Case {
    int16_t stored;
    int16_t plain;    // restored into the event list (no toolbar)
    int16_t toolbar;  // restored into the matrix
  };
  const Case cases[] = {
      {100, 100, 100}, {255, 255, 255}, {-5, 50, 58},     {300, 40, 48},
      {0x2800, 40, 40}, {0x3200, 50, 50}, {0x1000, 40, 48},
  };
  const int32_t n = NewItem();
  for (const Case& c : cases) {
    Item(n).SetHeaderHeight(c.stored);
    TestEditorWindow plain(root, WT_EVENT_LIST);
    ASSERT_NE(RestoreWindowFromRecord(Item(n).Address(), plain.address()), 0u);
    EXPECT_EQ(EditorWindowRef(plain.address()).LeftHeaderWidth(), c.plain) << c.stored;
    TestEditorWindow matrix(root, WT_MATRIX);
    EditorWindowRef(matrix.address()).SetToolbarHeight(12);
    // The toolbar height lies outside the item's fields: it stays.
    ASSERT_NE(RestoreWindowFromRecord(Item(n).Address(), matrix.address()), 0u);
    EXPECT_EQ(EditorWindowRef(matrix.address()).LeftHeaderWidth(), c.toolbar) << c.stored;
  }
  // Storing a height above 255 keeps 255.
  TestEditorWindow tall(root, WT_EVENT_LIST);
  EditorWindowRef w(tall.address());
  w.SetFrameFlags(kFrameStateKeptFlag);
  w.SetLayoutSlot(static_cast<uint16_t>(n));
  w.SetLeftHeaderWidth(400);
  ASSERT_NE(StoreWindowToRecord(tall.address(), 0), 0u);
  EXPECT_EQ(Item(n).HeaderHeight(), 255);
}

// A damaged layout's view block: the zoom steps and the tools are held in
// their tables' ranges, in-range values pass unchanged.
TEST_F(WindowLayoutsTest, RestoredZoomStepsAndToolsStayInTheirTables) {
  struct Case {
    uint8_t zoomH, zoomV, tool, left, right;
    uint8_t wantH, wantV, wantTool, wantLeft, wantRight;
  };
  const Case cases[] = {
      {12, 14, 14, 0, 3, 12, 14, 14, 0, 3},
      {21, 31, 43, 43, 43, 21, 31, 43, 43, 43},
      {22, 32, 44, 200, 255, 21, 31, 0, 0, 0},
      {255, 255, 255, 255, 255, 21, 31, 0, 0, 0},
  };
  const int32_t n = NewItem();
  for (const Case& c : cases) {
    TestEditorWindow source(root, WT_ARRANGE);
    EditorWindowRef s(source.address());
    s.SetFrameFlags(kFrameStateKeptFlag);
    s.SetLayoutSlot(static_cast<uint16_t>(n));
    s.SetZoomH(c.zoomH);
    s.SetZoomV(c.zoomV);
    s.SetTool(c.tool);
    s.SetLeftButtonTool(c.left);
    s.SetRightButtonTool(c.right);
    ASSERT_NE(StoreWindowToRecord(source.address(), 0), 0u);
    TestEditorWindow restored(root, WT_ARRANGE);
    ASSERT_NE(RestoreWindowFromRecord(Item(n).Address(), restored.address()), 0u);
    EditorWindowRef r(restored.address());
    EXPECT_EQ(r.ZoomH(), c.wantH) << int(c.zoomH);
    EXPECT_EQ(r.ZoomV(), c.wantV) << int(c.zoomV);
    EXPECT_EQ(r.Tool(), c.wantTool) << int(c.tool);
    EXPECT_EQ(r.LeftButtonTool(), c.wantLeft) << int(c.left);
    EXPECT_EQ(r.RightButtonTool(), c.wantRight) << int(c.right);
  }
}

TEST_F(WindowLayoutsTest, StoringNeedsAWindowWhoseStateIsKept) {
  const int32_t n = NewItem();
  Pattern(Item(n).Address(), 18, kWindowLayoutSize - 18, 0x40);
  std::vector<uint8_t> before(host::HostPtr(Item(n).Address()), host::HostPtr(Item(n).Address()) + kWindowLayoutSize);
  auto unchanged = [&] {
    return std::vector<uint8_t>(host::HostPtr(Item(n).Address()),
                                host::HostPtr(Item(n).Address()) + kWindowLayoutSize) == before;
  };
  TestEditorWindow window(root, WT_EVENT_LIST);
  EditorWindowRef w(window.address());
  w.SetLayoutSlot(static_cast<uint16_t>(n));
  w.SetFrameFlags(0x0008);
  EXPECT_EQ(StoreWindowToRecord(window.address(), 0), 0u);
  EXPECT_TRUE(unchanged());
  EXPECT_TRUE(alerts().empty());
  // No window record at all: the alert, nothing stored.
  w.SetKind(0x11);
  EXPECT_EQ(StoreWindowToRecord(window.address(), 0), 0u);
  EXPECT_EQ(alerts(), std::vector<std::string>{kNoWindowAlert});
  EXPECT_TRUE(unchanged());
  // A layout slot that names no item stores nothing.
  w.SetKind(kEditorWindowKindLive);
  w.SetFrameFlags(kFrameStateKeptFlag);
  w.SetLayoutSlot(static_cast<uint16_t>(n + 400));
  EXPECT_EQ(StoreWindowToRecord(window.address(), 0), 0u);
  EXPECT_TRUE(unchanged());
}

TEST_F(WindowLayoutsTest, TheLookupMatchesScreensetKindTypeAndOrder) {
  struct Stored {
    uint16_t type;
    int16_t screenset, kind;
    int order;
  };
  const Stored stored[] = {
      {WT_EVENT_LIST, 1, 2, 0}, {WT_ARRANGE, 1, 2, 1}, {WT_ARRANGE, 2, 2, 0},
      {WT_TRANSPORT, 1, 2, -3}, {WT_TRANSPORT, 1, 3, 5},
  };
  std::vector<int32_t> numbers;
  for (const Stored& s : stored) {
    const int32_t n = NewItem();
    WindowLayoutRef item = Item(n);
    item.SetType(s.type);
    item.SetScreenset(s.screenset);
    item.SetKind(s.kind);
    item.SetOrder(s.order);
    numbers.push_back(n);
  }
  struct Query {
    int32_t type, screenset, kind, order;
    int found;  // index into `stored`, -1 none
  };
  const Query queries[] = {
      {-1, 1, 2, -1, 0},          {WT_ARRANGE, 1, 2, -1, 1}, {-1, 1, 2, -2, 3},
      {-1, 2, 2, 0, 2},           {WT_TRANSPORT, 1, 2, 5, -1}, {-1, 1, 3, -1, 4},
      {WT_EVENT_LIST, 1, 2, 1, -1}, {-1, 1, 2, 1, 1},         {-1, 3, 2, -1, -1},
  };
  for (const Query& q : queries) {
    host::Addr32 want = q.found < 0 ? 0 : Item(numbers[static_cast<size_t>(q.found)]).Address();
    EXPECT_EQ(FindStoredWindowLayout(q.type, q.screenset, q.kind, q.order), want)
        << q.type << " " << q.screenset << " " << q.kind << " " << q.order;
  }
  // A deleted item is no longer found, and its slot names no item.
  seqdelete(kWindowLayoutList, numbers[0]);
  EXPECT_EQ(WindowLayoutItem(CurrentSong(), numbers[0]), 0u);
  EXPECT_EQ(FindStoredWindowLayout(-1, 1, 2, -1), Item(numbers[1]).Address());
  // No song: nothing.
  SetCurrentSong(0);
  EXPECT_EQ(FindStoredWindowLayout(-1, 1, 2, -1), 0u);
}

TEST_F(WindowLayoutsTest, AnItemWhoseSizeIsNot142IsNoLayout) {
  const int32_t n = NewItem();
  WindowLayoutRef item = Item(n);
  item.SetScreenset(1);
  item.SetKind(kWindowLayoutKind);
  ASSERT_EQ(FindStoredWindowLayout(-1, 1, 2, -1), item.Address());
  ListItemRef(item.Address()).SetSize(140);
  EXPECT_EQ(WindowLayoutItem(CurrentSong(), n), 0u);
  EXPECT_EQ(FindStoredWindowLayout(-1, 1, 2, -1), 0u);
  TestEditorWindow window(root, WT_EVENT_LIST);
  EXPECT_EQ(RestoreWindowFromRecord(item.Address(), window.address()), 0u) << "a damaged item restores nothing";
  ListItemRef(item.Address()).SetSize(static_cast<int32_t>(kWindowLayoutSize));
}

}  // namespace
}  // namespace orvandel::testing
