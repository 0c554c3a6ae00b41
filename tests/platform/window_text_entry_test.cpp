// The window layer's open text entry: which ways of leaving it take its text
// over (Return, a click, a command, a new window, closing another window)
// and which drop it (its own window closing or going), with a stand-in
// entry whose routines record what ran and in which window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/text_edit_box.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/key_commands.h"
#include "platform/text_edit_fields.h"
#include "platform/window_helpers.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;
using testing::WindowFixture;

// What the entry's routines saw: "applied" or "dropped", each with the
// window current while it ran.
struct Ended {
  std::string how;
  WindowRecord* current = nullptr;
};
std::vector<Ended>& Log() {
  static std::vector<Ended> log;
  return log;
}
void Apply() { Log().push_back({"applied", CurrentWindowRecord()}); }
void Drop() { Log().push_back({"dropped", CurrentWindowRecord()}); }

void OpenEntry(WindowRecord* window) {
  SetOpenTextEntry(window, false);
  SetTextEditCompletion(&Apply);
  SetTextEditDrop(&Drop);
}

class WindowTextEntryTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    ResetTextEditFieldsForTesting();
    Log().clear();
    seq_ = NewSeqWith({});
  }
  void TearDown() override {
    ResetTextEditFieldsForTesting();
    WindowFixture::TearDown();
  }

 public:
  WindowRecord* Editor(uint16_t type) {
    WindowRecord* r = OpenWindowOfType(type, seq_);
    EXPECT_NE(r, nullptr);
    automation::RunUntilIdle();
    opened_.push_back(r);
    return r;
  }
  void CloseOpened() {
    for (WindowRecord* r : opened_)
      if (IsLiveWindowRecord(r)) CloseWindow(r);
    opened_.clear();
    automation::RunUntilIdle();
  }
  std::vector<WindowRecord*> opened_;
  int32_t seq_ = 0;
  Document doc_;
};

TEST_F(WindowTextEntryTest, EachWayOfLeavingAnEntryTakesItsTextOverOrDropsIt) {
  struct Case {
    const char* name;
    // Run with the entry open in `entry`; `other` is a second window.
    std::function<void(WindowTextEntryTest&, WindowRecord* entry, WindowRecord* other)> leave;
    const char* how;         // what the entry saw; "" for nothing
    bool entryWindowCurrent; // the routine ran inside the entry's window
    bool stillOpen;
  };
  const Case cases[] = {
      {"a command or a new window ends it", [](auto&, WindowRecord*, WindowRecord*) { EndTextEdit(); }, "applied",
       false, false},
      {"a click ends it inside its own window",
       [](auto&, WindowRecord*, WindowRecord* other) {
         SetCurrentWindowRecord(other);
         CommitTextEdit();
       },
       "applied", true, false},
      {"a real press in the other window",
       [](auto&, WindowRecord*, WindowRecord* other) {
         host::RECT c = WindowFixture::ClientOnScreen(other->window);
         const host::POINT at{c.left + 20, c.top + 30};
         host::InjectMouseButton(0, true, at);
         host::InjectMouseButton(0, false, at);
         automation::RunUntilIdle();
       },
       "applied", true, false},
      {"a new editor window opens", [](auto& t, WindowRecord*, WindowRecord*) { t.Editor(WT_EVENT_LIST); },
       "applied", false, false},
      {"the other window closes", [](auto&, WindowRecord*, WindowRecord* other) { CloseWindow(other); }, "applied",
       true, false},
      {"its own window closes", [](auto&, WindowRecord* entry, WindowRecord*) { CloseWindow(entry); }, "dropped",
       false, false},
      {"its own window goes without a close",
       [](auto&, WindowRecord* entry, WindowRecord*) {
         host::DestroyWindow(entry->window);
         automation::RunUntilIdle();
       },
       "dropped", true, false},
      {"the other window goes without a close",
       [](auto&, WindowRecord*, WindowRecord* other) {
         host::DestroyWindow(other->window);
         automation::RunUntilIdle();
       },
       "", false, true},
      {"a drop for the other window", [](auto&, WindowRecord*, WindowRecord* other) { DropTextEdit(other); }, "",
       false, true},
  };
  WindowTextEntryTest& t = *this;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* entry = Editor(WT_MATRIX);
    WindowRecord* other = Editor(WT_ARRANGE);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(entry, other);
    Log().clear();
    OpenEntry(entry);
    ASSERT_TRUE(TextEditOpen());
    ASSERT_EQ(TextEditWindow(), entry);
    c.leave(*this, entry, other);
    if (*c.how) {
      ASSERT_EQ(Log().size(), 1u);
      EXPECT_EQ(Log()[0].how, c.how);
      if (c.entryWindowCurrent) {
        EXPECT_EQ(Log()[0].current, entry);
      }
    } else {
      EXPECT_TRUE(Log().empty());
    }
    EXPECT_EQ(TextEditOpen(), c.stillOpen);
    if (!c.stillOpen) {
      EXPECT_EQ(OpenTextEntry(), nullptr) << "the entry is forgotten";
    }
    // Whatever is left ends before the next case; nothing runs twice.
    Log().clear();
    EndTextEdit();
    EXPECT_EQ(Log().size(), c.stillOpen ? 1u : 0u);
    EXPECT_FALSE(TextEditOpen());
    t.CloseOpened();
  }
}

