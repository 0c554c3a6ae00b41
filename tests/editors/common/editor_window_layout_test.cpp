// The editor window record's fields as the editors name them: each named
// accessor writes exactly its bytes at the place the record's field order
// and the window layout's view block give, and a window stored into a
// layout and restored into a new window of its type gets every kept field
// back while the fields a layout does not keep stay the new window's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "forms/editor_frame.h"
#include "platform/arrange_window_record.h"
#include "platform/editor_window_record.h"
#include "platform/window_layouts.h"
#include "platform/window_types.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"
#include "tests/song/record_layout_support.h"

namespace orvandel::testing {
namespace {

// The record's fields from the scroll positions to the editors' words: the
// layout's stretch (type 92 through the line's y at 150), the line's height
// and shown flag and, after them, the two redraw-state bytes.
TEST(EditorWindowFieldsTest, NamedFieldsSitWhereTheRecordOrderPutsThem) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(EditorWindowRef, ScrollX, 26, 4, -1582119980),
          LAYOUT_FIELD(EditorWindowRef, ScrollY, 36, 4, -1582119980),
          LAYOUT_FIELD(EditorWindowRef, LayoutState52, 52, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(EditorWindowRef, LayoutState56, 56, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(EditorWindowRef, LayoutState60, 60, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(EditorWindowRef, CachedWidth, 64, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(EditorWindowRef, CachedHeight, 68, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(EditorFrameRef, TrackListWidth, 76, 2, -15694),
          LAYOUT_FIELD(EditorFrameRef, HeaderHeight, 78, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, LeftHeaderWidth, 88, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, ToolbarHeight, 90, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, Type, 92, 2, 0xB2C3),
          LAYOUT_FIELD(EditorWindowRef, LayoutSlot, 94, 2, 0xB2C3),
          LAYOUT_FIELD(EditorWindowRef, ZoomH, 96, 1, 0xC3),
          LAYOUT_FIELD(EditorWindowRef, ZoomV, 97, 1, 0xC3),
          LAYOUT_FIELD(EditorWindowRef, Sequence, 98, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, ParameterView, 100, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, Tool, 102, 1, 0xC3),
          LAYOUT_FIELD(EditorWindowRef, ViewWord, 104, 2, 0xB2C3),
          LAYOUT_FIELD(ArrangeWindowRef, SecondScrollY, 112, 2, -15694),
          LAYOUT_FIELD(ArrangeWindowRef, SecondZoomV, 114, 2, -15694),
          LAYOUT_FIELD(ArrangeWindowRef, SecondSideColumn, 116, 2, -15694),
          LAYOUT_FIELD(ArrangeWindowRef, SecondTrackList, 118, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, ObjectNumber, 126, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, LeftButtonTool, 132, 1, 0xC3),
          LAYOUT_FIELD(EditorWindowRef, RightButtonTool, 133, 1, 0xC3),
          LAYOUT_FIELD(EditorWindowRef, LayoutState144, 144, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(EditorWindowRef, PositionLineX, 148, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, PositionLineY, 150, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, PositionLineHeight, 152, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, PositionLineShown, 154, 1, 0xC3),
          LAYOUT_FIELD(EditorWindowRef, Panes, 160, 4, 0xA1B2C3D4),
          LAYOUT_FIELD(EditorWindowRef, FirstPaneSize, 164, 2, -15694),
          LAYOUT_FIELD(EditorWindowRef, ViewFlags, 204, 2, 0xB2C3),
          LAYOUT_FIELD(EditorWindowRef, LayoutState258, 258, 4, 0xA1B2C3D4),
      },
      kEditorWindowSize);
  // The indexed fields: view bytes 1 .. 4 at 106 .. 109, the redraw-state
  // bytes at 155 and 156; each writes its byte only.
  host::Addr32 a = host::SpaceAlloc(kEditorWindowSize, true);
  ASSERT_NE(a, 0u);
  EditorWindowRef w(a);
  struct Indexed {
    uint32_t offset;
    void (*set)(EditorWindowRef, uint8_t);
    uint8_t (*get)(EditorWindowRef);
  };
  const Indexed indexed[] = {
      {106, [](EditorWindowRef r, uint8_t v) { r.SetViewByte(1, v); }, [](EditorWindowRef r) { return r.ViewByte(1); }},
      {107, [](EditorWindowRef r, uint8_t v) { r.SetViewByte(2, v); }, [](EditorWindowRef r) { return r.ViewByte(2); }},
      {108, [](EditorWindowRef r, uint8_t v) { r.SetViewByte(3, v); }, [](EditorWindowRef r) { return r.ViewByte(3); }},
      {109, [](EditorWindowRef r, uint8_t v) { r.SetViewByte(4, v); }, [](EditorWindowRef r) { return r.ViewByte(4); }},
      {155, [](EditorWindowRef r, uint8_t v) { r.SetRedrawStateByte(0, v); },
       [](EditorWindowRef r) { return r.RedrawStateByte(0); }},
      {156, [](EditorWindowRef r, uint8_t v) { r.SetRedrawStateByte(1, v); },
       [](EditorWindowRef r) { return r.RedrawStateByte(1); }},
  };
  for (const Indexed& f : indexed) {
    for (uint32_t i = 0; i < kEditorWindowSize; ++i) host::Store8(a, i, kLayoutFill);
    f.set(w, 0xC3);
    for (uint32_t i = 0; i < kEditorWindowSize; ++i)
      EXPECT_EQ(host::Load8(a, i), i == f.offset ? 0xC3 : kLayoutFill) << "field " << f.offset << " byte " << i;
    EXPECT_EQ(f.get(w), 0xC3) << f.offset;
  }
  // Clearing the redraw state clears both bytes and nothing around them.
  for (uint32_t i = 0; i < kEditorWindowSize; ++i) host::Store8(a, i, kLayoutFill);
  w.ClearRedrawState();
  for (uint32_t i = 150; i < 162; ++i) EXPECT_EQ(host::Load8(a, i), i == 155 || i == 156 ? 0 : kLayoutFill) << i;
  host::SpaceFree(a);
}

class EditorWindowLayoutTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetWindowTypeTemplates();
  }
  static int32_t NewItem() {
    Ptr32 slot = NewWindowLayoutItem();
    EXPECT_NE(slot, 0u);
    return static_cast<int32_t>(slot - ListStart(CurrentSong(), kWindowLayoutList));
  }
};

// Every field a layout keeps, set by name in an arrange window, comes back
// by name in a new arrange window; the fields it does not keep (caches,
// toolbar, the line's height and shown flag, the redraw state, the window's
// type) stay the new window's.
TEST_F(EditorWindowLayoutTest, AStoredArrangeWindowComesBackFieldByField) {
  const int32_t n = NewItem();
  TestEditorWindow source(root, WT_ARRANGE);
  EditorFrameRef s(source.address());
  ArrangeWindowRef sa(source.address());
  s.SetFrameFlags(kFrameStateKeptFlag);
  s.SetLayoutSlot(static_cast<uint16_t>(n));
  s.SetScrollX(1234567);
  s.SetScrollY(-7654);
  s.SetLayoutState52(0x01020304);
  s.SetLayoutState56(0x05060708);
  s.SetLayoutState60(0x090A0B0C);
  s.SetTrackListWidth(152);
  s.SetHeaderHeight(31);
  s.SetLeftHeaderWidth(96);
  s.SetZoomH(12);
  s.SetZoomV(19);
  s.SetSequence(0x0124);
  s.SetParameterView(-3);
  s.SetTool(5);
  s.SetViewWord(WT_HYPER);
  for (int k = 1; k <= 4; ++k) s.SetViewByte(k, static_cast<uint8_t>(0x10 * k + k));
  sa.SetSecondScrollY(77);
  sa.SetSecondZoomV(13);
  sa.SetSecondSideColumn(96);
  sa.SetSecondTrackList(152);
  s.SetObjectNumber(0x0140);
  s.SetLeftButtonTool(2);
  s.SetRightButtonTool(7);
  s.SetLayoutState144(0x11223344);
  s.SetPositionLineX(321);
  s.SetPositionLineY(-45);
  s.SetViewFlags(0x0800);
  s.SetLayoutState258(0x55667788);
  s.SetPanes(1);
  s.SetFirstPaneSize(140);
  // Not kept.
  s.SetCachedWidth(900);
  s.SetCachedHeight(600);
  s.SetToolbarHeight(22);
  s.SetPositionLineHeight(40);
  s.SetPositionLineShown(1);
  s.SetRedrawStateByte(0, 9);
  s.SetRedrawStateByte(1, 8);
  ASSERT_NE(StoreWindowToRecord(source.address(), 0), 0u);

  TestEditorWindow restored(root, WT_ARRANGE);
  EditorFrameRef r(restored.address());
  ArrangeWindowRef ra(restored.address());
  r.SetToolbarHeight(-1);
  ASSERT_EQ(RestoreWindowFromRecord(WindowLayoutItem(CurrentSong(), n), restored.address()), restored.address());
  EXPECT_EQ(r.Type(), WT_ARRANGE);
  EXPECT_EQ(r.LayoutSlot(), n);
  EXPECT_EQ(r.ScrollX(), 1234567);
  EXPECT_EQ(r.ScrollY(), -7654);
  EXPECT_EQ(r.LayoutState52(), 0x01020304u);
  EXPECT_EQ(r.LayoutState56(), 0x05060708u);
  EXPECT_EQ(r.LayoutState60(), 0x090A0B0Cu);
  EXPECT_EQ(r.TrackListWidth(), 152);
  EXPECT_EQ(r.HeaderHeight(), 31);
  EXPECT_EQ(r.LeftHeaderWidth(), 96);
  EXPECT_EQ(r.ZoomH(), 12);
  EXPECT_EQ(r.ZoomV(), 19);
  EXPECT_EQ(r.Sequence(), 0x0124);
  EXPECT_EQ(r.ParameterView(), -3);
  EXPECT_EQ(r.Tool(), 5);
  EXPECT_EQ(r.ViewWord(), WT_HYPER);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(r.ViewByte(k), 0x10 * k + k) << k;
  EXPECT_EQ(ra.SecondScrollY(), 77);
  EXPECT_EQ(ra.SecondZoomV(), 13);
  EXPECT_EQ(ra.SecondSideColumn(), 96);
  EXPECT_EQ(ra.SecondTrackList(), 152);
  EXPECT_EQ(r.ObjectNumber(), 0x0140);
  EXPECT_EQ(r.LeftButtonTool(), 2);
  EXPECT_EQ(r.RightButtonTool(), 7);
  EXPECT_EQ(r.LayoutState144(), 0x11223344u);
  EXPECT_EQ(r.PositionLineX(), 321);
  EXPECT_EQ(r.PositionLineY(), -45);
  EXPECT_EQ(r.ViewFlags(), 0x0800);
  EXPECT_EQ(r.LayoutState258(), 0x55667788u);
  EXPECT_EQ(r.Panes(), 1u);
  EXPECT_EQ(r.FirstPaneSize(), 140);
  // The new window's own.
  EXPECT_EQ(r.CachedWidth(), 0u);
  EXPECT_EQ(r.CachedHeight(), 0u);
  EXPECT_EQ(r.ToolbarHeight(), -1);
  EXPECT_EQ(r.PositionLineHeight(), 0);
  EXPECT_EQ(r.PositionLineShown(), 0);
  EXPECT_EQ(r.RedrawStateByte(0), 0);
  EXPECT_EQ(r.RedrawStateByte(1), 0);
}

}  // namespace
}  // namespace orvandel::testing
