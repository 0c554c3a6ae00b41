// The dialog window, the front order of documents, port switching, the
// update pass and the window-layer helpers of documents and files.
#include <gtest/gtest.h>

#include <fstream>

#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/scrolling.h"
#include "host/object_table.h"
#include "host/user/metrics.h"
#include "platform/form_engine_services.h"
#include "platform/window_placement.h"
#include "platform/window_updates.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;
using testing::WindowFixture;

class DialogWindowTest : public WindowFixture {
 protected:
  TextItem formA_{}, formB_{};
};

int gClosed = 0;
void CountClose(void* data) { gClosed += *static_cast<int*>(data); }

TEST_F(DialogWindowTest, TheToggleFlagClosesTheSameFormAgain) {
  WindowRecord* d = OpenDialog("Box", formA_.spec(), nullptr, 100, 100, 200, 120, kDialogToggle);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(DialogWindow(), d);
  EXPECT_EQ(DialogForm(), formA_.spec());
  EXPECT_EQ(WindowSpecOf(d), formA_.spec());
  EXPECT_EQ(d->editorBlock, 0u);
  EXPECT_EQ(OpenDialog("Box", formA_.spec(), nullptr, 100, 100, 200, 120, kDialogToggle), nullptr);
  EXPECT_FALSE(IsLiveWindowRecord(d));
  EXPECT_EQ(DialogWindow(), nullptr);
  // Without the toggle another form replaces the open one.
  WindowRecord* a = OpenDialog("A", formA_.spec(), nullptr, 100, 100, 200, 120, 0);
  ASSERT_NE(a, nullptr);
  uint32_t first = a->objectHandle;
  WindowRecord* b = OpenDialog("B", formB_.spec(), nullptr, 100, 100, 200, 120, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(host::Objects().Get<WindowRecord>(first), nullptr);
  EXPECT_NE(b->objectHandle, first);
  EXPECT_EQ(DialogWindow(), b);
}

WindowRecord* gDeferredResult = reinterpret_cast<WindowRecord*>(1);
TextItem* gSecondForm = nullptr;
int32_t OpenFromInside(int32_t, int32_t) {
  gDeferredResult = OpenDialog("Second", gSecondForm->spec(), nullptr, 50, 50, 100, 80, 0);
  return 0;
}

TEST_F(DialogWindowTest, ASecondDialogAskedForFromInsideTheDialogOpensAfterItClosed) {
  int weight = 1;
  gClosed = 0;
  SetDialogCloseCallback(CountClose, &weight);
  WindowRecord* first = OpenDialog("First", formA_.spec(), nullptr, 100, 100, 200, 120, 0);
  ASSERT_NE(first, nullptr);
  uint32_t firstHandle = first->objectHandle;
  gSecondForm = &formB_;
  CallWindowFunction(first, OpenFromInside);
  EXPECT_EQ(gDeferredResult, nullptr);
  EXPECT_TRUE(IsLiveWindowRecord(first));
  EXPECT_EQ(DialogForm(), formA_.spec());
  RunDeferredCalls();
  EXPECT_EQ(host::Objects().Get<WindowRecord>(firstHandle), nullptr);
  EXPECT_EQ(gClosed, 1);  // the first dialog's close callback ran once
  ASSERT_NE(DialogWindow(), nullptr);
  EXPECT_EQ(DialogForm(), formB_.spec());
  EXPECT_EQ(GetWindowTitle(DialogWindow()), "Second");
}

TEST_F(DialogWindowTest, DialogFlagsChooseTheWindowKind) {
  struct Case {
    uint32_t flags;
    uint32_t windowFlags;
  } cases[] = {
      {0, 0x2470004},
      {kDialogKeepsDocument, 0x2670004},
      {kDialogThinBorder, 0x2470003},
      {kDialogFloating, 0x5F0804},
      {kDialogWithDocument, 0x2070004},
  };
  for (const Case& c : cases) {
    WindowRecord* d = OpenDialog("Kind", formA_.spec(), nullptr, 100, 100, 200, 120, c.flags | kDialogOwnPlace);
    ASSERT_NE(d, nullptr) << std::hex << c.flags;
    EXPECT_EQ(d->flags, c.windowFlags) << std::hex << c.flags;
    EXPECT_EQ(host::WindowClassName(d->window), "Dialog");
    CloseWindow(d);
  }
}

TEST_F(DialogWindowTest, AFormReopensWhereItWasUnlessItsOwnPlaceIsAsked) {
  WindowRecord* d = OpenDialog("Place", formA_.spec(), nullptr, 100, 100, 200, 120, 0);
  ASSERT_NE(d, nullptr);
  host::SetWindowPos(d->window, 0, 300, 250, 0, 0, host::SWP_NOSIZE | host::SWP_NOZORDER);
  CloseWindow(d);
  WindowRecord* again = OpenDialog("Place", formA_.spec(), nullptr, 100, 100, 200, 120, 0);
  ASSERT_NE(again, nullptr);
  host::RECT r{};
  host::GetWindowRect(again->window, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 250);
  CloseWindow(again);
  WindowRecord* own = OpenDialog("Place", formA_.spec(), nullptr, 100, 100, 200, 120, kDialogOwnPlace);
  ASSERT_NE(own, nullptr);
  host::GetWindowRect(own->window, &r);
  EXPECT_LT(r.left, 300);
}

TEST_F(DialogWindowTest, TheFrontOrderOfDocuments) {
  Document a, b, c;
  OpenDocuments() = {&a, &b, &c};
  struct Case {
    int before[3];
    int given;
    int after[3];
  } cases[] = {
      {{0, 1, 2}, 2, {1, 2, 0}},
      {{0, 1, 2}, 0, {0, 1, 2}},
      {{1, 2, 2}, 2, {1, 2, 0}},  // none was 0: the previous one stays
      {{2, 0, 1}, 0, {0, 1, 2}},
  };
  Document* docs[3] = {&a, &b, &c};
  for (const Case& k : cases) {
    for (int i = 0; i < 3; ++i) SetDocumentFrontOrder(docs[i], k.before[i]);
    SetFrontDocument(docs[k.given]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DocumentFrontOrder(docs[i]), k.after[i]) << i;
  }
}

TEST_F(DialogWindowTest, PortStateIsSavedAndRestored) {
  WindowRecord* a = Plain(0x20080008, 40, 10, 10, 200, 150);
  ASSERT_NE(a, nullptr);
  MakeWindowPort(a);
  EXPECT_EQ(CurrentWindowRecord(), a);
  EXPECT_EQ(Port().window, a->window);
  EXPECT_NE(Port().dc, 0u);
  PortState saved;
  SavePortState(&saved);
  Port().textColor = 0x020000FF;
  WindowRecord* b = Plain(0x20080008, 40, 300, 10, 100, 100);
  MakeWindowPort(b);
  EXPECT_EQ(Port().window, b->window);
  EXPECT_EQ(PortRectangleOf().w, 100);
  RestorePortState(saved);
  EXPECT_EQ(CurrentWindowRecord(), a);
  EXPECT_EQ(Port().window, a->window);
  EXPECT_EQ(PortRectangleOf().w, 200);
  EXPECT_EQ(PortRectangleOf().h, 150);
  EXPECT_EQ(Port().textColor, saved.textColor);
  ReleaseTemporaryDCs();
  EXPECT_EQ(Port().dc, 0u);
}

TEST_F(DialogWindowTest, DraggingOverAnotherWindowSwitchesThePort) {
  WindowRecord* home = Plain(0x20080008, 40, 10, 10, 200, 150);
  WindowRecord* other = Plain(0x20080008, 40, 300, 10, 200, 150);
  ASSERT_TRUE(home && other);
  MakeWindowPort(home);
  ResetPortSwitch();
  SetLastMousePosition(automation::ClientToScreenPoint(home->window, {20, 20}));
  EXPECT_EQ(SwitchToWindowPort(), 0);
  SetLastMousePosition(automation::ClientToScreenPoint(other->window, {20, 20}));
  EXPECT_EQ(SwitchToWindowPort(), 1);
  EXPECT_EQ(ChosenPortWindow(), other);
  EXPECT_EQ(SwitchToWindowPort(), 0);  // already chosen
  SetChosenPort();
  EXPECT_EQ(CurrentWindowRecord(), other);
  EXPECT_EQ(Port().window, other->window);
  EXPECT_EQ(SavedPortEditorWindow(), FindEditorWindow(other));
  RestoreSavedPort();
  EXPECT_EQ(CurrentWindowRecord(), home);
  EXPECT_EQ(Port().window, home->window);
}

int gUpdates = 0;
int32_t CountUpdate(int32_t, int32_t, int32_t) {
  ++gUpdates;
  return 0;
}

TEST_F(DialogWindowTest, TheUpdatePassUpdatesWindowsWithoutFormAndRestoresScrolls) {
  gUpdates = 0;
  WindowRecord* bare = Plain();
  ASSERT_NE(bare, nullptr);
  bare->slots[kSlotUpdate] = CountUpdate;
  Document doc{.songHandle = handles.back()};
  SetActiveDocument(&doc);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  EXPECT_TRUE(ScrollRestorePending(arrange));  // sized at creation
  SongPtr song = CurrentSong();
  UpdateAllWindows();
  EXPECT_EQ(gUpdates, 1);
  EXPECT_EQ(LastUpdatePass().walked, 1);
  EXPECT_EQ(LastUpdatePass().scrollRestored, 1);
  EXPECT_FALSE(ScrollRestorePending(arrange));
  EXPECT_EQ(CurrentSong(), song);
  UpdateAllWindows();
  EXPECT_EQ(LastUpdatePass().scrollRestored, 0);
  static int visited = 0;
  visited = 0;
  ForEachEditorWindow([](EditorWindowPtr w) {
    if (CurrentEditorWindow() == w) ++visited;
  });
  EXPECT_EQ(visited, 1);
}

// A resized window's stored scroll positions are set again by the next
// update pass: kept where they fit the new size, clamped where they do not;
// a window whose size did not change, or whose frame has not computed its
// thumbs since, keeps even a position beyond its range.
TEST_F(DialogWindowTest, TheUpdatePassSetsAResizedWindowsScrollPositionsAgain) {
  ResetScrollingForTesting();
  Document doc{.songHandle = handles.back()};
  SetActiveDocument(&doc);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  const EditorWindowPtr w = FindEditorWindow(arrange);
  ASSERT_NE(w, 0u);
  EditorFrameRef frame(w);
  // The arrange's own content procedure measures its folder at every draw:
  // this window keeps the sizes the test gives it.
  WindowFrameForms forms = WindowFrameFormsOf(w);
  forms.content = nullptr;
  SetWindowFrameForms(w, forms);
  frame.SetFrameFlags(frame.FrameFlags() | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent);
  frame.SetCachedWidth(4000);
  frame.SetCachedHeight(4000);
  UpdateAllWindows();  // the mark of the sizing at creation
  host::RECT start{};
  host::GetClientRect(arrange->window, &start);

  struct Case {
    int dw, dh;      // size change
    int beyond;      // stored positions relative to the new maxima
    bool clamped;
  };
  const Case cases[] = {
      {200, 150, 120, true},    // larger: the stored positions no longer fit
      {-200, -100, -80, false},  // smaller: they fit and stay
      {0, 60, 1, true},         // one pixel beyond is clamped too
      {-50, 0, 0, false},        // exactly at the maxima
  };
  for (const Case& c : cases) {
    UpdateScrollRanges(w);  // a scroll before the change: the ranges are this window's
    ASSERT_EQ(ScrollRangeWindow(), w);
    // The size change: marked, the old ranges forgotten, the thumbs cleared.
    ResizeWindow(arrange, start.right + c.dw, start.bottom + c.dh, false);
    ASSERT_TRUE(ScrollRestorePending(arrange)) << c.dw;
    EXPECT_EQ(ScrollRangeWindow(), 0u) << c.dw;
    EXPECT_EQ(frame.HThumb(), 0) << c.dw;
    // The frame drawn at the new size computes the thumbs and ranges.
    UpdateScrollRanges(w);
    const ScrollRanges ranges = ComputeScrollRanges(w);
    ASSERT_GT(ranges.hMax, 200) << c.dw;
    ASSERT_GT(ranges.vMax, 200) << c.dw;
    frame.SetScrollX(ranges.hMax + c.beyond);
    frame.SetScrollY(ranges.vMax + c.beyond);
    UpdateAllWindows();
    EXPECT_EQ(LastUpdatePass().scrollRestored, 1) << c.dw;
    EXPECT_FALSE(ScrollRestorePending(arrange)) << c.dw;
    EXPECT_EQ(frame.ScrollX(), c.clamped ? ranges.hMax : ranges.hMax + c.beyond) << c.dw;
    EXPECT_EQ(frame.ScrollY(), c.clamped ? ranges.vMax : ranges.vMax + c.beyond) << c.dw;
  }

  // Not resized since the last pass: nothing is set again.
  const ScrollRanges ranges = ComputeScrollRanges(w);
  frame.SetScrollX(ranges.hMax + 500);
  UpdateAllWindows();
  EXPECT_EQ(LastUpdatePass().scrollRestored, 0);
  EXPECT_EQ(frame.ScrollX(), ranges.hMax + 500);
  // Resized, but the frame has not computed its thumbs yet: the stored
  // positions wait for them.
  ResizeWindow(arrange, start.right, start.bottom, false);
  ASSERT_TRUE(ScrollRestorePending(arrange));
  UpdateAllWindows();
  EXPECT_EQ(LastUpdatePass().scrollRestored, 1);
  EXPECT_EQ(frame.ScrollX(), ranges.hMax + 500);
  ResetScrollingForTesting();
}

TEST_F(DialogWindowTest, ReadWholeFileEndsTheTextWithAZeroByte) {
  std::string path = (home_ / "whole.txt").string();
  std::ofstream(path, std::ios::binary) << "abc\ndef";
  Handle h = NewHandleClear(1);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(ReadWholeFile(h, path), 0);
  EXPECT_EQ(GetHandleSize(h), 8u);
  EXPECT_STREQ(reinterpret_cast<const char*>(host::HostPtr(HandleData(h))), "abc\ndef");
  std::ofstream(home_ / "empty.txt", std::ios::binary);
  EXPECT_EQ(ReadWholeFile(h, (home_ / "empty.txt").string()), -1);
  EXPECT_EQ(ReadWholeFile(h, (home_ / "missing.txt").string()), -1);
  DisposeHandle(h);
}

TEST_F(DialogWindowTest, RectanglesAreKeptOnTheScreen) {
  host::SetVirtualMonitors({});
  host::RECT screen = host::VirtualScreenRect();
  struct Case {
    host::RECT in, out;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}},
      {{100, screen.bottom - 50, 300, screen.bottom + 50}, {100, screen.bottom - 100, 300, screen.bottom}},
      {{-40, 10, 60, 110}, {0, 10, 100, 110}},
      {{screen.right - 20, 10, screen.right + 80, 110}, {screen.right - 100, 10, screen.right, 110}},
  };
  for (const Case& c : cases) {
    host::RECT r = c.in;
    KeepRectOnScreen(&r);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
  // Two monitors side by side: a rectangle across both stays; one reaching
  // below them goes into the work area of the monitor that holds most of it.
  host::SetVirtualMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, true},
                            {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}, false}});
  struct Case2 {
    host::RECT in, out;
  } twoMonitors[] = {
      {{1200, 100, 1400, 200}, {1200, 100, 1400, 200}},
      {{1200, 1000, 1300, 1050}, {1180, 934, 1280, 984}},
      {{2000, 990, 2100, 1100}, {2000, 914, 2100, 1024}},
  };
  for (const Case2& c : twoMonitors) {
    host::RECT r = c.in;
    KeepRectOnScreen(&r);
    EXPECT_EQ(r.left, c.out.left) << c.in.left;
    EXPECT_EQ(r.top, c.out.top) << c.in.left;
    EXPECT_EQ(r.right, c.out.right) << c.in.left;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.in.left;
  }
  host::SetVirtualMonitors({});
}

