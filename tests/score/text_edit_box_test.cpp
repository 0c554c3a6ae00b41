// The form engine's in-place text box over a real window: the text it opens
// with and what is selected, where it is placed, what closing copies back
// and runs, the notice and window close that follow, the Edit commands on
// it, and the keys typed into it.
#include "forms/text_edit_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/walk_context.h"
#include "host/user/clipboard.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "platform/deferred_calls.h"
#include "platform/menu_bar_tree.h"
#include "platform/port_switching.h"
#include "platform/text_edit_fields.h"
#include "platform/window_helpers.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

// What each completion saw when it ran.
struct Seen {
  std::string buffer;      // the caller's buffer
  bool fieldAlive = false; // the box's field still existed
  int editChildren = 0;    // edit fields in the box's window
  // The answer CloseTextEditBox gave when called from inside the completion; -1 stands until that
  // call is made.
  int32_t nestedClose = -1;
};
std::vector<Seen>& Runs() {
  static std::vector<Seen> runs;
  return runs;
}
char g_first[32];
char g_second[32];
// The buffer Record copies from. A test that edits a local buffer must point this at it before
// closing, and back to g_first before the local one goes out of scope.
const char* g_watched = g_first;
// Open sets this only after the new box is up, so a completion that runs during the opening still
// sees the field of the box before.
host::HWND g_field = 0;
host::HWND g_window = 0;

// Looks at the direct children of the window only and counts those with an edit class.
int EditChildren(host::HWND window) {
  int n = 0;
  for (host::HWND c = host::GetWindow(window, host::GW_CHILD); c; c = host::GetWindow(c, host::GW_HWNDNEXT))
    if (IsEditClass(c)) ++n;
  return n;
}

// The completion used by most tests. It notes the state first and then calls CloseTextEditBox
// again, to show that a close from within a completion neither starts over nor runs the completion
// a second time.
void Record() {
  Seen s;
  s.buffer = g_watched;
  s.fieldAlive = g_field && host::IsWindow(g_field);
  s.editChildren = EditChildren(g_window);
  s.nestedClose = CloseTextEditBox();
  Runs().push_back(s);
}

std::string FieldText(host::HWND field) { return *TEGetText(field); }
// EM_GETSEL packs the start into the low word and the end into the high word: a selection from 4
// to 8 comes back as 0x00080004. The message goes to the edit window inside the field, not to the
// field itself.
std::pair<int, int> Selection(host::HWND field) {
  const auto sel = static_cast<uint32_t>(host::SendMessageA(TEEditWindow(field), host::EM_GETSEL, 0, 0));
  return {static_cast<int>(sel & 0xFFFF), static_cast<int>(sel >> 16)};
}

class TextEditBoxTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetTextEditFieldsForTesting();
    Runs().clear();
    std::memset(g_first, 0, sizeof g_first);
    std::memset(g_second, 0, sizeof g_second);
    g_watched = g_first;
    record_ = Plain(0x20080008, 40, 10, 10, 640, 200);
    ASSERT_NE(record_, nullptr);
    MakeWindowPort(record_);
    SetCurrentWindowRecord(record_);
    g_window = record_->window;
    SetFontSize(2);
    // The expected box sizes are computed from these metrics, so a font that measures zero would
    // make the placement checks meaningless.
    ASSERT_GT(Port().charWidth, 0);
    ASSERT_GT(Port().lineHeight, 0);
  }
  void TearDown() override {
    // Ends a box that a test left open while its window and the text fields still exist.
    CloseTextEditBox();
    ResetTextEditFieldsForTesting();
    host::ResetClipboardForTesting();
    // Some tests close the window themselves, and then its port must not be forgotten here again.
    if (IsLiveWindowRecord(record_)) ForgetPortWindow(record_);
    WindowFixture::TearDown();
  }
  // Opens a box for `buffer` over a fixed box of the window.
  host::HWND Open(char* buffer, int length, TextBoxRect box = {20, 20, 120, 16}) {
    EXPECT_TRUE(OpenTextEditBox(buffer, length, &box));
    g_field = TextEditField();
    return g_field;
  }
  WindowRecord* record_ = nullptr;
};

