// A window's native state: parts made on first use and freed with the
// window's record, the owner of an editor window, marks that outlive no
// window, and deferred calls that name a window by its record's handle.
#include "platform/window_native_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/pane_scroll.h"
#include "forms/scrolling.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/object_table.h"
#include "host/user/window_calls.h"
#include "platform/deferred_calls.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/port_switching.h"
#include "platform/window_manager.h"
#include "platform/window_records.h"
#include "platform/window_types.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;
using testing::TestEditorWindow;
using testing::WindowFixture;

// A part that counts how many of its kind were freed.
int gFreed = 0;
struct CountedPart {
  int value = 0;
  CountedPart() = default;
  CountedPart(const CountedPart&) = delete;
  CountedPart& operator=(const CountedPart&) = delete;
  ~CountedPart() { ++gFreed; }
};
struct OtherPart {
  int value = 0;
};

TEST(WindowNativeStateTest, APartIsMadeOnceAndKeepsItsPlaceUntilDropped) {
  gFreed = 0;
  {
    WindowNativeState state;
    EXPECT_EQ(state.Find<CountedPart>(), nullptr);
    CountedPart& made = state.Part<CountedPart>();
    EXPECT_EQ(made.value, 0) << "value-initialised";
    made.value = 5;
    EXPECT_EQ(&state.Part<CountedPart>(), &made) << "the second use finds the first";
    EXPECT_EQ(state.Find<CountedPart>(), &made);
    // Another type is another part; making it moves neither.
    state.Part<OtherPart>().value = 9;
    EXPECT_EQ(state.Find<CountedPart>(), &made);
    EXPECT_EQ(made.value, 5);
    EXPECT_EQ(state.Find<OtherPart>()->value, 9);
    EXPECT_EQ(state.PartCount(), 2u);
    // Dropping frees that part only.
    state.Drop<CountedPart>();
    EXPECT_EQ(gFreed, 1);
    EXPECT_EQ(state.Find<CountedPart>(), nullptr);
    EXPECT_EQ(state.Find<OtherPart>()->value, 9);
    state.Drop<CountedPart>();
    EXPECT_EQ(gFreed, 1) << "dropping a part not made frees nothing";
    EXPECT_EQ(state.Part<CountedPart>().value, 0) << "made again, it starts clean";
  }
  EXPECT_EQ(gFreed, 2) << "the state frees what it holds";
}

class WindowNativeStateWindowsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    gFreed = 0;
  }
  Document doc_;
};

TEST_F(WindowNativeStateWindowsTest, AWindowsPartsAreFreedWhenTheWindowGoes) {
  WindowRecord* kept = Plain();
  WindowRecord* closing = Plain(0x20080008, 40, 60, 60);
  ASSERT_TRUE(kept && closing);
  kept->native.Part<CountedPart>().value = 1;
  closing->native.Part<CountedPart>().value = 2;
  closing->native.Part<OtherPart>();
  CloseWindow(closing);
  ASSERT_FALSE(IsLiveWindowRecord(closing));
  EXPECT_EQ(gFreed, 1) << "the closed window's part went with its record";
  EXPECT_EQ(kept->native.Find<CountedPart>()->value, 1) << "the open window keeps its own";
  // A window opened in its place (it may get the same address) has none.
  WindowRecord* next = Plain(0x20080008, 40, 60, 60);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->native.PartCount(), 0u);
  EXPECT_EQ(next->native.Find<CountedPart>(), nullptr);
  CloseWindow(kept);
  EXPECT_EQ(gFreed, 2);
}

