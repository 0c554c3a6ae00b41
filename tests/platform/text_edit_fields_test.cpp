// Text-edit fields: placement, the text buffer and its bound, fonts, and the
// key routing into the open text entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/text_edit_box.h"
#include "host/gdi/dc.h"
#include "host/gdi/text.h"
#include "host/user/activation.h"
#include "host/user/clipboard.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/port_switching.h"
#include "platform/text_edit_fields.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

// Exercises text-edit fields as real child windows of a test window: where they are placed, what
// text and font they report, and where keys, clipboard commands and focus go. Fields are made in
// the current port, so the fixture first makes the window record's port current. Key tests put a
// recording routine into the record's key slot, mark the record as the open text entry, send input
// and let the queue run dry before checking the field and the recorded steps.
std::vector<int32_t>& KeySteps() {
  static std::vector<int32_t> steps;
  return steps;
}
// What the recording key step answers: 1 lets the key go on to the control, 0 consumes it. SetUp
// puts it back to 1, so a test may leave it changed.
int32_t g_keyAnswer = 1;
// Keeps just the first argument, which is 0 for a key down and 1 for a key up.
int32_t RecordKeyStep(int32_t a, int32_t, int32_t) {
  KeySteps().push_back(a);
  return g_keyAnswer;
}

class TextEditFieldsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetTextEditFieldsForTesting();
    KeySteps().clear();
    g_keyAnswer = 1;
    record_ = Plain();
    ASSERT_NE(record_, nullptr);
    // TENew is given no parent window; the field becomes a child of the window whose port is
    // current.
    MakeWindowPort(record_);
  }
  void TearDown() override {
    ResetTextEditFieldsForTesting();
    host::ResetClipboardForTesting();  // the cut text's block
    ForgetPortWindow(record_);
    // The base fixture is set up first and taken down last, so the steps above run while it is
    // still up.
    WindowFixture::TearDown();
  }
  // The field's outer rectangle in its parent's client coordinates. Only the top left corner is
  // converted from screen coordinates; right and bottom are rebuilt from the width and height.
  static host::RECT InParent(host::HWND field) {
    host::RECT r{};
    host::GetWindowRect(field, &r);
    host::POINT a{r.left, r.top};
    host::ScreenToClient(host::GetParent(field), &a);
    return host::RECT{a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
  }
  // Meant for short texts: whatever exceeds 255 characters is cut off by the buffer, so the bound
  // of the text buffer is tested through TEGetText instead.
  static std::string Text(host::HWND field) {
    char buffer[256] = {};
    host::GetWindowTextA(field, buffer, sizeof buffer);
    return buffer;
  }
  WindowRecord* record_ = nullptr;
};

