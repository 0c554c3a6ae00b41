// The dialog builder: the template written in memory, the controls made from
// it, the callback protocol and the open builders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/dialog_template.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/dialog_builder.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

// Checks dialogs at three stages: the template bytes read back by the host's parser, the windows
// made from them, and the callback traffic while they are open. Record is the callback: it logs
// each call in the Recorder given as owner and answers questions from that recorder's fields, so a
// test sets the fields before showing the dialog. Control ids count up from 100 in the order of
// the Add calls, so that order is part of each expectation. A shown dialog is destroyed at the
// latest in TearDown; a builder that is never shown is deleted by its test.
struct Call {
  int code;
  int id;
  intptr_t extra;
};

// Holds the log and the answers. Text answers are handed out as pointers into these strings, so
// the recorder must outlive the dialog that uses it.
struct Recorder {
  std::vector<Call> calls;
  std::string choices = "one\ntwo\nthree\n";
  intptr_t checked = 1;
  intptr_t selection = 2;
  intptr_t ownerValue = 0;
  std::string text = "start";
  // The id EveryKind gives its edit field. A test with another layout must change it before the
  // dialog is shown.
  int editId = 107;
  std::vector<std::string> texts;  // edit texts reported with code 2
  int count(int code) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.code == code; }));
  }
};

// The meaning of extra depends on the code and the control: a text pointer for the edit field, a
// number for a check box, the dialog window for an action.
intptr_t Record(int code, void* owner, int id, intptr_t extra) {
  auto* r = static_cast<Recorder*>(owner);
  r->calls.push_back({code, id, extra});
  // The text is copied during the call, so the log does not depend on the pointer afterwards.
  if (code == kDialogValueChanged && id == r->editId) r->texts.push_back(reinterpret_cast<const char*>(extra));
  // Storing the reported value closes the loop for the owner-drawn button: the next question about
  // 105 gets the new state back.
  if (code == kDialogValueChanged && id == 105) r->ownerValue = extra;
  // The combo box gets its lines of choices. Any other control gets 40, which the edit field takes
  // as its text limit.
  if (code == kDialogInitialData) return id == 103 ? reinterpret_cast<intptr_t>(r->choices.c_str()) : 40;
  if (code == kDialogCurrentValue) {
    if (id == 103) return r->selection;
    if (id == r->editId) return reinterpret_cast<intptr_t>(r->text.c_str());
    if (id == 105) return r->ownerValue;
    return r->checked;
  }
  return 0;
}

class DialogBuilderTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetDialogBuilderForTesting();
  }
  // Destroying a dialog calls Record once more, so this happens while rec_ still exists and before
  // the builder state is reset. Dialogs the test has closed itself are skipped.
  void TearDown() override {
    for (host::HWND d : shown_)
      if (host::IsWindow(d)) host::DestroyWindow(d);
    ResetDialogBuilderForTesting();
    WindowFixture::TearDown();
  }
  host::HWND ShowWith(DialogBuilder* b) {
    // Both must be set before Show, which already calls back while it initialises the controls.
    b->SetOwner(&rec_)->SetCallback(&Record);
    host::HWND d = b->Show();
    shown_.push_back(d);
    return d;
  }
  static host::DialogTemplate Parse(DialogBuilder* b) {
    host::DialogTemplate t;
    EXPECT_TRUE(host::ParseDialogTemplate(std::span<const uint8_t>(b->GetTemplate(), b->TemplateSize()), &t).ok());
    return t;
  }
  // A dialog with one control of every kind, ids 100 up, all shown.
  static constexpr uint32_t V = host::WS_VISIBLE;
  // The group box takes no id, so the list box after it is 104. The push button comes first, so
  // the list box needs no hidden button before it.
  static DialogBuilder* EveryKind() {
    // The spaces around the title are deliberate: the template is expected to hold "Every kind"
    // without them.
    DialogBuilder* b = CreateDialogBuilder(20, 30, 300, 200, "  Every kind  ");
    b->AddButton(V, 10, 150, 60, 20, "OK");                   // 100 push button
    b->AddCheckBox(V, 10, 10, "Loud");                        // 101
    b->AddButton(V | 9, 10, 30, 80, 16, "Radio");                 // 102 automatic radio button
    b->AddComboBox(V, 120, 10, 90);                           // 103
    b->AddGroupBox(V, 100, 40, 120, 60);                      // no id
    b->AddListBox(V, 120, 50, 80, 40);                        // 104
    b->AddOwnerDrawButton(V, 220, 10, 30, 30);                // 105
    b->AddStaticText(V, 10, 60, 50, 12, "Label");             // 106
    b->AddEditField(V, 10, 80, 90);                           // 107
    return b;
  }
  Recorder rec_;
  std::vector<host::HWND> shown_;
};

