// The edit control: typing, undo, the clipboard, limits, the caret placed
// by mouse and keys, multi-line fields, notifications and drawing.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/mem/global_heap.h"
#include "host/user/controls.h"
#include "host/user/dialog_manager.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Checks edit controls by typing, clicking and sending messages, then reading back text,
// selection, caret, notifications and drawn pixels. SetUp makes a parent window and MakeEdit
// places a field on it as control 7; Notes counts that control's notifications in the shared log,
// while Sel and PosOf unpack the packed answers of the edit messages. The clipboard is state
// shared beyond one window, so it is reset before and after a test. Simulated input needs a run of
// the automation loop before its effects are read.
class EditTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ResetClipboardForTesting();
    RegisterTestClass("EditParent");
    parent_ = MakeTopLevel("EditParent", "Parent", RECT{100, 100, 500, 400});
    automation::RunUntilIdle();
  }
  void TearDown() override {
    ResetClipboardForTesting();
    WindowTest::TearDown();
  }

  // Takes the rectangle in the parent's client coordinates and turns its right and bottom into a
  // size, so the default {10, 10, 210, 30} gives a field of 200 by 20. The id is fixed at 7, so
  // Notes adds up the counts of two fields made this way in one test.
  HWND MakeEdit(DWORD style, const char* text = "", RECT r = RECT{10, 10, 210, 30}) {
    HWND e = CreateWindowExA(0, "Edit", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent_, 7, 0, 0);
    automation::RunUntilIdle();
    return e;
  }

  // Notifications of one kind the parent got from control 7.
  size_t Notes(WORD code) const {
    size_t n = 0;
    for (auto& l : Log()) {
      if (l.hwnd == parent_ && l.msg == WM_COMMAND && LOWORD(l.wParam) == 7 && HIWORD(l.wParam) == code) ++n;
    }
    return n;
  }

  // EM_GETSEL packs the start in the low word and the end in the high word. The start is the
  // smaller one whichever way the selection was made, and an empty selection gives the caret
  // position twice.
  static std::pair<int, int> Sel(HWND e) {
    LRESULT r = SendMessageA(e, EM_GETSEL, 0, 0);
    return {LOWORD(static_cast<uint32_t>(r)), HIWORD(static_cast<uint32_t>(r))};
  }

  // An end of -1 reaches to the end of the text.
  static void SetSel(HWND e, int s, int t) { SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(s), t); }

  static void ReplaceSel(HWND e, const std::string& text, bool canUndo = true) {
    SpaceString s(text);
    SendMessageA(e, EM_REPLACESEL, canUndo ? 1 : 0, s.lparam());
  }

  static std::string ClipboardText() {
    // A marker text keeps a clipboard that could not be opened apart from one that holds no text.
    if (!OpenClipboard(0)) return "<closed>";
    std::string out;
    HGLOBAL h = GetClipboardData(CF_TEXT);
    // The handle stays the clipboard's property: it is locked for reading and unlocked before the
    // clipboard closes, but not freed here.
    if (h) out = TextAt(GlobalLock(h), GlobalSize(h));
    if (h) GlobalUnlock(h);
    CloseClipboard();
    return out;
  }

  static POINT PosOf(HWND e, int index) {
    LRESULT r = SendMessageA(e, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    // The words are signed. A character scrolled out at the left has a negative x, and without the
    // cast -5 would read as 65531.
    return POINT{static_cast<int16_t>(LOWORD(static_cast<uint32_t>(r))),
                 static_cast<int16_t>(HIWORD(static_cast<uint32_t>(r)))};
  }

  HWND parent_ = 0;
};

