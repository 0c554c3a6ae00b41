// The display quantize field's value drawer: each value shows its name in
// seven cells, values past the names show "???", and a short name drawn
// over a long one leaves nothing of the long one behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/form_tree.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/font_cache.h"
#include "score/model/display_quantize.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

// A custom value item over one whole byte, drawn by the display quantize
// drawer.
CustomValueType QuantizeDrawerItem() {
  CustomValueType t;
  t.draw = &DrawDisplayQuantizeValue;
  t.change = &EmbeddedValueChange;
  t.inner.head.minimum = 0;
  t.inner.head.maximum = 255;
  t.inner.head.bitPosition = 0;
  t.inner.head.widthCode = 7;
  return t;
}

class DisplayQuantizeDrawerTest : public testing::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    SetFontSize(2);
  }
  // The pixels of a 7-cell field after `draw`, on a canvas first holding
  // what `before` drew.
  template <class Draw, class Before>
  static std::vector<uint32_t> FieldPixels(Draw draw, Before before) {
    testing::PortCanvas canvas(160, 24);
    Port().fontSizeIndex = -1;
    SetFontSize(2);
    before();
    draw();
    return canvas.Pixels();
  }
  template <class Draw>
  static std::vector<uint32_t> FieldPixels(Draw draw) {
    return FieldPixels(draw, [] {});
  }
  // The drawer's pixels for a stored byte.
  static std::vector<uint32_t> DrawerPixels(uint8_t stored) {
    CustomValueType item = QuantizeDrawerItem();
    uint8_t byte = stored;
    return FieldPixels([&] { item.draw(item.spec(), 2, 2, &byte); });
  }
  // A text in seven cells, blank-padded.
  static std::vector<uint32_t> TextPixels(const std::string& text) {
    const std::string cells = (text + "       ").substr(0, 7);
    return FieldPixels([&] { DrawTextCells(7, 2, 2, cells.c_str()); });
  }
};

TEST_F(DisplayQuantizeDrawerTest, EachValueDrawsItsName) {
  struct Case {
    uint8_t value;
    const char* name;
  };
  const Case cases[] = {{0, "default"}, {1, "4"},      {9, "16"},  {10, "16,12"},
                        {16, "32,96"},  {24, "128,384"}, {25, "???"}, {200, "???"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    EXPECT_EQ(DrawerPixels(c.value), TextPixels(c.name));
  }
  EXPECT_NE(DrawerPixels(9), DrawerPixels(10)) << "neighbouring values draw differently";
  EXPECT_NE(DrawerPixels(1), FieldPixels([] {})) << "the name leaves ink";
}

TEST_F(DisplayQuantizeDrawerTest, AShortNameErasesALongerOne) {
  CustomValueType item = QuantizeDrawerItem();
  uint8_t longName = 24;  // "128,384"
  uint8_t shortName = 1;  // "4"
  const auto over = FieldPixels([&] { item.draw(item.spec(), 2, 2, &shortName); },
                                [&] { item.draw(item.spec(), 2, 2, &longName); });
  EXPECT_EQ(over, DrawerPixels(1));
}

TEST_F(DisplayQuantizeDrawerTest, NoItemOrDataDrawsNothing) {
  CustomValueType item = QuantizeDrawerItem();
  uint8_t byte = 9;
  const auto blank = FieldPixels([] {});
  EXPECT_EQ(FieldPixels([&] { DrawDisplayQuantizeValue(nullptr, 2, 2, &byte); }), blank);
  EXPECT_EQ(FieldPixels([&] { DrawDisplayQuantizeValue(item.spec(), 2, 2, nullptr); }), blank);
}

}  // namespace
}  // namespace orvandel