TEST_F(TextEditFieldsTest, FieldsAreWidenedTowardsTheirText) {
  struct Case {
    int alignment;
    host::RECT want;
    uint32_t style;  // alignment style of the control
  };
  const host::RECT text{10, 10, 110, 30};
  // Each field becomes 6 wider, 100 to 106. Alignment 0 adds it on the right, 1 puts 3 on either
  // side, and -1 and 2 add it on the left, so the anchored edge of the text stays where it was.
  const Case cases[] = {
      {0, {10, 10, 116, 30}, 0},
      {1, {7, 10, 113, 30}, host::ES_CENTER},
      {-1, {4, 10, 110, 30}, host::ES_RIGHT},
      {2, {4, 10, 110, 30}, host::ES_RIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    host::RECT r = TEFieldRect(text, c.alignment);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
    // Has to be set again in each round, since TENew takes the style and puts it back to 0.
    TEExtraStyle() = host::WS_BORDER;
    host::HWND field = TENew(text, nullptr, c.alignment);
    ASSERT_NE(field, 0u);
    EXPECT_EQ(TEExtraStyle(), 0u) << "the extra style is for one field";
    host::RECT framed = c.want;
    // Grows the wanted rectangle by the border, because TEFieldRect describes the client area
    // while InParent returns the outer frame.
    host::AdjustWindowRect(&framed, host::WS_CHILD | host::WS_VISIBLE | host::WS_BORDER, 0);
    host::RECT got = InParent(field);
    EXPECT_EQ(got.left, framed.left);
    EXPECT_EQ(got.top, framed.top);
    EXPECT_EQ(got.right, framed.right);
    EXPECT_EQ(got.bottom, framed.bottom);
    uint32_t style = static_cast<uint32_t>(host::GetWindowLongA(field, host::GWL_STYLE));
    // Masking with both alignment bits also proves that a field of alignment 0 has neither of
    // them.
    EXPECT_EQ(style & (host::ES_CENTER | host::ES_RIGHT), c.style);
    EXPECT_TRUE(style & host::ES_MULTILINE);
    EXPECT_TRUE(style & host::ES_WANTRETURN);
    EXPECT_TRUE(style & host::WS_BORDER);
    EXPECT_EQ(host::GetParent(field), record_->window);
    EXPECT_TRUE(IsEditClass(field));
    EXPECT_EQ(TEEditWindow(field), field);
    TEDispose(field);
    EXPECT_FALSE(host::IsWindow(field));
  }
  EXPECT_FALSE(IsEditClass(record_->window));
  EXPECT_FALSE(IsEditClass(0));
}

TEST_F(TextEditFieldsTest, TextComesBackWholeUpToItsBound) {
  host::HWND field = TENew({0, 0, 100, 20}, nullptr, 0);
  ASSERT_NE(field, 0u);
  // A limit of 0 lifts the control's own bound on text length, so that the size of the text buffer
  // is the one being tested.
  host::SendMessageA(field, host::EM_LIMITTEXT, 0, 0);
  struct Case {
    size_t length;
    bool whole;
  };
  // The buffer also holds the closing zero: kTETextBuffer - 1 characters just fit, and one more
  // gives the overflow text instead of a shortened copy.
  for (Case c : {Case{0, true}, Case{1, true}, Case{kTETextBuffer - 1, true}, Case{kTETextBuffer, false},
                 Case{kTETextBuffer + 500, false}}) {
    SCOPED_TRACE(c.length);
    std::string text(c.length, 'a');
    // Every seventh character differs from the 'a' around it (index 0 is 'b', 7 is 'i', 14 is
    // 'p'), so that a lost or shifted stretch shows in the comparison.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('b' + i % 20);
    TESetText(text.c_str(), field);
    char** cell = TEGetText(field);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(*cell, nullptr);
    EXPECT_EQ(std::string(*cell), c.whole ? text : std::string(kTEOverflowText));
    EXPECT_EQ(TEGetText(field), cell) << "the same cell every time";
  }
  TEDispose(field);
}

TEST_F(TextEditFieldsTest, ReturnEndsTheEntryWithoutALineBreak) {
  record_->slots[kSlotKey] = &RecordKeyStep;
  host::HWND field = TENew({0, 0, 100, 20}, nullptr, 0);
  ASSERT_NE(field, 0u);
  SetOpenTextEntry(record_, false);
  TESetText("abc", field);
  TEActivate(field);
  ASSERT_EQ(host::GetFocus(), field);
  // With the caret at the end, a Return that reached this multi-line control would add a line
  // break after "abc".
  TESetSelect(3, 3, field);
  host::automation::KeyPress(host::VK_RETURN);
  // Simulated input is worked off by the message loop, so the checks have to wait until the queue
  // is empty.
  host::automation::RunUntilIdle();
  EXPECT_EQ(CloseTextEditBoxCalls(), 1);
  EXPECT_EQ(Text(field), "abc");
  TEDispose(field);
}

TEST_F(TextEditFieldsTest, KeysGoToTheEntrysKeyStepFirst) {
  record_->slots[kSlotKey] = &RecordKeyStep;
  host::HWND field = TENew({0, 0, 100, 20}, nullptr, 0);
  ASSERT_NE(field, 0u);
  TEActivate(field);
  // No open entry: keys go to the control alone.
  host::automation::TypeText("x");
  host::automation::RunUntilIdle();
  EXPECT_TRUE(KeySteps().empty());
  EXPECT_EQ(Text(field), "x");

  SetOpenTextEntry(record_, false);
  host::automation::TypeText("y");
  host::automation::RunUntilIdle();
  EXPECT_EQ(Text(field), "xy");
  // One typed character makes two steps, down and up. The "x" typed before the entry was opened
  // made none.
  ASSERT_EQ(KeySteps().size(), 2u);
  EXPECT_EQ(KeySteps()[0], 0) << "key down";
  EXPECT_EQ(KeySteps()[1], 1) << "key up, with its flag";

  // A key step answering 0 consumes the key: the caret stays where it is.
  g_keyAnswer = 0;
  TESetSelect(2, 2, field);
  host::automation::KeyPress(host::VK_LEFT);
  host::automation::RunUntilIdle();
  host::DWORD start = 0, end = 0;
  host::SendMessageA(field, host::EM_GETSEL, 0, 0);
  // With no pointers passed, the selection comes back packed in the result: start in the low word,
  // end in the high word.
  host::LRESULT sel = host::SendMessageA(field, host::EM_GETSEL, 0, 0);
  start = host::LOWORD(static_cast<uint32_t>(sel));
  end = host::HIWORD(static_cast<uint32_t>(sel));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 2u);
  g_keyAnswer = 1;
  // The same key with answer 1 moves the caret from 2 to 1, which shows that the answer 0 was what
  // held it before.
  host::automation::KeyPress(host::VK_LEFT);
  host::automation::RunUntilIdle();
  sel = host::SendMessageA(field, host::EM_GETSEL, 0, 0);
  EXPECT_EQ(host::LOWORD(static_cast<uint32_t>(sel)), 1u);
  TEDispose(field);
}