TEST_F(DialogBuilderTest, BaseUnitsAreThoseOfTheDialogFont) {
  DialogBuilder* b = CreateDialogBuilder(0, 0, 100, 50, "t");
  BuilderBaseUnits units = DialogBuilderBaseUnits();
  ASSERT_GT(units.x, 0);
  ASSERT_GT(units.y, 0);
  host::HWND d = ShowWith(b);
  ASSERT_NE(d, 0u);
  // 4 by 8 dialog units are one base unit each way, so mapping this rectangle returns the dialog's
  // own base units in pixels.
  host::RECT r{0, 0, 4, 8};
  host::MapDialogRect(d, &r);
  EXPECT_EQ(r.right, units.x) << "the same font the dialog manager measures";
  EXPECT_EQ(r.bottom, units.y);
  host::DialogTemplate t = Parse(b);
  EXPECT_EQ(t.cx, 100 * 4 / units.x) << "the header's size rewritten after measuring";
  EXPECT_EQ(t.cy, 50 * 9 / units.y);
}

TEST_F(DialogBuilderTest, TemplateOfEveryControlKind) {
  DialogBuilder* b = EveryKind();
  BuilderBaseUnits u = DialogBuilderBaseUnits();
  // Pixels to dialog units, rounded down: with a base unit of 6, 100 pixels give 400 / 6 = 66.
  auto X = [&](int px) { return static_cast<short>(px * 4 / u.x); };
  // The factor is 9, although the dialog manager divides heights by 8, so controls come out taller
  // than asked: at base unit 13, 26 pixels become 18 units and are shown as 29 pixels.
  auto Y = [&](int px) { return static_cast<short>(px * 9 / u.y); };
  host::DialogTemplate t = Parse(b);
  EXPECT_EQ(t.style, 0x10C800C0u);
  EXPECT_EQ(t.exStyle, 0u);
  EXPECT_EQ(t.x, 20) << "position written as given";
  EXPECT_EQ(t.y, 30);
  EXPECT_EQ(t.cx, X(300));
  EXPECT_EQ(t.cy, Y(200));
  EXPECT_EQ(t.title, "Every kind");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.faceName, "Arial");
  EXPECT_TRUE(t.menu.isNone());
  EXPECT_TRUE(t.windowClass.isNone());

  constexpr uint32_t C = host::WS_CHILD | host::WS_VISIBLE, T = host::WS_TABSTOP, G = host::WS_GROUP;
  struct Expect {
    // Predefined window class: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box.
    // Check boxes, radio buttons and group boxes are buttons told apart by style.
    uint16_t atom;
    uint32_t style;
    short x, y, cx, cy;
    uint32_t id;
    const char* text;
  };
  // Several sizes do not follow the pixels given. A push button is 12 units high and an edit field
  // 10. Label widths come from the text: "Loud" gives 4 * 4 + 15 = 31 units, "Label" 4 * 5 = 20.
  // The combo box moves one unit left and up and is 200 high. The group box grows before
  // conversion: left 100 becomes 98, top 40 becomes 35, width 120 becomes 123, height 60 becomes
  // 66.
  const Expect expected[] = {
      {0x80, C | T | G | 0, X(10), Y(150), X(60), 12, 100, "OK"},
      {0x80, C | T | 2, X(10), Y(10), 4 * 4 + 15, 9, 101, "Loud"},
      {0x80, C | T | G | 9, X(10), Y(30), X(80), Y(16), 102, "Radio"},
      {0x85, C | T | G | 3, static_cast<short>(X(120) - 1), static_cast<short>(Y(10) - 1), X(90), 200, 103, ""},
      {0x80, C | 7, X(98), Y(35), X(123), Y(66), 0xFFFF, ""},
      {0x83, C | T | host::WS_BORDER | 0x100 | 0x10, X(120), Y(50), X(80), std::max<short>(10, Y(40)), 104, ""},
      {0x80, C | T | 0x0B, X(220), Y(10), X(30), Y(30), 105, ""},
      {0x82, C, X(10), Y(60), 4 * 5, Y(12), 106, "Label"},
      {0x81, C | T | host::WS_BORDER, X(10), Y(80), X(90), 10, 107, ""},
  };
  ASSERT_EQ(t.items.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const host::DialogItemTemplate& item = t.items[i];
    const Expect& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(item.windowClass.isOrdinal());
    EXPECT_EQ(item.windowClass.ordinal, e.atom);
    EXPECT_EQ(item.style, e.style);
    EXPECT_EQ(item.exStyle, 0u);
    EXPECT_EQ(item.x, e.x);
    EXPECT_EQ(item.y, e.y);
    EXPECT_EQ(item.cx, e.cx);
    EXPECT_EQ(item.cy, e.cy);
    EXPECT_EQ(item.id, e.id);
    EXPECT_EQ(item.title.name, e.text);
    EXPECT_TRUE(item.creationData.empty());
  }
  // Nine items but eight controls: the group box has no id and is not counted.
  EXPECT_EQ(b->ControlCount(), 8);

  // Every control is made at the rectangle its dialog units give.
  host::HWND d = ShowWith(b);
  ASSERT_NE(d, 0u);
  host::RECT units{0, 0, 4, 8};
  host::MapDialogRect(d, &units);
  host::DialogBaseUnits hostUnits{units.right, units.bottom};
  for (const host::DialogItemTemplate& item : t.items) {
    // The group box carries no id of its own to look it up by.
    if (item.id == 0xFFFF) continue;
    host::HWND control = host::GetDlgItem(d, static_cast<int>(item.id));
    ASSERT_NE(control, 0u) << item.id;
    host::RECT want = host::DialogItemPixelRect(item, hostUnits);
    host::RECT got{};
    host::GetWindowRect(control, &got);
    // GetWindowRect answers in screen coordinates, while the wanted rectangle is relative to the
    // dialog's client area.
    host::POINT origin{0, 0};
    host::ClientToScreen(d, &origin);
    EXPECT_EQ(got.left - origin.x, want.left) << item.id;
    EXPECT_EQ(got.top - origin.y, want.top) << item.id;
    EXPECT_EQ(got.right - got.left, want.right - want.left) << item.id;
    // A combo box's template height includes its drop-down list, so the closed window is lower
    // than the 200 units written.
    if (item.windowClass.ordinal != 0x85) {
      EXPECT_EQ(got.bottom - got.top, want.bottom - want.top) << item.id;
    }
  }
}

