// Combo boxes with a drop-down list: picking by mouse and by keys,
// cancelling, the notifications and their order, the list's messages.
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/user/controls.h"
#include "host/user/dialog_manager.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Drives a drop-down list combo box with simulated mouse and key input and with direct messages,
// then checks the selection, the drop state and the order of notifications. SetUp puts the combo
// on a parent as control 5, fills it with five keys, selects "G major" and empties the shared
// message log, so a test sees just what it caused itself. Notes filters that log for the combo,
// and DroppedList finds the popup, which is a window of its own. Simulated input is followed by
// running the automation loop, since results are read only after it has settled.
class ComboBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("ComboParent");
    parent_ = MakeTopLevel("ComboParent", "Parent", RECT{50, 50, 450, 400});
    combo_ = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 20, 20, 150,
                             200, parent_, 5, 0, 0);
    for (const char* s : {"C major", "G major", "D major", "A major", "E major"}) {
      SpaceString text(s);
      SendMessageA(combo_, CB_ADDSTRING, 0, text.lparam());
    }
    // Index 1 sits in the middle of the list on purpose for the tests: a cancelled drop has to
    // come back to it, and the key tests count their moves from it.
    SendMessageA(combo_, CB_SETCURSEL, 1, 0);
    automation::RunUntilIdle();
    // Cleared after the loop has run, so that messages from creating and filling the combo cannot
    // show up in Notes.
    Log().clear();
  }

  // The combo notifications the parent got, in order.
  std::vector<WORD> Notes() const {
    std::vector<WORD> codes;
    for (auto& l : Log()) {
      // WM_COMMAND carries the control id in the low word and the notification code in the high
      // word.
      if (l.hwnd == parent_ && l.msg == WM_COMMAND && LOWORD(l.wParam) == 5) codes.push_back(HIWORD(l.wParam));
    }
    return codes;
  }

  // Gives 0 when no list is showing, so it serves both to find the popup and to prove it closed.
  // The visibility test matters because a closed list can live on as a hidden window.
  HWND DroppedList() const {
    for (auto& w : automation::ListWindows()) {
      if (w.className == "ComboLBox" && w.visible) return w.hwnd;
    }
    return 0;
  }

  static std::string Text(HWND h) {
    char buf[64] = {};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
  }

  HWND parent_ = 0;
  HWND combo_ = 0;
};

TEST_F(ComboBoxTest, PickingAnEntryByMouse) {
  RECT cr;
  GetWindowRect(combo_, &cr);
  EXPECT_LT(cr.bottom - cr.top, 40);  // only the selection field remains of the 200 pixels
  EXPECT_EQ(Text(combo_), "G major");
  EXPECT_EQ(SendMessageA(combo_, CB_GETCOUNT, 0, 0), 5);

  // The combo is 150 pixels wide, so x = 140 hits its right end.
  automation::ClickClient(combo_, POINT{140, 8});
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  HWND list = DroppedList();
  ASSERT_NE(list, 0u);
  RECT lr;
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_EQ(lr.left, cr.left);
  EXPECT_EQ(GetFocus(), combo_);
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));

  // A click on the fourth entry chooses it and closes the list.
  MessageBlock<RECT> item;
  SendMessageA(list, LB_GETITEMRECT, 3, item.lparam());
  // Lets time pass so that this click and the one that opened the list do not count as a double
  // click.
  automation::RunFor(1'000'000);
  automation::ClickClient(list, POINT{10, item->top + 2});
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(Text(combo_), "A major");
  SpaceString buf = SpaceString::Buffer(32);
  // The result is the length without the terminating zero: "A major" has 7 characters.
  EXPECT_EQ(SendMessageA(combo_, CB_GETLBTEXT, 3, buf.lparam()), 7);
  EXPECT_STREQ(buf.data(), "A major");
  EXPECT_EQ(SendMessageA(combo_, CB_GETLBTEXTLEN, 4, 0), 7);
  EXPECT_EQ(SendMessageA(combo_, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
}

TEST_F(ComboBoxTest, AClickOutsideCancelsAndRestoresTheSelection) {
  // Dropped by message instead of by a click, so the combo does not gain the focus and
  // CBN_SETFOCUS is absent from the notes expected at the end.
  SendMessageA(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = DroppedList();
  ASSERT_NE(list, 0u);
  // Moving over the entries highlights them for the time of the drop.
  MessageBlock<RECT> item;
  SendMessageA(list, LB_GETITEMRECT, 4, item.lparam());
  automation::MouseMove(automation::ClientToScreenPoint(list, POINT{10, item->top + 2}));
  automation::RunUntilIdle();
  // The hover moves the list's own selection to 4 but sends no CBN_SELCHANGE; the combo still
  // answers 1 after the cancel.
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4);
  // x = 350 lies right of the combo and its list, which span 20 to 170, yet still within the
  // parent.
  automation::Click(automation::ClientToScreenPoint(parent_, POINT{350, 300}));
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, KeysChangeTheSelection) {
  SetFocus(combo_);
  // Drops the CBN_SETFOCUS that SetFocus has just caused.
  Log().clear();
  automation::KeyPress(VK_DOWN, true);
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK}));
  automation::KeyPress(VK_END, true);
  automation::KeyPress(VK_DOWN, true);  // already at the end: nothing
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 4);
  // Down from 1 to 2 gave two notes and End from 2 to 4 gave two more; the last Down adds none.
  EXPECT_EQ(Notes().size(), 4u);
  // F4 drops the list, arrows move in it, Enter takes the entry.
  Log().clear();
  automation::KeyPress(VK_F4);
  automation::KeyPress(VK_UP, true);
  automation::KeyPress(VK_UP, true);
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  // While the list is down the combo claims all keys, otherwise a dialog would take Enter for its
  // default button.
  EXPECT_EQ(SendMessageA(combo_, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
  automation::KeyPress(VK_RETURN);
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 2);
  // The two Ups went from 4 to 2 inside the list, but the change is reported once, when Enter
  // takes the entry.
  EXPECT_EQ(Notes(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // A typed letter selects the next entry starting with it.
  automation::TypeText("e");
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), 4);
}