TEST_F(TextEditBoxTest, OpensWithTheTrimmedTextAndTheAskedWordSelected) {
  struct Case {
    const char* name;
    const char* buffer;
    int length;
    int word;
    const char* shown;
    int start, end;
  };
  // A selected word takes one following blank with it: in "one two three" word 2 starts at 4, ends
  // at 7 and is selected up to 8. Of the two blanks after "lead" only the first is taken, giving 2
  // to 7. Word numbers count from 1; 0 and negative numbers select everything.
  const Case cases[] = {
      {"trailing blanks go", "abc   ", 20, 0, "abc", 0, 3},
      {"an empty text is one blank", "", 20, 0, " ", 0, 1},
      {"only blanks are one blank", "    ", 20, 0, " ", 0, 1},
      {"the second word and its blank", "one two three", 20, 2, "one two three", 4, 8},
      {"the last word to the end", "one two three", 20, 3, "one two three", 8, 13},
      {"fewer words: the last one", "one two three", 20, 7, "one two three", 8, 13},
      {"word 1 after leading blanks", "  lead  x", 20, 1, "  lead  x", 2, 7},
      {"hard spaces are blanks", "a\xA0z q", 20, 2, "a z q", 2, 4},
      {"a negative word selects all", "one two", 20, -1, "one two", 0, 7},
      {"the text is cut to the length", "abcdefgh", 4, 0, "abcd", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[32] = {};
    std::strncpy(buffer, c.buffer, sizeof buffer - 1);
    // Must come before the opening, which uses the number to place the selection. The close at the
    // end of each round clears it, so no case inherits the word of the one before.
    SetTextEditWordNumber(c.word);
    const host::HWND field = Open(buffer, c.length);
    ASSERT_NE(field, 0u);
    EXPECT_EQ(FieldText(field), c.shown);
    EXPECT_EQ(Selection(field), std::make_pair(c.start, c.end));
    EXPECT_EQ(host::GetFocus(), TEEditWindow(field)) << "the field has the keyboard focus";
    EXPECT_TRUE(host::IsWindowVisible(field));
    EXPECT_EQ(host::GetParent(field), record_->window);
    EXPECT_EQ(CloseTextEditBox(), 1);
    EXPECT_EQ(TextEditWordNumber(), 0) << "closing clears the word number";
    EXPECT_FALSE(host::IsWindow(field)) << "closing destroys the field";
  }
}

TEST_F(TextEditBoxTest, ClosingCopiesTheTextBackCutToTheBufferAndRunsTheCompletionOnce) {
  struct Case {
    const char* typed;
    const char* copied;
  };
  for (Case c : {Case{"", ""}, Case{"hi", "hi"}, Case{"hello", "hello"}, Case{"hello world", "hello"}}) {
    SCOPED_TRACE(c.typed);
    Runs().clear();
    // A length of 5 needs six bytes with the terminator, 0 to 5. The last two keep their '#' and
    // show any write beyond that.
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Four bytes, so that the terminator of "old" is copied too; the rest of the buffer is filled
    // with '#' and would otherwise be read as text.
    std::memcpy(buffer, "old", 4);
    g_watched = buffer;
    const host::HWND field = Open(buffer, 5);
    ASSERT_NE(field, 0u);
    // Set once the box is open, because opening a box first runs the completion of one that is
    // still open.
    SetTextEditCompletion(&Record);
    TESetText(c.typed, field);
    EXPECT_EQ(CloseTextEditBox(), 1);
    ASSERT_EQ(Runs().size(), 1u);
    EXPECT_EQ(Runs()[0].buffer, c.copied) << "the completion sees the copied text";
    EXPECT_TRUE(Runs()[0].fieldAlive) << "the field goes after the completion";
    EXPECT_EQ(Runs()[0].nestedClose, 1) << "a close while closing answers 1 at once";
    EXPECT_EQ(std::string(buffer), c.copied);
    EXPECT_EQ(buffer[6], '#') << "nothing is written past the terminator";
    EXPECT_EQ(buffer[7], '#');
    EXPECT_FALSE(host::IsWindow(field));
    EXPECT_EQ(TextEditField(), 0u);
    EXPECT_EQ(OpenTextEntry(), nullptr);
    EXPECT_EQ(CloseTextEditBox(), 0) << "nothing is open";
    EXPECT_EQ(Runs().size(), 1u) << "the completion runs once";
  }
  // The local buffers are gone after the loop, so Record must no longer read from them.
  g_watched = g_first;
}

TEST_F(TextEditBoxTest, ASecondBoxRunsTheFirstsCompletionWithItsTextBeforeItShows) {
  std::strcpy(g_first, "first");
  std::strcpy(g_second, "second");
  const host::HWND first = Open(g_first, 20);
  ASSERT_NE(first, 0u);
  SetTextEditCompletion(&Record);
  TESetText("typed", first);
  TextBoxRect other{30, 60, 80, 16};
  // Opening the second box closes the first in full: its text is copied to g_first, its completion
  // runs, its field is destroyed, and only then is the new field made. That is why the completion
  // counts a single edit field.
  ASSERT_TRUE(OpenTextEditBox(g_second, 20, &other));
  const host::HWND second = TextEditField();
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].buffer, "typed");
  EXPECT_TRUE(Runs()[0].fieldAlive);
  EXPECT_EQ(Runs()[0].editChildren, 1) << "the new box is not there yet";
  EXPECT_FALSE(host::IsWindow(first));
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(FieldText(second), "second");
  EXPECT_EQ(TextEditBoxRect().x, 30);
  // The second box has no completion of its own: closing it runs nothing.
  EXPECT_EQ(CloseTextEditBox(), 1);
  EXPECT_EQ(Runs().size(), 1u);
  EXPECT_EQ(std::string(g_first), "typed");
  EXPECT_EQ(std::string(g_second), "second");
}