TEST_F(EditTest, TypingUndoCutAndPasteWithChangeNotifications) {
  HWND e = MakeEdit(WS_BORDER | ES_AUTOHSCROLL);
  ASSERT_NE(e, 0u);
  SetFocus(e);
  EXPECT_EQ(Notes(EN_SETFOCUS), 1u);
  automation::TypeText("hello world");
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), "hello world");
  // One EN_UPDATE and one EN_CHANGE per character: "hello world" has 11.
  EXPECT_EQ(Notes(EN_CHANGE), 11u);
  EXPECT_EQ(Notes(EN_UPDATE), 11u);
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);

  // The typed run undoes as one step, and undoing again restores it.
  ASSERT_EQ(SendMessageA(e, EM_CANUNDO, 0, 0), TRUE);
  EXPECT_EQ(SendMessageA(e, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(WindowText(e), "");
  // Taking back all 11 characters is a single change, so the count goes from 11 to 12.
  EXPECT_EQ(Notes(EN_CHANGE), 12u);
  SendMessageA(e, EM_UNDO, 0, 0);
  EXPECT_EQ(WindowText(e), "hello world");

  // Cut puts the selection on the clipboard and removes it.
  SetSel(e, 0, 6);
  EXPECT_EQ(Sel(e), std::make_pair(0, 6));
  SendMessageA(e, WM_CUT, 0, 0);
  EXPECT_EQ(WindowText(e), "world");
  EXPECT_EQ(ClipboardText(), "hello ");
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));

  // Paste at the end, then undo the paste alone.
  SetSel(e, 5, 5);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(WindowText(e), "worldhello ");
  // The caret ends up behind the pasted text: 5 + 6 characters = 11.
  EXPECT_EQ(Sel(e), std::make_pair(11, 11));
  SendMessageA(e, WM_UNDO, 0, 0);
  EXPECT_EQ(WindowText(e), "world");

  // Ctrl+V pastes through the keyboard as well; Ctrl+Z undoes.
  automation::KeyDown(VK_CONTROL);
  automation::KeyPress('V');
  automation::KeyPress('Z');
  automation::KeyUp(VK_CONTROL);
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), "world");

  // Copy leaves the text alone; clear deletes without the clipboard.
  SetSel(e, 1, 3);
  SendMessageA(e, WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(), "or");
  SendMessageA(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(WindowText(e), "wld");
  EXPECT_EQ(ClipboardText(), "or");

  SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(SendMessageA(e, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(e, EM_UNDO, 0, 0), FALSE);
  EXPECT_EQ(WindowText(e), "wld");
}

TEST_F(EditTest, SetTextResetsStateAndNotifiesOnlySingleLineFields) {
  HWND single = MakeEdit(ES_AUTOHSCROLL, "abc");
  // Given id 8 so that its notifications stay apart from those of the single-line field.
  HWND multi = CreateWindowExA(0, "Edit", "", WS_CHILD | ES_MULTILINE, 0, 40, 100, 60, parent_, 8, 0, 0);
  ReplaceSel(single, "x");
  EXPECT_EQ(SendMessageA(single, EM_CANUNDO, 0, 0), TRUE);
  // ReplaceSel has already caused a change, so the count is compared with this starting value.
  size_t before = Notes(EN_CHANGE);
  SetWindowTextA(single, "line one\r\nline two");
  EXPECT_EQ(WindowText(single), "line one");  // a single-line field keeps the first line
  EXPECT_EQ(Notes(EN_CHANGE), before + 1);
  EXPECT_EQ(SendMessageA(single, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(single, EM_GETMODIFY, 0, 0), FALSE);
  EXPECT_EQ(Sel(single), std::make_pair(0, 0));

  size_t multiNotes = 0;
  SetWindowTextA(multi, "a\r\nb");
  // Counted straight from the log because Notes looks at control 7 alone.
  for (auto& l : Log()) multiNotes += (l.msg == WM_COMMAND && LOWORD(l.wParam) == 8) ? 1 : 0;
  EXPECT_EQ(multiNotes, 0u);
  EXPECT_EQ(WindowText(multi), "a\r\nb");
  char buf[16] = {};
  // The line break counts as two characters, so the length is 1 + 2 + 1 = 4.
  EXPECT_EQ(GetWindowTextA(multi, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "a\r\nb");
}

TEST_F(EditTest, LimitTextTruncatesAndReportsMaxText) {
  HWND e = MakeEdit(ES_AUTOHSCROLL);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 30000);
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 5);
  SetFocus(e);
  automation::TypeText("abcdefg");
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), "abcde");
  // The first five characters are taken; "f" and "g" are refused and report EN_MAXTEXT once
  // apiece.
  EXPECT_EQ(Notes(EN_CHANGE), 5u);
  EXPECT_EQ(Notes(EN_MAXTEXT), 2u);

  // A replacement takes what fits in place of the selection.
  SetSel(e, 1, 3);
  ReplaceSel(e, "WXYZ");
  EXPECT_EQ(WindowText(e), "aWXde");
  EXPECT_EQ(Notes(EN_MAXTEXT), 3u);

  // Zero lifts the limit.
  SendMessageA(e, EM_LIMITTEXT, 0, 0);
  EXPECT_GT(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 30000);
  ReplaceSel(e, "0123456789");
  // Nothing is selected after the last replacement, so all ten digits are added to the five
  // characters.
  EXPECT_EQ(WindowText(e).size(), 15u);
}

