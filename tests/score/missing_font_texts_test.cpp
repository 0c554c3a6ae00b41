// A song whose text style names a font this machine lacks: the style keeps
// the name, its indexes read -1, and the texts and lyrics drawn in it
// still measure and draw (the font cache falls back to a font it has), in
// the place and with ink like those of an installed font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/font_list.h"
#include "forms/text_fonts.h"
#include "host/gdi.h"
#include "host/user/paint.h"
#include "platform/drawing_port.h"
#include "platform/port_switching.h"
#include "platform/window_manager.h"
#include "score/model/score_scale.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "score/window/text_styles_window.h"
#include "song/event_cells.h"
#include "song/sequences.h"
#include "tests/forms/font_list_support.h"
#include "tests/platform/window_test_support.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

class MissingFontTextsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The texts measure and draw at the score's scale as a new program has
    // it, not at the zoom an earlier test's score window left.
    ResetScoreScaleForTesting();
    InstallFontTable({{"Times New Roman"}, {"Arial"}, {"Courier New"}, {"Times"}});
    RefreshFontIndexes();
    ResetTextStylesWindowForTesting();
  }
  void TearDown() override {
    if (WindowRecord* r = TextStylesWindow()) CloseWindowRecord(r);
    ResetTextStylesWindowForTesting();
    EnumerateFonts();
    ResetScoreScaleForTesting();
    WindowFixture::TearDown();
  }
  // A window with a port to draw into (the Text Styles window, cleared).
  void OpenPort() {
    WindowRecord* record = OpenTextStylesWindow(-1);
    ASSERT_NE(record, nullptr);
    MakeWindowPort(record);
    SetCurrentWindowRecord(record);
  }
  static void ClearPort() {
    host::RECT all{0, 0, 400, 200};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  }
  // The ink's box in the cleared port after drawing the text at (x, y).
  struct Ink {
    int count = 0, left = 10000, right = -1, top = 10000, bottom = -1;
  };
  static Ink Drawn(int x, int y, const char* text, const FontDescription& font) {
    ClearPort();
    DrawTextWithFont(x, y, text, font);
    Ink ink;
    for (int j = 0; j < 200; ++j)
      for (int i = 0; i < 400; ++i)
        if ((host::GetPixel(Port().dc, i, j) & 0x00FFFFFF) != 0x00FFFFFF) {
          ++ink.count;
          ink.left = std::min(ink.left, i);
          ink.right = std::max(ink.right, i);
          ink.top = std::min(ink.top, j);
          ink.bottom = std::max(ink.bottom, j);
        }
    return ink;
  }
};

TEST_F(MissingFontTextsTest, TextsInAStyleOfAMissingFontStillMeasureAndDraw) {
  // A text and a lyric in the Plain Text style, whose font is then one of
  // another machine.
  std::vector<Cell> cells = TextEventCells({.kind = 60, .text = "Allegro"}, 0x100);
  const std::vector<Cell> lyric = TextEventCells({.kind = 61, .text = "Lah", .alignment = 1}, 0x200);
  cells.insert(cells.end(), lyric.begin(), lyric.end());
  const int32_t seq = NewSeqWith(cells);
  const Ptr32 text = Events(seq);
  const CellSpan span = ListSpan(text);
  const Ptr32 lyricEvent = NextEvent(span, text);
  ASSERT_TRUE(TextEventHeaderRef::IsTextObject(span, lyricEvent));

  OpenPort();
  char decoded[kMaxTextCodes + 1];
  FontDescription installed;
  ASSERT_EQ(UnpackEventText(span, text, decoded, &installed), 7);
  ASSERT_GE(installed.fontIndex, 0);
  const Ink before = Drawn(40, 80, decoded, installed);
  ASSERT_GT(before.count, 0);

  TextStyleRef plain = GetTextStyle(kPlainTextStyle);
  plain.SetFontName("Font Of Another Machine");
  RefreshFontIndexes();
  EXPECT_EQ(plain.FontName(), "Font Of Another Machine") << "the name is kept for the machine that has it";
  EXPECT_EQ(plain.FontIndex(), -1);
  EXPECT_EQ(plain.SecondFontIndex(), -1);

  for (Ptr32 event : {text, lyricEvent}) {
    SCOPED_TRACE(event == text ? "the text" : "the lyric");
    FontDescription missing;
    const int length = UnpackEventText(span, event, decoded, &missing);
    ASSERT_GT(length, 0);
    EXPECT_EQ(missing.fontIndex, -1);
    EXPECT_EQ(missing.size, installed.size) << "the style's size stays";
    // Measured and stored at 1024 like any other.
    ASSERT_TRUE(MeasureTextObject(span, event));
    EXPECT_GT(TextEventHeaderRef(event).MeasuredWidth(), 0);
    // Drawn: ink on the line of the point, starting at it (left aligned)
    // or around it (the centred lyric).
    const Ink ink = Drawn(40, 80, decoded, missing);
    ASSERT_GT(ink.count, 0) << "the text is drawn";
    EXPECT_LE(ink.bottom, 80 + missing.size / 2) << "on the baseline";
    EXPECT_GE(ink.bottom, 80 - missing.size);
    if (event == text) {
      EXPECT_GE(ink.left, 40);
      EXPECT_LE(ink.left, 40 + missing.size / 2);
      EXPECT_GT(ink.right - ink.left, 2 * missing.size) << "seven letters";
    } else {
      EXPECT_LT(ink.left, 40);
      EXPECT_GT(ink.right, 40) << "centred on the point";
    }
  }
}

}  // namespace
}  // namespace orvandel::testing