// A completion that opens the next box at once (a field moving on to the
// next one) keeps that box open.
void OpenNextBox() {
  // Runs while the first box is still closing. The nested close inside Record changes nothing, so
  // the box opened next is the only new state the outer close finds when it goes on.
  Record();
  TextBoxRect next{40, 80, 60, 16};
  OpenTextEditBox(g_second, 20, &next);
}

TEST_F(TextEditBoxTest, ACompletionThatOpensTheNextBoxKeepsItOpen) {
  std::strcpy(g_second, "next");
  const host::HWND first = Open(g_first, 20);
  ASSERT_NE(first, 0u);
  SetTextEditCompletion(&OpenNextBox);
  EXPECT_EQ(CloseTextEditBox(), 1);
  ASSERT_EQ(Runs().size(), 1u);
  // The outer close must destroy the field it began with and not whichever is current by then, and
  // it must leave the entry and rectangle of the new box alone.
  EXPECT_FALSE(host::IsWindow(first));
  const host::HWND next = TextEditField();
  ASSERT_NE(next, 0u);
  EXPECT_TRUE(host::IsWindow(next));
  EXPECT_EQ(FieldText(next), "next");
  EXPECT_EQ(OpenTextEntry(), record_);
  EXPECT_EQ(TextEditBoxRect().x, 40);
  EXPECT_EQ(CloseTextEditBox(), 1);
  EXPECT_FALSE(host::IsWindow(next));
}

TEST_F(TextEditBoxTest, TheWordAskedForSurvivesTheCloseOfTheBoxBefore) {
  std::strcpy(g_first, "old");
  std::strcpy(g_second, "one two three");
  ASSERT_NE(Open(g_first, 20), 0u);
  // Asked for while the first box is open. The next opening closes that box, and a close clears
  // the word number, so the request has to be kept across it; otherwise the whole text would be
  // selected instead of 4 to 8.
  SetTextEditWordNumber(2);
  const host::HWND next = Open(g_second, 20);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(Selection(next), std::make_pair(4, 8));
}

TEST_F(TextEditBoxTest, TheScoresOpenEditIsEndedInsteadOfTheBox) {
  // An entry marked as the score's: closing hands it to the score's own
  // edit, and the box's routines do not run.
  SetOpenTextEntry(record_, true);
  SetTextEditCompletion(&Record);
  SetTextEditWordNumber(3);
  EXPECT_EQ(CloseTextEditBox(), 1);
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(TextEditWordNumber(), 0);
  EXPECT_FALSE(IsScoreTextEntry());
  EXPECT_EQ(OpenTextEntry(), nullptr);
  // The completion was never run, so it is taken back by hand before a later close can call it.
  SetTextEditCompletion(nullptr);
}

