/*
 * Tests the notices sent out when windows, dialogs and program reports occur, and the log lines
 * made from them. The fixture registers a listener that keeps each event's kind and window in
 * order, next to whatever the automation log writes on its own. Tests compare the two, since an
 * event may be heard several times and yet be logged once or not at all.
 */
#include "host/user/ui_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/automation/dialogs.h"
#include "host/automation/script_commands.h"
#include "tests/host/dialog_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Keeps just the kind and the window of an event; the defaulted comparison lets whole sequences be
// matched against an expected list.
struct Heard {
  UiEventKind kind;
  HWND hwnd;
  bool operator==(const Heard&) const = default;
};

// A listener that records every event while the fixture runs.
class UiEventsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    heard_.clear();
    // The listener holds a pointer to this fixture, so TearDown has to remove it before the
    // fixture is destroyed.
    id_ = AddUiListener([this](const UiEvent& e) { heard_.push_back(Heard{e.kind, e.hwnd}); });
  }
  void TearDown() override {
    RemoveUiListener(id_);
    DialogTest::TearDown();
  }
  // Picks out one window's events in the order they were heard, so events of other windows do not
  // disturb a comparison.
  std::vector<Heard> Of(HWND hwnd) const {
    std::vector<Heard> out;
    for (const Heard& h : heard_) {
      if (h.hwnd == hwnd) out.push_back(h);
    }
    return out;
  }
  // Counts lines equal to the whole text, not lines that merely contain it.
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : automation::LogLines()) n += l == line ? 1 : 0;
    return n;
  }

  std::vector<Heard> heard_;
  int id_ = 0;
};

TEST_F(UiEventsTest, AWindowIsReportedWhenMadeAndWhenDestroyed) {
  RegisterTestClass("EvWin");
  HWND w = MakeTopLevel("EvWin", "W", RECT{0, 0, 80, 60});
  HWND child = CreateWindowExA(0, "EvWin", "C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w, 0, 0, 0);
  ASSERT_TRUE(w && child);
  EXPECT_EQ(Of(w), (std::vector<Heard>{{UiEventKind::kWindowCreated, w}}));
  // Destroying the parent takes the child with it, so the child's own destruction is reported too.
  DestroyWindow(w);
  EXPECT_EQ(Of(w), (std::vector<Heard>{{UiEventKind::kWindowCreated, w}, {UiEventKind::kWindowDestroyed, w}}));
  EXPECT_EQ(Of(child),
            (std::vector<Heard>{{UiEventKind::kWindowCreated, child}, {UiEventKind::kWindowDestroyed, child}}));
  // A window its WM_CREATE refuses is reported destroyed only.
  Hook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  // Starts the record afresh, so the single event expected next can only come from the refused
  // window.
  heard_.clear();
  EXPECT_EQ(MakeTopLevel("EvWin", "Refused", RECT{0, 0, 10, 10}), 0u);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].kind, UiEventKind::kWindowDestroyed);
}

TEST_F(UiEventsTest, ARemovedListenerHearsNothingMore) {
  RegisterTestClass("EvWin2");
  int extra = 0;
  int id = AddUiListener([&](const UiEvent&) { ++extra; });
  HWND a = MakeTopLevel("EvWin2", "A", RECT{0, 0, 10, 10});
  int afterFirst = extra;
  // A lower bound, as making a window may raise more than one event; the exact number is kept for
  // the comparison after removal.
  EXPECT_GE(afterFirst, 1);
  RemoveUiListener(id);
  DestroyWindow(a);
  MakeTopLevel("EvWin2", "B", RECT{0, 0, 10, 10});
  EXPECT_EQ(extra, afterFirst);
  EXPECT_FALSE(heard_.empty());  // the fixture's listener still hears
}

TEST_F(UiEventsTest, ADialogIsLoggedOnceUntilItIsDestroyed) {
  DialogTemplate t = DlgHeader("Once", 100, 60);
  t.items.push_back(DlgItem(kDialogAtomButton, 1, "OK", 10, 10, 40, 14, BS_PUSHBUTTON));
  HWND d = Modeless(t);
  ASSERT_TRUE(d);
  std::vector<Heard> shown = Of(d);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].kind, UiEventKind::kWindowCreated);
  // Searched for anywhere in the list, because other events may come between creation and showing.
  EXPECT_NE(std::find(shown.begin(), shown.end(), Heard{UiEventKind::kDialogShown, d}), shown.end());
  std::vector<std::string> lines = automation::DialogLogLines(d);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "dialog \"Once\"");
  EXPECT_EQ(Count(lines[0]), 1);
  // Hidden and shown again: told again, logged once.
  ShowWindow(d, SW_HIDE);
  ShowWindow(d, SW_SHOW);
  automation::RunUntilIdle();
  // At least two: the first showing and the one after hiding. The log count stays at one because
  // the dialog has not been destroyed in between.
  EXPECT_GE(std::count(heard_.begin(), heard_.end(), Heard{UiEventKind::kDialogShown, d}), 2);
  EXPECT_EQ(Count(lines[0]), 1);
  DestroyWindow(d);
  // A new dialog is logged, whatever handle it gets.
  HWND again = Modeless(t);
  ASSERT_TRUE(again);
  // The count rises to two only because the first dialog was destroyed; the line itself is the
  // same text.
  EXPECT_EQ(Count(lines[0]), 2);
  DestroyWindow(again);
}

TEST_F(UiEventsTest, WhatTheProgramReportsReachesTheLogAsLines) {
  struct Case {
    UiEvent event;
    const char* line;
  };
  CommonDialogInfo open{0, CommonDialogKind::kOpen, "Open", "Songs|*.zsg", "/songs"};
  // A color dialog has no use for a filter or folder, so these texts must not turn up in its line.
  CommonDialogInfo color{0, CommonDialogKind::kColor, "Color", "ignored", "ignored"};
  const Case cases[] = {
      {UiEvent{UiEventKind::kFileOpened, 0, nullptr, "/songs/a.zsg"}, "open /songs/a.zsg"},
      {UiEvent{UiEventKind::kAlertShown, 0, nullptr, "[1][Line][OK]"}, "alert [1][Line][OK]"},
      {UiEvent{UiEventKind::kCommonDialogOpened, 0, &open, {}},
       "common-dialog open \"Open\" filter \"Songs|*.zsg\" folder \"/songs\""},
      {UiEvent{UiEventKind::kCommonDialogOpened, 0, &color, {}}, "common-dialog color \"Color\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Emptied for each case, so the log must hold exactly the one line and nothing besides.
    automation::ClearLog();
    NotifyUi(c.event);
    EXPECT_EQ(automation::LogLines(), std::vector<std::string>{c.line});
  }
  // Windows made and destroyed add no line.
  automation::ClearLog();
  RegisterTestClass("EvQuiet");
  DestroyWindow(MakeTopLevel("EvQuiet", "Q", RECT{0, 0, 10, 10}));
  EXPECT_TRUE(automation::LogLines().empty());
}

}  // namespace
}  // namespace host
