// Window records: handler calls, the class table, creation, closing and
// disposal, enumeration and sizes.
#include <gtest/gtest.h>

#include <vector>

#include "forms/mouse_input.h"
#include "host/user/paint.h"
#include "host/user/window_objects.h"
#include "platform/frame_window.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

using testing::WindowFixture;

// Follows window records through their life: creation within the class limits, calls into their
// handler slots, activation, resizing, painting, closing and disposal. A handler call makes its
// window current and points the port at it, then puts the earlier state back, and several tests
// depend on that nesting. Handlers are plain functions and cannot capture anything, so they report
// through file-level variables that the tests read afterwards. Records belong to whichever
// document is active when they are created, so the order of SetActiveDocument and window creation
// matters. The later fixtures cover painting and the showing of floating windows per document.
class WindowManagerTest : public WindowFixture {};

// A snapshot of what a handler call switches. The device context is kept only as present or
// absent, because its value is of no interest.
struct WindowStateSeen {
  WindowRecord* current = nullptr;
  host::HWND portWindow = 0;
  bool portDC = false;
  int16_t nesting = 0;
  EditorWindowPtr editor = 0;
};

// Set by the nesting test before it calls, as the slot functions have no other way to know their
// windows.
WindowRecord* gInner = nullptr;
WindowStateSeen gInnerSeen, gOuterBefore, gOuterAfter;

// The nesting count is read from the given record, the rest from the global state, so a wrong
// current window shows up as a mismatch between them.
WindowStateSeen Look(WindowRecord* self) {
  return WindowStateSeen{CurrentWindowRecord(), Port().window, Port().dc != 0, self->drawNesting, CurrentEditorWindow()};
}

// The 7 is checked by the outer handler, which shows that the answer passes through the call
// unchanged.
int32_t InnerSlot(int32_t, int32_t, int32_t) {
  gInnerSeen = Look(gInner);
  return 7;
}

WindowRecord* gOuter = nullptr;
// Looks at the state on both sides of the inner call, so the test can see that the inner window's
// context was taken away again and the outer one's put back.
int32_t OuterSlot(int32_t, int32_t, int32_t) {
  gOuterBefore = Look(gOuter);
  EXPECT_EQ(CallWindowHandler(gInner, kSlotActivate), 7);
  gOuterAfter = Look(gOuter);
  return 3;
}

// An empty slot answers 1. Slot numbers just outside the table, -1 and kWindowSlotCount, count as
// empty too and must not be read as array elements.
TEST_F(WindowManagerTest, AnEmptySlotAnswersOneWithoutTouchingThePort) {
  WindowRecord* r = Plain();
  ASSERT_NE(r, nullptr);
  // Starting from a cleared port and no current window makes any switch, even one that was not
  // undone, visible in the checks below.
  Port().dc = 0;
  Port().window = 0;
  SetCurrentWindowRecord(nullptr);
  for (int slot : {static_cast<int>(kSlotKey), static_cast<int>(kSlotDraw), -1, static_cast<int>(kWindowSlotCount)}) {
    EXPECT_EQ(CallWindowHandler(r, slot), 1) << slot;
    EXPECT_EQ(Port().dc, 0u) << slot;
    EXPECT_EQ(Port().window, 0u) << slot;
    EXPECT_EQ(CurrentWindowRecord(), nullptr) << slot;
    EXPECT_EQ(r->drawNesting, 0) << slot;
  }
  // A null record and a null function give the same answer as an empty slot.
  EXPECT_EQ(CallWindowHandler(nullptr, kSlotDraw), 1);
  EXPECT_EQ(CallWindowFunction(r, nullptr), 1);
}

