// Dialogs and sheets made from forms: the controls the build walk makes,
// the values read and written through the form engine, the refresh after
// each change, and the pages of a sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/form_tree.h"
#include "forms/value_lists.h"
#include "host/automation.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/dialog_template.h"
#include "host/user/messages.h"
#include "host/user/property_sheet.h"
#include "host/user/window_calls.h"
#include "platform/debug_trace.h"
#include "platform/dialog_builder.h"
#include "platform/form_dialogs.h"
#include "platform/property_sheets.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

// The data the test forms edit.
struct DialogFormData {
  // The number that opens each comment is the member's byte offset, which the placements below
  // pass as their data offset. Moving or widening a member shifts the later ones, and the forms
  // would then edit the wrong bytes.
  uint8_t loud = 1;    // 0: a switch
  uint8_t mode = 0;    // 1: a popup string list choosing the case below
  uint8_t radio = 2;   // 2: a radio list
  uint8_t page = 0;    // 3: the page list of the sheet form
  uint8_t level = 2;   // 4: a number with a list format
  char name[24] = "start";  // 5: two text fields
};

constexpr uint16_t P = kKindPlacement;

// A placement of one child at x, y (w x h) with the data offset.
PlacementItem Place(int16_t x, int16_t y, int16_t w, int16_t h, int32_t offset, SpecItem* child) {
  // The child is linked by pointer, so it has to outlive the placement returned here.
  PlacementItem p;
  p.head.item.flags = P;
  p.head.data = offset;
  p.head.x = x;
  p.head.y = y;
  p.head.w = w;
  p.head.h = h;
  p.child = child;
  return p;
}

int closeClicks = 0;
// Click routine of the OK button. It closes the dialog from inside that dialog's own command, and
// the counter shows that the routine ran once.
int CloseButton(SpecItem*, int, int, DataPtr) {
  ++closeClicks;
  CloseCurrentFormDialog();
  return 0;
}

const Text kRadioChoices[] = {Text("Low"), Text("Mid"), Text("High")};

// The dialog form: a label, a group box captioned by a text across its top
// edge, a popup list choosing the case of a switch container (case 0: a
// check box; case 1: a text field), a radio list, a second text field on
// the same text, a list-format number and an OK button.
struct DialogForm {
  // The items refer to each other by address, so a form has to stay in place while a dialog is
  // open on it. A copy would still lead to the members of the form it was copied from.
  TextItem label;
  StringListItem modeList;
  SwitchItem loud;
  TextFieldItem caseName;
  TextFieldItem name;
  RadioListItem radio;
  ValueItem level;
  FrameItem ok;
  DataTextItem caption;
  PlacementItem captionAt, modeAt, loudAt, caseNameAt, nameAt, radioAt, levelAt, okAt;
  SpecItem* case0[1];
  SpecItem* case1[1];
  ItemRun cases[2];
  ValueSwitchItem modeSwitch;
  SpecItem* groupItems[1];
  ListItem group;
  PlacementItem groupAt;
  SpecItem* items[8];
  ListItem root;
  const char* captionText = "Settings";