TEST_F(TextEditFieldsTest, FontsFollowTheSpecParts) {
  struct Case {
    int16_t startStyle;
    int parts;
    int16_t specStyle;
    int16_t specSize;
    int16_t wantStyle;
    int16_t wantSize;
  };
  // Style bits are combined: 1 set on 2 gives 3, while toggling 1 on 1 gives 0. Each spec also
  // carries a part that is not asked for and must be ignored: size 30 in the style rows, where 14
  // stays, and style 2 in the size row, where 1 stays.
  const Case cases[] = {
      {2, kTEFontStyle, 1, 30, 3, 14},                        // bold on italic: bold italic
      {1, kTEFontStyle | kTEFontToggleStyle, 1, 30, 0, 14},   // toggled bold: plain
      {3, kTEFontStyle, 0, 30, 0, 14},                        // style 0 clears
      {4, kTEFontStyle | kTEFontToggleStyle, 2, 30, 6, 14},   // toggle adds italic
      {1, kTEFontSize, 2, 20, 1, 20},                         // the size alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    // A spec style of 0 clears whatever style the port's font had.
    TEFontSpec plain;
    plain.size = 14;
    host::HWND field = TENew({0, 0, 100, 20}, &plain, 0);
    ASSERT_NE(field, 0u);
    EXPECT_EQ(TEGetFontSpec(field).style, 0);
    TEFontSpec start;
    start.style = c.startStyle;
    // Setting a style adds to what is there, so the start style comes out exactly only because the
    // field begins at 0.
    TESetFont(kTEFontStyle, start, field);
    int line = 0;
    TEFontSpec first = TEGetFontSpec(field, &line);
    EXPECT_EQ(first.style, c.startStyle);
    EXPECT_EQ(first.size, 14);
    // The line height is reported separately from the size: 16 for a font of size 14.
    EXPECT_EQ(line, 16);
    TEFontSpec change;
    change.style = c.specStyle;
    change.size = c.specSize;
    TESetFont(c.parts, change, field);
    TEFontSpec now = TEGetFontSpec(field);
    EXPECT_EQ(now.style, c.wantStyle);
    EXPECT_EQ(now.size, c.wantSize);
    EXPECT_EQ(now.fontId, 0);
    TEDispose(field);
  }
}