TEST_F(WindowManagerTest, NestedHandlerCallsRestoreEverything) {
  gOuter = Plain();
  gInner = Plain(0x20080008, 40, 300, 10);
  ASSERT_TRUE(gOuter && gInner);
  gOuter->slots[kSlotActivate] = OuterSlot;
  gInner->slots[kSlotActivate] = InnerSlot;
  Port().dc = 0;
  Port().window = 0;
  SetCurrentWindowRecord(nullptr);
  // A marker value: the handler calls must not disturb the mouse position either.
  Input().mouseX = 123;
  EXPECT_EQ(CallWindowHandler(gOuter, kSlotActivate), 3);

  EXPECT_EQ(gOuterBefore.current, gOuter);
  EXPECT_EQ(gOuterBefore.portWindow, gOuter->window);
  EXPECT_TRUE(gOuterBefore.portDC);
  EXPECT_EQ(gOuterBefore.nesting, 1);
  EXPECT_EQ(gInnerSeen.current, gInner);
  EXPECT_EQ(gInnerSeen.portWindow, gInner->window);
  // The count belongs to the record and not to the call depth, so the inner window also shows 1
  // and not 2.
  EXPECT_EQ(gInnerSeen.nesting, 1);
  EXPECT_EQ(gOuterAfter.current, gOuter);
  EXPECT_EQ(gOuterAfter.portWindow, gOuter->window);
  EXPECT_TRUE(gOuterAfter.portDC);
  EXPECT_EQ(gOuterAfter.nesting, 1);

  // The outermost call restores the cleared state set up above, and both nesting counts return to
  // 0.
  EXPECT_EQ(CurrentWindowRecord(), nullptr);
  EXPECT_EQ(Port().dc, 0u);
  EXPECT_EQ(Port().window, 0u);
  EXPECT_EQ(gOuter->drawNesting, 0);
  EXPECT_EQ(gInner->drawNesting, 0);
  EXPECT_EQ(Input().mouseX, 123);
}

// Builds an answer wider than 16 bits: 1 and 0xFFFF give 0x1FFFF, of which the caller keeps the
// low 16 bits, 0xFFFF, read as -1.
int32_t ShortAnswer(int32_t b, int32_t c) { return b * 65536 + c; }

TEST_F(WindowManagerTest, AFunctionCallAnswersSigned16Bits) {
  WindowRecord* r = Plain();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(CallWindowFunction(r, ShortAnswer, 1, 0xFFFF), -1);
  EXPECT_EQ(CallWindowFunction(r, ShortAnswer, 0, 42), 42);
}