  DialogForm() {
    label.item.flags = kKindText;
    label.text = Text("Label");
    label.box = {10, 4, 60, 12};

    modeList.head.item.flags = kKindStringList;
    modeList.head.minimum = 0;
    modeList.head.maximum = 1;
    modeList.head.format = 0x0610;  // popup, entry width 6
    // The entries are cut by width, not by a separator: six characters each give "Check " and
    // "Text  ", hence the padding at the end.
    modeList.list = Text("Check Text  ");
    modeAt = Place(10, 40, 80, 14, 1, modeList.spec());

    loud.item.flags = kKindSwitch;
    loud.caption = Text("Loud");
    loudAt = Place(10, 60, 80, 14, 0, loud.spec());
    caseName.routine.item.flags = kKindRoutineObject;
    caseName.routine.click = nullptr;
    caseName.routine.draw = &TextFieldRoutine;
    caseName.maxLength = 20;
    // Takes the same box as the check box, which works because the two belong to different cases
    // and one is shown at a time.
    caseNameAt = Place(10, 60, 80, 14, 5, caseName.spec());
    case0[0] = loudAt.spec();
    case1[0] = caseNameAt.spec();
    cases[0] = ItemRun(case0);
    cases[1] = ItemRun(case1);
    // The switch container reads the same byte as the popup list, offset 1, through the same value
    // item. Choosing an entry in the popup therefore also chooses the case.
    modeSwitch.valueItem = modeList.spec();
    modeSwitch.data = 1;
    modeSwitch.runs = std::span<const ItemRun>(cases);

    caption.item.flags = kKindDataText;
    // The position is relative to the group: with the group at y 30, the text covers 24 to 36 and
    // so lies across the top edge.
    captionAt = Place(14, -6, 60, 12, 0, caption.spec());
    // The caption does not come from the edited data block; this flag makes the placement use the
    // pointer set on the next line in place of its offset.
    captionAt.head.item.flags = P | kItemAbsoluteData;
    captionAt.head.absoluteData = const_cast<char*>(captionText);
    groupItems[0] = captionAt.spec();
    group.head.item.flags = kKindClippedList;
    group.head.x = 0;
    group.head.y = 30;
    group.head.w = 150;
    group.head.h = 60;
    group.fillStyle = 0x8000;
    group.run = ItemRun(groupItems, 1);
    group.count = 1;

    // A separate item with the same settings and the same data offset 5. Two addresses are needed
    // so that the two edit controls can be told apart in the record.
    name = caseName;
    nameAt = Place(10, 100, 80, 14, 5, name.spec());
    radio.routine.item.flags = kKindRoutineObject;
    radio.routine.draw = &RadioListRoutine;
    radio.choices = kRadioChoices;
    radio.count = 3;
    radioAt = Place(160, 40, 60, 14, 2, radio.spec());
    level.head.item.flags = kKindNumber;
    level.head.minimum = 0;
    level.head.maximum = 3;
    level.head.format = 256 + 64 * 3;  // list 0 of entry width 4
    level.options = 0x10;
    levelAt = Place(160, 100, 40, 14, 4, level.spec());
    ok.item.flags = kKindFrame;
    ok.click = &CloseButton;
    ok.style = 0xFFFF;
    ok.text = Text("OK");
    okAt = Place(160, 130, 60, 16, 0, ok.spec());

    items[0] = label.spec();
    // Takes the address of groupAt before it is filled further down; the later assignment writes
    // into the same object, so the pointer stays right.
    items[1] = groupAt.spec();
    items[2] = modeAt.spec();
    items[3] = modeSwitch.spec();
    items[4] = nameAt.spec();
    items[5] = radioAt.spec();
    items[6] = levelAt.spec();
    items[7] = okAt.spec();
    groupAt = Place(0, 0, 0, 0, 0, group.spec());
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 8;
  }
  SpecItem* spec() { return root.spec(); }
};

class FormDialogsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Open records and builders are kept outside the fixture, so both are reset before a test as
    // well as after it. TearDown clears the records first, since they refer to their builders.
    ResetDialogBuilderForTesting();
    ResetFormDialogsForTesting();
    closeClicks = 0;
  }
  void TearDown() override {
    ResetFormDialogsForTesting();
    ResetDialogBuilderForTesting();
    // The limit test installs a sink that writes to its own list; removing it here keeps later
    // tests from reaching that list.
    SetDebugSink(nullptr);
    WindowFixture::TearDown();
  }
  // The open record of the dialog window.
  DialogFormRecord* RecordOf(host::HWND dialog) {
    // Gives null when no open record belongs to the window.
    for (DialogFormRecord* r : OpenFormRecords())
      if (r->dialogWindow == dialog) return r;
    return nullptr;
  }
  // The id registered for an item (the first), or 0.
  int IdOf(DialogFormRecord* r, SpecItem* item) {
    // Slot i of the record's items belongs to control id kFirstDialogControlId + i. An item with
    // several controls, such as a radio list, fills several slots, and the first one is returned.
    for (int i = 0; i < kFormControlsMax; ++i)
      if (r->items[i] == item) return i + kFirstDialogControlId;
    return 0;
  }
  static std::string ClassOf(host::HWND w) {
    char name[32] = {};
    host::GetClassNameA(w, name, sizeof name);
    return name;
  }
  static std::string TextOf(host::HWND w) {
    char text[128] = {};
    host::GetWindowTextA(w, text, sizeof text);
    return text;
  }
  static bool Visible(host::HWND w) {
    // Tests the control's own style bit. IsWindowVisible would also depend on whether the parent
    // windows are shown.
    return (static_cast<uint32_t>(host::GetWindowLongA(w, host::GWL_STYLE)) & host::WS_VISIBLE) != 0;
  }
  host::HWND Open(DialogForm& form, DialogFormData& data, uint32_t flags = 0) {
    EXPECT_EQ(OpenFormDialog(Text("Form"), form.spec(), &data, 20, 20, 260, 170, flags), 1);
    // The record's header either points straight at the form or leads to it through a forwarding
    // item, so both are compared. The lambda has no captures; the form reaches it as the key.
    return FindOpenBuilderWindow([](void* owner, void* key) {
      return static_cast<DialogFormRecord*>(owner)->header.child == static_cast<SpecItem*>(key) ||
             FormOfHeader(&static_cast<DialogFormRecord*>(owner)->header.head.item) == static_cast<SpecItem*>(key);
    }, form.spec());
  }
  DialogForm form_;
  DialogFormData data_;
};