TEST_F(TextEditFieldsTest, RectsClicksAndClipboard) {
  host::HWND field = TENew({10, 10, 110, 30}, nullptr, 0);
  ASSERT_NE(field, 0u);
  host::RECT before = InParent(field);
  TESetRect({20, 40, 120, 60}, field);
  host::RECT after = InParent(field);
  EXPECT_EQ(after.left, 20);
  EXPECT_EQ(after.top, 40);
  // The new rectangle is widened as in TENew: 100 plus 6 on the right, with the left edge staying
  // at 20.
  EXPECT_EQ(after.right - after.left, 106) << "no frame enlargement";
  EXPECT_NE(after.top, before.top);
  TEMove({0, 0}, field);
  EXPECT_EQ(InParent(field).left, 20) << "a field without inner window does not move";

  TESetText("hello world", field);
  TESelectAll(field);
  TECut(field);
  EXPECT_EQ(Text(field), "");
  TEPaste(field);
  // The second paste shows that the clipboard keeps its text, and that the caret stands behind the
  // first copy.
  TEPaste(field);
  EXPECT_EQ(Text(field), "hello worldhello world");
  TESetSelect(0, 5, field);
  TEDelete(field);
  // The deleted range 0 to 5 is "hello" without the space after it, so the text now begins with
  // that space.
  EXPECT_EQ(Text(field), " worldhello world");
  TEDispose(field);
}

TEST_F(TextEditFieldsTest, TheWindowAnswersControlColoursWhileAnEntryIsOpen) {
  host::HWND field = TENew({0, 0, 100, 20}, nullptr, 0);
  ASSERT_NE(field, 0u);
  host::HDC dc = host::GetDC(field);
  constexpr host::COLORREF kSentinel = 0x00123456;
  // Closed, open, closed again: the last round shows that ending the entry also ends the special
  // answer.
  for (bool open : {false, true, false}) {
    SetOpenTextEntry(open ? record_ : nullptr, false);
    // Set anew in each round, so that a colour left on the DC by the open round cannot pass for an
    // answer in the next.
    host::SetTextColor(dc, kSentinel);
    // Sent directly, with the DC and the control as parameters, so the answer can be checked
    // without waiting for the control to paint.
    host::LRESULT brush = host::SendMessageA(record_->window, host::WM_CTLCOLOREDIT, static_cast<host::WPARAM>(dc),
                                             static_cast<host::LPARAM>(field));
    if (open) {
      EXPECT_NE(brush, 0) << "the remembered background's brush";
      EXPECT_NE(host::GetTextColor(dc), kSentinel) << "the remembered text colour applied";
    } else {
      EXPECT_EQ(host::GetTextColor(dc), kSentinel) << "no entry open: the default answer";
    }
  }
  // The DC belongs to the field's window and is given back while that window still exists.
  host::ReleaseDC(field, dc);
  TEDispose(field);
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

// The entry ends and its field goes: the focus is the window's again, so
// that the keys after it (a key command) reach the window and the frame.
TEST_F(TextEditFieldsTest, TheFocusGoesBackToTheWindowWhenTheFieldGoes) {
  host::HWND field = TENew({0, 0, 100, 20}, nullptr, 0);
  ASSERT_NE(field, 0u);
  TEActivate(field);
  ASSERT_EQ(host::GetFocus(), TEEditWindow(field));
  TEDispose(field);
  EXPECT_EQ(host::GetFocus(), record_->window);
  // A field without the focus leaves the focus where it is.
  host::HWND other = TENew({0, 30, 100, 20}, nullptr, 0);
  ASSERT_NE(other, 0u);
  host::HWND keep = TENew({0, 60, 100, 20}, nullptr, 0);
  TEActivate(keep);
  // Goes while another field has the focus, so a disposal that moved the focus regardless would be
  // caught by the next check.
  TEDispose(other);
  EXPECT_EQ(host::GetFocus(), TEEditWindow(keep));
  TEDispose(keep);
}

}  // namespace
}  // namespace orvandel
