// Property sheets of builder pages: the records handed to the platform, the
// page dialog procedure and the open sheets the main loop routes to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/messages.h"
#include "host/user/property_sheet.h"
#include "host/user/window_calls.h"
#include "platform/dialog_builder.h"
#include "platform/property_sheets.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

// Opens property sheets in real windows and checks what reaches the callbacks of their pages.
// MakeSheet puts builder pages on a sheet, ShowModeless opens it, RunUntilIdle lets pending work
// finish, and RecordSheetPage logs each code in the SheetPage that owns the page. Route stands in
// for the main loop: a sheet closed with OK, or one without a window, is removed only when a
// message passes through the routing. Tests that care about later calls clear the log once the
// sheet is up.
struct SheetCall {
  int code;
  int id;
  intptr_t extra;
};

// The calls one page's callback received, in order of arrival, and the value its check box stands
// for. The builder passes a plain pointer to it back to the callback, so it must outlive the
// sheet.
struct SheetPage {
  std::vector<SheetCall> calls;
  intptr_t checked = 1;
  int count(int code) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const SheetCall& c) { return c.code == code; }));
  }
};

// Answers kDialogCurrentValue from the value that kDialogValueChanged last stored, so the control
// and the record stay in step; other codes get 0. The id is not looked at, which works while a
// page has just one control with a value.
intptr_t RecordSheetPage(int code, void* owner, int id, intptr_t extra) {
  auto* p = static_cast<SheetPage*>(owner);
  p->calls.push_back({code, id, extra});
  if (code == kDialogValueChanged) p->checked = extra;
  if (code == kDialogCurrentValue) return p->checked;
  return 0;
}

class PropertySheetsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetDialogBuilderForTesting();
    ResetPropertySheetsForTesting();
  }
  void TearDown() override {
    // A test may leave a sheet open, so the sheets and their builders are dropped while the
    // windows still exist, before WindowFixture tears those down.
    ResetPropertySheetsForTesting();
    ResetDialogBuilderForTesting();
    WindowFixture::TearDown();
  }
  // A sheet of `n` pages, each with a check box (100) and an owner-drawn
  // button (101), owned by pages_[i].
  PropertySheet* MakeSheet(int n, const char* title = "Sheet") {
    PropertySheet* sheet = CreatePropertySheet(title);
    for (int i = 0; i < n; ++i) {
      std::string name = "SheetPage " + std::to_string(i);
      DialogBuilder* b = CreateDialogBuilder(0, 0, 200, 120, name.c_str());
      b->AddCheckBox(host::WS_VISIBLE, 10, 10, "Loud");
      b->AddOwnerDrawButton(host::WS_VISIBLE, 10, 40, 30, 20);
      b->SetOwner(&pages_[i])->SetCallback(&RecordSheetPage);
      // AddPage answers with the new page count, so the page at index i brings it to i + 1.
      EXPECT_EQ(sheet->AddPage(b), i + 1);
    }
    return sheet;
  }
  // One message through the main loop's sheet routing.
  bool Route(host::HWND to = 0, host::UINT message = host::WM_MOUSEMOVE, host::WPARAM wParam = 0) {
    // The default message is a mouse move to the frame, which serves only to run the routing once.
    host::MSG msg{};
    msg.hwnd = to ? to : FrameWindow();
    msg.message = message;
    msg.wParam = wParam;
    return RouteSheetMessage(&msg);
  }
  // MakeSheet indexes this array without a check, so its n must not exceed kSheetPagesMax + 1.
  SheetPage pages_[kSheetPagesMax + 1];
};

