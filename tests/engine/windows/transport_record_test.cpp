// The transport window's size level and option word in its window record:
// what a record holds is read back checked, the local menu changes the
// open window's own record, and a stored window layout brings the level
// and options back, one per song.
#include <gtest/gtest.h>

#include <vector>

#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"
#include "platform/window_layouts.h"
#include "platform/window_types.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

class TransportRecordTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    ResetWindowTypeTemplates();
    TransportState() = TransportWindowState{};
  }
  void TearDown() override {
    TransportState() = TransportWindowState{};
    SongFixture::TearDown();
  }
  static EditorWindowPtr Template() { return WindowTypeTemplate(WT_TRANSPORT); }
  // Stored bytes as a layout may hold them (the kept mark set or not):
  // the options at +126, the level at +128.
  static void StoreRaw(EditorWindowPtr w, uint16_t options, int16_t level) {
    host::Store16(w, 126, options);
    host::Store16(w, 128, static_cast<uint32_t>(level));
  }
  // A new layout item of the current song that the window's slot names:
  // its number (items move when the list grows).
  static int32_t SlotFor(EditorWindowPtr w) {
    Ptr32 slot = NewWindowLayoutItem();
    EXPECT_NE(slot, 0u);
    host::Addr32 item = ListSlotRef(slot).Item();
    WindowLayoutRef layout(item);
    layout.SetType(WT_TRANSPORT);
    layout.SetKind(kWindowLayoutKind);
    layout.SetFormat(1);
    const int32_t number = WindowLayoutNumber(item);
    EditorWindowRef(w).SetLayoutSlot(static_cast<uint16_t>(number));
    return number;
  }
};

TEST_F(TransportRecordTest, ARecordIsReadBackCheckedAndDefaultsWithoutItsMark) {
  EditorWindowPtr w = Template();
  ASSERT_NE(w, 0u);
  struct Case {
    const char* name;
    uint16_t storedOptions;
    int16_t storedLevel;
    int16_t level;
    uint16_t options;
  };
  const Case cases[] = {
      {"a fresh record: the defaults", 0, 0, kTransportDefaultLevel, kTransportDefaultOptions},
      {"a fresh record keeps the defaults whatever its bytes", 0x0003, 19, kTransportDefaultLevel,
       kTransportDefaultOptions},
      {"kept level and options", kTransportRecordKept | kTransportSlider, 19, 19, kTransportSlider},
      {"level 0 and no legend", kTransportRecordKept, 0, 0, 0},
      {"the largest level", kTransportRecordKept | kTransportLegend, 23, 23, kTransportLegend},
      {"a level the menu does not offer", kTransportRecordKept | kTransportLegend, 9, kTransportDefaultLevel,
       kTransportLegend},
      {"a negative level", kTransportRecordKept, -3, kTransportDefaultLevel, 0},
      {"a level above the largest", kTransportRecordKept, 24, kTransportDefaultLevel, 0},
      {"unknown option bits are dropped", static_cast<uint16_t>(kTransportRecordKept | 0x7F98 | kTransportSlider), 1,
       1, kTransportSlider},
      {"both positions hidden: the time shows", kTransportRecordKept | kTransportSmpteHidden | kTransportBarHidden,
       2, 2, kTransportBarHidden},
  };
  for (const Case& c : cases) {
    StoreRaw(w, c.storedOptions, c.storedLevel);
    TransportWindowState s;
    s.sizeLevel = 21;
    s.options = kTransportBit2;
    ReadTransportRecord(w, s);
    EXPECT_EQ(s.sizeLevel, c.level) << c.name;
    EXPECT_EQ(s.options, c.options) << c.name;
  }
  TransportWindowState untouched;
  untouched.sizeLevel = 21;
  ReadTransportRecord(0, untouched);
  EXPECT_EQ(untouched.sizeLevel, 21) << "no record, nothing read";
}

TEST_F(TransportRecordTest, WritingMarksTheRecordAndTheTemplateIsMeasuredByItsOwnLevel) {
  EditorWindowPtr w = Template();
  TransportWindowState s;
  s.sizeLevel = 20;
  s.options = kTransportSlider | kTransportBarHidden;
  WriteTransportRecord(w, s);
  EXPECT_EQ(TransportRecordRef(w).StoredOptions(), kTransportRecordKept | kTransportSlider | kTransportBarHidden);
  EXPECT_EQ(TransportRecordRef(w).StoredLevel(), 20);

  // The template's size is the one its own level and options give, not
  // that of the working state.
  TransportState().sizeLevel = 0;
  TransportState().options = 0;
  MeasureTransportRecord(w);
  TransportWindowState expected = s;
  MeasureTransport(expected);
  EXPECT_EQ(EditorWindowRef(w).Width(), expected.clientWidth);
  EXPECT_EQ(EditorWindowRef(w).Height(), expected.clientHeight);
  TransportWindowState small;
  small.sizeLevel = 0;
  small.options = 0;
  MeasureTransport(small);
  EXPECT_LT(small.clientHeight, expected.clientHeight) << "level 20 with the slider is taller than level 0";
}

TEST_F(TransportRecordTest, AStoredLayoutBringsBackItsOwnLevelAndOptions) {
  EditorWindowPtr w = Template();
  // The window shows level 19 with the slider, and its layout is stored.
  TransportWindowState shown;
  shown.sizeLevel = 19;
  shown.options = kTransportSlider | kTransportLegend;
  WriteTransportRecord(w, shown);
  const int32_t first = SlotFor(w);
  ASSERT_NE(StoreWindowToRecord(w, 0), 0u);

  // A second layout with other values, as another screenset would keep.
  TransportWindowState other;
  other.sizeLevel = 1;
  other.options = kTransportSmpteHidden;
  WriteTransportRecord(w, other);
  const int32_t second = SlotFor(w);
  ASSERT_NE(StoreWindowToRecord(w, 0), 0u);

  struct Case {
    int32_t item;
    int16_t level;
    uint16_t options;
  };
  for (const Case& c : {Case{first, 19, static_cast<uint16_t>(kTransportSlider | kTransportLegend)},
                        Case{second, 1, kTransportSmpteHidden}}) {
    StoreRaw(w, 0, 0);  // whatever the window had
    ASSERT_NE(RestoreWindowFromRecord(WindowLayoutItem(song, c.item), w), 0u);
    TransportWindowState s;
    ReadTransportRecord(w, s);
    EXPECT_EQ(s.sizeLevel, c.level);
    EXPECT_EQ(s.options, c.options);
  }
}

TEST_F(TransportRecordTest, ANewWindowFromTheTemplateShowsBothPositions) {
  // The template keeps the level and the legend and slider, never the
  // hidden positions.
  EditorWindowPtr w = Template();
  TransportWindowState s;
  s.sizeLevel = 18;
  s.options = kTransportLegend | kTransportSlider | kTransportSmpteHidden;
  WriteTransportRecord(w, s);
  EditorWindowRef(w).ClearTransportTemplateModes();
  TransportWindowState back;
  ReadTransportRecord(w, back);
  EXPECT_EQ(back.sizeLevel, 18);
  EXPECT_EQ(back.options, kTransportLegend | kTransportSlider);
}

}  // namespace
}  // namespace orvandel