TEST_F(EditTest, MouseClickPlacesCaretAtNearestCharacterBoundary) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, "Mississippi");
  // EM_POSFROMCHAR agrees with the host's own text metrics.
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  std::string text = "Mississippi";
  for (int k = 0; k <= 10; ++k) {
    SIZE s{};
    if (k) GetTextExtentPoint32(dc, text.c_str(), k, &s);
    EXPECT_EQ(PosOf(e, k).x, 1 + s.cx) << k;  // one pixel of margin
    EXPECT_EQ(PosOf(e, k).y, 0);
  }
  DeleteDC(dc);

  struct Case {
    int index;
    int dx;  // from the middle of the character at `index`
    int expected;
  };
  // A click left of a character's middle puts the caret before it, a click right of the middle
  // puts it after: for character 4 that gives 4 and 5.
  for (Case c : {Case{0, -1, 0}, Case{0, 1, 1}, Case{4, -1, 4}, Case{4, 1, 5}, Case{9, 1, 10}}) {
    int left = PosOf(e, c.index).x, right = PosOf(e, c.index + 1).x;
    // Rounds up so that one pixel to either side falls clearly into one half. For edges 10 and 17
    // the middle is 13.5 and mid is 14, so the clicks go to 13 and 15; for 10 and 18 mid is
    // exactly 14.
    int mid = (left + right + 1) / 2;
    automation::ClickClient(e, POINT{mid + c.dx, 8});
    automation::RunFor(1'000'000);  // apart enough not to make double clicks
    EXPECT_EQ(Sel(e), std::make_pair(c.expected, c.expected)) << c.index << " " << c.dx;
    CaretInfo caret = CurrentCaret();
    EXPECT_EQ(caret.owner, e);
    EXPECT_TRUE(caret.visible);
    // The caret stands at the x that EM_POSFROMCHAR reports for the same index.
    EXPECT_EQ(caret.rect.left, PosOf(e, c.expected).x);
  }
  EXPECT_EQ(GetFocus(), e);

  // Far right of the text: the end.  Shift+click extends from the caret.
  automation::ClickClient(e, POINT{195, 8});
  automation::RunFor(1'000'000);
  EXPECT_EQ(Sel(e), std::make_pair(11, 11));
  automation::KeyDown(VK_SHIFT);
  // One pixel past the left edge of character 2 is still in its left half, so the boundary is 2.
  // The anchor stays at 11, and Sel reports the pair in ascending order.
  automation::ClickClient(e, POINT{PosOf(e, 2).x + 1, 8});
  automation::KeyUp(VK_SHIFT);
  automation::RunFor(1'000'000);
  EXPECT_EQ(Sel(e), std::make_pair(2, 11));

  // A drag selects from the press to the release.
  POINT from = automation::ClientToScreenPoint(e, POINT{PosOf(e, 1).x + 1, 8});
  POINT to = automation::ClientToScreenPoint(e, POINT{PosOf(e, 4).x + 1, 8});
  automation::Drag(from, to);
  automation::RunUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(1, 4));
  // The field holds the mouse capture during a drag and has to give it up at the release.
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(EditTest, KeysMoveAndExtendTheSelection) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, "one two three");
  SetFocus(e);
  struct Step {
    std::vector<UINT> keys;  // VK_SHIFT / VK_CONTROL are held for the rest of the step
    std::pair<int, int> expected;
  };
  // The steps build on one another, so their order matters. Words start at 0, 4 and 8 and the text
  // ends at 13: Ctrl+Left goes from 13 to 8 and on to 4. Shift+Home keeps the anchor at 13 and
  // moves the other end to 0, which is why the Ctrl+Right after it lands on 4.
  const std::vector<Step> steps = {
      {{VK_END}, {13, 13}},
      {{VK_CONTROL, VK_LEFT}, {8, 8}},
      {{VK_CONTROL, VK_LEFT}, {4, 4}},
      {{VK_SHIFT, VK_RIGHT, VK_RIGHT}, {4, 6}},
      {{VK_LEFT}, {4, 4}},  // a selection collapses to its start
      {{VK_SHIFT, VK_END}, {4, 13}},
      {{VK_RIGHT}, {13, 13}},
      {{VK_SHIFT, VK_HOME}, {0, 13}},
      {{VK_CONTROL, VK_RIGHT}, {4, 4}},
      {{VK_HOME}, {0, 0}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    std::vector<UINT> held;
    for (UINT k : steps[i].keys) {
      if (k == VK_SHIFT || k == VK_CONTROL) {
        automation::KeyDown(k);
        held.push_back(k);
      } else {
        automation::KeyPress(k, true);
      }
    }
    // Released only after the step's last key, so that all its keys see the modifier and the next
    // step starts without it.
    for (UINT k : held) automation::KeyUp(k);
    automation::RunUntilIdle();
    EXPECT_EQ(Sel(e), steps[i].expected) << "step " << i;
  }
  // Delete and Backspace with and without a selection.
  SetSel(e, 3, 3);
  // With the caret at 3, Delete takes the blank after it and Backspace the "e" before it, so "one
  // two three" becomes "ontwo three".
  automation::KeyPress(VK_DELETE, true);
  automation::KeyPress(VK_BACK);
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), "ontwo three");
  SetSel(e, 0, 2);
  // With "on" selected, a single Backspace removes the selection as a whole.
  automation::KeyPress(VK_BACK);
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), "two three");
}

