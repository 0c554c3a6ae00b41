// The editor-window view pinned to the record's byte layout.
#include <gtest/gtest.h>

#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"
#include "tests/song/record_layout_support.h"

namespace orvandel {
namespace {

using testing::ExpectFieldLayout;

// The top bit is set in every one of these patterns, so a field read with the wrong signedness
// gives a different number. 0xC3 is 195 unsigned but 195 - 256 = -61 signed, which is the value
// the StripSelect row expects.
constexpr int64_t kU8 = 0xC3;
constexpr int64_t kU16 = 0xB2C3;
// Written in decimal because the hex pattern in an int64_t would stay positive: 0xC2B2 is 49842,
// and 49842 - 65536 = -15694.
constexpr int64_t kS16 = -15694;  // 0xC2B2
constexpr int64_t kU32 = 0xA1B2C3D4;
constexpr int64_t kS32 = -1582119980;  // 0xA1B2C3D4

// Each row gives a field's offset, its width in bytes and the value expected for its type.
// Four-byte fields sit at offsets such as 2, 6, 26 and 258, which are not multiples of four, so an
// ordinary C++ struct would pad them to other places. Kind and ItemFlags both start at byte 0, so
// a write to one also changes the other.
TEST(EditorWindowViewTest, WindowLayerFieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(EditorWindowRef, Kind, 0, 1, kU8),
          LAYOUT_FIELD(EditorWindowRef, ItemLink, 2, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, Routine, 6, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, BoxX, 10, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, BoxY, 12, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, Width, 14, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, Height, 16, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, ResizeWord24, 24, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, ScrollX, 26, 4, kS32),
          LAYOUT_FIELD(EditorWindowRef, ResizeWord34, 34, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, ScrollY, 36, 4, kS32),
          LAYOUT_FIELD(EditorWindowRef, FrameFlags, 40, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, LocalMenuBar, 44, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, Title, 48, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, LayoutState52, 52, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, CachedWidth, 64, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, CachedHeight, 68, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, ContentRoutine, 72, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, PaneSize76, 76, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, LeftHeaderWidth, 88, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, ToolbarHeight, 90, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, Type, 92, 2, kU16),
          LAYOUT_FIELD(EditorWindowRef, LayoutSlot, 94, 2, kU16),
          LAYOUT_FIELD(EditorWindowRef, ZoomH, 96, 1, kU8),
          LAYOUT_FIELD(EditorWindowRef, ZoomV, 97, 1, kU8),
          LAYOUT_FIELD(EditorWindowRef, Sequence, 98, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, ParameterView, 100, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, Tool, 102, 1, kU8),
          LAYOUT_FIELD(EditorWindowRef, ViewWord, 104, 2, kU16),
          LAYOUT_FIELD(EditorWindowRef, ObjectNumber, 126, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, PositionLineX, 148, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, PositionLineY, 150, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, PositionLineShown, 154, 1, kU8),
          LAYOUT_FIELD(EditorWindowRef, Panes, 160, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, FirstPaneSize, 164, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, ViewFlags, 204, 2, kU16),
          LAYOUT_FIELD(EditorWindowRef, OpenStamp, 564, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, StampByte, 568, 1, kU8),
          LAYOUT_FIELD(EditorWindowRef, ItemFlags, 0, 2, kU16),
          LAYOUT_FIELD(EditorWindowRef, LayoutState56, 56, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, LayoutState60, 60, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, PaneSize78, 78, 2, kS16),
          LAYOUT_FIELD(EditorWindowRef, StripSelect, 121, 1, -61),  // 0xC3, signed
          LAYOUT_FIELD(EditorWindowRef, LayoutState144, 144, 4, kU32),
          LAYOUT_FIELD(EditorWindowRef, LayoutState258, 258, 4, kU32),
      },
      kEditorWindowSize);
}