TEST_F(FormDialogsTest, EveryItemBecomesItsControl) {
  host::HWND d = Open(form_, data_);
  ASSERT_NE(d, 0u);
  DialogFormRecord* r = RecordOf(d);
  ASSERT_NE(r, nullptr);
  // -1 marks a plain dialog; the pages of a sheet count from 0.
  EXPECT_EQ(r->pageIndex, -1);
  struct Expect {
    SpecItem* item;
    const char* cls;
    // For buttons these are the Win32 button types: 7 is a group box, 2 a check box that does not
    // toggle itself, 9 an automatic radio button and 1 a default push button.
    uint32_t type;  // low style bits
    const char* text;
  };
  const Expect table[] = {
      {form_.label.spec(), "Static", 0, "Label"},
      {form_.caption.spec(), "Button", 7, "Settings"},
      {form_.modeList.spec(), "ComboBox", host::CBS_DROPDOWNLIST, ""},
      {form_.loud.spec(), "Button", 2, "Loud"},
      {form_.caseName.spec(), "Edit", 0, "start"},
      {form_.radio.spec(), "Button", 9, "Low"},
      {form_.level.spec(), "ComboBox", host::CBS_DROPDOWNLIST, ""},
  };
  for (const Expect& e : table) {
    int id = IdOf(r, e.item);
    ASSERT_NE(id, 0) << e.cls << " " << e.text;
    host::HWND c = host::GetDlgItem(d, id);
    EXPECT_EQ(ClassOf(c), e.cls) << e.text;
    EXPECT_EQ(static_cast<uint32_t>(host::GetWindowLongA(c, host::GWL_STYLE)) & 0x0F, e.type) << e.text;
    // Combo boxes are checked further down by their entry count and selection instead of their
    // window text.
    if (std::strcmp(e.cls, "ComboBox") != 0) {
      EXPECT_EQ(TextOf(c), e.text);
    }
  }
  // The radio list: one automatic radio button per choice, the first
  // starting a group, the chosen one checked.
  int first = IdOf(r, form_.radio.spec());
  for (int i = 0; i < 3; ++i) {
    host::HWND b = host::GetDlgItem(d, first + i);
    EXPECT_EQ(TextOf(b), kRadioChoices[i].Get());
    // The three buttons have consecutive ids, and their three slots hold the same radio item. The
    // button chosen is thus known from its distance to the first id.
    EXPECT_EQ(r->items[first + i - kFirstDialogControlId], form_.radio.spec());
    EXPECT_EQ(host::SendMessageA(b, host::BM_GETCHECK, 0, 0) != 0, i == 2) << i;
  }
  // The group style on the first button marks where the set of automatic radio buttons begins.
  EXPECT_TRUE(static_cast<uint32_t>(host::GetWindowLongA(host::GetDlgItem(d, first), host::GWL_STYLE)) & host::WS_GROUP);
  // The popup list's choices and selection.
  host::HWND mode = host::GetDlgItem(d, IdOf(r, form_.modeList.spec()));
  EXPECT_EQ(host::SendMessageA(mode, host::CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(host::SendMessageA(mode, host::CB_GETCURSEL, 0, 0), 0);
  host::HWND level = host::GetDlgItem(d, IdOf(r, form_.level.spec()));
  EXPECT_EQ(host::SendMessageA(level, host::CB_GETCOUNT, 0, 0), 4) << "minimum to maximum";
  // With minimum 0 and maximum 3 there are four entries, and the stored level 2 selects entry 2 -
  // 0 = 2.
  EXPECT_EQ(host::SendMessageA(level, host::CB_GETCURSEL, 0, 0), 2) << "value - minimum";
  host::HWND ok = host::GetDlgItem(d, IdOf(r, form_.ok.spec()));
  EXPECT_EQ(static_cast<uint32_t>(host::GetWindowLongA(ok, host::GWL_STYLE)) & 0x0F, 1u) << "the default button";
  // The check box.
  EXPECT_EQ(host::SendMessageA(host::GetDlgItem(d, IdOf(r, form_.loud.spec())), host::BM_GETCHECK, 0, 0),
            host::BST_CHECKED);
}

TEST_F(FormDialogsTest, ASwitchContainerBuildsEveryCaseAndShowsTheSelectedOne) {
  host::HWND d = Open(form_, data_);
  DialogFormRecord* r = RecordOf(d);
  host::HWND loud = host::GetDlgItem(d, IdOf(r, form_.loud.spec()));
  host::HWND caseName = host::GetDlgItem(d, IdOf(r, form_.caseName.spec()));
  ASSERT_NE(loud, 0u);
  ASSERT_NE(caseName, 0u);
  EXPECT_TRUE(Visible(loud));
  EXPECT_FALSE(Visible(caseName)) << "made, but hidden";
  int modeId = IdOf(r, form_.modeList.spec());
  host::HWND mode = host::GetDlgItem(d, modeId);
  // The form starts in case 0, so the sequence goes to case 1, back, and to case 1 again. This
  // covers showing and hiding in both directions.
  for (int value : {1, 0, 1}) {
    // CB_SETCURSEL sends no notification to the parent, so the command a user's choice would cause
    // is sent by hand. Its wParam carries the control id in the low word and the notification code
    // in the high word.
    host::SendMessageA(mode, host::CB_SETCURSEL, static_cast<host::WPARAM>(value), 0);
    host::SendMessageA(d, host::WM_COMMAND, static_cast<host::WPARAM>(host::MAKELPARAM(modeId, host::CBN_SELCHANGE)), static_cast<host::LPARAM>(mode));
    EXPECT_EQ(data_.mode, value);
    EXPECT_EQ(Visible(loud), value == 0) << value;
    EXPECT_EQ(Visible(caseName), value == 1) << value;
  }
  // A change made elsewhere reaches the controls at the next refresh.
  data_.loud = 0;
  data_.mode = 0;
  // The data was changed behind the dialog's back. Reporting an activation makes the callback read
  // it again, which updates the check box, the popup selection and the visible case together.
  DialogFormCallback(kDialogActivated, r, 0, static_cast<intptr_t>(d));
  EXPECT_TRUE(Visible(loud));
  EXPECT_EQ(host::SendMessageA(loud, host::BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(host::SendMessageA(mode, host::CB_GETCURSEL, 0, 0), 0);
}

TEST_F(FormDialogsTest, TypedTextLandsAtOnceAndRefreshesTheOtherControls) {
  host::HWND d = Open(form_, data_);
  DialogFormRecord* r = RecordOf(d);
  host::HWND name = host::GetDlgItem(d, IdOf(r, form_.name.spec()));
  host::HWND caseName = host::GetDlgItem(d, IdOf(r, form_.caseName.spec()));
  host::automation::RunUntilIdle();
  // The case's text field stands earlier in the form, but with mode 0 it is hidden and so is
  // passed over for the focus.
  ASSERT_EQ(host::GetFocus(), name) << "the first shown edit field";
  // Typing replaces the selected "start"; if the text were not selected, the letters would be
  // added to it.
  host::automation::TypeText("ab");
  host::automation::RunUntilIdle();
  EXPECT_STREQ(data_.name, "ab") << "the whole text was selected; every key lands in the data";
  EXPECT_EQ(TextOf(caseName), "ab") << "the other field on the same text follows";
  EXPECT_EQ(TextOf(name), "ab");
  host::LRESULT sel = host::SendMessageA(name, host::EM_GETSEL, 0, 0);
  // The low word of EM_GETSEL is the start of the selection. The refresh after a key must not
  // rewrite the field being typed in, or the caret would jump; the "c" typed next proves that it
  // still lands at the end.
  EXPECT_EQ(host::LOWORD(static_cast<host::DWORD>(sel)), 2) << "the caret stays where typing left it";
  host::automation::TypeText("c");
  host::automation::RunUntilIdle();
  EXPECT_STREQ(data_.name, "abc");
  // A check box click lands in its bit.
  int loudId = IdOf(r, form_.loud.spec());
  // A notification code of 0 is a button click. The box does not toggle itself, so the new value
  // comes from the form engine: 1 becomes 0.
  host::SendMessageA(d, host::WM_COMMAND, static_cast<host::WPARAM>(loudId), 0);
  EXPECT_EQ(data_.loud, 0);
  // A radio button chosen.
  int first = IdOf(r, form_.radio.spec());
  // BM_SETCHECK sent to one button does not clear the others. The third button, checked for the
  // initial value 2, is therefore cleared by the refresh that follows the command.
  host::SendMessageA(host::GetDlgItem(d, first), host::BM_SETCHECK, host::BST_CHECKED, 0);
  host::SendMessageA(d, host::WM_COMMAND, static_cast<host::WPARAM>(first), 0);
  EXPECT_EQ(data_.radio, 0);
  EXPECT_EQ(host::SendMessageA(host::GetDlgItem(d, first + 2), host::BM_GETCHECK, 0, 0), 0) << "refreshed";
}

TEST_F(FormDialogsTest, TheFrontFlagBringsTheOpenDialogForward) {
  host::HWND first = Open(form_, data_, kFormFront);
  // Activation is moved away first, so that the check below shows the second open really brought
  // the dialog forward.
  host::SetActiveWindow(FrameWindow());
  host::HWND again = Open(form_, data_, kFormFront);
  EXPECT_EQ(again, first);
  EXPECT_EQ(OpenFormRecords().size(), 1u);
  EXPECT_EQ(host::GetActiveWindow(), first);
  Open(form_, data_);
  EXPECT_EQ(OpenFormRecords().size(), 2u) << "without the flag a second dialog";
}

TEST_F(FormDialogsTest, EachDialogKeepsItsOwnForwardingItem) {
  // A second form with its own data, so that the two dialogs differ in their form and not just in
  // their window.
  DialogForm other;
  DialogFormData otherData;
  host::HWND a = Open(form_, data_, kFormForward | kFormFront);
  host::HWND b = Open(other, otherData, kFormForward | kFormFront);
  ASSERT_NE(a, b);
  DialogFormRecord* ra = RecordOf(a);
  DialogFormRecord* rb = RecordOf(b);
  // The header's child is a routine item in place of the form itself, and FormOfHeader follows it
  // to the form. If both dialogs shared one such item, opening the second would redirect the
  // first.
  EXPECT_EQ(ContainerKind(ra->header.child->flags), kKindRoutine) << "the header leads through a forwarding item";
  EXPECT_EQ(FormOfHeader(&ra->header.head.item), form_.spec()) << "opening a second form leaves the first alone";
  EXPECT_EQ(FormOfHeader(&rb->header.head.item), other.spec());
  // Asks for the first form after the second was opened, so a search that stopped at the most
  // recent dialog would fail here.
  EXPECT_EQ(Open(form_, data_, kFormForward | kFormFront), a) << "found through the forwarding item";
  EXPECT_EQ(OpenFormRecords().size(), 2u);
  // Controls of a forwarded form still reach their data.
  EXPECT_NE(IdOf(ra, form_.loud.spec()), 0);
}

TEST_F(FormDialogsTest, AButtonRunsItsRoutineAndClosingFreesTheRecord) {
  host::HWND d = Open(form_, data_);
  DialogFormRecord* r = RecordOf(d);
  host::SendMessageA(d, host::WM_COMMAND, static_cast<host::WPARAM>(IdOf(r, form_.ok.spec())), 0);
  EXPECT_EQ(closeClicks, 1);
  // Closing was asked for inside the button's own command, so pending messages are run before the
  // window and the record are checked. The record pointer must not be used from here on.
  host::automation::RunUntilIdle();
  EXPECT_FALSE(host::IsWindow(d));
  EXPECT_TRUE(OpenFormRecords().empty());
}

TEST_F(FormDialogsTest, ACallbackActivatesOnlyAnOpenDocument) {
  host::HWND d = Open(form_, data_);
  DialogFormRecord* r = RecordOf(d);
  // This document was not opened, so its address stands in the record like that of a document
  // closed in the meantime.
  Document gone;
  r->document = &gone;  // its document was closed meanwhile
  Document* before = ActiveDocument();
  int loudId = IdOf(r, form_.loud.spec());
  Document* during = reinterpret_cast<Document*>(1);
  // The change routine is a plain function pointer, so its lambda cannot capture; it reaches the
  // local variable through this static pointer.
  static Document** seen;
  seen = &during;
  form_.loud.ownChange = [](int32_t, int32_t, int32_t) {
    *seen = ActiveDocument();
    return 0;
  };
  // Changes the item's kind after the dialog was built, so that the click calls ownChange. The
  // routine notes which document is active at that moment, and the value is toggled all the same.
  form_.loud.item.flags = kKindSwitchOwnChange;
  host::SendMessageA(d, host::WM_COMMAND, static_cast<host::WPARAM>(loudId), 0);
  EXPECT_EQ(data_.loud, 0);
  EXPECT_NE(during, &gone) << "a closed document is never made active";
  EXPECT_EQ(ActiveDocument(), before);
}

TEST_F(FormDialogsTest, AFormPastTheIdLimitMakesNoMoreControls) {
  // Static because the sink is a function without captures. It is cleared first, as the list would
  // otherwise keep its entries when the test is repeated in one process.
  static std::vector<std::string> traces;
  traces.clear();
  SetDebugSink([](const char* text, int) { traces.emplace_back(text); });
  // The vector gets its full size at once, so the item addresses collected in the run stay valid.
  std::vector<TextItem> texts(300);
  std::vector<SpecItem*> run;
  for (TextItem& t : texts) {
    t.item.flags = kKindText;
    t.text = Text("x");
    t.box = {0, 0, 10, 10};
    run.push_back(t.spec());
  }
  ListItem root;
  root.head.item.flags = kKindList;
  root.run = ItemRun(run);
  root.count = static_cast<int16_t>(run.size());
  OpenFormDialog(Text("Many"), root.spec(), &data_, 0, 0, 200, 200, 0);
  ASSERT_EQ(OpenFormRecords().size(), 1u);
  DialogFormRecord* r = OpenFormRecords()[0];
  EXPECT_EQ(r->builder->ControlCount(), kFormControlsMax);
  // The first items in run order get the controls, and the last slot holds the last one that
  // fitted. The rest are dropped with a debug trace, while the dialog still opens.
  EXPECT_EQ(r->items[kFormControlsMax - 1], texts[kFormControlsMax - 1].spec());
  ASSERT_FALSE(traces.empty());
  EXPECT_NE(traces[0].find("256"), std::string::npos);
}

TEST_F(FormDialogsTest, NextListValueRunsFromTheMinimumToTheMaximum) {
  ValueItem item;
  item.head.minimum = 3;
  item.head.maximum = 5;
  struct Case {
    int32_t in, out;
  };
  // LIST_END works both ways: passed in, it asks for the first value, and returned, it says that
  // no value follows. With 3 to 5 the walk gives 3, 4, 5 and then the end; a value already past
  // the maximum, such as 9, ends it as well.
  for (Case c : {Case{LIST_END, 3}, Case{3, 4}, Case{4, 5}, Case{5, LIST_END}, Case{9, LIST_END}})
    EXPECT_EQ(NextListValue(c.in, item.spec()), c.out) << c.in;
  MessageItem m;
  m.routine = [](int message, int32_t, int32_t, SpecItem*, DataPtr) -> int32_t {
    // The limits come from the routine's answers to two messages and not from fields. The 99 for
    // other messages would show up if the wrong one were asked.
    return message == kMsgMinimum ? -2 : message == kMsgMaximum ? -1 : 99;
  };
  EXPECT_EQ(NextListValue(LIST_END, m.spec()), -2);
  EXPECT_EQ(NextListValue(-2, m.spec()), -1);
  // -1 is an ordinary value here, so the end mark has to be a different number.
  EXPECT_EQ(NextListValue(-1, m.spec()), LIST_END);
}

// The sheet form: a page list (y 10, 14 high) choosing between a page with
// a check box and one with a list-format number, both at y 60.
struct SheetForm {
  // As in DialogForm, the items are linked by address, so the form has to stay in place while its
  // sheet is open.
  StringListItem pages;
  SwitchItem loud;
  ValueItem level;
  PlacementItem pagesAt, loudAt, levelAt;
  SpecItem* case0[1];
  SpecItem* case1[1];
  ItemRun cases[2];
  ValueSwitchItem byPage;
  SpecItem* items[2];
  ListItem root;
  SheetForm() {
    pages.head.item.flags = kKindStringList;
    pages.head.minimum = 0;
    pages.head.maximum = 1;
    pages.head.format = 0x0410;
    // Entries are four characters wide, so the text is cut into "One " and "Two ", which become
    // the page titles.
    pages.list = Text("One Two ");
    pagesAt = Place(10, 10, 80, 14, 3, pages.spec());
    loud.item.flags = kKindSwitch;
    loud.caption = Text("Loud");
    loudAt = Place(10, 60, 80, 14, 0, loud.spec());
    level.head.item.flags = kKindNumber;
    level.head.maximum = 3;
    level.head.format = 256 + 64 * 3;
    level.options = 0x10;
    levelAt = Place(10, 60, 40, 14, 4, level.spec());
    case0[0] = loudAt.spec();
    case1[0] = levelAt.spec();
    cases[0] = ItemRun(case0);
    cases[1] = ItemRun(case1);
    byPage.valueItem = pages.spec();
    // The same offset as the page list's placement, so the page value chooses the case. That is
    // how one form yields different contents per page.
    byPage.data = 3;
    byPage.runs = std::span<const ItemRun>(cases);
    items[0] = pagesAt.spec();
    items[1] = byPage.spec();
    root.head.item.flags = kKindList;
    root.run = ItemRun(items);
    root.count = 2;
  }
  SpecItem* spec() { return root.spec(); }
};

TEST_F(FormDialogsTest, APageListMakesASheetWithOnePagePerEntry) {
  SheetForm form;
  // Starts on the second page, so that opening on page 0 by default would be noticed.
  data_.page = 1;
  ASSERT_EQ(OpenFormSheet(Text("Song Sheet"), form.spec(), &data_, 30, 30, 240, 160, 0), 1);
  PropertySheet* sheet = FirstOpenSheet();
  ASSERT_NE(sheet, nullptr);
  host::HWND w = sheet->SheetWindow();
  ASSERT_NE(w, 0u);
  EXPECT_EQ(host::PropSheetPageTitles(w), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(host::PropSheetCurrentIndex(w), 1) << "shown at the current page";
  // Building a page needs the page value set to that page, so the value the caller stored has to
  // return afterwards.
  EXPECT_EQ(data_.page, 1) << "the page value put back after building";
  std::vector<DialogFormRecord*> records = OpenFormRecords();
  ASSERT_EQ(records.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    DialogFormRecord* r = records[static_cast<size_t>(p)];
    EXPECT_EQ(r->pageIndex, p);
    EXPECT_EQ(IdOf(r, form.pages.spec()), 0) << "the page list makes no control";
    SpecItem* shown = p == 0 ? form.loud.spec() : form.level.spec();
    SpecItem* other = p == 0 ? form.level.spec() : form.loud.spec();
    host::DialogTemplate t;
    // Positions and styles are read from the template, where they are in dialog units as the
    // builder wrote them, before a window is made from them.
    ASSERT_TRUE(host::ParseDialogTemplate(std::span<const uint8_t>(r->builder->GetTemplate(), r->builder->TemplateSize()), &t).ok());
    ASSERT_EQ(t.items.size(), 2u) << "both cases, no page list";
    for (const host::DialogItemTemplate& item : t.items) {
      SpecItem* of = r->items[item.id - kFirstDialogControlId];
      // Each page contains the controls of both cases, as in a plain dialog. They differ in which
      // one carries the visible style.
      ASSERT_TRUE(of == shown || of == other);
      int comboLift = of == form.level.spec() ? 1 : 0;  // combo boxes sit one unit higher
      // The page list ends at 10 + 14 = 24 pixels, so an item at y 60 moves to 36 pixels, which
      // are then converted to dialog units; a combo box sits one unit less.
      EXPECT_EQ(item.y, PixelsToDialogUnitsY(60 - (10 + 14)) - comboLift) << "moved up by the page list's bottom";
      EXPECT_EQ((item.style & host::WS_VISIBLE) != 0, of == shown) << "page " << p << ": only its own case shown";
    }
  }
  // Switching the page sets the page value; a change on a page lands.
  host::SendMessageA(w, host::PSM_SETCURSEL, 0, 0);
  EXPECT_EQ(data_.page, 0);
  host::HWND page0 = host::PropSheetPageWindow(w, 0);
  host::SendMessageA(page0, host::WM_COMMAND, static_cast<host::WPARAM>(IdOf(records[0], form.loud.spec())), 0);
  EXPECT_EQ(data_.loud, 0);
  // The front flag switches the open sheet to the current page.
  data_.page = 1;
  // The sheet was left on page 0 while the data now says 1, so the reused sheet has to follow the
  // data.
  OpenFormSheet(Text("Song Sheet"), form.spec(), &data_, 30, 30, 240, 160, kFormFront);
  EXPECT_EQ(FirstOpenSheet(), sheet);
  EXPECT_EQ(host::PropSheetCurrentIndex(w), 1);
  // Without it the open sheet is closed first.
  OpenFormSheet(Text("Song Sheet"), form.spec(), &data_, 30, 30, 240, 160, 0);
  EXPECT_FALSE(host::IsWindow(w));
  // Still two records and not four: those of the closed sheet went away with it.
  EXPECT_EQ(OpenFormRecords().size(), 2u);
}

TEST_F(FormDialogsTest, ChoiceTextsStopAtTheirBoundWithWholeEntries) {
  // 200 entries of 15 characters: more than the 1,004-byte choice text.
  static std::string list;
  list.clear();
  for (int i = 0; i < 200; ++i) {
    // "entry " has 6 characters and the number is padded to 9, which makes 15 plus the terminator.
    // The fixed width matters because the list is cut by width.
    char entry[16];
    std::snprintf(entry, sizeof entry, "entry %9d", i);
    list += entry;
  }
  StringListItem many;
  many.head.item.flags = kKindStringList;
  many.head.maximum = 199;
  many.head.format = 0x0F10;  // popup, entry width 15
  many.list = Text(list.c_str());
  // A placement can be the whole form without a list around it; its single item gets the first
  // control id.
  PlacementItem at = Place(10, 10, 120, 14, 1, many.spec());
  OpenFormDialog(Text("Many"), at.spec(), &data_, 0, 0, 200, 100, 0);
  ASSERT_EQ(OpenFormRecords().size(), 1u);
  DialogFormRecord* r = OpenFormRecords()[0];
  // Asks the callback for the control's initial data, which for a choice list is a text with one
  // line per entry, returned as an integer.
  const char* choices = reinterpret_cast<const char*>(DialogFormCallback(kDialogInitialData, r, kFirstDialogControlId, 0));
  ASSERT_NE(choices, nullptr);
  std::string text(choices);
  EXPECT_LT(text.size(), kChoiceTextBytes);
  EXPECT_EQ(text.size() % 16, 0u) << "whole entries, each ended by a line feed";
  // One byte is kept for the terminator: (1004 - 1) / 16 = 62 entries, or 992 bytes. A 63rd would
  // need 1008, so it is left out whole instead of being cut.
  EXPECT_EQ(text.size() / 16, (kChoiceTextBytes - 1) / 16);
  EXPECT_EQ(text.substr(0, 16), "entry         0\n");
  host::HWND combo = host::GetDlgItem(r->dialogWindow, kFirstDialogControlId);
  EXPECT_EQ(host::SendMessageA(combo, host::CB_GETCOUNT, 0, 0), static_cast<host::LRESULT>(text.size() / 16));
}

TEST_F(FormDialogsTest, ACustomItemOfTheListStepIsMadeAsItsEmbeddedNumber) {
  CustomValueType custom;
  // The step routine is what makes this item count as a list. The limits and the format are taken
  // from the embedded number.
  custom.change = &StepOrPopupValue;
  custom.inner.head.minimum = 1;
  custom.inner.head.maximum = 4;
  custom.inner.head.format = 256 + 64 * 3;
  PlacementItem at = Place(10, 10, 60, 14, 4, custom.spec());
  data_.level = 2;
  OpenFormDialog(Text("Custom"), at.spec(), &data_, 0, 0, 200, 100, 0);
  ASSERT_EQ(OpenFormRecords().size(), 1u);
  DialogFormRecord* r = OpenFormRecords()[0];
  // Registering the custom item, not the number inside it, sends later changes through the custom
  // item's own routine.
  EXPECT_EQ(r->items[0], custom.spec()) << "the custom item is the one registered";
  host::HWND combo = host::GetDlgItem(r->dialogWindow, kFirstDialogControlId);
  char name[16] = {};
  host::GetClassNameA(combo, name, sizeof name);
  ASSERT_STREQ(name, "ComboBox");
  EXPECT_EQ(host::SendMessageA(combo, host::CB_GETCOUNT, 0, 0), 4);
  // The level is 2 and the minimum 1, so entry 1 is selected.
  EXPECT_EQ(host::SendMessageA(combo, host::CB_GETCURSEL, 0, 0), 1) << "value minus minimum";
  // Entry 3 stands for 1 + 3 = 4, the maximum. As the selection message notifies nobody, the
  // command is sent separately.
  host::SendMessageA(combo, host::CB_SETCURSEL, 3, 0);
  host::SendMessageA(r->dialogWindow, host::WM_COMMAND,
                     static_cast<host::WPARAM>(host::MAKELPARAM(kFirstDialogControlId, host::CBN_SELCHANGE)),
                     static_cast<host::LPARAM>(combo));
  EXPECT_EQ(data_.level, 4) << "minimum + the entry chosen, through the custom item";
}

}  // namespace
}  // namespace orvandel