// The field the return made current (editing a field selects it first).
SpecItem*& FieldAfterReturn() {
  static SpecItem* field = nullptr;
  return field;
}

// Inside the dialog window (its form the current form), as the dialog's own
// routines run.
void ReturnFromInsideTheDialog() {
  Walk().formRoot = CurrentWindowRecord()->form;
  Walk().currentItem = nullptr;
  ReturnToOwnerWindow();
  FieldAfterReturn() = Walk().currentItem;
}

TEST_F(DialogWindowTest, ReturningToTheOwnerEditsTheRememberedFieldAgainInsideTheDialog) {
  uint8_t data[8] = {};
  WindowRecord* dialog = OpenDialog("Box", formA_.spec(), data, 100, 100, 200, 120, 0);
  ASSERT_NE(dialog, nullptr);
  // Another window current: nothing is edited, and the memory is gone.
  RememberDialogReturn(0, data, formA_.spec());
  SetCurrentWindowRecord(nullptr);
  Walk().currentItem = nullptr;
  ReturnToOwnerWindow();
  EXPECT_EQ(Walk().currentItem, nullptr);
  FieldAfterReturn() = formA_.spec();
  CallWindowHandler(dialog, ReturnFromInsideTheDialog);
  EXPECT_EQ(FieldAfterReturn(), nullptr);
  // Inside the dialog the field is edited again: it becomes the current
  // field of the dialog's form, once.
  RememberDialogReturn(0, data, formA_.spec());
  CallWindowHandler(dialog, ReturnFromInsideTheDialog);
  EXPECT_EQ(FieldAfterReturn(), formA_.spec());
  CallWindowHandler(dialog, ReturnFromInsideTheDialog);
  EXPECT_EQ(FieldAfterReturn(), nullptr);
}

}  // namespace
}  // namespace orvandel