// The fields the form engine binds, the stretch a window layout keeps, and
// the state a template keeps of a closing window, each on its own bytes.
TEST(EditorWindowViewTest, BoundFieldsLayoutBlockAndKeptState) {
  host::Addr32 a = host::SpaceAlloc(kEditorWindowSize, true);
  host::Addr32 b = host::SpaceAlloc(kEditorWindowSize, true);
  EditorWindowRef window(a), other(b);
  // These accessors hand out pointers into the record's own bytes rather than copies, so whatever
  // is bound to them reads and writes the live field.
  EXPECT_EQ(window.ScrollXField(), host::HostPtr(a + 26));
  EXPECT_EQ(window.ScrollYField(), host::HostPtr(a + 36));
  EXPECT_EQ(window.ButtonToolsField(), host::HostPtr(a + 132));
  EXPECT_EQ(EditorWindowRef::kButtonToolsBytes, 4u);

  // The step of 7 is odd, so the pattern repeats only after 256 bytes. Neighbouring bytes differ,
  // and a block read from a slightly wrong offset does not match.
  for (uint32_t i = 0; i < kEditorWindowSize; ++i) host::Store8(a, i, static_cast<uint8_t>(i * 7 + 1));
  uint8_t block[EditorWindowRef::kLayoutViewBlockBytes];
  window.ReadLayoutViewBlock(block);
  for (uint32_t i = 0; i < EditorWindowRef::kLayoutViewBlockBytes; ++i)
    EXPECT_EQ(block[i], host::Load8(a, 92 + i)) << i;
  for (auto& byte : block) byte = 0xEE;
  window.WriteLayoutViewBlock(block);
  for (uint32_t i = 0; i < kEditorWindowSize; ++i) {
    // The layout block must cover bytes 92 to 151, 60 in number. It takes in PositionLineX and
    // PositionLineY at 148 and 150 but stops before PositionLineShown at 154. The bytes around it
    // must still hold the ramp.
    const uint8_t want = i >= 92 && i < 152 ? 0xEE : static_cast<uint8_t>(i * 7 + 1);
    ASSERT_EQ(host::Load8(a, i), want) << i;
  }

  // x, y, width, height; scroll x and y; 52-63; 76-79; 92-171; 88; 204.
  auto kept = [](uint32_t i) {
    // The copied state reaches further than the layout block: 92 to 171 also takes in
    // PositionLineShown, Panes and FirstPaneSize. ToolbarHeight at 90 lies between two kept ranges
    // and must stay the target's own.
    return (i >= 10 && i < 18) || (i >= 26 && i < 30) || (i >= 36 && i < 40) || (i >= 52 && i < 64) ||
           (i >= 76 && i < 80) || (i >= 92 && i < 172) || (i >= 88 && i < 90) || (i >= 204 && i < 206);
  };
  // A uniform filler in the target tells bytes left alone from bytes copied. The source now holds
  // 0xEE in 92 to 151 and the ramp elsewhere.
  for (uint32_t i = 0; i < kEditorWindowSize; ++i) host::Store8(b, i, 0x33);
  other.CopyWindowStateFrom(window);
  for (uint32_t i = 0; i < kEditorWindowSize; ++i) {
    ASSERT_EQ(host::Load8(b, i), kept(i) ? host::Load8(a, i) : 0x33) << i;
  }
  host::SpaceFree(b);
  host::SpaceFree(a);
}

TEST(EditorWindowViewTest, TheEditorBlockHoldsTheContainerBeforeTheRecord) {
  host::Addr32 a = host::SpaceAlloc(kEditorBlockSize, true);
  EditorBlockRef block(a);
  EXPECT_EQ(block.Record(), a + 28);
  // The container takes the 28 bytes in front of the record: a kind byte at 0, the record's
  // address at 2 and a count at 26.
  block.SetUpContainer();
  EXPECT_EQ(host::Load8(a, 0), 151);
  EXPECT_EQ(host::Load32(a, 2), a + 28);
  EXPECT_EQ(host::Load16(a, 26), 1);
  EXPECT_EQ(block.ContainerKind(), 151);
  EXPECT_EQ(block.ContainerChild(), a + 28);
  EXPECT_EQ(block.ContainerCount(), 1);
  for (uint32_t i = 0; i < kEditorBlockSize; ++i) {
    // Skips the seven bytes SetUpContainer writes. The rest, the record included, must still be
    // zero from the cleared allocation.
    if (i == 0 || (i >= 2 && i < 6) || (i >= 26 && i < 28)) continue;
    ASSERT_EQ(host::Load8(a, i), 0) << i;
  }
  host::SpaceFree(a);
}

TEST(EditorWindowViewTest, ViewBytesSharedSettingsAndRecordKinds) {
  host::Addr32 a = host::SpaceAlloc(kEditorWindowSize, true);
  EditorWindowRef window(a);
  // The index starts at 1, so the four view bytes lie at 106 to 109.
  for (int index = 1; index <= 4; ++index) {
    window.SetViewByte(index, static_cast<uint8_t>(0x10 * index));
    EXPECT_EQ(host::Load8(a, 105 + static_cast<uint32_t>(index)), 0x10 * index);
    EXPECT_EQ(window.ViewByte(index), 0x10 * index);
  }
  EXPECT_EQ(window.SharedSettings(), a + 300);
  struct KindCase {
    uint8_t kind;
    bool record;
  };
  // Bits 0x40 and 0x20 may be added to 0x84 without changing the answer. A missing 0x80, as in
  // 0x04, or an added 0x01, as in 0x85, makes the kind something else.
  for (KindCase c : {KindCase{0x84, true}, {0xC4, true}, {0xA4, true}, {0x04, false}, {0x85, false}, {0, false}}) {
    window.SetKind(c.kind);
    EXPECT_EQ(window.IsRecord(), c.record) << std::hex << int{c.kind};
  }
  EXPECT_FALSE(EditorWindowRef(0).IsRecord());
  // From this start the record's end would be kSpaceEnd + 1, one byte too far.
  EXPECT_FALSE(EditorWindowRef(host::kSpaceEnd - kEditorWindowSize + 1).IsRecord())
      << "a record running past the space";
  host::SpaceFree(a);
}

}  // namespace
}  // namespace orvandel