TEST_F(PropertySheetsTest, HeaderAndPageRecords) {
  std::string longTitle(60, 't');
  PropertySheet* sheet = CreatePropertySheet(longTitle.c_str());
  EXPECT_EQ(std::string(sheet->Title()), std::string(kSheetTitleMax, 't')) << "titles stop at 39 characters";
  const host::PROPSHEETHEADERA& h = sheet->Header();
  EXPECT_EQ(h.dwSize, 40u);
  EXPECT_EQ(h.dwFlags, 0x88u);
  EXPECT_EQ(h.hwndParent, FrameWindow());
  EXPECT_EQ(h.pszCaption, sheet->Title());
  EXPECT_EQ(h.nPages, 0u);
  EXPECT_EQ(FirstOpenSheet(), sheet);

  std::vector<DialogBuilder*> builders;
  for (int i = 0; i < kSheetPagesMax + 1; ++i) {
    DialogBuilder* b = CreateDialogBuilder(0, 0, 100, 60, "p");
    builders.push_back(b);
    int count = sheet->AddPage(b);
    // The answer stops growing at the limit: for i = 20 the count would be 21, but std::min keeps
    // the expected value at 20.
    EXPECT_EQ(count, std::min(i + 1, kSheetPagesMax));
  }
  EXPECT_EQ(sheet->PageCount(), kSheetPagesMax) << "the 21st page is not taken";
  const SheetPageRecord& r = sheet->PageRecord(3);
  // The record is compared as raw bytes because the platform reads it by offset; memcpy reads the
  // words without alignment or aliasing trouble.
  uint8_t bytes[kSheetPageRecordSize];
  std::memcpy(bytes, &r, sizeof bytes);
  auto at = [&](int offset) {
    uint32_t v;
    std::memcpy(&v, bytes + offset, 4);
    return v;
  };
  EXPECT_EQ(at(0), 48u);
  EXPECT_EQ(at(4), 1u) << "PSP_DLGINDIRECT";
  EXPECT_EQ(at(12), host::ToAddr32(builders[3]->GetTemplate()));
  EXPECT_EQ(at(16), 0u);
  EXPECT_NE(at(24), 0u) << "the page dialog procedure";
  EXPECT_EQ(at(28), builders[3]->Handle());
  EXPECT_EQ(at(32), 0u);
  EXPECT_EQ(at(36), 0u);
  // The platform's own 32-bit page record ends at byte 40. The two words after it carry the
  // builder's and the sheet's handles, which brings the size to 48.
  EXPECT_EQ(at(40), builders[3]->Handle());
  EXPECT_EQ(at(44), sheet->Handle());
  EXPECT_EQ(sheet->Page(3), builders[3]);
  DeleteDialogBuilder(builders.back());  // the one no sheet took
  // The handles are noted before the deletion, because the builder pointers dangle afterwards and
  // only a handle can still be looked up.
  std::vector<host::ObjectHandle> handles;
  for (int i = 0; i < kSheetPagesMax; ++i) handles.push_back(builders[i]->Handle());
  DeletePropertySheet(sheet);
  EXPECT_EQ(FirstOpenSheet(), nullptr);
  for (host::ObjectHandle h : handles) EXPECT_EQ(BuilderFromHandle(h), nullptr) << "every page builder deleted";
}

TEST_F(PropertySheetsTest, PagesInitialiseAndOkReadsClose) {
  PropertySheet* sheet = MakeSheet(2);
  host::HWND w = sheet->ShowModeless(1);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(sheet->SheetWindow(), w);
  host::automation::RunUntilIdle();
  EXPECT_EQ(host::PropSheetCurrentIndex(w), 1) << "shown at the start page";
  EXPECT_EQ(pages_[0].calls.size(), 0u) << "a page is made when first shown";
  ASSERT_GE(pages_[1].count(kDialogActivated), 1);
  EXPECT_EQ(pages_[1].calls[0].code, kDialogActivated) << "code 7 before the controls are asked";
  EXPECT_EQ(pages_[1].count(kDialogCurrentValue), 1) << "the check box read once";
  host::HWND page = host::PropSheetPageWindow(w, 1);
  // The 1 that SheetPage starts with has passed through the callback into the control.
  EXPECT_EQ(host::SendMessageA(host::GetDlgItem(page, 100), host::BM_GETCHECK, 0, 0), host::BST_CHECKED);
  char text[32] = {};
  host::GetWindowTextA(host::GetDlgItem(w, host::IDOK), text, sizeof text);
  EXPECT_STREQ(text, "Close");
  EXPECT_FALSE(host::IsWindowEnabled(host::GetDlgItem(w, host::IDCANCEL)));
  EXPECT_FALSE(Route()) << "an ordinary message goes on to the window";
}