TEST_F(DialogBuilderTest, ItemsStartAtFourByteBoundariesInUtf16) {
  DialogBuilder* b = CreateDialogBuilder(0, 0, 100, 50, "x");
  b->AddStaticText(0, 0, 0, 10, 10, "Caf\xE9");  // odd-length texts force padding
  b->AddStaticText(0, 0, 0, 10, 10, "ab");
  host::DialogTemplate t;
  host::DialogTemplateParse parse =
      host::ParseDialogTemplate(std::span<const uint8_t>(b->GetTemplate(), b->TemplateSize()), &t);
  ASSERT_TRUE(parse.ok());
  ASSERT_EQ(parse.itemOffsets.size(), 2u);
  for (size_t at : parse.itemOffsets) EXPECT_EQ(at % 4, 0u);
  EXPECT_EQ(t.items[0].title.name, "Caf\xE9");
  // The text is UTF-16 of the 1252 characters: U+00E9 after "Caf".
  const uint8_t* text = b->GetTemplate() + parse.itemOffsets[0] + 22;
  EXPECT_EQ(text[6], 0xE9);
  EXPECT_EQ(text[7], 0x00);
  DeleteDialogBuilder(b);
}

TEST_F(DialogBuilderTest, ConversionUsesNineVerticalUnits) {
  // Fixed units make the results exact: 26 * 9 / 13 = 18 vertically, where a factor of 8 would
  // give 16; horizontally 12 * 4 / 6 = 8 and 30 * 4 / 6 = 20.
  SetDialogBuilderBaseUnitsForTesting(6, 13);
  DialogBuilder* b = CreateDialogBuilder(0, 0, 100, 50, "x");
  b->AddOwnerDrawButton(0, 12, 26, 30, 26);
  host::DialogTemplate t = Parse(b);
  ASSERT_EQ(t.items.size(), 1u);
  EXPECT_EQ(t.items[0].cy, 18);
  EXPECT_EQ(t.items[0].y, 18);
  EXPECT_EQ(t.items[0].x, 8);
  EXPECT_EQ(t.items[0].cx, 20);
  DeleteDialogBuilder(b);
}