// A notice counts only if its code, window, value and event all match, so notices from other
// sources do not disturb the result.
int CountNotices(NoticeCode code, uint32_t window, int32_t value, uint32_t event) {
  int n = 0;
  ForEachNotice(FillBuffer(), [&](NoticeRef r) {
    if (r.code() == code && r.window() == window && r.value() == value && r.first() == event) ++n;
  });
  return n;
}

TEST_F(TextEditBoxTest, ThePendingNoticeIsPostedOnceAtCloseAndNotWhenDropped) {
  const PendingFieldNotice notice{CN_TRACK, 0x1234, 7, 0x60000};
  // Code 0 with value -4 is the empty state, which posting, dropping and clearing all return to.
  EXPECT_EQ(PendingFieldAction().code, 0);
  EXPECT_EQ(PendingFieldAction().value, -4);

  ASSERT_NE(Open(g_first, 20), 0u);
  SetPendingFieldAction(notice);
  EXPECT_EQ(CountNotices(CN_TRACK, 0x1234, 7, 0x60000), 0) << "not before the close";
  CloseTextEditBox();
  EXPECT_EQ(CountNotices(CN_TRACK, 0x1234, 7, 0x60000), 1);
  EXPECT_EQ(PendingFieldAction().code, 0) << "cleared once posted";
  EXPECT_EQ(PendingFieldAction().value, -4);
  CloseTextEditBox();
  EXPECT_EQ(CountNotices(CN_TRACK, 0x1234, 7, 0x60000), 1) << "no second post";

  ASSERT_NE(Open(g_first, 20), 0u);
  // Another window and value than before, so the notice already posted in this test cannot be
  // mistaken for this one.
  SetPendingFieldAction(PendingFieldNotice{CN_TRACK, 0x4321, 9, 0});
  DropTextEditBox();
  EXPECT_EQ(CountNotices(CN_TRACK, 0x4321, 9, 0), 0) << "a dropped box posts nothing";
  EXPECT_EQ(PendingFieldAction().code, 0);

  SetPendingFieldAction(notice);
  ClearPendingFieldAction();
  EXPECT_EQ(PendingFieldAction().code, 0);
  EXPECT_EQ(PendingFieldAction().value, -4);
}

TEST_F(TextEditBoxTest, TheCloseAfterEditFlagClosesTheWindowAfterTheBox) {
  struct Case {
    int flag;
    int after;
    bool closes;
  };
  // Only the flag 1 closes the window, and it reads 255 afterwards; 0 and -1 stay as they were.
  // The closing case must be last, as the rounds before it still need the live record.
  for (Case c : {Case{0, 0, false}, Case{-1, -1, false}, Case{1, 255, true}}) {
    SCOPED_TRACE(c.flag);
    ASSERT_TRUE(IsLiveWindowRecord(record_));
    ASSERT_NE(Open(g_first, 20), 0u);
    CloseAfterEditFlag() = c.flag;
    CloseTextEditBox();
    EXPECT_EQ(CloseAfterEditFlag(), c.after);
    EXPECT_TRUE(IsLiveWindowRecord(record_)) << "the close is deferred";
    // Closing the box only queues the window's close. The record stays valid until the deferred
    // calls run, so code that follows CloseTextEditBox can still use it.
    RunDeferredCalls();
    host::automation::RunUntilIdle();
    EXPECT_EQ(!IsLiveWindowRecord(record_), c.closes);
  }
  // The flag is global and would otherwise carry its 255 into the next test.
  CloseAfterEditFlag() = 0;
}

