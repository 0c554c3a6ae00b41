/*
 * Tests message boxes by running them with key input that is scheduled beforehand, because
 * MessageBoxA returns only once the box has closed. While a box waits, its owner receives
 * WM_ENTERIDLE; the fixture's hook uses that moment to store a description of the box, and the
 * tests compare it after the call. Keys therefore come first, then the call, then the checks. A
 * test that shows several boxes and looks at each must reset the stored description in between,
 * since the hook fills it only when it is empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/kernel/arith.h"
#include "tests/host/dialog_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Removes the mnemonic marks, so the expected labels need not say which letter is marked. A
// doubled "&&" would vanish as well.
std::string Unmarked(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '&') out += c;
  }
  return out;
}

class MessageBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    shown.reset();
    // Starts as true, the value the owner test does not expect, so that test fails if the hook has
    // not run.
    ownerEnabledWhileShown = true;
    // The hook captures nothing and reaches the fixture through this pointer. It is set in each
    // SetUp because gtest makes a new fixture object for every test.
    static MessageBoxTest* self;
    self = this;
    // The owner hears WM_ENTERIDLE while the box waits: look at the box then.
    Hook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
      // Checking `shown` limits the description to the first idle message that yields one; lParam
      // is the handle of the waiting dialog.
      if (msg == WM_ENTERIDLE && hwnd == self->owner && !self->shown) {
        self->shown = automation::DescribeDialog(static_cast<HWND>(lParam));
        self->ownerEnabledWhileShown = IsWindowEnabled(self->owner) != 0;
        // The client size has to be read now, since the box no longer exists once MessageBoxA has
        // returned.
        if (self->shown) GetClientRect(self->shown->hwnd, &self->client);
      }
      return false;
    };
  }
  // Copies the buttons in the order of the description's controls. The list is empty if no box has
  // been seen.
  std::vector<automation::DialogControl> Buttons() const {
    std::vector<automation::DialogControl> out;
    if (!shown) return out;
    for (auto& c : shown->controls) {
      if (c.className == "Button") out.push_back(c);
    }
    return out;
  }
  std::optional<automation::DialogDescription> shown;
  bool ownerEnabledWhileShown = true;
  RECT client{};
};

struct ButtonSetCase {
  UINT type;
  std::vector<int> ids;
  std::vector<std::string> labels;
};

TEST_F(MessageBoxTest, ButtonSetsInOrderAndEnterPressesTheChosenDefault) {
  const std::vector<ButtonSetCase> cases = {
      {MB_OK, {IDOK}, {"OK"}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, {"OK", "Cancel"}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}},
      {MB_YESNO, {IDYES, IDNO}, {"Yes", "No"}},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {"Retry", "Cancel"}},
      {MB_OK | MB_HELP, {IDOK, IDHELP}, {"OK", "Help"}},
  };
  const UINT defaults[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3, MB_DEFBUTTON4};
  // Each of the 7 button sets is shown with each of the 4 default flags, 28 boxes in all.
  for (const ButtonSetCase& c : cases) {
    for (size_t d = 0; d < 4; ++d) {
      SCOPED_TRACE(::testing::Message() << "type " << c.type << " default " << d + 1);
      shown.reset();
      // Return comes first and presses the default button. Escape comes later and matters where
      // the default is Help, which does not end the box.
      automation::KeyPress(VK_RETURN, false, 10'000);
      automation::KeyPress(VK_ESCAPE, false, 20'000);
      int result = MessageBoxA(owner, "Proceed?", "Question", c.type | defaults[d]);
      automation::RunFor(30'000);  // input the box left goes to the owner
      // A default beyond the buttons falls back to the first.
      size_t expected = d < c.ids.size() ? d : 0;
      // Help leaves the box open: Escape ends that OK box.
      EXPECT_EQ(result, c.ids[expected] == IDHELP ? IDOK : c.ids[expected]);
      ASSERT_TRUE(shown.has_value());
      std::vector<int> ids;
      std::vector<std::string> labels;
      for (auto& b : Buttons()) {
        ids.push_back(b.id);
        labels.push_back(Unmarked(b.text));
      }
      EXPECT_EQ(ids, c.ids);
      EXPECT_EQ(labels, c.labels);
      EXPECT_EQ(shown->title, "Question");
    }
  }
}

struct EscapeCase {
  UINT type;
  int result;  // what Escape answers; 0: nothing, Enter ends the box instead
};

TEST_F(MessageBoxTest, EscapeAnswersCancelOrOkOnlyWhereTheBoxHasThem) {
  const std::vector<EscapeCase> cases = {
      {MB_OK, IDOK},          {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL},
      {MB_YESNO, 0},          {MB_ABORTRETRYIGNORE, 0},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.type);
    automation::KeyPress(VK_ESCAPE, false, 10'000);
    automation::KeyPress(VK_RETURN, false, 20'000);
    int result = MessageBoxA(owner, "Escape?", "Esc", c.type);
    // Where Escape has no answer the later Return decides, and it presses the first button: IDYES
    // for MB_YESNO, IDABORT for MB_ABORTRETRYIGNORE.
    EXPECT_EQ(result, c.result ? c.result : MessageBoxButtons(c.type)[0].id);
    automation::RunFor(30'000);  // the unused Enter, if any, goes to the owner
  }
}

TEST_F(MessageBoxTest, MnemonicsAndTheCloseBox) {
  // In a message box the letter works without Alt. The second box below is answered with Alt held
  // down while R is pressed.
  automation::KeyPress('N', false, 10'000);
  EXPECT_EQ(MessageBoxA(owner, "Save?", "Mnemonic", MB_YESNOCANCEL), IDNO);
  automation::KeyDown(VK_MENU, false, 10'000);
  automation::KeyPress('R', false, 11'000);
  automation::KeyUp(VK_MENU, false, 12'000);
  EXPECT_EQ(MessageBoxA(owner, "Again?", "Mnemonic", MB_ABORTRETRYIGNORE), IDRETRY);
}

TEST_F(MessageBoxTest, OwnerIsDisabledWhileShownAndActiveAfter) {
  automation::KeyPress(VK_RETURN, false, 10'000);
  EXPECT_EQ(MessageBoxA(owner, "Hello", "Owner", MB_OK | MB_ICONINFORMATION), IDOK);
  ASSERT_TRUE(shown.has_value());
  EXPECT_FALSE(ownerEnabledWhileShown);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_FALSE(IsWindow(shown->hwnd));
}

TEST_F(MessageBoxTest, LayoutFollowsTheTextSize) {
  struct Case {
    std::string text;
    UINT type;
  };
  std::string longText;
  // 60 times 19 characters make 1140 without a line break, so the height of this text comes from
  // word wrapping alone.
  for (int i = 0; i < 60; ++i) longText += "many words of text ";
  const std::vector<Case> cases = {
      {"Short.", MB_OK},
      {"A line\nand a second line\nand a third one", MB_YESNOCANCEL | MB_ICONQUESTION},
      {longText, MB_OKCANCEL | MB_ICONEXCLAMATION},
  };
  // The cases stand in order of growing height, one line, three lines, then the wrapped text,
  // because each text must be taller than the one before.
  int lastTextHeight = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    shown.reset();
    automation::KeyPress(VK_RETURN, false, 10'000);
    MessageBoxA(owner, c.text.c_str(), "Layout", c.type);
    ASSERT_TRUE(shown.has_value());
    const automation::DialogControl* text = nullptr;
    const automation::DialogControl* icon = nullptr;
    for (auto& ctl : shown->controls) {
      if (ctl.id == kMessageBoxTextId || ctl.id == -1) text = &ctl;
      if (ctl.id == kMessageBoxIconId) icon = &ctl;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, c.text);
    // The icon control must be there exactly when the type has icon bits.
    EXPECT_EQ(icon != nullptr, (c.type & MB_ICONMASK) != 0);
    // Everything lies inside the client area; the buttons form one row
    // below the text, without overlapping.
    auto inside = [&](const RECT& r) {
      return r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom;
    };
    EXPECT_TRUE(inside(text->rect));
    if (icon) {
      EXPECT_TRUE(inside(icon->rect));
      EXPECT_LE(icon->rect.right, text->rect.left);
    }
    auto buttons = Buttons();
    ASSERT_FALSE(buttons.empty());
    for (size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_TRUE(inside(buttons[i].rect));
      EXPECT_GE(buttons[i].rect.top, text->rect.bottom);
      EXPECT_EQ(buttons[i].rect.top, buttons[0].rect.top);
      if (i > 0) {
        EXPECT_GT(buttons[i].rect.left, buttons[i - 1].rect.right);
      }
    }
    // The text control is as large as the text drawn with the box's font.
    HDC dc = GetDC(0);
    LOGFONT lf;
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch, 8 points give 8 * 96 / 72 = 10.67, rounded to -11.
    lf.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    RECT measure{0, 0, text->rect.right - text->rect.left, 0};
    // DT_CALCRECT draws nothing and grows `measure` downwards at the control's width. DT_NOPREFIX
    // counts an '&' as an ordinary character.
    DrawText(dc, c.text.c_str(), static_cast<int>(c.text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(0, dc);
    EXPECT_GE(text->rect.bottom - text->rect.top, measure.bottom);
    EXPECT_GT(text->rect.bottom - text->rect.top, lastTextHeight);  // more lines, taller text
    lastTextHeight = text->rect.bottom - text->rect.top;
  }
}

TEST_F(MessageBoxTest, HelpButtonTellsTheOwnerAndKeepsTheBox) {
  static int helps;
  helps = 0;
  // Copied before Hook() is overwritten; the new hook passes every message on to it, so the
  // fixture still gets its look at the box.
  auto previous = Hook();
  Hook() = [previous](HWND hwnd, UINT msg, WPARAM w, LPARAM l, LRESULT* r) {
    if (msg == WM_HELP) ++helps;
    return previous(hwnd, msg, w, l, r);
  };
  // The rising times keep the keys in order. Focus starts on OK, so one Tab reaches Help. Space
  // and F1 each send WM_HELP, which makes 2, and Escape then ends the box.
  automation::KeyPress(VK_TAB, false, 10'000);    // to Help
  automation::KeyPress(VK_SPACE, false, 11'000);  // presses it
  automation::KeyPress(VK_F1, false, 12'000);     // F1 is help too
  automation::KeyPress(VK_ESCAPE, false, 20'000);
  EXPECT_EQ(MessageBoxA(owner, "Help me", "Help", MB_OK | MB_HELP), IDOK);
  EXPECT_EQ(helps, 2);
}

TEST_F(MessageBoxTest, ShownBoxesAreLoggedAndANullCaptionReadsError) {
  automation::KeyPress(VK_RETURN, false, 10'000);
  EXPECT_EQ(MessageBoxA(owner, "Disk full", nullptr, MB_OK), IDOK);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->title, "Error");
  std::vector<std::string> lines = automation::LogLines();
  auto at = std::find(lines.begin(), lines.end(), "dialog \"Error\"");
  ASSERT_NE(at, lines.end());
  auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 1u);
  const RECT& r = buttons[0].rect;
  // Rebuilds the logged line from the rectangle seen on screen: id 1 is IDOK, then left,top and
  // widthxheight.
  std::string okLine = "  button 1 \"OK\" " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                       std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
  EXPECT_NE(std::find(at, lines.end(), okLine), lines.end()) << okLine;
  bool textLine = false;
  // rfind with position 0 tests whether the line starts with this text. The rectangle that follows
  // is not compared.
  for (auto it = at; it != lines.end(); ++it) textLine |= it->rfind("  static -1 \"Disk full\" ", 0) == 0;
  EXPECT_TRUE(textLine);
  // Shown once, logged once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "dialog \"Error\""), 1);
}

}  // namespace
}  // namespace host