// Every printable character types as itself, signs and points among them
// (which the keypad has keys for too): a script can type "-5" or "1.25".
TEST_F(EditTest, TypingGivesEveryPrintableCharacter) {
  std::string all;
  // Runs over the ASCII range from blank to tilde, 95 characters in all.
  for (char c = ' '; c <= '~'; ++c) all += c;
  HWND e = MakeEdit(ES_AUTOHSCROLL, "", RECT{10, 10, 390, 30});
  SendMessageA(e, EM_LIMITTEXT, 0, 0);
  SetFocus(e);
  automation::TypeText(all);
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), all);
  SetWindowTextA(e, "");
  automation::TypeText("-5 +1.25 * 3 / 4");
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), "-5 +1.25 * 3 / 4");
}

TEST_F(EditTest, MultiLineFieldsBreakLinesAndAnswerLineMessages) {
  HWND e = MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, "", RECT{10, 10, 210, 110});
  SetFocus(e);
  automation::TypeText("ab");
  automation::KeyPress(VK_RETURN);
  automation::TypeText("cde");
  automation::KeyPress(VK_RETURN);
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), "ab\r\ncde\r\n");
  // The final line break opens a third, empty line.
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
  struct LineCase {
    int line, index, length;
  };
  for (LineCase c : {LineCase{0, 0, 2}, LineCase{1, 4, 3}, LineCase{2, 9, 0}}) {
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, static_cast<WPARAM>(c.line), 0), c.index);
    // EM_LINELENGTH takes a character index, not a line number, and answers for the line holding
    // that character.
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, static_cast<WPARAM>(c.index), 0), c.length);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, static_cast<WPARAM>(c.index), 0), c.line);
  }
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 3, 0), -1);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 9);  // the caret's line

  // Up keeps the column; Left from a line start steps over the line break.
  automation::KeyPress(VK_UP, true);
  automation::KeyPress(VK_END, true);
  automation::KeyPress(VK_UP, true);
  automation::RunUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(2, 2));
  SetSel(e, 4, 4);
  automation::KeyPress(VK_LEFT, true);
  automation::RunUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(2, 2));
  automation::KeyPress(VK_DELETE, true);  // deletes the whole line break
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(e), "abcde\r\n");

  // Lines lie one font height apart.
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  int lineHeight = tm.tmHeight;
  // The text is now "abcde" and a break, so index 7 is the start of the second line.
  EXPECT_EQ(PosOf(e, 7).y - PosOf(e, 0).y, lineHeight);

  // EM_GETLINE copies without a terminating zero, bounded by the first word.
  MessageBlock<std::array<char, 16>> buf;
  // The capacity goes into the first two bytes of the buffer that will receive the text. With room
  // for 3, "abcde" comes back as "abc".
  WORD size = 3;
  std::memcpy(buf->data(), &size, 2);
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 0, buf.lparam()), 3);
  // Built with an explicit length, because no zero ends the copied characters.
  EXPECT_EQ(std::string(buf->data(), 3), "abc");
}