TEST_F(TextEditBoxTest, TheBoxIsNarrowedNearTheClipsRightEdge) {
  // The window's client is 640 wide: a box may end 22 pixels before it.
  struct Case {
    TextBoxRect given;
    int width;
  };
  // A box normally comes out one pixel wider than given, 50 to 51. The limit is 640 - 22 = 618, so
  // a box at 580 keeps 38 and one at 600 keeps 18. At 630 the start is already past the limit, and
  // the width is left at 51.
  for (Case c : {Case{{100, 20, 50, 16}, 51}, Case{{580, 20, 50, 16}, 38}, Case{{600, 20, 50, 16}, 18},
                 Case{{630, 20, 50, 16}, 51}}) {
    SCOPED_TRACE(c.given.x);
    ASSERT_TRUE(OpenTextEditBox(g_first, 20, &c.given));
    EXPECT_EQ(TextEditBoxRect(), (TextBoxRect{c.given.x, c.given.y, c.width, 16}));
    CloseTextEditBox();
  }
  // Without a box: the current item's, one text line high.
  Walk().x = 50;
  Walk().y = 30;
  Walk().w = 70;
  Walk().h = 40;
  // The width again gains one pixel, 70 to 71, but the item's height of 40 is ignored in favour of
  // the line height.
  ASSERT_TRUE(OpenTextEditBox(g_first, 20, nullptr));
  EXPECT_EQ(TextEditBoxRect(), (TextBoxRect{50, 30, 71, Port().lineHeight}));
}