TEST_F(PropertySheetsTest, ATabShownLaterGetsTheActivationCodeTwice) {
  PropertySheet* sheet = MakeSheet(2);
  host::HWND w = sheet->ShowModeless(0);
  host::automation::RunUntilIdle();
  pages_[0].calls.clear();
  host::RECT tab = host::PropSheetTabRect(w, 1);
  host::automation::ClickClient(host::PropSheetTabRow(w), {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  host::automation::RunUntilIdle();
  ASSERT_EQ(host::PropSheetCurrentIndex(w), 1);
  EXPECT_EQ(pages_[1].count(kDialogActivated), 2) << "WM_INITDIALOG and PSN_SETACTIVE";
  host::HWND page1 = host::PropSheetPageWindow(w, 1);
  for (const SheetCall& c : pages_[1].calls) {
    if (c.code == kDialogActivated) {
      EXPECT_EQ(static_cast<host::HWND>(c.extra), page1);
    }
  }
  // Page 0 already has its window, so coming back brings one activation and not two. Its log was
  // cleared above, so the first showing is not counted.
  host::SendMessageA(w, host::PSM_SETCURSEL, 0, 0);
  EXPECT_EQ(pages_[0].count(kDialogActivated), 1) << "an old page only becomes active again";
}

TEST_F(PropertySheetsTest, PageControlsReportThroughTheBuilder) {
  PropertySheet* sheet = MakeSheet(1);
  host::HWND w = sheet->ShowModeless(0);
  host::automation::RunUntilIdle();
  host::HWND page = host::PropSheetPageWindow(w, 0);
  pages_[0].calls.clear();
  host::SendMessageA(page, host::WM_COMMAND, 100, 0);  // the check box clicked
  // The callback started at 1, and the click reported the opposite value through
  // kDialogValueChanged.
  EXPECT_EQ(pages_[0].checked, 0);
  EXPECT_EQ(pages_[0].count(kDialogDrawControl), 1) << "owner-drawn controls redrawn after a change";
  host::SendMessageA(page, host::WM_COMMAND, host::IDCANCEL, 0);
  EXPECT_TRUE(host::IsWindow(page)) << "IDCANCEL is nothing special on a page";
  EXPECT_EQ(pages_[0].count(kDialogDestroyed), 0);
}

TEST_F(PropertySheetsTest, OkOfAModelessSheetDestroysItAtTheNextLoopMessage) {
  PropertySheet* sheet = MakeSheet(3);
  host::HWND w = sheet->ShowModeless(0);
  host::automation::RunUntilIdle();
  host::SendMessageA(w, host::PSM_SETCURSEL, 1, 0);  // page 2 is never made
  // The frame is disabled by hand, to show that destroying the sheet enables it again.
  host::EnableWindow(FrameWindow(), 0);
  host::SendMessageA(w, host::PSM_PRESSBUTTON, host::PSBTN_OK, 0);
  ASSERT_TRUE(host::IsWindow(w)) << "a modeless sheet stays until the program destroys it";
  EXPECT_EQ(pages_[0].count(kDialogDestroyed), 0);
  // The routing destroys the sheet, yet answers false, so the message that triggered it still goes
  // on to its own window.
  EXPECT_FALSE(Route());
  EXPECT_FALSE(host::IsWindow(w));
  // Each page hears kDialogDestroyed exactly once, even page 2, which never had a window.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages_[i].count(kDialogDestroyed), 1) << "page " << i;
  EXPECT_TRUE(host::IsWindowEnabled(FrameWindow()));
  EXPECT_EQ(FirstOpenSheet(), nullptr);
  EXPECT_EQ(FirstOpenBuilder(), nullptr);
  EXPECT_FALSE(Route());
}

TEST_F(PropertySheetsTest, KeysAreOfferedToTheSheet) {
  PropertySheet* sheet = MakeSheet(2);
  host::HWND w = sheet->ShowModeless(0);
  host::automation::RunUntilIdle();
  host::HWND control = host::GetDlgItem(host::PropSheetPageWindow(w, 0), 100);
  host::automation::KeyDown(0x11);  // Ctrl held for Ctrl+PageDown
  host::automation::RunUntilIdle();
  // The message names only PageDown. The held Ctrl comes from the key state, so the key must go
  // down before the routing and up after it.
  host::MSG msg{};
  msg.hwnd = control;
  msg.message = host::WM_KEYDOWN;
  msg.wParam = 0x22;  // PageDown
  // True means that the sheet used the key, so the main loop must not pass it on.
  EXPECT_TRUE(RouteSheetMessage(&msg));
  host::automation::KeyUp(0x11);
  host::automation::RunUntilIdle();
  EXPECT_EQ(host::PropSheetCurrentIndex(w), 1);
}

TEST_F(PropertySheetsTest, FindingAndClosingOpenSheets) {
  PropertySheet* a = MakeSheet(1, "A");
  host::HWND wa = a->ShowModeless(0);
  // This owner is a local, so CloseAllSheets must run before the test returns; closing its sheet
  // later would call back into a dead object.
  SheetPage other;
  PropertySheet* b = CreatePropertySheet("B");
  DialogBuilder* pb = CreateDialogBuilder(0, 0, 100, 60, "B");
  pb->SetOwner(&other)->SetCallback(&RecordSheetPage);
  b->AddPage(pb);
  host::HWND wb = b->ShowModeless(0);
  auto isOwner = [](void* owner, void* key) { return owner == key; };
  EXPECT_EQ(FindOpenSheetWindow(isOwner, &pages_[0]), wa);
  EXPECT_EQ(FindOpenSheetWindow(isOwner, &other), wb);
  SheetPage nobody;
  // With no matching owner the search answers 0 and not some other open sheet.
  EXPECT_EQ(FindOpenSheetWindow(isOwner, &nobody), 0u);
  CloseAllSheets();
  EXPECT_FALSE(host::IsWindow(wa));
  EXPECT_FALSE(host::IsWindow(wb));
  EXPECT_EQ(FirstOpenSheet(), nullptr);
  EXPECT_EQ(pages_[0].count(kDialogDestroyed), 1);
  EXPECT_EQ(other.count(kDialogDestroyed), 1);
}

TEST_F(PropertySheetsTest, ASheetWhoseWindowIsGoneIsDeletedByTheRouting) {
  PropertySheet* a = MakeSheet(1, "A");
  // A sheet never shown has no window: the routing drops it and goes on.
  EXPECT_FALSE(Route());
  EXPECT_EQ(FirstOpenSheet(), nullptr);
  // The page never had a window, but its callback is still told of the end.
  EXPECT_EQ(pages_[0].count(kDialogDestroyed), 1);
  (void)a;
}

}  // namespace
}  // namespace orvandel
