// The "Text Font" command driven through the host's font dialog by a
// script: OK sets the first text style's font and makes the undo step and
// the notice, Cancel and a face outside the font list change nothing, and
// the dialog starts from the style's font only when that font is cached.
// The command runs in a score window (its undo step saves the window's
// folder), and no case shows an alert.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/font_list.h"
#include "forms/text_fonts.h"
#include "host/automation/script.h"
#include "host/kernel/arith.h"
#include "host/user/message_queue.h"
#include "platform/alerts.h"
#include "platform/form_dialogs.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/text_font_command.h"
#include "score/layout/score_window_data.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "song/change_queue.h"
#include "song/notice_codes.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/forms/font_list_support.h"
#include "tests/forms/notice_test_support.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

std::vector<std::string>& FontCommandAlerts() {
  static std::vector<std::string> texts;
  return texts;
}
int RecordFontCommandAlert(int defaultButton, const std::string& text) {
  FontCommandAlerts().push_back(text);
  return defaultButton;
}

class TextFontCommandTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // No form dialog an earlier test left open (its close posted, never
    // handled) is activated inside the font dialog's modal loop, where
    // binding its form would clear the undo name.
    ResetFormDialogsForTesting();
    // The font dialog runs a modal loop on the queue: nothing an earlier
    // test left there (the quit of a closed frame) ends it before it shows.
    host::ResetMessageQueueForTesting();
    FreeAllFonts();
    // The three faces the program maps, so that the host's other faces are
    // outside the list: Arial 0, Courier New 1, Times New Roman 2.
    InstallFontTable({{"Times New Roman"}, {"Arial"}, {"Courier New"}});
    FontCommandAlerts().clear();
    previousObserver_ = SetAlertObserver(&RecordFontCommandAlert);
    MakeSong();
    SetUndoName("Before");
    SetFillIndex(0);
    FillBuffer()[0] = FillBuffer()[1] = 0;
  }
  void TearDown() override {
    host::SetIdleWaitHandler(nullptr);
    script_.reset();
    if (window_) CloseScoreWindowData(window_->address());
    window_.reset();
    SetAlertObserver(previousObserver_);
    SetCurrentSong(0);
    if (songHandle_) DisposeHandle(songHandle_);
    songHandle_ = 0;
    FreeAllFonts();
    EnumerateFonts();
    WidgetTest::TearDown();
  }
  // The script answers the dialog the command opens.
  bool RunAnswering(const std::string& text) {
    std::string error;
    script_ = host::automation::Script::Parse(text, &error);
    EXPECT_TRUE(script_) << error;
    if (!script_) return false;
    script_->InstallAsIdleHandler();
    FontCommandAlerts().clear();
    const bool chosen = ChooseTextFont();
    EXPECT_FALSE(script_->Failed()) << text;
    EXPECT_TRUE(script_->Finished()) << text;
    EXPECT_TRUE(FontCommandAlerts().empty()) << text << (FontCommandAlerts().empty() ? "" : FontCommandAlerts().front());
    return chosen;
  }
  static int TextStyleNotices() {
    int n = 0;
    for (const Rec& r : Records(FillBuffer())) n += r.code == CN_TEXT_STYLE && r.value == 0;
    return n;
  }
  // A new song with its default text styles, its first style the Plain
  // Text style the command sets, and a score window on its root folder
  // as the current score window.
  void MakeSong() {
    if (songHandle_) {
      SetCurrentSong(0);
      DisposeHandle(songHandle_);
    }
    constexpr uint32_t kSize = 256 * 1024;
    songHandle_ = NewHandleClear(kSize);
    ASSERT_NE(songHandle_, 0u);
    HLock(songHandle_);
    const Ptr32 block = HandleData(songHandle_);
    SongHeaderRef(block).SetBlockEnd(block + kSize - kBlockEndGap);
    SetCurrentSong(block);
    SetActiveSong(block);
    InitNewSongInBlock();
    ASSERT_TRUE(IsSong(block));
    const auto root = static_cast<int16_t>(SongHeaderRef(block).RootFolder());
    if (!window_) window_ = std::make_unique<TestEditorWindow>(root, WT_SCORE);
    window_->Show(root);
    ASSERT_GE(PrepareScoreWindow(window_->address(), true), 0);
  }
  struct Font {
    int size;
    int fontIndex;
    int face;
    bool operator==(const Font&) const = default;
  };
  static Font StyleFont() {
    const TextStyleRef s = GetTextStyle(kPlainTextStyle);
    return Font{s.PointSize(), s.FontIndex(), s.Face()};
  }
  std::unique_ptr<host::automation::Script> script_;
  Handle songHandle_ = 0;
  std::unique_ptr<TestEditorWindow> window_;
  AlertObserver previousObserver_ = nullptr;
};

TEST_F(TextFontCommandTest, OkSetsTheFirstStylesFontAndCancelOrAFaceOutsideTheListChangesNothing) {
  struct Case {
    const char* answer;
    bool chosen;
    Font font;  // the first style's font afterwards
  };
  const Font before = StyleFont();
  const Case cases[] = {
      {"cancel-dialog\n", false, before},
      // The host has this face, but the font list does not.
      {"choose-font \"Liberation Sans\" 12\n", false, before},
      // Outside 4 to 40 points the dialog refuses; then Cancel.
      {"choose-font Arial 41\nkey enter\ncancel-dialog\n", false, before},
      {"choose-font \"Courier New\" 14 bold\n", true, Font{14, 1, kFaceBold}},
      {"choose-font arial 4 italic\n", true, Font{4, 0, kFaceItalic}},
  };
  for (const Case& c : cases) {
    MakeSong();
    SetUndoName("Before");
    SetFillIndex(0);
    FillBuffer()[0] = FillBuffer()[1] = 0;
    EXPECT_EQ(RunAnswering(c.answer), c.chosen) << c.answer;
    EXPECT_EQ(StyleFont(), c.font) << c.answer;
    EXPECT_STREQ(GetUndoName(), c.chosen ? "Text Font" : "Before") << c.answer;
    EXPECT_EQ(TextStyleNotices(), c.chosen ? 1 : 0) << c.answer;
  }
}

TEST_F(TextFontCommandTest, TheDialogStartsFromTheStylesFontOnlyWhenThatFontIsCached) {
  SetTextStyleFont(kPlainTextStyle, "Courier New", 18, kFaceBold | kFaceItalic);
  EXPECT_EQ(GetTextStyle(kPlainTextStyle).FontName(), "Courier New");
  // Nothing cached: the dialog starts empty.
  EXPECT_FALSE(RunAnswering("in \"Font\" expect-text 1152 \"\"\nin \"Font\" expect-text 1153 \"\"\ncancel-dialog\n"));
  // Cached at the style's size in score pixels: OK as it opens keeps the
  // style's font.
  const int ppi = ScoreScale().ppi > 0 ? ScoreScale().ppi : 72;
  const FontDescription cached{1, 0, static_cast<int16_t>(host::MulDiv(18, ppi, 72)), kFaceBold | kFaceItalic};
  ASSERT_NE(GetFontHandle(cached), 0u);
  EXPECT_TRUE(RunAnswering("in \"Font\" expect-text 1152 \"Courier New\"\nin \"Font\" expect-text 1153 \"18\"\n"
                           "key enter\n"));
  EXPECT_EQ(StyleFont(), (Font{18, 1, kFaceBold | kFaceItalic}));
}

}  // namespace
}  // namespace orvandel::testing