TEST_F(DialogBuilderTest, RadioRunsFormGroups) {
  DialogBuilder* b = CreateDialogBuilder(0, 0, 200, 200, "g");
  b->AddCheckBox(0, 0, 0, "c");
  b->AddButton(9, 0, 10, 50, 10, "r1");
  b->AddButton(9, 0, 20, 50, 10, "r2");
  b->AddButton(9, 0, 30, 50, 10, "r3");
  b->AddButton(0, 0, 40, 50, 10, "push");
  b->AddCheckBox(0, 0, 50, "c2");
  host::DialogTemplate t = Parse(b);
  // The first control starts a group, the first radio button of a run starts one, and so does the
  // push button after the run. The later check box does not.
  const bool groups[] = {true, true, false, false, true, false};
  ASSERT_EQ(t.items.size(), std::size(groups));
  for (size_t i = 0; i < std::size(groups); ++i)
    EXPECT_EQ((t.items[i].style & host::WS_GROUP) != 0, groups[i]) << i;
  host::HWND d = ShowWith(b);
  struct Case {
    int id, start;
  };
  // The search goes back from the id to the nearest control that starts a group: 103 leads to 101,
  // and 105 to the push button 104.
  for (Case c : {Case{100, 100}, Case{101, 101}, Case{103, 101}, Case{104, 104}, Case{105, 104}})
    EXPECT_EQ(b->FindGroupStart(c.id), c.start) << c.id;
  // An id that belongs to no control comes back unchanged.
  EXPECT_EQ(b->FindGroupStart(99), 99);
  (void)d;
}

TEST_F(DialogBuilderTest, FirstListBoxGetsAHiddenButtonAndNoFocus) {
  DialogBuilder* b = CreateDialogBuilder(0, 0, 200, 100, "list");
  uint16_t list = b->AddListBox(host::WS_VISIBLE, 10, 10, 100, 60);
  b->AddEditField(host::WS_VISIBLE, 10, 80, 80);
  EXPECT_EQ(list, 100);
  // The edit field is the second control here. Without this Record would answer its text question
  // with checked, the number 1, where a text pointer is expected.
  rec_.editId = 101;
  host::DialogTemplate t = Parse(b);
  ASSERT_EQ(t.items.size(), 3u);
  // The extra button stands before the list box and has an id outside the running count, so the
  // list box is still 100. It is a tab stop of one by one unit.
  EXPECT_EQ(t.items[0].id, 9999u);
  EXPECT_EQ(t.items[0].style, host::WS_CHILD | host::WS_VISIBLE | host::WS_TABSTOP);
  EXPECT_EQ(t.items[0].cx, 1);
  EXPECT_EQ(t.items[0].cy, 1);
  EXPECT_EQ(t.items[0].title.name, "x");
  EXPECT_EQ(t.items[1].id, 100u);
  host::HWND d = ShowWith(b);
  host::HWND focus = host::GetFocus();
  EXPECT_NE(focus, host::GetDlgItem(d, 100));
  EXPECT_EQ(focus, host::GetDlgItem(d, 101)) << "the edit field answers 1 and takes the focus";

  // A list box after a focusable control gets no hidden button.
  DialogBuilder* second = CreateDialogBuilder(0, 0, 200, 100, "list");
  second->AddCheckBox(0, 0, 0, "c");
  second->AddListBox(0, 10, 10, 100, 60);
  EXPECT_EQ(Parse(second).items.size(), 2u);
  DeleteDialogBuilder(second);
}