TEST_F(EditTest, MultiLineFieldWithScrollBarFollowsItsLines) {
  HWND e = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, "", RECT{10, 10, 210, 70});
  SCROLLINFO si;
  // fMask says which values GetScrollInfo fills in.
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 0);
  EXPECT_TRUE(GetWindowLongA(e, GWL_STYLE) & WS_VSCROLL);  // stays, disabled
  std::string text;
  // Twenty lines that all end in a break leave an empty one after them: 21 lines, numbered 0 to
  // 20, hence a maximum of 20 below.
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowTextA(e, text.c_str());
  SetFocus(e);
  automation::KeyDown(VK_CONTROL);
  automation::KeyPress(VK_END, true);
  automation::KeyUp(VK_CONTROL);
  automation::RunUntilIdle();
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 20);
  int page = static_cast<int>(si.nPage);
  ASSERT_GT(page, 0);
  EXPECT_EQ(si.nPos, 21 - page);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 21 - page);
  // The bar's messages scroll the lines.
  SendMessageA(e, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessageA(e, WM_VSCROLL, SB_LINEDOWN, 0);
  // The high word is an absolute position, so the line scrolled just before does not add to it:
  // the top is 5, not 6.
  SendMessageA(e, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 5), 0);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 5);
}

TEST_F(EditTest, MultiLineFieldWithoutSideScrollWrapsAtBlanks) {
  HWND e = MakeEdit(ES_MULTILINE, "", RECT{10, 10, 110, 150});
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE word{};
  GetTextExtentPoint32(dc, "wordy ", 6, &word);
  DeleteDC(dc);
  ASSERT_GT(word.cx, 0);
  const int perLine = std::max(1, static_cast<int>((100 - 2) / word.cx));
  std::string text;
  for (int i = 0; i < 3 * perLine; ++i) text += "wordy ";
  SetWindowTextA(e, text.c_str());
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 6 * perLine);
  EXPECT_EQ(WindowText(e), text);  // soft breaks are not in the text
  // A double click selects the word under the caret.
  automation::RunFor(1'000'000);
  // Character 8 belongs to the second word, which runs from 6 to 11; the blank after it is not
  // selected.
  automation::DoubleClick(automation::ClientToScreenPoint(e, POINT{PosOf(e, 8).x, 3}));
  automation::RunFor(10'000);
  EXPECT_EQ(Sel(e), std::make_pair(6, 11));
}

TEST_F(EditTest, DialogCodesFollowTheStyles) {
  struct Case {
    DWORD style;
    LRESULT code;
  };
  // These codes are expected whatever the style. DLGC_WANTALLKEYS, which keeps Enter from the
  // dialog, is added when ES_MULTILINE and ES_WANTRETURN come together; neither is enough alone.
  const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  for (Case c : {Case{0, base}, Case{ES_MULTILINE, base}, Case{ES_WANTRETURN, base},
                 Case{ES_MULTILINE | ES_WANTRETURN, base | DLGC_WANTALLKEYS}}) {
    HWND e = MakeEdit(c.style);
    EXPECT_EQ(SendMessageA(e, WM_GETDLGCODE, 0, 0), c.code) << std::hex << c.style;
    DestroyWindow(e);
  }
}

TEST_F(EditTest, StylesFilterWhatIsTyped) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* text;
    size_t beeps;
  };
  // A refused character beeps once: "a1b2" loses two letters and gives two beeps, and a read-only
  // field refuses all three. Changing the case is not a refusal.
  const Case cases[] = {
      {ES_NUMBER, "a1b2", "12", 2},
      {ES_UPPERCASE, "MiXed", "MIXED", 0},
      {ES_LOWERCASE, "MiXed", "mixed", 0},
      {ES_READONLY, "abc", "", 3},
      {ES_PASSWORD, "secret", "secret", 0},
  };
  for (const Case& c : cases) {
    ClearRecordedBeeps();
    HWND e = MakeEdit(ES_AUTOHSCROLL | c.style);
    SetFocus(e);
    automation::TypeText(c.typed);
    automation::RunUntilIdle();
    // A password field hides the characters on screen, but its window text is still the one typed.
    EXPECT_EQ(WindowText(e), c.text) << c.typed;
    EXPECT_EQ(RecordedBeeps().size(), c.beeps) << c.typed;
    DestroyWindow(e);
  }
  // A password field shows its character and refuses to copy.
  HWND p = MakeEdit(ES_AUTOHSCROLL | ES_PASSWORD, "pw");
  EXPECT_EQ(SendMessageA(p, EM_GETPASSWORDCHAR, 0, 0), '*');
  // Selects everything, so that the copy has text it could have taken.
  SetSel(p, 0, -1);
  SendMessageA(p, WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(), "");
}