TEST_F(WindowTextEntryTest, AnEntryWhoseWindowIsGoneIsDroppedNotApplied) {
  // A window without the editors' dispose leaves its entry behind when it
  // is destroyed: the entry no longer counts as open, and ending it drops
  // it.
  WindowRecord* plain = Plain();
  ASSERT_NE(plain, nullptr);
  OpenEntry(plain);
  ASSERT_TRUE(TextEditOpen());
  host::DestroyWindow(plain->window);
  automation::RunUntilIdle();
  EXPECT_FALSE(TextEditOpen());
  EXPECT_EQ(TextEditWindow(), nullptr);
  EndTextEdit();
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].how, "dropped");
  EXPECT_EQ(OpenTextEntry(), nullptr);
}

// A completion that opens the next entry (a field that moves on to the
// next one) keeps that entry open.
WindowRecord* nextWindow = nullptr;
void ApplyAndOpenNext() {
  Apply();
  OpenEntry(nextWindow);
}

TEST_F(WindowTextEntryTest, ACompletionThatOpensTheNextEntryKeepsItOpen) {
  WindowRecord* entry = Editor(WT_MATRIX);
  ASSERT_NE(entry, nullptr);
  nextWindow = entry;
  SetOpenTextEntry(entry, false);
  SetTextEditCompletion(&ApplyAndOpenNext);
  SetTextEditDrop(&Drop);
  CloseTextEditBox();
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].how, "applied");
  EXPECT_TRUE(TextEditOpen()) << "the entry the completion opened";
  // The second entry has its own routines: ending it runs them once.
  CloseTextEditBox();
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1].how, "applied");
  EXPECT_FALSE(TextEditOpen());
  CloseTextEditBox();
  DropTextEditBox();
  EXPECT_EQ(Log().size(), 2u) << "nothing is left to run";
  EXPECT_EQ(CloseTextEditBoxCalls(), 3);
  EXPECT_EQ(DropTextEditBoxCalls(), 1);
}

// The Edit commands while an entry is open act on its field.
host::HWND madeField = 0;
std::string FieldText(host::HWND field) { return *TEGetText(field); }

TEST_F(WindowTextEntryTest, EditCommandsActOnTheOpenEntrysField) {
  WindowRecord* entry = Editor(WT_MATRIX);
  ASSERT_NE(entry, nullptr);
  CallWindowHandler(entry, [] { madeField = TENew({10, 10, 150, 26}, nullptr, 0); });
  const host::HWND field = madeField;
  ASSERT_NE(field, 0u);
  EXPECT_EQ(TextEditBoxCommand(5, kTextEditQuery), 0) << "no entry: nothing is enabled";
  OpenEntry(entry);
  SetTextEditField(field);
  TESetText("abcdef", field);

  // Which commands are enabled, with and without a selection.
  struct Enabled {
    int start, end;
    int cut, copy, paste, clear, selectAll;
  };
  for (Enabled c : {Enabled{0, 3, 1, 1, 1, 1, 1}, Enabled{2, 2, 0, 0, 1, 0, 1}}) {
    SCOPED_TRACE(c.start);
    TESetSelect(c.start, c.end, field);
    EXPECT_EQ(TextEditBoxCommand(1, kTextEditQuery), c.cut);
    EXPECT_EQ(TextEditBoxCommand(2, kTextEditQuery), c.copy);
    EXPECT_EQ(TextEditBoxCommand(3, kTextEditQuery), c.paste);
    EXPECT_EQ(TextEditBoxCommand(4, kTextEditQuery), c.clear);
    EXPECT_EQ(TextEditBoxCommand(5, kTextEditQuery), c.selectAll);
    EXPECT_EQ(TextEditBoxCommand(6, kTextEditQuery), 0) << "no seventh command";
  }

  // Run as the Edit menu runs them: on the field, not on the window.
  TESetSelect(0, 3, field);
  EXPECT_EQ(EditCommand(1), 0);
  EXPECT_EQ(FieldText(field), "def") << "cut";
  EXPECT_EQ(TextEditBoxCommand(0, kTextEditQuery), 1) << "the cut can be undone";
  TESetSelect(3, 3, field);
  EditCommand(3);
  EXPECT_EQ(FieldText(field), "defabc") << "pasted at the caret";
  TESetSelect(0, 1, field);
  EditCommand(4);
  EXPECT_EQ(FieldText(field), "efabc") << "cleared";
  EditCommand(5);
  const auto all = static_cast<uint32_t>(host::SendMessageA(TEEditWindow(field), host::EM_GETSEL, 0, 0));
  EXPECT_EQ(all, 5u << 16) << "all selected";
  EditCommand(2);
  TESetSelect(5, 5, field);
  EditCommand(3);
  EXPECT_EQ(FieldText(field), "efabcefabc") << "copied, then pasted";
  EXPECT_TRUE(Log().empty()) << "the entry stays open";

  EndTextEdit();
  EXPECT_EQ(TextEditField(), 0u) << "an ended entry leaves no field to act on";
  EXPECT_EQ(TextEditBoxCommand(3, kTextEditQuery), 0);
  TEDispose(field);
}

}  // namespace
}  // namespace orvandel
