// The value routine of plain text fields: while a walk draws it draws the
// field's data as text into the field's width, read no further than the
// field's maximum length; otherwise it draws nothing.
#include <gtest/gtest.h>

#include <vector>

#include "forms/walk_context.h"
#include "platform/boxed_text.h"
#include "platform/form_dialogs.h"
#include "platform/text.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel {
namespace {

constexpr int kW = 200, kH = 40;

class TextFieldRoutineTest : public testing::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    OpenPortWindow(kW, kH, 32);
    Walk().clipLeft = 0;
    Walk().clipTop = 0;
    Walk().clipRight = kW;
    Walk().clipBottom = kH;
    Walk().w = 120;
    Walk().h = 14;
    field.routine.item.flags = kKindRoutineObject;
    field.routine.draw = &TextFieldRoutine;
  }
  void Clear() {
    host::RECT all{0, 0, kW, kH};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  }
  std::vector<host::COLORREF> Snapshot() {
    std::vector<host::COLORREF> all;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) all.push_back(Pixel(x, y));
    return all;
  }
  std::vector<host::COLORREF> Routine(const char* data, bool drawing) {
    Clear();
    Walk().drawing = drawing ? 1 : 0;
    EXPECT_EQ(TextFieldRoutine(field.spec(), 8, 10, reinterpret_cast<DataPtr>(const_cast<char*>(data))), 0);
    Walk().drawing = 0;
    return Snapshot();
  }
  std::vector<host::COLORREF> FieldText(const char* text) {
    Clear();
    DrawFieldText(0, 8, 10, Walk().w, Text(text));
    return Snapshot();
  }
  TextFieldItem field;
};

TEST_F(TextFieldRoutineTest, ItDrawsTheFieldsDataAsTextWithinItsLengthWhileDrawing) {
  struct Case {
    int maxLength;
    const char* data;
    const char* drawn;
  } cases[] = {
      {20, "Take 1", "Take 1"},
      {4, "Take 1", "Take"},      // no further than the field's length
      {20, "Trail   ", "Trail"},  // trailing blanks are not drawn
      {0, "No limit given", "No limit given"},
  };
  Clear();
  const std::vector<host::COLORREF> blank = Snapshot();
  for (const Case& c : cases) {
    field.maxLength = static_cast<uint8_t>(c.maxLength);
    std::vector<host::COLORREF> drawn = Routine(c.data, true);
    EXPECT_EQ(drawn, FieldText(c.drawn)) << c.data << " in " << c.maxLength;
    EXPECT_NE(drawn, blank) << c.data;
  }
  // An unterminated buffer of exactly the field's length is read no further.
  const char exact[4] = {'A', 'B', 'C', 'D'};
  field.maxLength = 4;
  EXPECT_EQ(Routine(exact, true), FieldText("ABCD"));
}

TEST_F(TextFieldRoutineTest, OutsideADrawingWalkOrWithoutDataNothingIsDrawn) {
  Clear();
  const std::vector<host::COLORREF> blank = Snapshot();
  field.maxLength = 20;
  EXPECT_EQ(Routine("Take 1", false), blank);
  EXPECT_EQ(Routine(nullptr, true), blank);
}

TEST_F(TextFieldRoutineTest, APlainFieldTextFillsTheFieldsWidth) {
  Walk().drawing = 1;
  Clear();
  DrawPlainFieldText(8, 10, "abc");
  const std::vector<host::COLORREF> plain = Snapshot();
  EXPECT_EQ(plain, FieldText("abc"));
  // Nothing beyond the field's width.
  int outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 8 + Walk().w + 1; x < kW; ++x) outside += Pixel(x, y) != 0x00FFFFFFu;
  EXPECT_EQ(outside, 0);
  Walk().drawing = 0;
}

}  // namespace
}  // namespace orvandel
