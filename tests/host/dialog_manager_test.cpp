/*
 * Checks dialog creation, modal loops and the dialog item calls from the outside: a template goes
 * in, and the resulting windows, focus, messages and return values are compared. The usual path is
 * to build a DialogTemplate with DlgHeader and DlgItem, put a lambda into DialogHook() to act on
 * chosen messages, and open the dialog with Modeless or Modal. A hook returns true when it has
 * handled the message and left its answer in *r. Hooks and tests share results through function
 * statics. Keys for a modal dialog are queued before Modal is called, because that call returns
 * only after the dialog's loop has ended.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/kernel/arith.h"
#include "host/kernel/resources.h"
#include "tests/host/dialog_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// The base units of a font, measured here with GDI alone: half the average
// width of the alphabet (rounded) and the character height.
struct Units {
  // One x base unit spans four horizontal dialog units and one y base unit eight vertical ones,
  // hence the divisors 4 and 8 in px and py below.
  int x;
  int y;
};
Units MeasureWithGdi(HFONT font) {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  // The 52 letters must match the count passed to GetTextExtentPoint32; dividing the width by 26
  // then gives twice the average.
  const char* sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint32(dc, sample, 52, &extent);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // The old font goes back first, so that the caller's font is no longer selected anywhere and can
  // be deleted later.
  SelectObject(dc, old);
  DeleteDC(dc);
  // Adding 1 before halving rounds the average to the nearest pixel: a width of 338 gives 338 / 26
  // = 13, then 14 / 2 = 7, for a true average of 6.5.
  return Units{(extent.cx / 26 + 1) / 2, static_cast<int>(tm.tmHeight)};
}

// The caller owns the returned font and has to delete it.
HFONT MakeSansSerif8() {
  HDC dc = CreateCompatibleDC(0);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  DeleteDC(dc);
  LOGFONT lf;
  // A negative height asks for the character height without internal leading, which is how point
  // sizes are meant. At 96 dots per inch, 8 points give MulDiv(8, 96, 72) = 11, so the height is
  // -11.
  lf.lfHeight = -MulDiv(8, dpi, 72);
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  return CreateFontIndirect(&lf);
}

// Only the top left corner is converted to client coordinates; the size is taken from the screen
// rectangle, since the conversion moves a rectangle without resizing it.
RECT ControlRectInDialog(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  POINT tl{r.left, r.top};
  ScreenToClient(dialog, &tl);
  return RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
}

// The parameter is true for a template with its own font and false for the system font.
class DialogManagerTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

// Controls land where their dialog units put them for the dialog's font:
// the template's own font (DS_SETFONT) or the system font.
TEST_P(DialogManagerTest, ControlsLandAtThePixelsTheirDialogUnitsGive) {
  bool withFont = GetParam();
  // 213 is no multiple of 4 and 107 none of 8, so the way the conversion rounds can show in the
  // client size.
  DialogTemplate t = DlgHeader("Layout", 213, 107, withFont);
  struct Row {
    SHORT x, y, cx, cy;
  };
  const std::vector<Row> rows = {{7, 7, 50, 14}, {0, 0, 1, 1}, {63, 29, 143, 71}, {151, 86, 55, 14}, {13, 93, 9, 9}};
  DWORD id = 100;
  for (const Row& r : rows) t.items.push_back(DlgItem(kDialogAtomButton, id++, "b", r.x, r.y, r.cx, r.cy, 0));
  HWND dlg = Modeless(t);
  ASSERT_TRUE(dlg);

  HFONT font = withFont ? MakeSansSerif8() : GetStockObject(SYSTEM_FONT);
  Units u = MeasureWithGdi(font);
  ASSERT_GT(u.x, 0);
  // MulDiv rounds to the nearest pixel. With a base unit of 6, 7 dialog units are 42 / 4 = 10.5
  // and become 11, where plain division would give 10.
  auto px = [&](int v) { return MulDiv(v, u.x, 4); };
  auto py = [&](int v) { return MulDiv(v, u.y, 8); };
  id = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE(id);
    HWND ctl = GetDlgItem(dlg, static_cast<int>(id++));
    ASSERT_TRUE(ctl);
    // Position and size are rounded separately and then added. With a base unit of 6, x = 63 gives
    // 95 and cx = 143 gives 215, so the right edge is 310, while converting 63 + 143 = 206 in one
    // go would give 309.
    RECT expected{px(r.x), py(r.y), px(r.x) + px(r.cx), py(r.y) + py(r.cy)};
    EXPECT_EQ(ControlRectInDialog(dlg, ctl), expected);
  }
  RECT client;
  GetClientRect(dlg, &client);
  EXPECT_EQ(client.right, px(213));
  EXPECT_EQ(client.bottom, py(107));
  // MapDialogRect converts each edge by itself, so the right edge here is px(213) and not a sum.
  // The 4 and 8 come out as exactly one base unit each.
  RECT mapped{4, 8, 213, 107};
  ASSERT_TRUE(MapDialogRect(dlg, &mapped));
  EXPECT_EQ(mapped, (RECT{px(4), py(8), px(213), py(107)}));
  if (withFont) {
    // Every control uses the dialog's font, which is an 8-point font of its own.
    HFONT dialogFont = static_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
    EXPECT_NE(dialogFont, 0u);
    EXPECT_EQ(static_cast<HFONT>(SendDlgItemMessageA(dlg, 100, WM_GETFONT, 0, 0)), dialogFont);
    // Only the font made by MakeSansSerif8 is deleted; the other case uses a stock object, which
    // the test does not own.
    DeleteObject(font);
  }
  DestroyWindow(dlg);
}

INSTANTIATE_TEST_SUITE_P(Fonts, DialogManagerTest, ::testing::Values(true, false));

// Of the four controls, 10 is no tab stop and 11 is disabled, so 12 is the first that can take the
// focus and must arrive as wParam of WM_INITDIALOG, ahead of 13. The hook counts the controls
// while that message is being handled, which shows that all of them were created before it was
// sent.
TEST_F(DialogTest, InitDialogGetsTheFirstTabStopAndTheParameterAfterTheControlsExist) {
  DialogTemplate t = DlgHeader("Init", 200, 100);
  t.items.push_back(DlgItem(kDialogAtomStatic, 10, "label", 5, 5, 40, 8, 0));
  t.items.push_back(DlgItem(kDialogAtomButton, 11, "off", 5, 20, 40, 14, WS_TABSTOP | WS_DISABLED));
  t.items.push_back(DlgItem(kDialogAtomButton, 12, "on", 5, 40, 40, 14, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, 13, "later", 5, 60, 40, 14, WS_TABSTOP));
  static int controlsAtInit;
  // -1 tells a hook that never saw WM_INITDIALOG from one that ran and found no controls.
  controlsAtInit = -1;
  DialogHook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_INITDIALOG) {
      controlsAtInit = 0;
      for (int id = 10; id <= 13; ++id) controlsAtInit += GetDlgItem(hwnd, id) ? 1 : 0;
    }
    return false;
  };
  HWND dlg = Modeless(t, &RecordingDialogProc, 0x1234);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(controlsAtInit, 4);
  // Without this flag the loop would pass unnoticed if WM_INITDIALOG were missing from the log.
  bool sawInit = false;
  for (auto& s : DialogLog()) {
    if (s.msg != WM_INITDIALOG) continue;
    sawInit = true;
    EXPECT_EQ(s.wParam, GetDlgItem(dlg, 12));
    EXPECT_EQ(s.lParam, 0x1234);
  }
  EXPECT_TRUE(sawInit);
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 12));
  EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner);
  EXPECT_EQ(WindowClassName(dlg), "#32770");
  DestroyWindow(dlg);
}

// Answering FALSE to WM_INITDIALOG says that the procedure has placed the focus itself. Left
// alone, the focus would go to button 1, the first tab stop, so finding it on button 2 shows that
// the answer was respected.
TEST_F(DialogTest, InitDialogAnsweringFalseKeepsTheFocusItSet) {
  DialogTemplate t = DlgHeader("Focus", 200, 100);
  t.items.push_back(DlgItem(kDialogAtomButton, 1, "one", 5, 5, 40, 14, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, 2, "two", 5, 25, 40, 14, WS_TABSTOP));
  DialogHook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_INITDIALOG) return false;
    SetFocus(GetDlgItem(hwnd, 2));
    *r = FALSE;
    // Returning true only marks the message as handled; the dialog's answer is the FALSE stored in
    // *r.
    return true;
  };
  HWND dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 2));
  DestroyWindow(dlg);
}

TEST_F(DialogTest, DialogLongsLiveInTheDialogRecord) {
  DialogTemplate t = DlgHeader("Longs", 100, 50);
  static LONG answer;
  answer = 0;
  DialogHook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_USER + 7) return false;
    SetWindowLongA(hwnd, DWL_MSGRESULT, answer);
    *r = TRUE;
    return true;
  };
  HWND dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(GetWindowLongA(dlg, DWL_USER), 0);
  // SetWindowLongA returns the previous value, so 0 here is the initial content and not a failure.
  EXPECT_EQ(SetWindowLongA(dlg, DWL_USER, 0x7654321), 0);
  EXPECT_EQ(GetWindowLongA(dlg, DWL_USER), 0x7654321);
  EXPECT_EQ(GetWindowLongA(dlg, DWL_DLGPROC), WndProcValue(&RecordingDialogProc));
  // A handled message answers DWL_MSGRESULT, not the procedure's TRUE.
  answer = 4242;
  EXPECT_EQ(SendMessageA(dlg, WM_USER + 7, 0, 0), 4242);
  // A negative value checks that the sign survives the way through the dialog record.
  answer = -3;
  EXPECT_EQ(SendMessageA(dlg, WM_USER + 7, 0, 0), -3);
  // A value that stands for no procedure is refused and changes nothing.
  SetLastError(0);
  // The 0 alone could also be a previous value; the last error, cleared just before, marks it as a
  // refusal, and the read that follows shows the old procedure still in place.
  EXPECT_EQ(SetWindowLongA(dlg, DWL_DLGPROC, 0x1234), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetWindowLongA(dlg, DWL_DLGPROC), WndProcValue(&RecordingDialogProc));
  DestroyWindow(dlg);
  // Ordinary windows keep their extra bytes at those indexes.
  HWND plain = MakeTopLevel("DlgOwner", "plain", RECT{0, 0, 50, 50});
  // Zero is a legal content too, so the error has to be cleared first for the check below to tell
  // a refused read from a successful one.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongA(plain, DWL_USER), 0);
  EXPECT_EQ(GetLastError(), 1413u);
}

TEST_F(DialogTest, BadTemplatesAreRefusedWithoutAWindow) {
  DialogTemplate t = DlgHeader("Broken", 100, 50);
  t.items.push_back(DlgItem(kDialogAtomButton, 1, "OK", 5, 5, 40, 14, 0));
  std::vector<uint8_t> bytes = WriteDialogTemplate(t);
  // Counted before the first attempt and compared after the failing ones, so a half-built dialog
  // left behind would show.
  size_t windowsBefore = automation::ListWindows().size();
  // Truncated in the last item: the block ends where the bytes end.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 6);
  SpaceBytes truncated(cut);
  SetLastError(0);
  // A modeless dialog reports failure as 0, the missing window handle, while the modal call below
  // uses -1, because 0 is also what a modal loop can return.
  EXPECT_EQ(CreateDialogIndirectParamA(0, truncated.ptr(), owner, &RecordingDialogProc, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DialogBoxIndirectParamA(0, truncated.ptr(), owner, &RecordingDialogProc, 0), -1);
  // Bytes outside the 32-bit space are not taken.
  EXPECT_EQ(CreateDialogIndirectParamA(0, bytes.data(), owner, &RecordingDialogProc, 0), 0u);
  // An unknown control class fails the dialog unless DS_NOFAILCREATE.
  DialogTemplate unknown = DlgHeader("Unknown", 100, 50);
  unknown.items.push_back(DlgItemOfClass("NoSuchClass", 5, "", 1, 1, 10, 10, 0));
  EXPECT_EQ(Modeless(unknown), 0u);
  EXPECT_EQ(automation::ListWindows().size(), windowsBefore);
  // This has to come before the next dialog opens, since that one is created successfully and does
  // get WM_INITDIALOG.
  for (auto& seen : DialogLog()) EXPECT_NE(seen.msg, static_cast<UINT>(WM_INITDIALOG));
  unknown.style |= dialog_styles::DS_NOFAILCREATE;
  HWND dlg = Modeless(unknown);
  EXPECT_TRUE(dlg);
  // With the flag the dialog opens and the control that could not be made is left out.
  EXPECT_FALSE(GetDlgItem(dlg, 5));
  DestroyWindow(dlg);
}

// Enter presses the default button 7, whose WM_COMMAND reaches the hook inside the modal loop. The
// hook samples the owner's state and InModalDialogLoop() there, then sets the value that Modal
// returns. The same things are checked again afterwards to show that the owner is enabled and
// active once more.
TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndReturnsTheEndDialogValue) {
  DialogTemplate t = DlgHeader("Modal", 150, 80);
  t.items.push_back(DlgItem(kDialogAtomButton, 7, "Go", 5, 5, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON));
  static bool ownerEnabledInside;
  static bool inLoop;
  // Both flags start with the opposite of the expected value, so a hook that never ran fails the
  // test.
  ownerEnabledInside = true;
  inLoop = false;
  DialogHook() = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    if (msg == WM_COMMAND && LOWORD(wParam) == 7) {
      ownerEnabledInside = IsWindowEnabled(GetWindow(hwnd, GW_OWNER)) != 0;
      inLoop = InModalDialogLoop();
      EndDialog(hwnd, 0x5150);
      // The loop ends only after this message: the dialog still exists.
      EXPECT_TRUE(IsWindow(hwnd));
      *r = TRUE;
      return true;
    }
    return false;
  };
  // Queued ahead of Modal, which blocks until the dialog has ended and so leaves no later moment
  // to press a key.
  automation::KeyPress(VK_RETURN, false, 50'000);
  LRESULT result = Modal(t);
  EXPECT_EQ(result, 0x5150);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(inLoop);
  EXPECT_FALSE(InModalDialogLoop());
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // Searching by title alone shows that the dialog window is gone by the time Modal returns.
  EXPECT_FALSE(FindWindowA(nullptr, "Modal"));
}

// The hook opens a message box from within the outer dialog's WM_COMMAND, so two modal loops are
// nested. The inner one must disable the outer dialog, then enable and activate it again, while
// the owner stays disabled until the outer loop ends too.
TEST_F(DialogTest, NestedModalDialogsHandTheActivationBackInTurn) {
  DialogTemplate t = DlgHeader("Outer", 150, 80);
  t.items.push_back(DlgItem(kDialogAtomButton, 8, "Ask", 5, 5, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON));
  static bool outerEnabledDuringBox, outerActiveAfterBox, ownerEnabledAfterBox;
  static int boxResult;
  outerEnabledDuringBox = true;
  DialogHook() = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    if (msg != WM_COMMAND || LOWORD(wParam) != 8) return false;
    boxResult = MessageBoxA(hwnd, "Sure?", "Inner", MB_YESNO);
    outerActiveAfterBox = GetActiveWindow() == hwnd;
    ownerEnabledAfterBox = IsWindowEnabled(GetWindow(hwnd, GW_OWNER)) != 0;
    // The offset carries the box's answer out through the outer result: IDNO is 7, so Modal gives
    // 107.
    EndDialog(hwnd, 100 + boxResult);
    *r = TRUE;
    return true;
  };
  // Keeps the first sample only, so later idle messages cannot overwrite it.
  static bool looked;
  looked = false;
  automation::KeyPress(VK_RETURN, false, 10'000);  // Ask
  automation::KeyPress('N', false, 20'000);        // No in the inner box
  // The inner box's idle messages reach its owner, the outer dialog: look then.
  DialogHook() = [prev = DialogHook()](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    if (msg == WM_ENTERIDLE && !looked && FindWindowA(nullptr, "Inner")) {
      looked = true;
      outerEnabledDuringBox = IsWindowEnabled(hwnd) != 0;
    }
    // The first hook was copied into prev before this one replaced it, and it still has to see
    // each message, or WM_COMMAND would never open the box.
    return prev(hwnd, msg, wParam, lParam, r);
  };
  EXPECT_EQ(Modal(t), 100 + IDNO);
  EXPECT_EQ(boxResult, IDNO);
  EXPECT_TRUE(looked);
  EXPECT_FALSE(outerEnabledDuringBox);
  EXPECT_TRUE(outerActiveAfterBox);
  EXPECT_FALSE(ownerEnabledAfterBox);  // the outer loop still holds it
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

// A dialog that has ended asks one more question before its loop returns:
// the question's loop keeps the window the ending dialog kept waiting
// disabled and is the active window, in front; a second modal dialog made
// without an owner meanwhile stands over the first in turn.
TEST_F(DialogTest, AModalLoopStartedWhileAnotherEndsKeepsTheOwnerWaitingAndIsInFront) {
  DialogTemplate t = DlgHeader("Ending", 150, 80);
  t.items.push_back(DlgItem(kDialogAtomButton, 8, "Go", 5, 5, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON));
  static HWND theOwner;
  static bool ownerDisabledDuringBox, boxActiveDuringBox, looked;
  theOwner = owner;
  ownerDisabledDuringBox = boxActiveDuringBox = looked = false;
  DialogHook() = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    if (msg != WM_COMMAND || LOWORD(wParam) != 8) return false;
    // EndDialog only sets the result and marks the loop as ending. The handler has not returned
    // yet, so the question below runs its own loop on top of one that is about to finish.
    EndDialog(hwnd, 5);
    // The hook is stuck inside MessageBoxA while the question is open, so the look at the windows
    // is left to a timer that the question's own loop dispatches. A timer without a window gets
    // its id from the system, hence the use of the id passed to the callback.
    SetTimer(0, 0, 5, [](HWND, UINT, UINT id, DWORD) {
      KillTimer(0, id);
      HWND box = FindWindowA(nullptr, "Question");
      looked = box != 0;
      ownerDisabledDuringBox = !IsWindowEnabled(theOwner);
      // Testing box first keeps a missing box from matching a missing active window, as both would
      // be 0.
      boxActiveDuringBox = box && GetActiveWindow() == box;
    });
    MessageBoxA(hwnd, "Sure?", "Question", MB_YESNO);
    *r = TRUE;
    return true;
  };
  automation::KeyPress(VK_RETURN, false, 10'000);  // Go
  automation::KeyPress('N', false, 60'000);        // No in the question
  // The 5 given to EndDialog before the question opened must outlast the inner loop and its IDNO.
  EXPECT_EQ(Modal(t), 5);
  EXPECT_TRUE(looked);
  EXPECT_TRUE(ownerDisabledDuringBox);
  EXPECT_TRUE(boxActiveDuringBox);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

// No key is queued: the loop has to notice that the dialog ended during WM_INITDIALOG and return 3
// without waiting for input.
TEST_F(DialogTest, EndDialogDuringInitEndsTheLoopBeforeItShows) {
  DialogTemplate t = DlgHeader("Never shown", 150, 80);
  DialogHook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_INITDIALOG) return false;
    EndDialog(hwnd, 3);
    *r = TRUE;
    return true;
  };
  EXPECT_EQ(Modal(t), 3);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // The dialog's title serves as the marker; no line of the automation log may contain it.
  for (auto& line : automation::LogLines()) EXPECT_EQ(line.find("Never shown"), std::string::npos) << line;
}

// WM_QUIT is meant for the whole thread, so a modal loop that takes it must end and post it again
// with the same exit code. If it swallowed the message, the outer loop would never learn that it
// should stop.
TEST_F(DialogTest, QuitInsideTheModalLoopEndsItAndReachesTheOuterLoop) {
  DialogTemplate t = DlgHeader("Quit", 150, 80);
  DialogHook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_INITDIALOG) PostQuitMessage(9);
    return false;
  };
  EXPECT_EQ(Modal(t), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 9u);
}

TEST_F(DialogTest, ModalLoopTellsTheOwnerWhenIdle) {
  DialogTemplate t = DlgHeader("Idle", 150, 80);
  t.items.push_back(DlgItem(kDialogAtomButton, IDOK, "OK", 5, 5, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON));
  automation::KeyPress(VK_RETURN, false, 20'000);
  EXPECT_EQ(Modal(t), IDOK);
  size_t idles = 0;
  for (auto& l : testing_support::Log()) {
    if (l.hwnd == owner && l.msg == WM_ENTERIDLE) {
      ++idles;
      EXPECT_EQ(l.wParam, MSGF_DIALOGBOX);
    }
  }
  // Only a lower bound is checked, as the number of idle messages depends on how often the loop
  // runs out of work before the key arrives.
  EXPECT_GE(idles, 1u);
  // With DS_NOIDLEMSG the owner hears nothing.
  testing_support::Log().clear();
  t.style |= dialog_styles::DS_NOIDLEMSG;
  automation::KeyPress(VK_RETURN, false, 20'000);
  EXPECT_EQ(Modal(t), IDOK);
  // The log was cleared after the first run, so the idle messages counted there do not spoil this
  // zero.
  EXPECT_EQ(CountOf(owner, WM_ENTERIDLE), 0u);
}

TEST_F(DialogTest, DialogFromResourcesByNameAndId) {
  DialogTemplate t = DlgHeader("From resources", 120, 60);
  t.items.push_back(DlgItem(kDialogAtomStatic, 50, "hello", 5, 5, 60, 8, 0));
  // RegisterResource is given just a pointer and a size; a static vector keeps the bytes alive
  // after the test returns.
  static std::vector<uint8_t> bytes;
  bytes = WriteDialogTemplate(t);
  RegisterResource(RT_DIALOG, "TESTDIALOG", bytes.data(), static_cast<uint32_t>(bytes.size()));
  RegisterResource(RT_DIALOG, MAKEINTRESOURCE(4321), bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The name was registered in capitals, so this also checks that the lookup ignores case.
  HWND byName = CreateDialogParamA(0, "testdialog", owner, &RecordingDialogProc, 0);
  ASSERT_TRUE(byName);
  EXPECT_EQ(WindowText(GetDlgItem(byName, 50)), "hello");
  DestroyWindow(byName);
  // The template has no cancel button, yet Escape must still end the dialog with IDCANCEL.
  automation::KeyPress(VK_ESCAPE, false, 10'000);
  EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(4321), owner, &RecordingDialogProc, 0), IDCANCEL);
  EXPECT_EQ(DialogBoxParamA(0, "MISSING", owner, &RecordingDialogProc, 0), -1);
  // The -1 is the same for each kind of failure; the last error names a missing resource as the
  // cause.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(DialogTest, ChildDialogsBecomePanesOfTheirParent) {
  DialogTemplate t = DlgHeader("", 100, 50);
  // The style is assigned and not added to, so everything the pane needs, DS_SETFONT included, has
  // to be named here.
  t.style = WS_CHILD | WS_VISIBLE | dialog_styles::DS_SETFONT | dialog_styles::DS_CONTROL;
  t.x = 4;
  t.y = 8;
  t.items.push_back(DlgItem(kDialogAtomButton, 30, "in pane", 2, 2, 40, 14, WS_TABSTOP));
  HWND pane = Modeless(t);
  ASSERT_TRUE(pane);
  EXPECT_EQ(GetParent(pane), owner);
  // GetParent also returns the owner of a popup window, so IsChild is what shows that the pane is
  // a real child.
  EXPECT_TRUE(IsChild(owner, pane));
  POINT origin{0, 0};
  // Expresses the pane's client origin in the owner's client coordinates, the system in which the
  // template position of a child counts.
  MapWindowPoints(pane, owner, &origin, 1);
  RECT du{4, 8, 0, 0};
  MapDialogRect(pane, &du);
  EXPECT_EQ(origin.x, du.left);
  EXPECT_EQ(origin.y, du.top);
  // Panes are not shown to the automation log on their own.
  for (auto& line : automation::LogLines()) EXPECT_EQ(line.find("in pane"), std::string::npos) << line;
}

TEST_F(DialogTest, TopLevelDialogsAreCentredOrKeptOnTheWorkArea) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    DWORD extraStyle;
    SHORT x, y;
  };
  // One centred dialog, one placed far beyond the right and bottom edges and one far beyond the
  // left and top; each must end up wholly inside the work area.
  const std::vector<Case> cases = {{dialog_styles::DS_CENTER, 0, 0}, {0, 30000, 30000}, {0, -30000, -500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    DialogTemplate t = DlgHeader("Where", 160, 90);
    t.style |= c.extraStyle;
    t.x = c.x;
    t.y = c.y;
    HWND dlg = Modeless(t);
    ASSERT_TRUE(dlg);
    RECT r;
    GetWindowRect(dlg, &r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    if (c.extraStyle & dialog_styles::DS_CENTER) {
      // One pixel of tolerance covers the halving of odd sizes: a 241 pixel wide dialog at 279 to
      // 520 has its middle at 399, while that of a work area from 0 to 800 is 400.
      EXPECT_LE(std::abs((r.left + r.right) / 2 - (work.left + work.right) / 2), 1);
      EXPECT_LE(std::abs((r.top + r.bottom) / 2 - (work.top + work.bottom) / 2), 1);
    }
    DestroyWindow(dlg);
  }
  // Without DS_CENTER the position counts from the owner's client area.
  DialogTemplate t = DlgHeader("Placed", 100, 50);
  t.x = 8;
  t.y = 16;
  HWND dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  POINT client{0, 0};
  ClientToScreen(dlg, &client);
  RECT du{8, 16, 0, 0};
  MapDialogRect(dlg, &du);
  // Client origins are compared, not window corners: the template position says where the dialog's
  // client area starts, and frame and caption lie outside it.
  EXPECT_EQ(client.x, origin.x + du.left);
  EXPECT_EQ(client.y, origin.y + du.top);
  DestroyWindow(dlg);
}

// One call of GetDlgItemInt with its expected results. A value of 0 can be a number or a failure,
// so the translated flag is what tells them apart.
struct IntCase {
  const char* text;
  BOOL isSigned;
  BOOL translated;
  UINT value;
};

TEST_F(DialogTest, DialogItemNumbersAndTexts) {
  DialogTemplate t = DlgHeader("Items", 150, 80);
  t.items.push_back(DlgItemOfClass("TestEdit", 40, "", 5, 5, 60, 12, WS_TABSTOP));
  HWND dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  // The rows sit on the edges of the ranges. Unsigned, 4294967295 is the largest value and one
  // more fails; signed, 2147483648 is one too many, while -2147483648 just fits as 0x80000000.
  // Spaces around a number are skipped, but a minus sign in an unsigned read, a trailing letter or
  // an empty text fails as a whole.
  const std::vector<IntCase> cases = {
      {"42", FALSE, TRUE, 42},           {"  17 ", FALSE, TRUE, 17},          {"-5", TRUE, TRUE, static_cast<UINT>(-5)},
      {"-5", FALSE, FALSE, 0},           {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},   {"2147483648", TRUE, FALSE, 0},      {"-2147483648", TRUE, TRUE, 0x80000000u},
      {"12x", FALSE, FALSE, 0},          {"", FALSE, FALSE, 0},               {"+8", TRUE, TRUE, 8},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(SetDlgItemTextA(dlg, 40, c.text));
    // 2 is neither TRUE nor FALSE, so a flag the call never wrote fails the comparison.
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dlg, 40, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated, c.translated);
  }
  EXPECT_TRUE(SetDlgItemInt(dlg, 40, static_cast<UINT>(-77), TRUE));
  char buffer[16];
  EXPECT_EQ(GetDlgItemTextA(dlg, 40, buffer, sizeof(buffer)), 3u);
  EXPECT_STREQ(buffer, "-77");
  // The same bits read as unsigned: 4294967296 - 77 = 4294967219.
  EXPECT_TRUE(SetDlgItemInt(dlg, 40, static_cast<UINT>(-77), FALSE));
  EXPECT_EQ(WindowText(GetDlgItem(dlg, 40)), "4294967219");
  // A short buffer gets what fits; a missing control gets nothing.
  EXPECT_EQ(GetDlgItemTextA(dlg, 40, buffer, 4), 3u);
  EXPECT_STREQ(buffer, "429");
  EXPECT_FALSE(SetDlgItemTextA(dlg, 99, "x"));
  EXPECT_EQ(GetDlgItemTextA(dlg, 99, buffer, sizeof(buffer)), 0u);
  // The buffer still held "429", so the call must have written an empty string even though it
  // failed.
  EXPECT_STREQ(buffer, "");
  DestroyWindow(dlg);
}

TEST_F(DialogTest, CheckButtonsAndRadioRuns) {
  DialogTemplate t = DlgHeader("Checks", 150, 100);
  t.items.push_back(DlgItem(kDialogAtomButton, 60, "check", 5, 5, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP));
  for (int i = 0; i < 3; ++i) {
    // Only the first button has WS_GROUP and WS_TABSTOP, so the three with ids 61 to 63 form one
    // run that is entered by a single tab stop.
    t.items.push_back(DlgItem(kDialogAtomButton, static_cast<DWORD>(61 + i), "radio", 5, static_cast<SHORT>(20 + 12 * i),
                              60, 10, BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0)));
  }
  HWND dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60), 0u);
  EXPECT_TRUE(CheckDlgButton(dlg, 60, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60), 1u);
  EXPECT_TRUE(CheckRadioButton(dlg, 61, 63, 62));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 61), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 62), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 63), 0u);
  // Moving the choice from 62 to 63 must clear 62, since CheckRadioButton unchecks the rest of the
  // range it is given.
  EXPECT_TRUE(CheckRadioButton(dlg, 61, 63, 63));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 62), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 63), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 60), 1u);  // outside the range
  EXPECT_FALSE(CheckDlgButton(dlg, 99, BST_CHECKED));
  DestroyWindow(dlg);
}

// The result packs the horizontal unit into the low word and the vertical one into the high word.
// It is measured from the system font, whatever font a single dialog uses.
TEST_F(DialogTest, DialogBaseUnitsComeFromTheSystemFont) {
  Units u = MeasureWithGdi(GetStockObject(SYSTEM_FONT));
  LONG v = GetDialogBaseUnits();
  EXPECT_EQ(LOWORD(static_cast<uint32_t>(v)), u.x);
  EXPECT_EQ(HIWORD(static_cast<uint32_t>(v)), u.y);
}

}  // namespace
}  // namespace host