TEST_F(WindowNativeStateWindowsTest, AnEditorWindowsStateIsItsOwningRecords) {
  const int32_t seq = NewSeqWith({});
  WindowRecord* r = OpenWindowOfType(WT_EVENT_LIST, seq);
  ASSERT_NE(r, nullptr);
  const EditorWindowPtr w = FindEditorWindow(r);
  ASSERT_NE(w, 0u);
  EXPECT_EQ(OwnerOfEditorWindow(w), r);
  EXPECT_EQ(NativeStateOf(w), &r->native);
  // Neither the template nor a window no record owns has any.
  EXPECT_EQ(NativeStateOf(WindowTypeTemplate(WT_EVENT_LIST)), nullptr);
  EXPECT_EQ(NativeStateOf(0), nullptr);
  Handle loose = NewHandleClear(kEditorWindowSize);
  HLock(loose);
  EXPECT_EQ(NativeStateOf(HandleData(loose)), nullptr);
  SetWindowFrameForms(HandleData(loose), WindowFrameForms{.menuBar = FrameBodyItem()});
  EXPECT_EQ(WindowFrameFormsOf(HandleData(loose)).menuBar, nullptr) << "nothing is kept for it";
  DisposeHandle(loose);
  // Closed, the editor window has no owner any more.
  CloseWindow(r);
  ASSERT_FALSE(IsLiveWindowRecord(r));
  EXPECT_EQ(OwnerOfEditorWindow(w), nullptr);
  EXPECT_EQ(NativeStateOf(w), nullptr);
}

// A walk or a redraw of an editor window leaves the walk's context on its
// form tree (the window object as the container, the switchable panel
// around it); the tree goes with the window, and the context with it: a
// later reset of another window's view read the freed container.
TEST_F(WindowNativeStateWindowsTest, AClosedEditorWindowLeavesTheWalkNoPointerIntoItsForm) {
  const int32_t seq = NewSeqWith({});
  WindowRecord* r = OpenWindowOfType(WT_EVENT_LIST, seq);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->editorTree, nullptr);
  const auto from = reinterpret_cast<uintptr_t>(r->editorTree.get());
  const size_t bytes = sizeof(EditorFormTree);
  auto inside = [&](const void* p) {
    return p && reinterpret_cast<uintptr_t>(p) >= from && reinterpret_cast<uintptr_t>(p) - from < bytes;
  };
  static SpecItem elsewhere;
  WalkContext& w = Walk();
  w.formRoot = r->form;
  w.currentContainer = &r->editorTree->object.item;
  w.parentItem = &r->editorTree->container.item;
  w.currentItem = &r->editorTree->object.item;
  CloseWindow(r);
  ASSERT_FALSE(IsLiveWindowRecord(r));
  EXPECT_FALSE(inside(Walk().formRoot));
  EXPECT_FALSE(inside(Walk().currentContainer));
  EXPECT_FALSE(inside(Walk().parentItem));
  EXPECT_FALSE(inside(Walk().currentItem));
  // What points elsewhere stays.
  Walk().currentContainer = &elsewhere;
  ForgetWalkInto(&from, sizeof(from));
  EXPECT_EQ(Walk().currentContainer, &elsewhere);
  Walk().currentContainer = nullptr;
}

TEST_F(WindowNativeStateWindowsTest, AMarkReadsAsNoWindowOnceTheWindowsRecordWent) {
  TestEditorWindow window(1);
  const EditorWindowPtr w = window.address();
  EditorWindowMark mark;
  EXPECT_EQ(mark.Get(), 0u);
  mark.Set(w);
  EXPECT_EQ(mark.Get(), w);
  // The window goes and a new one opens at the very same address.
  window.Reopen();
  EXPECT_EQ(mark.Get(), 0u) << "the new window is not the marked one";
  mark.Set(w);
  EXPECT_EQ(mark.Get(), w);
  mark.Clear();
  EXPECT_EQ(mark.Get(), 0u);

  // A window no record owns is marked by its address alone, until a
  // record takes it.
  Handle loose = NewHandleClear(kEditorWindowSize);
  HLock(loose);
  const EditorWindowPtr bare = HandleData(loose);
  mark.Set(bare);
  EXPECT_EQ(mark.Get(), bare);
  const uint32_t owner = AdoptEditorWindowForTesting(bare);
  ASSERT_NE(owner, 0u);
  EXPECT_EQ(mark.Get(), 0u);
  ReleaseAdoptedEditorWindowForTesting(owner);
  DisposeHandle(loose);
}