TEST_F(EditTest, SingleLineFieldWithoutAutoScrollTakesOnlyWhatFits) {
  // Only 30 pixels wide, too narrow for twelve of the widest letters.
  HWND e = MakeEdit(0, "", RECT{10, 10, 40, 30});
  SetFocus(e);
  automation::TypeText("wwwwwwwwwwww");
  automation::RunUntilIdle();
  std::string text = WindowText(e);
  EXPECT_GT(text.size(), 0u);
  EXPECT_LT(text.size(), 12u);
  EXPECT_GE(Notes(EN_MAXTEXT), 1u);
  // The same text fits a scrolling field, which scrolls to keep the caret in view.
  HWND s = MakeEdit(ES_AUTOHSCROLL, "", RECT{10, 40, 40, 60});
  SetFocus(s);
  automation::TypeText("wwwwwwwwwwww");
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(s), "wwwwwwwwwwww");
  POINT end = PosOf(s, 12);
  EXPECT_GE(end.x, 0);
  // The caret stays within the 30 pixels of the field, so the start of the text has to move to a
  // negative x.
  EXPECT_LT(end.x, 30);
  EXPECT_LT(PosOf(s, 0).x, 0);  // scrolled out at the left
}

TEST_F(EditTest, SelectionAndCaretAreDrawn) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, "abcdef");
  SetFocus(e);
  SetSel(e, 1, 4);
  automation::RunUntilIdle();
  // The field has no border, so columns in the image match the client positions that PosOf gives.
  Surface img = automation::WindowImage(e);
  int x1 = PosOf(e, 1).x, x4 = PosOf(e, 4).x;
  const uint32_t highlight = GetSysColor(COLOR_HIGHLIGHT);
  // A COLORREF has red in its low byte while the image has it in the high one, so red and blue
  // change places: 0x800000 becomes 0x000080.
  auto rgb = [](COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
  // The highlight fills the selection's cells and nothing outside them.
  int inside = 0, outside = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      bool hl = img.At(x, y) == rgb(highlight);
      if (x >= x1 && x < x4) inside += hl;
      else outside += hl;
    }
  }
  // The glyphs cover part of the highlight, so the test asks for more than eight full rows' worth
  // of pixels rather than an exact count.
  EXPECT_GT(inside, (x4 - x1) * 8);
  EXPECT_EQ(outside, 0);
  // Without the focus the selection is hidden; the caret is gone too.
  SetFocus(parent_);
  automation::RunUntilIdle();
  EXPECT_EQ(CurrentCaret().owner, 0u);
  Surface after = automation::WindowImage(e);
  int left = 0;
  for (uint32_t px : after.pixels) left += px == rgb(highlight);
  EXPECT_EQ(left, 0);
}

TEST_F(EditTest, ParentColoursReachTheField) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
  // Set before the field exists so that its first painting already gets the colours. The text
  // colour is set on the DC that comes in wParam, and the returned brush fills the background.
  Hook() = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (h != parent_ || m != WM_CTLCOLOREDIT) return false;
    SetTextColor(static_cast<HDC>(w), RGB(255, 0, 0));
    *r = static_cast<LRESULT>(brush);
    return true;
  };
  HWND e = MakeEdit(ES_AUTOHSCROLL, "WWW");
  automation::RunUntilIdle();
  Surface img = automation::WindowImage(e);
  // Two pixels in from the lower right corner, away from the text, just the brush should show.
  EXPECT_EQ(img.At(img.width - 2, img.height - 2), 0x008000u);
  int red = 0;
  for (uint32_t px : img.pixels) red += px == 0xFF0000u;
  EXPECT_GT(red, 10);
  EXPECT_GE(CountOf(parent_, WM_CTLCOLOREDIT), 1u);
  Hook() = nullptr;
  // The field goes before the brush it has been painted with.
  DestroyWindow(e);
  DeleteObject(brush);
}

}  // namespace
}  // namespace host