TEST_F(WindowManagerTest, ASecondWindowOfAOneWindowClassIsRefusedUntilTheFirstCloses) {
  // The first number names the row, and adding 100 to it sets the one-window flag: 105 fills row 5
  // with the flag, 6 fills row 6 without it.
  SetWindowClassFromMenuItem(105, 1605, "Arrange");
  SetWindowClassFromMenuItem(6, 1606, "Score");
  ASSERT_EQ(WindowClassRow(5)->oneWindow, 1);
  ASSERT_EQ(WindowClassRow(6)->oneWindow, 0);

  WindowRecord* first = Plain(0x20080008, 5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(WindowClassRow(5)->openCount, 1);
  // The refused creation answers null and raises the alert; the row's count stays the first
  // window's.
  EXPECT_EQ(Plain(0x20080008, 5), nullptr);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[3][Nur ein Window|in dieser Klasse!][OK]");

  EXPECT_EQ(CloseWindow(first), 0);
  EXPECT_FALSE(IsLiveWindowRecord(first));
  // The count must fall when the window closes, or the class would stay blocked for good.
  EXPECT_EQ(WindowClassRow(5)->openCount, 0);
  EXPECT_NE(Plain(0x20080008, 5), nullptr);

  // Without the flag a class is never limited; a row outside the table is
  // no row at all.
  EXPECT_NE(Plain(0x20080008, 6), nullptr);
  EXPECT_NE(Plain(0x20080008, 6), nullptr);
  EXPECT_NE(Plain(0x20080008, 37), nullptr);
  EXPECT_NE(Plain(0x20080008, -2), nullptr);
  EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(WindowManagerTest, TheMenuTextOfAClassRowKeeps32Characters) {
  std::string longText(40, 'x');
  // Bit 0x80 is not part of the row number: 0x80 | 12 is 140, yet row 12 is filled.
  SetWindowClassFromMenuItem(0x80 | 12, 1612, longText.c_str());
  WindowClassEntry* row = WindowClassRow(12);
  ASSERT_NE(row, nullptr);
  // Reading the field as a C string also needs a terminator after the 32nd character.
  EXPECT_EQ(std::string(row->menuText), std::string(32, 'x'));
  EXPECT_EQ(row->commandId, 1612);
  EXPECT_EQ(WindowClassRow(37), nullptr);
  EXPECT_EQ(WindowClassRow(-1), nullptr);
}

std::vector<WindowRecord*> gVisited;
int gStopAt = 0;
// Answers 9 on the visit whose number is gStopAt and 0 otherwise. With gStopAt at 0 it never
// stops, because the count is at least 1 by the time it is compared.
int32_t Visit(int32_t, int32_t) {
  gVisited.push_back(CurrentWindowRecord());
  return static_cast<int>(gVisited.size()) == gStopAt ? 9 : 0;
}

// Mode 0 picks the given document's windows, or all of them for null. Mode 1 with a document picks
// the windows of other documents and leaves out those with none. Mode 2 with null picks every
// window that has a document.
TEST_F(WindowManagerTest, ForEachWindowSelectsByDocumentAndMode) {
  Document one{.songHandle = handles.back()}, two{.songHandle = handles.back()};
  SetActiveDocument(&one);
  WindowRecord* a = Plain(0x20080008, 40, 10, 10);
  SetActiveDocument(&two);
  WindowRecord* b = Plain(0x20080008, 40, 40, 40);
  // Document two is still active, but the extra flag 0x00400000 keeps this window without a
  // document, as the check below confirms.
  WindowRecord* none = Plain(0x20480008, 40, 70, 70);
  ASSERT_TRUE(a && b && none);
  ASSERT_EQ(a->document, &one);
  ASSERT_EQ(none->document, nullptr);
  // With no document active, the selection can depend only on the arguments passed.
  SetActiveDocument(nullptr);

  // The visiting order is not under test, so both lists are sorted before they are compared.
  auto sorted = [](std::vector<WindowRecord*> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  struct Case {
    Document* document;
    int mode;
    std::vector<WindowRecord*> expected;
  } cases[] = {
      {&one, 0, {a}},
      {nullptr, 0, {a, b, none}},
      {nullptr, 1, {a, b, none}},
      {&one, 1, {b}},
      {nullptr, 2, {a, b}},
  };
  for (const Case& c : cases) {
    gVisited.clear();
    gStopAt = 0;
    EXPECT_EQ(ForEachWindow(Visit, c.document, c.mode), 0);
    EXPECT_EQ(sorted(gVisited), sorted(c.expected)) << "mode " << c.mode;
  }
  // The first nonzero answer ends the visit of the document windows.
  gVisited.clear();
  // Three windows would qualify, but the first answer of 9 must end the walk and become its
  // result.
  gStopAt = 1;
  EXPECT_EQ(ForEachWindow(Visit, nullptr, 0), 9);
  EXPECT_EQ(gVisited.size(), 1u);
}

host::HWND gDisposedWindow = 0;
uint32_t gWordDuringDispose = 0;
// Records what the window's word holds while the dispose slot runs, which cannot be seen from
// outside the call.
int32_t NoteDispose(int32_t, int32_t, int32_t) {
  gWordDuringDispose = host::WindowObjectHandle(gDisposedWindow, 0);
  return 0;
}

// The order is what counts: the dispose slot still finds the handle in the window's word, then the
// word is cleared and the record freed. The window itself outlives its record.
TEST_F(WindowManagerTest, DisposeClearsTheWindowWordBeforeTheRecordGoes) {
  SetWindowClassFromMenuItem(107, 1607, "Transport");
  WindowRecord* r = Plain(0x20080008, 7);
  ASSERT_NE(r, nullptr);
  // Both values are copied out now, because the record may not be read once it is disposed of.
  host::HWND hwnd = r->window;
  uint32_t handle = r->objectHandle;
  EXPECT_EQ(host::WindowObjectHandle(hwnd, 0), handle);
  EXPECT_EQ(WindowRecordFromHwnd(hwnd), r);
  gDisposedWindow = hwnd;
  r->slots[kSlotDispose] = NoteDispose;
  // Makes the record current, so that disposal has to clear that reference as well.
  SetCurrentWindowRecord(r);

  DisposeWindow(r);
  EXPECT_EQ(gWordDuringDispose, handle);
  EXPECT_TRUE(host::IsWindow(hwnd));
  EXPECT_EQ(host::WindowObjectHandle(hwnd, 0), 0u);
  EXPECT_EQ(WindowRecordFromHwnd(hwnd), nullptr);
  EXPECT_FALSE(IsLiveWindowRecord(r));
  EXPECT_EQ(host::Objects().Get<WindowRecord>(handle), nullptr);
  EXPECT_EQ(CurrentWindowRecord(), nullptr);
  EXPECT_EQ(WindowClassRow(7)->openCount, 0);
  // The window's own destruction later finds no record.
  host::DestroyWindow(hwnd);
  // A queued close of the freed record does nothing.
  CloseWindowRecord(r);
}

// 0 from the close query slot means no, while an empty slot's answer of 1 lets things go on.
int32_t Refuse(int32_t, int32_t, int32_t) { return 0; }

TEST_F(WindowManagerTest, ClosingADocumentsWindowsStopsAtOneThatRefuses) {
  Document doc{.songHandle = handles.back()};
  SetActiveDocument(&doc);
  WindowRecord* a = Plain(0x20080008, 40, 10, 10);
  WindowRecord* b = Plain(0x20080008, 40, 30, 30);
  ASSERT_TRUE(a && b);
  SendCloseToDocumentWindows(&doc);
  EXPECT_FALSE(IsLiveWindowRecord(a));
  EXPECT_FALSE(IsLiveWindowRecord(b));

  WindowRecord* stubborn = Plain(0x20080008, 40, 10, 10);
  ASSERT_NE(stubborn, nullptr);
  stubborn->slots[kSlotCloseQuery] = Refuse;
  SendCloseToDocumentWindows(&doc);  // returns although the window stays
  EXPECT_TRUE(IsLiveWindowRecord(stubborn));
  EXPECT_TRUE(host::IsWindow(stubborn->window));
}

TEST_F(WindowManagerTest, StylesFollowTheFlags) {
  using namespace host;
  // The present bits must all be set and the absent bits all clear. WS_CAPTION is made up of
  // WS_BORDER and WS_DLGFRAME, so a border without WS_DLGFRAME means a window with no title bar.
  struct Case {
    uint32_t flags;
    DWORD present, absent, exStyle;
  } cases[] = {
      {0x20080008, WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
       WS_POPUP, 0},
      {0x200F0000, WS_CHILD | WS_CAPTION, WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, 0},
      {0x20070003, WS_CHILD | WS_BORDER, WS_DLGFRAME | WS_SYSMENU, 0},
      {0x001F0800, WS_POPUP | WS_CAPTION, WS_CHILD | WS_THICKFRAME, WS_EX_TOOLWINDOW},
      {0x02470004, WS_POPUP | WS_CAPTION, WS_CHILD | WS_THICKFRAME, 0},
      {0x02400004, WS_POPUP | WS_THICKFRAME, WS_CHILD, 0},
  };
  for (const Case& c : cases) {
    RECT r{10, 44, 810, 484};
    // A nonzero start value, so that an expected 0 must have been written by the call.
    DWORD ex = 0xFFFF;
    DWORD style = WindowStyleFor(&r, c.flags, &ex);
    EXPECT_EQ(style & c.present, c.present) << std::hex << c.flags;
    EXPECT_EQ(style & c.absent, 0u) << std::hex << c.flags;
    EXPECT_EQ(ex, c.exStyle) << std::hex << c.flags;
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
  }
  // The extra style serves one call only: the next WindowStyleFor picks it up and the one after no
  // longer has it.
  SetNextWindowExtraStyle(WS_VSCROLL);
  RECT r{0, 0, 10, 10};
  EXPECT_TRUE(WindowStyleFor(&r, 0x20080008, nullptr) & WS_VSCROLL);
  EXPECT_FALSE(WindowStyleFor(&r, 0x20080008, nullptr) & WS_VSCROLL);
}

TEST_F(WindowManagerTest, DocumentWindowsAreMdiChildrenAndFloatingWindowsToolWindowsOfTheFrame) {
  WindowRecord* child = Plain(0x20080008, 40, 10, 44, 800, 440, "child");
  WindowRecord* floating = Plain(0x001F0800, 40, 20, 600, 250, 75, "floating");
  ASSERT_TRUE(child && floating);
  EXPECT_EQ(host::WindowClassName(child->window), "MdiChild");
  EXPECT_EQ(host::GetParent(child->window), MdiClientWindow());
  EXPECT_TRUE(IsMdiChildWindow(child));
  host::RECT client = ClientOnScreen(child->window);
  // The creation position is relative to the MDI client area, so that area's origin on the screen
  // is subtracted before comparing.
  host::POINT origin{0, 0};
  host::ClientToScreen(MdiClientWindow(), &origin);
  EXPECT_EQ(client.left - origin.x, 10);
  EXPECT_EQ(client.top - origin.y, 44);
  EXPECT_EQ(client.right - client.left, 800);
  EXPECT_EQ(client.bottom - client.top, 440);

  EXPECT_EQ(host::WindowClassName(floating->window), "Dialog");
  EXPECT_EQ(host::GetWindow(floating->window, host::GW_OWNER), FrameWindow());
  EXPECT_TRUE(host::GetWindowLongA(floating->window, host::GWL_EXSTYLE) & host::WS_EX_TOOLWINDOW);
  EXPECT_TRUE(IsFloatingWindow(floating));
  EXPECT_FALSE(IsMdiChildWindow(floating));

  // Floating windows come before the document windows.
  EXPECT_EQ(FirstWindow(), floating);
  // The walk goes from the floating window to the document window and ends with null.
  EXPECT_EQ(NextWindow(floating), child);
  EXPECT_EQ(NextWindow(child), nullptr);
  EXPECT_EQ(FirstWindowOfKind(false), child);
  // CountMdiWindows answers a record, here the only child; the number itself is read from
  // MdiWindowCount.
  EXPECT_EQ(CountMdiWindows(), child);
  EXPECT_EQ(MdiWindowCount(), 1);
}

TEST_F(WindowManagerTest, SizeLimitsApplyToTheClientUnlessMaximised) {
  // The rectangle is 290 by 190, larger than the limits of 250 by 150, so creation itself has to
  // cut it down.
  WindowRecord* r = NewWindow(0x21880008, host::RECT{10, 10, 300, 200}, "limited", 40, 250, 150);
  ASSERT_NE(r, nullptr);
  host::RECT client{};
  host::GetClientRect(r->window, &client);
  EXPECT_EQ(client.right, 250);  // the creation rectangle was shrunk
  EXPECT_EQ(client.bottom, 150);
  struct Case {
    int w, h, expectW, expectH;
  } cases[] = {{100, 100, 100, 100}, {300, 100, 251, 100}, {100, 400, 100, 151}, {999, 999, 251, 151}};
  // Each dimension is limited by itself, and one pixel above the limit is let through here: 300
  // becomes 251 while a height of 100 stays.
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    LimitWindowPosChange(r, &w, &h, true);
    EXPECT_EQ(w, c.expectW);
    EXPECT_EQ(h, c.expectH);
  }
  // Resizing follows the same rule as the position change, so 400 by 400 ends at 251 by 151.
  ResizeWindow(r, 400, 400, false);
  host::GetClientRect(r->window, &client);
  EXPECT_EQ(client.right, 251);
  EXPECT_EQ(client.bottom, 151);
  ResizeWindow(r, 0, 50, false);  // ignored
  host::GetClientRect(r->window, &client);
  EXPECT_EQ(client.right, 251);
}

// The mode picks the action: -1 toggles between maximised and normal, 0 restores, 1 grows the
// window to its limits without maximising it, and 5 maximises.
TEST_F(WindowManagerTest, ZoomTogglesMaximisedAndModeOneGrowsToTheLimits) {
  WindowRecord* r = NewWindow(0x21880008, host::RECT{10, 10, 110, 60}, "zoom", 40, 300, 200);
  ASSERT_NE(r, nullptr);
  ZoomWindow(r, -1);
  EXPECT_TRUE(host::IsZoomed(r->window));
  ZoomWindow(r, -1);
  EXPECT_FALSE(host::IsZoomed(r->window));
  // The window was created 100 by 50, so reaching 300 by 200 shows that the limits passed at
  // creation were kept.
  ZoomWindow(r, 1);
  host::RECT client{};
  host::GetClientRect(r->window, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  ZoomWindow(r, 5);
  EXPECT_TRUE(host::IsZoomed(r->window));
  ZoomWindow(r, 0);
  EXPECT_FALSE(host::IsZoomed(r->window));
}

// The second argument of ActivateWindow is 1 to activate and 0 to deactivate. The answer is 1 when
// something changed and 0 when the window was already in front.
TEST_F(WindowManagerTest, ActivationTracksTheFrontWindows) {
  Document doc{.songHandle = handles.back()};
  SetActiveDocument(&doc);
  WindowRecord* a = Plain(0x20080008, 40, 10, 10);
  WindowRecord* f = Plain(0x001F0800, 40, 10, 500);
  ASSERT_TRUE(a && f);
  // The new child was activated through WM_MDIACTIVATE while the frame is active.
  EXPECT_EQ(FrontWindow(), a);
  EXPECT_EQ(ActivateWindow(a, 1), 0);  // already in front
  WindowRecord* b = Plain(0x20080008, 40, 40, 40);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FrontWindow(), b);
  EXPECT_EQ(ActivateWindow(a, 1), 1);
  EXPECT_EQ(FrontWindow(), a);
  // A floating window in front makes the active MDI child the front window.
  EXPECT_EQ(ActivateWindow(f, 1), 1);
  EXPECT_EQ(FrontFloatingWindow(), f);
  // This is b although a was brought to the front last, since b is still the active MDI child.
  EXPECT_EQ(FrontWindow(), b);
  EXPECT_EQ(ActivateWindow(f, 0), 1);
  EXPECT_EQ(FrontFloatingWindow(), nullptr);
  // Deactivating the front document window leaves no front window; no other one moves up.
  EXPECT_EQ(ActivateWindow(b, 0), 1);
  EXPECT_EQ(FrontWindow(), nullptr);
  EXPECT_EQ(BringWindowToFront(nullptr), 0);
  EXPECT_EQ(QueryCloseWindow(nullptr), 0);
}

// 80 characters are cut to 64, and the shorter title set afterwards must leave nothing of the long
// one behind.
TEST_F(WindowManagerTest, TitlesKeepSixtyFourCharacters) {
  WindowRecord* r = Plain();
  ASSERT_NE(r, nullptr);
  std::string longTitle(80, 'T');
  SetWindowTitle(r, longTitle.c_str());
  EXPECT_EQ(GetWindowTitle(r), std::string(64, 'T'));
  SetWindowTitle(r, "Arrange");
  EXPECT_EQ(GetWindowTitle(r), "Arrange");
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

int gDraws = 0;
bool gPaintClip = false;
// Counts the draws and notes whether the port's device context belongs to a paint in progress,
// which holds only while the handler runs.
int32_t CountDraw(int32_t, int32_t, int32_t) {
  ++gDraws;
  host::RECT paint{};
  gPaintClip = PaintInProgress(Port().dc, &paint);
  return 0;
}

class WindowPaintTest : public testing::WindowFixture {};

TEST_F(WindowPaintTest, APaintRunsTheDrawSlotAndMarksTheWindowShown) {
  WindowRecord* r = Plain();
  ASSERT_NE(r, nullptr);
  r->slots[kSlotDraw] = CountDraw;
  // Lets the paints caused by creating the window run first, so the counter set to 0 below sees
  // only the paint forced by the test.
  host::automation::RunUntilIdle();
  gDraws = 0;
  // Both fields are wiped so that the paint has to fill them in again.
  r->shown = 0;
  r->colorDepth = 0;
  host::InvalidateRect(r->window, nullptr, host::FALSE);
  // UpdateWindow sends the paint message straight away, so the count can be checked without
  // running the message loop.
  host::UpdateWindow(r->window);
  EXPECT_EQ(gDraws, 1);
  EXPECT_TRUE(gPaintClip);  // the draw slot ran inside the paint's device context
  EXPECT_EQ(r->shown, 1);
  EXPECT_EQ(r->colorDepth, 32);
  EXPECT_FALSE(PaintInProgress(Port().dc, nullptr));
  // A floating window that is hidden is no longer shown.
  WindowRecord* f = Plain(0x001F0800, 40, 10, 600);
  ASSERT_NE(f, nullptr);
  host::automation::RunUntilIdle();
  ASSERT_EQ(f->shown, 1);
  // CallWindowHandler also takes a function in place of a slot number and runs it for the given
  // window.
  CallWindowHandler(f, HideFloatingWindow);
  EXPECT_EQ(f->shown, 0);
  EXPECT_FALSE(host::IsWindowVisible(f->window));
  CallWindowHandler(f, ShowFloatingWindow);
  EXPECT_TRUE(host::IsWindowVisible(f->window));
}

// A window that goes takes its form out of the walk: the tree may be freed
// with it.  Another window's form stays the current form.
TEST_F(WindowManagerTest, AClosedWindowsFormIsNoLongerTheWalksForm) {
  Document doc{.songHandle = handles.back()};
  SetActiveDocument(&doc);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  WindowRecord* other = Plain(0x20080008, 40, 400, 10);
  ASSERT_TRUE(arrange && other);
  TextItem otherForm{};
  // The local item stands in as the second window's form, giving the walk a form that belongs to
  // neither of the windows being closed.
  other->form = otherForm.spec();
  ASSERT_NE(arrange->form, nullptr);
  // Points the walk at the form of the window about to close, the reference that CloseWindow has
  // to clear.
  Walk().formRoot = arrange->form;
  CloseWindow(arrange);
  EXPECT_FALSE(IsLiveWindowRecord(arrange));
  EXPECT_EQ(Walk().formRoot, nullptr);
  Walk().formRoot = other->form;
  WindowRecord* third = Plain(0x20080008, 40, 10, 200);
  ASSERT_NE(third, nullptr);
  // This window does not own the walk's form, so closing it must leave the form root alone.
  CloseWindow(third);
  EXPECT_EQ(Walk().formRoot, otherForm.spec());
  // The form is a local object, so neither the record nor the walk may point at it once the test
  // ends.
  other->form = nullptr;
  Walk().formRoot = nullptr;
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

class FloatingWindowsTest : public testing::WindowFixture {
 protected:
  // A failed check can end the test with the frame in the background, and the active document is a
  // local of the test that is gone by now. Both are put right before the base fixture takes the
  // windows down.
  void TearDown() override {
    host::automation::BringToForeground();
    host::automation::RunUntilIdle();
    SetActiveDocument(nullptr);
    WindowFixture::TearDown();
  }
};

// The active document's floating windows are shown, the others' hidden,
// and in the background nothing is shown that was hidden.
TEST_F(FloatingWindowsTest, OnlyTheActiveDocumentsFloatingWindowsShowAndNoneInTheBackground) {
  Document a{.songHandle = handles.back()};
  Document b{.songHandle = handles.back()};
  WindowRecord* fa = Plain(0x001F0800, 40, 10, 600);
  WindowRecord* fb = Plain(0x001F0800, 40, 300, 600);
  ASSERT_TRUE(fa && fb);
  ASSERT_TRUE(IsFloatingWindow(fa) && IsFloatingWindow(fb));
  // No document was made active before the windows were created, so each is tied to its owner by
  // hand.
  fa->document = &a;
  fb->document = &b;
  host::automation::RunUntilIdle();
  // The steps build on each other: each starts from the visibility the one before left, so their
  // order matters. In the second, b's window is wanted but was hidden by the first, and the
  // background keeps it hidden.
  struct Step {
    Document* active;
    bool background;
    bool wantA, wantB;
  } steps[] = {
      {&a, false, true, false},
      {&b, true, false, false},  // b's window was hidden: it stays so
      {&b, false, false, true},
      {&a, true, false, false},  // the other's are hidden even in the background
      {&a, false, true, false},
  };
  int n = 0;
  for (const Step& step : steps) {
    if (step.background) {
      host::automation::SendToBackground();
    } else {
      host::automation::BringToForeground();
    }
    // The frame learns of the switch through messages, so they must be handled before its state is
    // checked.
    host::automation::RunUntilIdle();
    ASSERT_EQ(FrameInBackground(), step.background) << "step " << n;
    SetActiveDocument(step.active);
    ShowActiveDocumentFloatingWindows();
    EXPECT_EQ(host::IsWindowVisible(fa->window) != 0, step.wantA) << "step " << n;
    EXPECT_EQ(host::IsWindowVisible(fb->window) != 0, step.wantB) << "step " << n;
    ++n;
  }
}

}  // namespace
}  // namespace orvandel