// The frame's state of a window (its forms, its second pane, the scroll
// ranges computed for it, a click on its body) is not seen by a window that
// opens at the same address after it went.
TEST_F(WindowNativeStateWindowsTest, AWindowOpenedAtTheAddressOfOneThatWentStartsClean) {
  static SpecItem inner;
  TestEditorWindow window(1);
  const EditorWindowPtr w = window.address();
  EditorFrameRef frame(w);
  frame.SetWidth(200);
  frame.SetHeight(150);
  frame.SetPanes(1);
  SetWindowFrameForms(w, WindowFrameForms{.inner = &inner});
  SetPaneScrollY(w, 1, 40);
  UpdateScrollRanges(w);
  ClickWindowBody(FrameBodyItem(), 0, 0, host::HostPtr(w));
  ASSERT_EQ(WindowFrameFormsOf(w).inner, &inner);
  ASSERT_EQ(PaneScrollY(w, 1), 40);
  ASSERT_EQ(ScrollRangeWindow(), w);
  ASSERT_EQ(LastWindowBodyClick().window, w);

  window.Reopen();
  EXPECT_EQ(WindowFrameFormsOf(w).inner, nullptr);
  EXPECT_EQ(PaneScrollY(w, 1), 0);
  EXPECT_EQ(ScrollRangeWindow(), 0u);
  EXPECT_EQ(LastWindowBodyClick().window, 0u);
  ResetScrollingForTesting();
  ResetEditorFrameForTesting();
}

int32_t PostCloseOfCurrent(int32_t, int32_t) { return PostCloseWindow() ? 1 : 0; }

// A queued call names its window by the record's object handle: when the
// window closes before the call runs, the call does nothing, even to a
// window opened meanwhile (it may get the closed record's address).
TEST_F(WindowNativeStateWindowsTest, AQueuedCloseOfAWindowThatClosedMeanwhileClosesNothing) {
  struct Case {
    const char* name;
    bool closeFirst;
  };
  const Case cases[] = {{"the window still open", false}, {"the window closed before the call", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* first = Plain();
    ASSERT_NE(first, nullptr);
    const uint32_t firstHandle = first->objectHandle;
    ASSERT_EQ(CallWindowFunction(first, PostCloseOfCurrent), 1);
    ASSERT_EQ(PendingCallCount(), 1u);
    WindowRecord* second = nullptr;
    if (c.closeFirst) {
      CloseWindow(first);
      ASSERT_EQ(host::Objects().Get<WindowRecord>(firstHandle), nullptr);
      second = Plain();
      ASSERT_NE(second, nullptr);
    }
    RunDeferredCalls();
    EXPECT_EQ(host::Objects().Get<WindowRecord>(firstHandle), nullptr) << "the first window is closed";
    if (second) {
      EXPECT_TRUE(IsLiveWindowRecord(second)) << "the new window stays open";
      EXPECT_TRUE(host::IsWindow(second->window));
      CloseWindow(second);
    }
  }
}

TEST_F(WindowNativeStateWindowsTest, BringingTheChosenWindowForwardSkipsOneThatClosedMeanwhile) {
  struct Case {
    const char* name;
    bool closeChosen;
  };
  const Case cases[] = {{"the chosen window still open", false}, {"the chosen window closed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* home = Plain(0x20080008, 40, 10, 10, 200, 150);
    WindowRecord* chosen = Plain(0x20080008, 40, 300, 10, 200, 150);
    ASSERT_TRUE(home && chosen);
    MakeWindowPort(home);
    ResetPortSwitch();
    SetLastMousePosition(automation::ClientToScreenPoint(chosen->window, {20, 20}));
    ASSERT_EQ(SwitchToWindowPort(), 1);
    ASSERT_EQ(ChosenPortWindow(), chosen);
    BringSavedWindowToTop();
    ASSERT_EQ(PendingCallCount(), 1u);
    WindowRecord* later = nullptr;
    if (c.closeChosen) {
      CloseWindow(chosen);
      ASSERT_FALSE(IsLiveWindowRecord(chosen));
      later = Plain(0x20080008, 40, 300, 10, 200, 150);
      ASSERT_NE(later, nullptr);
    }
    ASSERT_EQ(BringWindowToFront(home), 1);
    ASSERT_EQ(FrontWindow(), home);
    RunDeferredCalls();
    EXPECT_EQ(FrontWindow(), c.closeChosen ? home : chosen);
    ResetPortSwitchingForTesting();
    for (WindowRecord* r : {home, chosen, later}) {
      if (IsLiveWindowRecord(r)) CloseWindow(r);
    }
  }
}

}  // namespace
}  // namespace orvandel