TEST_F(TextEditBoxTest, EditTextAtPlacesTheBoxInsideTheWindow) {
  const int cw = Port().charWidth;
  const int lh = Port().lineHeight;
  struct Case {
    const char* name;
    int characters, x, y, itemHeight;
    int wantX, wantY;
  };
  // Positions are held between 3 at the left and top and 616 at the right, so 20 characters asked
  // for at 600 start at 616 less their width. When the item is at least three pixels lower than a
  // text line, the box moves 24 right and 2 down: 100, 50 becomes 124, 52.
  const Case cases[] = {
      {"inside: where asked", 4, 100, 50, 20, 100, 50},
      {"past the right limit: ends at 616", 20, 600, 50, 20, 616 - 20 * cw, 50},
      {"left of the bounds", 4, -30, 50, 20, 3, 50},
      {"above the bounds", 4, 100, 1, 20, 100, 3},
      {"a field smaller than the text", 4, 100, 50, lh - 3, 124, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walk().h = static_cast<int16_t>(c.itemHeight);
    ASSERT_TRUE(EditTextAt(g_first, c.characters, c.x, c.y, 2));
    const TextBoxRect box = TextEditBoxRect();
    EXPECT_EQ(box.x, c.wantX);
    EXPECT_EQ(box.y, c.wantY);
    EXPECT_EQ(box.w, c.characters * cw + 1);
    EXPECT_EQ(box.h, lh);
    CloseTextEditBox();
  }
  // EditTextInField: at the current item, size index 1 for a low item.
  struct Field {
    int itemHeight;
    int font;
  };
  // 14 is the highest item that still gets size index 1; from 15 on the index is 2.
  for (Field f : {Field{14, 1}, Field{15, 2}, Field{40, 2}}) {
    SCOPED_TRACE(f.itemHeight);
    Walk().x = 60;
    Walk().y = 40;
    Walk().h = static_cast<int16_t>(f.itemHeight);
    ASSERT_TRUE(EditTextInField(g_first, 3));
    EXPECT_EQ(Port().fontSizeIndex, f.font);
    // Measured for the expected font, since the call may have changed the size that SetUp chose.
    const FontMetrics m = FontMetricsOf(f.font);
    const bool shifted = m.lineHeight - 3 >= f.itemHeight;
    EXPECT_EQ(TextEditBoxRect(), (TextBoxRect{60 + (shifted ? 24 : 0), 40 + (shifted ? 2 : 0),
                                             3 * m.charWidth + 1, m.lineHeight}));
    CloseTextEditBox();
  }
}

TEST_F(TextEditBoxTest, EditCommandsOnTheBoxFollowItsSelection) {
  std::strcpy(g_first, "abcdef");
  const host::HWND field = Open(g_first, 20);
  ASSERT_NE(field, 0u);
  struct Enabled {
    int start, end;
    int cut, copy, paste, clear, selectAll;
  };
  // The first case selects the whole text, the second is a bare caret at 3. Without a selection
  // cut, copy and clear are off, while paste and select all stay on.
  for (Enabled c : {Enabled{0, 6, 1, 1, 1, 1, 1}, Enabled{3, 3, 0, 0, 1, 0, 1}}) {
    SCOPED_TRACE(c.start);
    TESetSelect(c.start, c.end, field);
    EXPECT_EQ(TextEditBoxCommand(1, kTextEditQuery), c.cut);
    EXPECT_EQ(TextEditBoxCommand(2, kTextEditQuery), c.copy);
    EXPECT_EQ(TextEditBoxCommand(3, kTextEditQuery), c.paste);
    EXPECT_EQ(TextEditBoxCommand(4, kTextEditQuery), c.clear);
    EXPECT_EQ(TextEditBoxCommand(5, kTextEditQuery), c.selectAll);
    // The Edit menu's items ask the box.
    const int menu[] = {c.cut, c.copy, c.paste, c.clear, c.selectAll};
    // The menu numbers its commands 1 to 5 like the box, so each answer must equal the box's own
    // for the same code.
    for (int code = 1; code <= 5; ++code) EXPECT_EQ(EditMenuCmd(0x100 | code), menu[code - 1]) << code;
  }
  // Cutting "ab" leaves "cdef" with the caret at 0. Pasting at the end, position 4, then gives
  // "cdefab", which shows that the cut text reached the clipboard.
  TESetSelect(0, 2, field);
  EXPECT_EQ(TextEditBoxCommand(1, 0), 0);
  EXPECT_EQ(FieldText(field), "cdef");
  EXPECT_EQ(TextEditBoxCommand(1, kTextEditQuery), 0) << "nothing selected after the cut";
  TESetSelect(4, 4, field);
  EXPECT_EQ(TextEditBoxCommand(3, 0), 0);
  EXPECT_EQ(FieldText(field), "cdefab");
  EXPECT_EQ(TextEditBoxCommand(5, 0), 0);
  EXPECT_EQ(Selection(field), std::make_pair(0, 6));
  CloseTextEditBox();
  EXPECT_EQ(std::string(g_first), "cdefab") << "the edited text goes back";
  EXPECT_EQ(TextEditBoxCommand(3, kTextEditQuery), 0) << "no box: nothing enabled";
}

TEST_F(TextEditBoxTest, TypedKeysGoIntoTheBoxAndReturnClosesIt) {
  std::strcpy(g_first, "12");
  const host::HWND field = Open(g_first, 20);
  ASSERT_NE(field, 0u);
  SetTextEditCompletion(&Record);
  ASSERT_TRUE(TextEditOpen());
  EXPECT_EQ(TextEditWindow(), record_);
  // The box opened with all of "12" selected, as no word was asked for, so the first key replaces
  // both digits and the second is added after it.
  host::automation::TypeText("97");
  host::automation::RunUntilIdle();
  EXPECT_EQ(FieldText(field), "97") << "typing replaces the selected text";
  EXPECT_TRUE(Runs().empty()) << "typing does not end the entry";
  host::automation::KeyPress(host::VK_RETURN);
  host::automation::RunUntilIdle();
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].buffer, "97");
  EXPECT_EQ(std::string(g_first), "97");
  EXPECT_FALSE(host::IsWindow(field));
  EXPECT_FALSE(TextEditOpen());
}

TEST_F(TextEditBoxTest, ABoxWhoseWindowClosesIsDroppedWithoutItsCompletion) {
  std::strcpy(g_first, "keep");
  const host::HWND field = Open(g_first, 20);
  ASSERT_NE(field, 0u);
  SetTextEditCompletion(&Record);
  TESetText("lost", field);
  // Closes the window under the open box without closing the box first. The typed "lost" must
  // neither reach g_first nor run the completion.
  CloseWindow(record_);
  host::automation::RunUntilIdle();
  EXPECT_FALSE(TextEditOpen()) << "its window is gone";
  // The box has no window any more, so this call may only clear what is left of its state, ending
  // with no field.
  EndTextEdit();  // as the next command does
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(std::string(g_first), "keep") << "a dropped box copies nothing back";
  EXPECT_FALSE(TextEditOpen());
  EXPECT_EQ(TextEditField(), 0u);
}

}  // namespace
}  // namespace orvandel
