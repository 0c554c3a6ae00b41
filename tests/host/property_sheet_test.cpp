/*
 * Drives property sheets through their public calls, window messages and simulated input, and
 * checks the order in which the pages hear about it. The fixture prepares two page records whose
 * dialog procedure, PageProc, logs what it receives in a shared event list and answers from shared
 * tables, so a test can make a page refuse. A modal sheet blocks its caller, so its input is
 * scheduled from a hook that runs while page 0 is initialised. Modeless sheets return a window at
 * once and are driven directly. Expected event lists depend on a page's dialog being made when it
 * is first shown.
 */
#include "host/user/property_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/automation/script.h"
#include "host/kernel/resources.h"
#include "host/mem/address_space.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using testing_support::WindowTest;

// A page record the way a program extends it: the standard record and two
// fields of its own, 48 bytes in all.
struct PageRecord {
  // Must come first: the address of this member then serves as the address of the whole record,
  // which is how the page procedure gets back to the fields behind it.
  PROPSHEETPAGEA psp;
  // Set to 1000 plus the page number. It lies beyond the standard record, so it arrives intact
  // only if the sheet copies as many bytes as dwSize states.
  uint32_t tag = 0;
  uint32_t sheetTag = 0;
};
// The program's two fields take 8 bytes, which leaves 40 for the standard record. A change in its
// layout stops the build here.
static_assert(sizeof(PageRecord) == 48);

// Static because PageProc is a plain function and has no test object to reach. It outlasts a test,
// as do the tables below, so SetUp has to clear them.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// What a page answers, by page number (its record's lParam).
std::map<int, LONG>& KillResult() {
  static std::map<int, LONG> m;
  return m;
}
// Looking up a page without an entry adds a 0, which accepts the changes.
std::map<int, LONG>& ApplyResult() {
  static std::map<int, LONG> m;
  return m;
}
// A page without an entry answers 0 here, which lets the cancelling go ahead.
std::map<int, LONG>& QueryCancelResult() {
  static std::map<int, LONG> m;
  return m;
}
// Run once when page 0 is initialised (to schedule input for a modal sheet).
std::function<void(HWND page)>& OnFirstInit() {
  static std::function<void(HWND)> f;
  return f;
}

// Depends on WM_INITDIALOG having stored the address of the record's copy in the window. Where
// that address yields no record, the answer is -1.
int PageNumber(HWND page) {
  auto* copy = FromLParam<PageRecord>(GetWindowLongA(page, DWL_USER));
  return copy ? copy->psp.lParam : -1;
}

LRESULT PageProc(HWND page, UINT msg, WPARAM, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Stored before anything else, because the later messages find their page number through
      // this slot.
      SetWindowLongA(page, DWL_USER, lParam);
      auto* copy = FromLParam<PageRecord>(lParam);
      int n = copy ? copy->psp.lParam : -1;
      // Gives entries such as init0:1000, the page number followed by the record's tag.
      Events().push_back("init" + std::to_string(n) + (copy ? ":" + std::to_string(copy->tag) : ""));
      if (n == 0 && OnFirstInit()) {
        // The hook is copied out and cleared before it is called, so it cannot run twice and is
        // not destroyed while running.
        auto f = OnFirstInit();
        OnFirstInit() = nullptr;
        f(page);
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* note = FromLParam<PSHNOTIFY>(lParam);
      if (!note) return FALSE;
      int n = PageNumber(page);
      std::string id = std::to_string(n);
      LONG result = 0;
      switch (note->hdr.code) {
        case PSN_SETACTIVE: Events().push_back("set" + id); break;
        case PSN_KILLACTIVE:
          Events().push_back("kill" + id);
          result = KillResult()[n];
          break;
        case PSN_APPLY:
          // The suffix tells the two ways of applying apart: a non-zero lParam comes with OK, zero
          // with the Apply button.
          Events().push_back("apply" + id + (note->lParam ? "ok" : ""));
          result = ApplyResult()[n];
          break;
        case PSN_RESET: Events().push_back("reset" + id); break;
        case PSN_QUERYCANCEL:
          Events().push_back("query" + id);
          result = QueryCancelResult()[n];
          break;
        // Other notifications stay unhandled and unlogged, so they do not disturb the expected
        // lists.
        default: return FALSE;
      }
      // A dialog procedure's return value says just that the message was handled. The real answer
      // to a notification travels in this window slot.
      SetWindowLongA(page, DWL_MSGRESULT, result);
      return TRUE;
    }
    case WM_DESTROY:
      // The page number is still read through the record's copy here, so the copy has to live
      // until the page window is destroyed.
      Events().push_back("destroy" + std::to_string(PageNumber(page)));
      return FALSE;
    default:
      return FALSE;
  }
}

class PropertySheetTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Events().clear();
    KillResult().clear();
    ApplyResult().clear();
    QueryCancelResult().clear();
    OnFirstInit() = nullptr;
    testing_support::RegisterTestClass("SheetOwner");
    owner_ = MakeTopLevel("SheetOwner", "Owner", RECT{0, 0, 600, 500});
    for (int i = 0; i < 2; ++i) {
      // The size of the extended record, not of the standard one, so the two extra fields are
      // copied too.
      records_[i].psp.dwSize = sizeof(PageRecord);
      // The page's template is taken from memory through pResource, not looked up among the
      // program's resources.
      records_[i].psp.dwFlags = PSP_DLGINDIRECT;
      // The pages differ in width, 120 against 160 dialog units, so the sheet has to suit pages of
      // unequal size.
      records_[i].psp.pResource = Template(i == 0 ? "General" : "Options", i == 0 ? 120 : 160, 60);
      records_[i].psp.pfnDlgProc = WndProcValue(&PageProc);
      records_[i].psp.lParam = i;
      records_[i].tag = 1000 + static_cast<uint32_t>(i);
    }
    // Makes the header's page list an array of records. The last test drops this flag to pass
    // handles instead.
    header_.dwFlags = PSH_PROPSHEETPAGE;
    header_.hwndParent = owner_;
    header_.pszCaption = "Song Settings";
    header_.nPages = 2;
    header_.ppsp = records_;
  }
  void TearDown() override {
    // A test that ended before page 0 was initialised may have left its hook behind.
    OnFirstInit() = nullptr;
    WindowTest::TearDown();
    // The templates are freed after the base class has torn down its windows, so they outlast any
    // sheet a failed test left open.
    for (Addr32 a : blocks_) SpaceFree(a);
  }

  // Builds a dialog with one edit field, turns it into template bytes and copies them into the
  // program's address space, since the page record can hold just a 32-bit address. The title given
  // here later appears as the tab's label. The block is released in TearDown.
  Addr32 Template(const std::string& title, int cx, int cy) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | dialog_styles::DS_SETFONT;
    t.cx = static_cast<SHORT>(cx);
    t.cy = static_cast<SHORT>(cy);
    t.title = title;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    DialogItemTemplate edit;
    edit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
    edit.x = 4;
    edit.y = 4;
    edit.cx = 60;
    edit.cy = 12;
    edit.id = 100;
    edit.windowClass = NameOrOrdinal::Ordinal(kDialogAtomEdit);
    t.items.push_back(edit);
    std::vector<uint8_t> bytes = WriteDialogTemplate(t);
    Addr32 a = SpaceAlloc(static_cast<uint32_t>(bytes.size()));
    std::memcpy(HostPtr(a), bytes.data(), bytes.size());
    blocks_.push_back(a);
    return a;
  }

  // Screen point at the middle of a tab, a control of the sheet.
  static POINT TabPoint(HWND sheet, int index) {
    // The tab's rectangle is relative to the tab row, so it is converted from that window and not
    // from the sheet.
    RECT r = PropSheetTabRect(sheet, index);
    return automation::ClientToScreenPoint(PropSheetTabRow(sheet), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  static POINT ControlPoint(HWND sheet, int id) {
    RECT r;
    // This rectangle is in screen coordinates already and needs no conversion.
    GetWindowRect(GetDlgItem(sheet, id), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The modifier keys go down before Tab and come up after it, in reverse order, so that Tab is
  // seen while they are held.
  static void CtrlTab(bool shift, int64_t at) {
    automation::KeyDown(VK_CONTROL, false, at);
    if (shift) automation::KeyDown(VK_SHIFT, false, at);
    automation::KeyPress(VK_TAB, false, at);
    if (shift) automation::KeyUp(VK_SHIFT, false, at);
    automation::KeyUp(VK_CONTROL, false, at);
  }

  HWND owner_ = 0;
  // The header points into this array, so the records must stay in place until the sheet has been
  // created.
  PageRecord records_[2];
  PROPSHEETHEADERA header_;
  std::vector<Addr32> blocks_;
};

TEST_F(PropertySheetTest, ModalSheetSwitchesByClickAndCtrlTabAndAppliesOnOk) {
  // The call below returns once the sheet has closed, so the clicks and keys are scheduled from
  // inside it, with rising times that fix their order.
  OnFirstInit() = [](HWND page) {
    HWND sheet = GetParent(page);
    // The sheet is laid out before its first page is made.
    automation::Click(TabPoint(sheet, 1), automation::Button::Left, 10'000);
    CtrlTab(false, 20'000);
    CtrlTab(true, 30'000);
    automation::Click(ControlPoint(sheet, IDOK), automation::Button::Left, 40'000);
  };
  LRESULT result = PropertySheetA(&header_);
  EXPECT_EQ(result, 1);
  // Page 1 is made when first shown; each page record arrives as the
  // sheet's 48-byte copy, its own fields included.
  std::vector<std::string> want = {"init0:1000", "set0", "kill0", "init1:1001", "set1",     "kill1",
                                   "set0",       "kill0", "set1", "kill1",      "apply0ok", "apply1ok"};
  // Twelve expected events and two destroy events. A shorter list has to stop the test here,
  // because the iterators below step 12 entries in.
  ASSERT_EQ(Events().size(), want.size() + 2);
  EXPECT_EQ(std::vector<std::string>(Events().begin(), Events().begin() + 12), want);
  // Both pages go with the sheet.
  std::vector<std::string> destroyed(Events().begin() + 12, Events().end());
  // Sorted because the order in which the pages are destroyed is not part of what is tested.
  std::sort(destroyed.begin(), destroyed.end());
  EXPECT_EQ(destroyed, (std::vector<std::string>{"destroy0", "destroy1"}));
  EXPECT_TRUE(OpenPropertySheets().empty());
  // The owner must take input again once the modal sheet is gone.
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(PropertySheetTest, ApplyThenCancelReportsTheAppliedChanges) {
  OnFirstInit() = [](HWND page) {
    HWND sheet = GetParent(page);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
    SendMessageA(sheet, PSM_CHANGED, page, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
    SendMessageA(sheet, PSM_UNCHANGED, page, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
    // Sent again because the button was just disabled, and a click on a disabled button would
    // apply nothing.
    SendMessageA(sheet, PSM_CHANGED, page, 0);
    automation::Click(ControlPoint(sheet, ID_APPLY_NOW), automation::Button::Left, 10'000);
    automation::Click(ControlPoint(sheet, IDCANCEL), automation::Button::Left, 20'000);
  };
  // Cancel alone would answer 0; the Apply before it makes the answer 1.
  EXPECT_EQ(PropertySheetA(&header_), 1);
  // Apply leaves the page and activates it again, hence kill0, apply0, set0. Page 1 was not shown,
  // so it has no window and gets no notification.
  std::vector<std::string> want = {"init0:1000", "set0", "kill0", "apply0", "set0", "query0", "reset0", "destroy0"};
  EXPECT_EQ(Events(), want);
}

TEST_F(PropertySheetTest, CancelWithoutApplyAnswersZero) {
  // Escape reaches the sheet as Cancel. The page is asked first and then told to reset.
  OnFirstInit() = [](HWND page) { automation::KeyPress(VK_ESCAPE, false, 10'000); (void)page; };
  EXPECT_EQ(PropertySheetA(&header_), 0);
  std::vector<std::string> want = {"init0:1000", "set0", "query0", "reset0", "destroy0"};
  EXPECT_EQ(Events(), want);
}

TEST_F(PropertySheetTest, PagesThatRefuseKeepTheSheetWhereItIs) {
  header_.dwFlags |= PSH_MODELESS;
  // With the modeless flag the call returns the sheet's window at once instead of waiting for a
  // result.
  HWND sheet = static_cast<HWND>(PropertySheetA(&header_));
  ASSERT_TRUE(IsPropertySheet(sheet));
  // A page that answers TRUE to PSN_KILLACTIVE cannot be left.
  KillResult()[0] = TRUE;
  EXPECT_EQ(SendMessageA(sheet, PSM_SETCURSEL, 1, 0), FALSE);
  EXPECT_EQ(PropSheetCurrentIndex(sheet), 0);
  KillResult()[0] = FALSE;
  // The same request that was refused above goes through once page 0 allows it, so the refusal
  // left the sheet usable.
  EXPECT_EQ(SendMessageA(sheet, PSM_SETCURSEL, 1, 0), TRUE);
  EXPECT_EQ(static_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), PropSheetPageWindow(sheet, 1));
  EXPECT_TRUE(IsWindowVisible(PropSheetPageWindow(sheet, 1)));
  EXPECT_FALSE(IsWindowVisible(PropSheetPageWindow(sheet, 0)));
  // PSNRET_INVALID_NOCHANGEPAGE from page 0 stops OK on the current page;
  // PSNRET_INVALID also brings the refusing page to the front.
  Events().clear();
  ApplyResult()[0] = PSNRET_INVALID_NOCHANGEPAGE;
  SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  // The current page 1 is asked first, then applying starts at page 0. Its refusal ends the round,
  // so there is no apply1ok.
  EXPECT_EQ(Events(), (std::vector<std::string>{"kill1", "apply0ok"}));
  EXPECT_EQ(PropSheetCurrentIndex(sheet), 1);
  Events().clear();
  ApplyResult()[0] = PSNRET_INVALID;
  SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  // Page 1 had already agreed to be left, so bringing up page 0 adds set0 without a second kill1.
  EXPECT_EQ(Events(), (std::vector<std::string>{"kill1", "apply0ok", "set0"}));
  EXPECT_EQ(PropSheetCurrentIndex(sheet), 0);
  EXPECT_TRUE(IsWindowVisible(PropSheetPageWindow(sheet, 0)));
  DestroyWindow(sheet);
}

TEST_F(PropertySheetTest, CancelToCloseTurnsCancelIntoClose) {
  header_.dwFlags |= PSH_MODELESS | PSH_NOAPPLYNOW;
  HWND sheet = static_cast<HWND>(PropertySheetA(&header_));
  ASSERT_NE(sheet, 0u);
  // The sheet was created without an Apply button, so there is no such control to find.
  EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW), 0u);
  EXPECT_EQ(WindowText(GetDlgItem(sheet, IDOK)), "OK");
  PostMessageA(sheet, PSM_CANCELTOCLOSE, 0, 0);
  // The message was posted, not sent, so it takes effect when the queue is run.
  automation::RunUntilIdle();
  EXPECT_EQ(WindowText(GetDlgItem(sheet, IDOK)), "Close");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDCANCEL)));
  // Escape now closes as the Close button does: the pages apply, and the
  // modeless sheet stays with no current page until it is destroyed.
  Events().clear();
  SendMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"kill0", "apply0ok"}));
  // A current page of 0 is the sign by which the owner of a modeless sheet learns that it should
  // destroy it.
  EXPECT_EQ(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
  EXPECT_TRUE(IsWindow(sheet));
  Events().clear();
  DestroyWindow(sheet);
  // Page 1 was not opened, so page 0 is the sole page window to be destroyed.
  EXPECT_EQ(Events(), (std::vector<std::string>{"destroy0"}));
  EXPECT_FALSE(IsPropertySheet(sheet));
}

TEST_F(PropertySheetTest, ModelessSheetTakesCtrlTabThroughIsDialogMessage) {
  header_.dwFlags |= PSH_MODELESS;
  header_.nStartPage = 1;
  HWND sheet = static_cast<HWND>(PropertySheetA(&header_));
  ASSERT_NE(sheet, 0u);
  EXPECT_EQ(PropSheetCurrentIndex(sheet), 1);
  // Both titles are known although page 0 has no window yet, so they must come from the templates.
  EXPECT_EQ(PropSheetPageTitles(sheet), (std::vector<std::string>{"General", "Options"}));
  // The title is found in spite of the different case.
  EXPECT_EQ(PropSheetFindPage(sheet, "options"), 1);
  // Ctrl is held through simulated input because the hand-made message below carries nothing but
  // the Tab key.
  automation::KeyDown(VK_CONTROL);
  automation::RunUntilIdle();
  MessageBlock<MSG> m;
  m->hwnd = PropSheetPageWindow(sheet, 1);
  m->message = WM_KEYDOWN;
  m->wParam = VK_TAB;
  Events().clear();
  EXPECT_EQ(SendMessageA(sheet, PSM_ISDIALOGMESSAGE, 0, m.lparam()), TRUE);
  EXPECT_EQ(PropSheetCurrentIndex(sheet), 0);
  // From page 1, the last of two, Ctrl+Tab wraps to page 0, whose dialog is made at this moment.
  EXPECT_EQ(Events(), (std::vector<std::string>{"kill1", "init0:1000", "set0"}));
  // A message for another window is not the sheet's.
  m->hwnd = owner_;
  EXPECT_EQ(SendMessageA(sheet, PSM_ISDIALOGMESSAGE, 0, m.lparam()), FALSE);
  // Released so that the held key does not affect what follows.
  automation::KeyUp(VK_CONTROL);
  automation::RunUntilIdle();
  DestroyWindow(sheet);
}

TEST_F(PropertySheetTest, ScriptSwitchesPagesByNameAndNumber) {
  header_.dwFlags |= PSH_MODELESS;
  HWND sheet = static_cast<HWND>(PropertySheetA(&header_));
  ASSERT_NE(sheet, 0u);
  std::string error;
  // The first line finds the sheet by its caption and the page by its title in another case. The
  // second names no window and counts pages from zero.
  auto script = automation::Script::Parse("in \"Song Settings\" page options\npage 0\n", &error);
  ASSERT_TRUE(script) << error;
  Events().clear();
  script->RunToEnd();
  EXPECT_FALSE(script->Failed());
  EXPECT_EQ(Events(), (std::vector<std::string>{"kill0", "init1:1001", "set1", "kill1", "set0"}));
  EXPECT_EQ(PropSheetCurrentIndex(sheet), 0);
  // Parsing cannot know which pages are open, so the unknown name is accepted here and fails when
  // the script runs.
  auto bad = automation::Script::Parse("page Missing\n", &error);
  ASSERT_TRUE(bad) << error;
  bad->RunToEnd();
  EXPECT_TRUE(bad->Failed());
  DestroyWindow(sheet);
}

TEST_F(PropertySheetTest, PagesFromDialogResources) {
  // A dialog resource of the program (resources keep their bytes).
  static std::vector<uint8_t> resource;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 100;
  t.cy = 50;
  t.title = "Resource Page";
  resource = WriteDialogTemplate(t);
  RegisterResource(RT_DIALOG, ResName::Id(321), resource.data(), static_cast<uint32_t>(resource.size()));
  // Without the in-memory flag the template is looked up among the resources of hInstance.
  records_[1].psp.dwFlags = PSP_DEFAULT;
  records_[1].psp.hInstance = kProgramModule;
  // The field carries the resource's number itself and not the address of a name.
  records_[1].psp.pszTemplate = 321;
  header_.dwFlags |= PSH_MODELESS;
  HWND sheet = static_cast<HWND>(PropertySheetA(&header_));
  ASSERT_NE(sheet, 0u);
  EXPECT_EQ(PropSheetPageTitles(sheet), (std::vector<std::string>{"General", "Resource Page"}));
  // Selects by the number of the page's dialog resource, passed in lParam, not by position.
  EXPECT_EQ(SendMessageA(sheet, PSM_SETCURSELID, 0, 321), TRUE);
  EXPECT_EQ(PropSheetCurrentIndex(sheet), 1);
  HWND page = PropSheetPageWindow(sheet, 1);
  // The page is a child of the sheet, placed inside the tab row's frame.
  EXPECT_EQ(GetParent(page), sheet);
  // The template asks for a captioned popup, so the sheet must have changed the style when making
  // the page.
  EXPECT_TRUE(GetWindowLongA(page, GWL_STYLE) & WS_CHILD);
  RECT pageRect, tabRect;
  GetWindowRect(page, &pageRect);
  GetWindowRect(PropSheetTabRow(sheet), &tabRect);
  // The tab's bottom edge is relative to the tab row, so the row's top is added. The 1 lets the
  // page begin exactly on that edge.
  EXPECT_GT(pageRect.top, tabRect.top + PropSheetTabRect(sheet, 0).bottom - 1);
  EXPECT_LT(pageRect.bottom, tabRect.bottom);
  EXPECT_GT(pageRect.left, tabRect.left);
  EXPECT_LT(pageRect.right, tabRect.right);
  EXPECT_EQ(SendMessageA(sheet, PSM_SETCURSELID, 0, 999), FALSE);
  DestroyWindow(sheet);
}

TEST_F(PropertySheetTest, BadRequestsAnswerMinusOne) {
  PROPSHEETHEADERA none = header_;
  // The copy leaves the shared header intact for the cases below.
  none.nPages = 0;
  EXPECT_EQ(PropertySheetA(&none), -1);
  EXPECT_EQ(PropertySheetA(nullptr), -1);
  records_[1].psp.dwSize = 20;  // shorter than a page record
  EXPECT_EQ(PropertySheetA(&header_), -1);
  // Put back so that the missing template is the one thing wrong in the next call.
  records_[1].psp.dwSize = sizeof(PageRecord);
  records_[1].psp.pResource = 0;  // no template
  EXPECT_EQ(PropertySheetA(&header_), -1);
  // Page 0 was valid in both record cases, yet no dialog was made for it, so a bad page is found
  // before any page is opened.
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(OpenPropertySheets().empty());
}

TEST_F(PropertySheetTest, PageHandlesAndTitlesOfTheirOwn) {
  Addr32 title = SpaceAlloc(8, true);
  blocks_.push_back(title);
  // Six bytes are the five letters and the closing zero.
  std::memcpy(HostPtr(title), "Extra", 6);
  // The page's own title now takes the place of Options, the title in its template.
  records_[1].psp.dwFlags |= PSP_USETITLE;
  records_[1].psp.pszTitle = title;
  HPROPSHEETPAGE pages[2] = {CreatePropertySheetPageA(&records_[0].psp), CreatePropertySheetPageA(&records_[1].psp)};
  ASSERT_NE(pages[0], 0u);
  ASSERT_NE(pages[1], 0u);
  // Assigned rather than added, which drops the record-array flag so that the page list is read as
  // handles.
  header_.dwFlags = PSH_MODELESS;
  header_.phpage = pages;
  HWND sheet = static_cast<HWND>(PropertySheetA(&header_));
  ASSERT_NE(sheet, 0u);
  EXPECT_EQ(PropSheetPageTitles(sheet), (std::vector<std::string>{"General", "Extra"}));
  // The sheet owns the handles now.
  EXPECT_EQ(DestroyPropertySheetPage(pages[0]), FALSE);
  // The handle in lParam decides: wParam says index 0, yet page 1 is selected.
  EXPECT_EQ(SendMessageA(sheet, PSM_SETCURSEL, 0, static_cast<LPARAM>(pages[1])), TRUE);
  EXPECT_EQ(PropSheetCurrentIndex(sheet), 1);
  DestroyWindow(sheet);
  HPROPSHEETPAGE loose = CreatePropertySheetPageA(&records_[0].psp);
  EXPECT_EQ(DestroyPropertySheetPage(loose), TRUE);
  // The first call released the handle, so a second one must be turned down.
  EXPECT_EQ(DestroyPropertySheetPage(loose), FALSE);
}

}  // namespace
}  // namespace host