TEST_F(DialogBuilderTest, InitialisationAsksTheCallback) {
  DialogBuilder* b = EveryKind();
  host::HWND d = ShowWith(b);
  ASSERT_NE(d, 0u);
  ASSERT_FALSE(rec_.calls.empty());
  EXPECT_EQ(rec_.calls[0].code, kDialogActivated);
  EXPECT_EQ(rec_.calls[0].id, 0);
  EXPECT_EQ(FirstOpenBuilder(), b);
  EXPECT_EQ(b->GetValue(101), 1);
  // Three lines make three entries; the newline after the last one adds no empty entry.
  EXPECT_EQ(host::SendDlgItemMessageA(d, 103, host::CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(b->GetValue(103), 2);
  // The list box was offered 40 as well but holds one entry, so that number is not an item count.
  EXPECT_EQ(host::SendDlgItemMessageA(d, 104, host::LB_GETCOUNT, 0, 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(b->GetValue(107)), "start");
  EXPECT_EQ(host::GetDlgCtrlID(host::GetFocus()), 107);
  EXPECT_EQ(host::SendDlgItemMessageA(d, 107, host::EM_GETLIMITTEXT, 0, 0), 40);

  // GetValue of an edit field keeps 79 characters.
  std::string longText(120, 'q');
  // The limit of 40 holds for typing, not for text set by the program, so the field can hold more
  // than GetValue returns.
  b->SetValue(107, reinterpret_cast<intptr_t>(longText.c_str()));
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(b->GetValue(107))), kDialogEditValueMax);
}

TEST_F(DialogBuilderTest, CommandsReportChangesAndRedrawOwnerDrawnControls) {
  DialogBuilder* b = EveryKind();
  host::HWND d = ShowWith(b);
  struct Case {
    int id;
    int notification;
    int code;
    intptr_t value;  // -1: the dialog window
  };
  // The expected values follow from the recorder's defaults: checked 1 turns 101 off, selection 2
  // is reported for 103, and ownerValue 0 flips to 1 for 105.
  const Case cases[] = {
      {101, 0, kDialogValueChanged, 0},  // the check box was checked: now off
      {102, 0, kDialogValueChanged, 1},
      {103, 1, kDialogValueChanged, 2},
      {100, 0, kDialogAction, -1},
      {104, host::LBN_SETFOCUS, kDialogAction, -1},
      {105, 0, kDialogValueChanged, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rec_.calls.clear();
    b->Command(c.id, c.notification);
    // Questions (code 1) may come first; the report follows.
    std::erase_if(rec_.calls, [](const Call& call) { return call.code == kDialogCurrentValue; });
    ASSERT_FALSE(rec_.calls.empty());
    EXPECT_EQ(rec_.calls[0].code, c.code);
    EXPECT_EQ(rec_.calls[0].id, c.id);
    EXPECT_EQ(rec_.calls[0].extra, c.value < 0 ? static_cast<intptr_t>(d) : c.value);
    std::vector<int> drawn;
    for (const Call& call : rec_.calls)
      if (call.code == kDialogDrawControl) drawn.push_back(call.id);
    // Each of these commands redraws both owner-drawn controls in id order. Button 105 is also
    // drawn once on its own before that round.
    std::vector<int> want = c.id == 105 ? std::vector<int>{105, 104, 105} : std::vector<int>{104, 105};
    EXPECT_EQ(drawn, want);
  }
  EXPECT_EQ(b->GetValue(101), 0);
}

TEST_F(DialogBuilderTest, TypingReportsEveryChangeWithoutRedraw) {
  DialogBuilder* b = EveryKind();
  host::HWND d = ShowWith(b);
  host::HWND edit = host::GetDlgItem(d, 107);
  // Typed text goes to the window with the focus, so the rest of the test means nothing unless the
  // edit field has it.
  ASSERT_EQ(host::GetFocus(), edit);
  host::automation::RunUntilIdle();  // the first paint draws the owner-drawn controls
  rec_.calls.clear();
  rec_.texts.clear();
  host::automation::TypeText("ab");
  host::automation::RunUntilIdle();
  // Each letter reports its own change, so two letters give at least two texts.
  ASSERT_GE(rec_.texts.size(), 2u);
  EXPECT_EQ(rec_.texts.back(), "ab") << "the whole text was selected, typing replaced it";
  EXPECT_EQ(rec_.count(kDialogDrawControl), 0);
}

TEST_F(DialogBuilderTest, CancelClosesWithOnlyTheDestroyCode) {
  DialogBuilder* b = EveryKind();
  host::HWND d = ShowWith(b);
  rec_.calls.clear();
  // SendMessageA returns after the message has been handled, so the window is already gone at the
  // next line.
  host::SendMessageA(d, host::WM_COMMAND, host::IDCANCEL, 0);
  EXPECT_FALSE(host::IsWindow(d));
  ASSERT_EQ(rec_.calls.size(), 1u);
  EXPECT_EQ(rec_.calls[0].code, kDialogDestroyed);
  EXPECT_EQ(FirstOpenBuilder(), nullptr);
}

TEST_F(DialogBuilderTest, CloseAndTheOpenList) {
  DialogBuilder* a = CreateDialogBuilder(0, 0, 100, 50, "a");
  DialogBuilder* b = CreateDialogBuilder(0, 0, 100, 50, "b");
  // A second recorder gives the two open dialogs different owners to be found by. It is local, so
  // dialog b has to be closed before the test ends.
  Recorder other;
  host::HWND da = ShowWith(a);
  b->SetOwner(&other)->SetCallback(&Record);
  host::HWND db = b->Show();
  shown_.push_back(db);
  // The search calls this with the owner of an open builder and the caller's key; the first match
  // gives the window.
  auto isOwner = [](void* owner, void* key) { return owner == key; };
  EXPECT_EQ(FindOpenBuilderWindow(isOwner, &rec_), da);
  EXPECT_EQ(FindOpenBuilderWindow(isOwner, &other), db);
  b->Close();
  EXPECT_TRUE(host::IsWindow(db)) << "WM_CLOSE is posted";
  host::automation::RunUntilIdle();
  EXPECT_FALSE(host::IsWindow(db));
  EXPECT_EQ(FindOpenBuilderWindow(isOwner, &other), 0u);
  EXPECT_EQ(FindOpenBuilderWindow(isOwner, &rec_), da);
  EXPECT_EQ(other.count(kDialogDestroyed), 1);
}

TEST_F(DialogBuilderTest, EscapeReachesTheDialogThroughTheLoopHook) {
  DialogBuilder* b = EveryKind();
  host::HWND d = ShowWith(b);
  host::MSG msg{};
  // The message is aimed at the edit field, as a real key press would be, so the hook has to find
  // the dialog from one of its children.
  msg.hwnd = host::GetDlgItem(d, 107);
  msg.message = host::WM_KEYDOWN;
  msg.wParam = 0x1B;  // Escape
  EXPECT_TRUE(IsDialogMessageAny(&msg));
  EXPECT_FALSE(host::IsWindow(d));
  EXPECT_EQ(rec_.count(kDialogDestroyed), 1);
  msg.hwnd = FrameWindow();
  EXPECT_FALSE(IsDialogMessageAny(&msg)) << "no open builder left";
}

TEST_F(DialogBuilderTest, AFullTemplateTakesNoMoreControls) {
  DialogBuilder* b = CreateDialogBuilder(0, 0, 100, 50, "full");
  // In UTF-16 each text takes over 400 bytes, so 200 of them would need more than 80,000.
  std::string text(200, 'w');
  int added = 0;
  for (int i = 0; i < 200; ++i)
    if (b->AddStaticText(0, 0, 0, 10, 10, text.c_str()) != 0) ++added;
  EXPECT_LE(b->TemplateSize(), kDialogTemplateBytes);
  EXPECT_GT(added, 0);
  EXPECT_LT(added, 200);
  // A refused control returns id 0 and leaves no trace: the count and the parsed items both equal
  // the number accepted, so the template stays readable when full.
  EXPECT_EQ(b->ControlCount(), added);
  EXPECT_EQ(Parse(b).items.size(), static_cast<size_t>(added));
  DeleteDialogBuilder(b);
}

}  // namespace
}  // namespace orvandel