TEST_F(ComboBoxTest, ListMessagesAndErrors) {
  SpaceString exact("d MAJOR"), prefix("E");
  // A start of -1 searches from the first entry. Case is ignored: "d MAJOR" finds "D major" at 2.
  EXPECT_EQ(SendMessageA(combo_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), exact.lparam()), 2);
  EXPECT_EQ(SendMessageA(combo_, CB_FINDSTRING, static_cast<WPARAM>(-1), prefix.lparam()), 4);
  EXPECT_EQ(SendMessageA(combo_, CB_SETITEMDATA, 0, 77), 0);
  EXPECT_EQ(SendMessageA(combo_, CB_GETITEMDATA, 0, 0), 77);
  // An index past the end is an error and also clears the selection, which empties the field.
  EXPECT_EQ(SendMessageA(combo_, CB_SETCURSEL, 10, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(Text(combo_), "");
  // Deleting answers with the number of entries left, 5 - 1 = 4, while inserting answers with the
  // new entry's index.
  EXPECT_EQ(SendMessageA(combo_, CB_DELETESTRING, 0, 0), 4);
  SpaceString first("F major");
  EXPECT_EQ(SendMessageA(combo_, CB_INSERTSTRING, 0, first.lparam()), 0);
  SendMessageA(combo_, CB_SETDROPPEDWIDTH, 300, 0);
  EXPECT_EQ(SendMessageA(combo_, CB_GETDROPPEDWIDTH, 0, 0), 300);
  SendMessageA(combo_, CB_SHOWDROPDOWN, TRUE, 0);
  RECT lr;
  GetWindowRect(DroppedList(), &lr);
  EXPECT_EQ(lr.right - lr.left, 300);
  SendMessageA(combo_, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(DroppedList(), 0u);
  SendMessageA(combo_, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(combo_, CB_GETCOUNT, 0, 0), 0);
  // The dialog atom makes a combo box too.
  HWND byAtom = CreateWindowExA(0, reinterpret_cast<const char*>(uintptr_t{0x85}), "", WS_CHILD | CBS_DROPDOWNLIST, 0,
                                0, 80, 100, parent_, 6, 0, 0);
  EXPECT_EQ(WindowClassName(byAtom), "ComboBox");
}

TEST_F(ComboBoxTest, OwnerDrawnComboBoxesMeasureAndDrawThroughTheParent) {
  std::vector<MEASUREITEMSTRUCT> measures;
  std::vector<DRAWITEMSTRUCT> draws;
  // The hook has to be in place before the combo is created, because the measuring happens during
  // creation. It refers to local vectors, so it is removed at the end of the test.
  Hook() = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (h != parent_) return false;
    if (m == WM_MEASUREITEM) {
      auto mis = FromLParam<MEASUREITEMSTRUCT>(l);
      if (mis) {
        // The copy keeps the request as it came in; the height is then written into the message's
        // own structure, which is how the answer gets back.
        measures.push_back(*mis);
        mis->itemHeight = 18;
      }
    } else if (m == WM_DRAWITEM) {
      if (auto d = FromLParam<DRAWITEMSTRUCT>(l)) draws.push_back(*d);
    } else {
      return false;
    }
    *r = TRUE;
    return true;
  };
  HWND od = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 200, 20,
                            120, 150, parent_, 8, 0, 0);
  ASSERT_NE(od, 0u);
  ASSERT_EQ(measures.size(), 1u);
  EXPECT_EQ(measures[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(measures[0].CtlID, 8u);
  EXPECT_EQ(SendMessageA(od, CB_GETITEMHEIGHT, 0, 0), 18);
  // Without CBS_HASSTRINGS the LPARAM is kept as the entry's data instead of being read as text,
  // so entry 2 carries 33.
  for (DWORD v : {11u, 22u, 33u}) SendMessageA(od, CB_ADDSTRING, 0, static_cast<LPARAM>(v));
  SendMessageA(od, CB_SETCURSEL, 2, 0);
  draws.clear();
  automation::RunUntilIdle();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().CtlType, ODT_COMBOBOX);
  EXPECT_EQ(draws.back().itemID, 2u);
  EXPECT_EQ(draws.back().itemData, 33u);
  EXPECT_TRUE(draws.back().itemState & ODS_COMBOBOXEDIT);
  EXPECT_EQ(draws.back().hwndItem, od);
  // The dropped list's entries are drawn by the parent as well.
  draws.clear();
  SendMessageA(od, CB_SHOWDROPDOWN, TRUE, 0);
  automation::RunUntilIdle();
  std::vector<UINT> listed;
  for (auto& d : draws) {
    // ODS_COMBOBOXEDIT marks the drawing of the selection field; what is left are the list's rows.
    if (!(d.itemState & ODS_COMBOBOXEDIT)) listed.push_back(d.itemID);
  }
  EXPECT_EQ(listed, (std::vector<UINT>{0, 1, 2}));
  SendMessageA(od, CB_SHOWDROPDOWN, FALSE, 0);
  Hook() = nullptr;
}

}  // namespace
}  // namespace host
