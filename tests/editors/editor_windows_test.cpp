// Editor windows: the templates, opening by type, finding, the editor
// block, titles, the slots and the state kept in the templates.
#include <gtest/gtest.h>

#include <cstring>

#include "editors/arrange/arrange_window.h"
#include "forms/editor_frame.h"
#include "forms/form_click_state.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/pane_scroll.h"
#include "forms/scrolling.h"
#include "host/user/input.h"
#include "platform/deferred_calls.h"
#include "platform/editor_services.h"
#include "platform/form_engine_services.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;
using testing::WindowFixture;

// Puts an active, open document around the song the base fixture sets up. Window lookups are
// matched against the active document, so the tests need one before they open anything.
class EditorWindowsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The base set-up has to run first: back() needs a handle in the list, and the document takes
    // the last one.
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
  }
  // The client rectangle of a window in MDI client coordinates.
  static host::RECT ClientInMdi(WindowRecord* r) {
    // Both points are in screen coordinates, so taking the MDI client's origin off gives the place
    // the templates use. Right and bottom move by the same amount, so right - left is still the
    // client width.
    host::RECT c = ClientOnScreen(r->window);
    host::POINT o{0, 0};
    host::ClientToScreen(MdiClientWindow(), &o);
    return host::RECT{c.left - o.x, c.top - o.y, c.right - o.x, c.bottom - o.y};
  }
  Document doc_;
};

// Walks the init table and compares each entry with the template built from it, field by field.
// The table and the accessors name some fields differently: the entry's headerHeight ends up as
// the left header's width.
TEST_F(EditorWindowsTest, EveryTemplateHasItsPlaceSizeAndFlags) {
  int count = 0;
  const WindowTypeInit* inits = WindowTypeInits(&count);
  ASSERT_EQ(count, 12);
  for (int i = 0; i < count; ++i) {
    const WindowTypeInit& init = inits[i];
    EditorWindowPtr t = WindowTypeTemplate(init.code);
    ASSERT_NE(t, 0u) << init.code;
    EditorWindowRef ref(t);
    // The low six bits of a type code are its index and the bits above are flags: 0x2000 | 50 has
    // index 50.
    EXPECT_EQ(init.code & 0x3F, init.index);
    EXPECT_EQ(ref.Kind(), kEditorWindowKindTemplate);
    EXPECT_TRUE(IsEditorWindow(t));
    EXPECT_EQ(ref.BoxX(), init.x) << init.code;
    EXPECT_EQ(ref.BoxY(), init.y) << init.code;
    EXPECT_EQ(ref.Width(), init.width) << init.code;
    EXPECT_EQ(ref.Height(), init.height) << init.code;
    EXPECT_EQ(ref.FrameFlags(), init.frameFlags) << init.code;
    EXPECT_EQ(ref.LeftHeaderWidth(), init.headerHeight) << init.code;
    EXPECT_EQ(ref.ToolbarHeight(), -1) << init.code;
    EXPECT_EQ(ref.Sequence(), init.sequence) << init.code;
    EXPECT_EQ(ref.ZoomH(), init.zoomH) << init.code;
    EXPECT_EQ(ref.ZoomV(), init.zoomV) << init.code;
    EXPECT_EQ(ref.ViewByte(3), init.byte108) << init.code;
    EXPECT_EQ(ref.ViewByte(4), init.byte109) << init.code;
    EXPECT_EQ(ref.Type(), init.code);
    if (init.title) {
      // An entry without a title must give a null address, not an empty string, hence the two
      // branches.
      ASSERT_NE(ref.Title(), 0u);
      // Title() is a 32-bit address in the host's memory space, so HostPtr has to turn it into a
      // real pointer before the text can be compared.
      EXPECT_STREQ(reinterpret_cast<const char*>(host::HostPtr(ref.Title())), init.title);
    } else {
      EXPECT_EQ(ref.Title(), 0u);
    }
  }
  // Spot values of the table.
  EXPECT_EQ(EditorWindowRef(WindowTypeTemplate(WT_ARRANGE)).Width(), 800);
  EXPECT_EQ(EditorWindowRef(WindowTypeTemplate(WT_TRANSPORT)).BoxY(), 560);
  EXPECT_EQ(EditorWindowRef(WindowTypeTemplate(WT_MATRIX)).ViewWord(), WT_MATRIX);
  // The score's two parameter boxes start collapsed (bit 7 of both row
  // bytes); no other window has a parameter view set.
  EXPECT_EQ(static_cast<uint16_t>(EditorWindowRef(WindowTypeTemplate(WT_SCORE)).ParameterView()), 0x8080);
  EXPECT_EQ(EditorWindowRef(WindowTypeTemplate(WT_ARRANGE)).ParameterView(), 0);
  for (uint16_t none : {0, 3, 6, 7, 12, 13, 32, 34, 36, 37, 40, 63}) EXPECT_EQ(WindowTypeTemplate(none), 0u) << none;
}

TEST_F(EditorWindowsTest, TypesWithoutTemplateReportTheWindowNotAvailable) {
  // The braces keep the elements uint16_t. A bare 37 would be an int, and the element type of the
  // list could not be deduced from mixed types.
  for (uint16_t type : {WT_MAPPED_INSTRUMENT, uint16_t{37}, uint16_t{0x2000 | 50}, uint16_t{63}}) {
    // Cleared for each type, so the count of 1 below belongs to this call alone.
    alerts().clear();
    EXPECT_EQ(OpenWindowOfType(type, 0), nullptr) << type;
    ASSERT_EQ(alerts().size(), 1u) << type;
    EXPECT_EQ(alerts()[0], "[1][Sorry|Window not available][OK]");
  }
  EXPECT_EQ(FirstWindow(), nullptr);
}

// Opens with -1, the folder, while nothing is selected. The alerts are not cleared between the
// calls here, so the second message is at index 1 and the count stays at 2 for the silent refusal
// at the end.
TEST_F(EditorWindowsTest, AnEventListOrMatrixOfAFolderWithoutSelectionIsRefused) {
  EXPECT_EQ(OpenWindowOfType(WT_EVENT_LIST, -1), nullptr);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0],
            "[3][Nothing selected to open|an Event Editor Window!|Please select or create|a sequence.][CANCEL]");
  EXPECT_EQ(OpenWindowOfType(WT_MATRIX, -1), nullptr);
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[1], "[3][Nothing selected to open|a MATRIX-Window!|Please select or create|a sequence.][CANCEL]");
  EXPECT_EQ(FirstWindow(), nullptr);
  // Without a current song a sequence window opens nothing, silently.
  SetCurrentSong(0);
  EXPECT_EQ(OpenWindowOfType(WT_EVENT_LIST, 3), nullptr);
  EXPECT_EQ(alerts().size(), 2u);
}

// Follows one open from the template to the finished window: the editor block and the copy in it,
// the form tree, the limits in the window record and the place on the screen.
TEST_F(EditorWindowsTest, ANewWindowCopiesItsTemplateIntoItsEditorBlock) {
  WindowRecord* r = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->editorBlock, 0u);
  Ptr32 block = HandleData(r->editorBlock);
  EXPECT_EQ(host::Load8(block, 0), 151);
  // The editor window follows the first 28 bytes of the block, and the long at offset 2 holds its
  // address. FindEditorWindow must answer the same address, which the next check compares.
  EXPECT_EQ(host::Load32(block, 2), block + 28);
  EditorWindowPtr w = FindEditorWindow(r);
  EXPECT_EQ(w, block + 28);
  EditorWindowRef ew(w);
  // The kind is one field that must not stay as copied: the template's own kind would make this
  // block look like a template.
  EXPECT_EQ(ew.Kind(), kEditorWindowKindLive);
  EXPECT_EQ(ew.Type(), WT_ARRANGE);
  // The template's place went to the window itself, whose client is at 10, 44 below. Inside that
  // client the editor starts at 0, 0.
  EXPECT_EQ(ew.BoxX(), 0);
  EXPECT_EQ(ew.BoxY(), 0);
  EXPECT_EQ(ew.FrameFlags() & 0x1u, 0u);
  // The window was opened with -1, which for the arrange ends up as the root sequence.
  EXPECT_EQ(ew.Sequence(), root);
  EXPECT_EQ(ew.Width(), 800);   // the resized slot stored the client size
  EXPECT_EQ(ew.Height(), 440);
  // The form tree: a switchable panel holding the window object.
  ASSERT_NE(r->form, nullptr);
  EXPECT_EQ(ContainerKind(r->form->flags), kKindSwitchablePanel);
  EXPECT_EQ(WindowSpecOf(r)->flags & 0xFF, kKindWindowObject);
  EXPECT_EQ(r->maxWidth, kNoSizeLimit);
  EXPECT_EQ(r->classIndex, 9);
  // The arrange is an MDI child whose client sits at the template's place.
  host::RECT c = ClientInMdi(r);
  EXPECT_EQ(c.left, 10);
  EXPECT_EQ(c.top, 44);
  EXPECT_TRUE(IsMdiChildWindow(r));
}

// The arrange and the transport exist once each. A second open answers the record that is already
// there, and the walk over the window list at the end shows that no further one was made.
TEST_F(EditorWindowsTest, ASecondArrangeOrTransportBringsTheFirstForward) {
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  WindowRecord* transport = OpenWindowOfType(WT_TRANSPORT, 0);
  ASSERT_TRUE(arrange && transport);
  EXPECT_TRUE(IsFloatingWindow(transport));
  EXPECT_EQ(host::WindowClassName(transport->window), "Dialog");
  WindowRecord* other = Plain(0x20080008, 40, 200, 200);
  ASSERT_NE(other, nullptr);
  // Another window has to be in front first, otherwise the arrange being in front after the second
  // open would prove nothing.
  ASSERT_EQ(FrontWindow(), other);

  EXPECT_EQ(OpenWindowOfType(WT_ARRANGE, -1), arrange);
  EXPECT_EQ(FrontWindow(), arrange);
  EXPECT_EQ(OpenWindowOfType(WT_TRANSPORT, 0), transport);
  int arranges = 0, transports = 0;
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    EditorWindowPtr w = FindEditorWindow(r);
    // Windows in the list need not have an editor, so w is tested before its type is read.
    if (w && EditorWindowRef(w).Type() == WT_ARRANGE) ++arranges;
    if (w && EditorWindowRef(w).Type() == WT_TRANSPORT) ++transports;
  }
  EXPECT_EQ(arranges, 1);
  EXPECT_EQ(transports, 1);
}

// Three windows in a row on the same sequence: the first hands its place, size and zoom on when it
// closes, the second shows them, and its own new size is then held back by Shift, which the third
// shows.
TEST_F(EditorWindowsTest, AReopenedEventListKeepsPlaceSizeAndZoomUnlessShiftWasHeld) {
  int32_t seq = NewSeqWith({});
  WindowRecord* list = OpenWindowOfType(WT_EVENT_LIST, seq);
  ASSERT_NE(list, nullptr);
  host::RECT first = ClientInMdi(list);
  EXPECT_EQ(first.left, 20);
  EXPECT_EQ(first.top, 30);
  // Moved, sized and zoomed by the user.
  host::RECT win{};
  // GetWindowRect answers screen coordinates, while SetWindowPos places a child in its parent's
  // client coordinates, hence the conversion. Moving the frame by 70, 50 moves the client by the
  // same: from 20, 30 to 90, 80.
  host::GetWindowRect(list->window, &win);
  host::POINT o{win.left, win.top};
  host::ScreenToClient(MdiClientWindow(), &o);
  host::SetWindowPos(list->window, 0, o.x + 70, o.y + 50, 0, 0, host::SWP_NOSIZE | host::SWP_NOZORDER);
  ResizeWindow(list, 400, 250, false);
  EditorWindowRef(FindEditorWindow(list)).SetZoomH(9);
  host::RECT moved = ClientInMdi(list);
  ASSERT_EQ(moved.left, 90);
  CloseWindow(list);
  ASSERT_FALSE(IsLiveWindowRecord(list));

  WindowRecord* again = OpenWindowOfType(WT_EVENT_LIST, seq);
  ASSERT_NE(again, nullptr);
  host::RECT reopened = ClientInMdi(again);
  EXPECT_EQ(reopened.left, 90);
  EXPECT_EQ(reopened.top, 80);
  EXPECT_EQ(reopened.right - reopened.left, 400);
  EXPECT_EQ(reopened.bottom - reopened.top, 250);
  EXPECT_EQ(EditorWindowRef(FindEditorWindow(again)).ZoomH(), 9);

  // Closed with Shift held: the template keeps what it had.
  ResizeWindow(again, 300, 200, false);
  automation::KeyDown(host::VK_SHIFT);
  // Lets the key press arrive before the close looks at Shift. The release below is run through in
  // the same way, so that Shift is up again when the third window opens.
  automation::RunUntilIdle();
  CloseWindow(again);
  automation::KeyUp(host::VK_SHIFT);
  automation::RunUntilIdle();
  WindowRecord* third = OpenWindowOfType(WT_EVENT_LIST, seq);
  ASSERT_NE(third, nullptr);
  host::RECT kept = ClientInMdi(third);
  // 400 x 250 is the size from the first close. The 300 x 200 given to the second window must not
  // have reached the template.
  EXPECT_EQ(kept.right - kept.left, 400);
  EXPECT_EQ(kept.bottom - kept.top, 250);
}

// Some frame state is kept outside the editor block and found by the window's address. Since a new
// window can get the address of a closed one, closing has to drop that state, and it must leave
// the state of other windows alone.
TEST_F(EditorWindowsTest, AClosedWindowLeavesNothingOfItsFrameForTheNextOne) {
  int32_t seq = NewSeqWith({});
  static SpecItem inner;
  // Opened, split, measured, clicked: each piece of frame state the window
  // leaves behind when it is not dropped.
  auto dress = [&](EditorWindowPtr w) {
    EditorFrameRef(w).SetPanes(1);
    SetWindowFrameForms(w, WindowFrameForms{&inner, nullptr, nullptr, nullptr, nullptr, nullptr});
    SetPaneScrollY(w, 1, 40);
    UpdateScrollRanges(w);
    ClickWindowBody(FrameBodyItem(), 0, 0, host::HostPtr(w));
  };
  WindowRecord* other = OpenWindowOfType(WT_EVENT_LIST, seq);
  ASSERT_NE(other, nullptr);
  const EditorWindowPtr kept = FindEditorWindow(other);
  // The order matters: the scroll ranges and the last body click each remember a single window.
  // Dressing this one first leaves both pointing at the window that is closed below.
  dress(kept);
  WindowRecord* first = OpenWindowOfType(WT_MATRIX, seq);
  ASSERT_NE(first, nullptr);
  const EditorWindowPtr gone = FindEditorWindow(first);
  dress(gone);
  // These four show that the state really was there, so that finding it gone after the close means
  // something.
  ASSERT_EQ(WindowFrameFormsOf(gone).inner, &inner);
  ASSERT_EQ(ScrollRangeWindow(), gone);
  ASSERT_EQ(LastWindowBodyClick().window, gone);
  ASSERT_EQ(PaneScrollY(gone, 1), 40);
  CloseWindow(first);
  ASSERT_FALSE(IsLiveWindowRecord(first));
  // The old address serves as a lookup key here; the window behind it is closed.
  EXPECT_EQ(WindowFrameFormsOf(gone).inner, nullptr);
  EXPECT_EQ(ScrollRangeWindow(), 0u);
  EXPECT_EQ(LastWindowBodyClick().window, 0u);
  // The window still open keeps its own.
  EXPECT_EQ(WindowFrameFormsOf(kept).inner, &inner);
  EditorFrameRef(kept).SetPanes(1);
  EXPECT_EQ(PaneScrollY(kept, 1), 40);

  // A window opened in its place (it may get the same address) starts clean.
  WindowRecord* again = OpenWindowOfType(WT_MATRIX, seq);
  ASSERT_NE(again, nullptr);
  const EditorWindowPtr fresh = FindEditorWindow(again);
  EXPECT_EQ(WindowFrameFormsOf(fresh).inner, nullptr);
  EditorFrameRef(fresh).SetPanes(1);
  EXPECT_EQ(PaneScrollY(fresh, 1), 0);
  EXPECT_EQ(PaneScrollTotal(fresh), 0);
  CloseWindow(again);
  CloseWindow(other);
  EXPECT_EQ(WindowFrameFormsOf(kept).inner, nullptr);
}

// A title already shown gets a colon and the first free number. The match is on the whole title,
// so "Son" is not found although "Song" is shown.
TEST_F(EditorWindowsTest, TitlesTheWindowMenuShowsGetANumber) {
  ASSERT_NE(Plain(0x20080008, 40, 10, 10, 100, 100, "Song"), nullptr);
  EXPECT_EQ(IsTitleInWindowMenu("Song"), 1);
  EXPECT_EQ(IsTitleInWindowMenu("Son"), 0);
  // Trailing spaces go before the comparison: "Song  " becomes "Song", which is taken, so the
  // answer is "Song:1". Once that is shown too, the next answer is "Song:2".
  EXPECT_EQ(MakeUniqueTitle("Song  "), "Song:1");
  ASSERT_NE(Plain(0x20080008, 40, 30, 30, 100, 100, "Song:1"), nullptr);
  EXPECT_EQ(MakeUniqueTitle("Song"), "Song:2");
  EXPECT_EQ(MakeUniqueTitle("Other "), "Other");
  // 70 characters, to show that a title is cut to 64.
  std::string longTitle(70, 'L');
  EXPECT_EQ(MakeUniqueTitle(longTitle.c_str()).size(), 64u);
  // A window opened with a shown title gets the number.
  WindowRecord* r = CreateEditorWindow(WindowTypeTemplate(WT_TEMPO_LIST), "Song", 11, 0, 0, 0x20880008, root);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(GetWindowTitle(r), "Song:2");
}

// With both flags a missing window is opened, and the call still answers null, so the caller
// cannot tell it from a plain miss. An existing window is answered and its close is put in the
// queue.
TEST_F(EditorWindowsTest, FindWindowOfTypeWithFlags14TogglesTheWindow) {
  EXPECT_EQ(FindWindowOfType(WT_ARRANGE, root, kFindToggle | kFindOpen), nullptr);
  // Flags 0 just looks: it neither opens nor closes, so it shows whether the call before it made
  // the window.
  WindowRecord* opened = FindWindowOfType(WT_ARRANGE, root, 0);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(FindWindowOfType(WT_ARRANGE, root, kFindToggle | kFindOpen), opened);
  EXPECT_TRUE(IsLiveWindowRecord(opened));  // the close is queued
  RunDeferredCalls();
  EXPECT_FALSE(IsLiveWindowRecord(opened));
  EXPECT_EQ(FindWindowOfType(WT_ARRANGE, root, 0), nullptr);
}

TEST_F(EditorWindowsTest, FindWindowOfTypeWithFlag08ZoomsToTheTemplatesBoxBeforeOpening) {
  SpecItem field{};
  Walk().currentItem = &field;
  Walk().x = 5;
  Walk().y = 6;
  Walk().w = 30;
  Walk().h = 12;
  const host::HWND portWindow = Port().window;
  Port().window = 0;  // no port window: the template's box is taken as it stands
  EditorWindowRef t(WindowTypeTemplate(WT_ARRANGE));
  const host::RECT to = TemplateBoxInPort(WT_ARRANGE);
  EXPECT_EQ(to.left, t.BoxX());
  EXPECT_EQ(to.top, t.BoxY());
  EXPECT_EQ(to.right - to.left, t.Width());
  EXPECT_EQ(to.bottom - to.top, t.Height());
  // With 0x08 the zoom (forms/widget_drawing: its frames are tested there)
  // runs first, then the window opens as without it.
  EXPECT_EQ(FindWindowOfType(WT_ARRANGE, root, kFindOpen), nullptr);
  WindowRecord* first = FindWindowOfType(WT_ARRANGE, root, 0);
  ASSERT_NE(first, nullptr);
  // Closed so that the next call has a window to open again, this time with the animation.
  CloseWindow(first);
  EXPECT_EQ(FindWindowOfType(WT_ARRANGE, root, kFindOpen | kFindAnimate), nullptr);
  EXPECT_NE(FindWindowOfType(WT_ARRANGE, root, 0), nullptr) << "opened after the animation";
  EXPECT_NE(FindWindowOfType(WT_ARRANGE, root, kFindOpen | kFindAnimate), nullptr) << "an open window is found";
  Port().window = portWindow;
  Walk().currentItem = nullptr;
}

// Steps through the conditions one at a time by changing bits of view byte 4 on one open list:
// 0x02 is the link and 0x01 the catch.
TEST_F(EditorWindowsTest, FindWindowOfTypeMatchesDocumentLinkAndFloatingBits) {
  int32_t seq = NewSeqWith({});
  WindowRecord* list = OpenWindowOfType(WT_EVENT_LIST, seq);
  ASSERT_NE(list, nullptr);
  EditorWindowRef ew(FindEditorWindow(list));
  ew.SetViewByte(4, 0);  // no link, no catch
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, 0), list);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, kFindLinked), nullptr);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, kFindCatch), nullptr);
  // The link bit is clear, but the sequence is the one shown, and with kFindSameSequence that is
  // enough. With seq + 1 neither condition holds.
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, kFindLinked | kFindSameSequence), list);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq + 1, kFindLinked | kFindSameSequence), nullptr);
  ew.SetViewByte(4, 0x02);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, kFindLinked), list);
  ew.SetViewByte(4, 0x01);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, kFindCatch), list);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, kFindFloatingList), nullptr);
  ew.SetObjectNumber(77);
  // A matching object number stands in for the missing link bit.
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, 77, kFindLinked | kFindObjectNumber), list);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, 78, kFindLinked | kFindObjectNumber), nullptr);
  ew.SetViewByte(4, 0);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, 77, kFindCatch | kFindObjectNumber), list);
  // Another document's window is found only with 0x100.
  Document other{.songHandle = handles.back()};
  SetActiveDocument(&other);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, 0), nullptr);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, kFindAnyDocument), list);
}

// The request is used up by the next window opened, whatever its type, and it has an effect just
// for the types that can float.
TEST_F(EditorWindowsTest, TheFloatingRequestOpensTheVideoWindowFloating) {
  RequestFloatingWindow();
  WindowRecord* video = OpenWindowOfType(WT_VIDEO, 0);
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(IsFloatingWindow(video));
  EXPECT_FALSE(FloatingWindowRequested());
  // Frame flags 0xF051 leave 0x2, 0x4 and 0x8 clear: no sizing frame and
  // the two further bits.
  EXPECT_EQ(video->flags, 0x1F0800u);
  CloseWindow(video);
  // For another type the request is dropped.
  RequestFloatingWindow();
  // Despite its name, score holds a key commands window, a type that ignores the request.
  WindowRecord* score = OpenWindowOfType(WT_KEY_COMMANDS, 0);
  ASSERT_NE(score, nullptr);
  EXPECT_FALSE(IsFloatingWindow(score));
  EXPECT_FALSE(FloatingWindowRequested());
  // The video window could float, so its opening as a normal window proves that the request did
  // not outlast the key commands window.
  WindowRecord* video2 = OpenWindowOfType(WT_VIDEO, 0);
  ASSERT_NE(video2, nullptr);
  EXPECT_FALSE(IsFloatingWindow(video2));
}

TEST_F(EditorWindowsTest, TheWheelScrollsByLinesOrByTheVisibleExtent) {
  // The expected value is what is added to the scroll position, so a wheel turned up gives a
  // negative one. For 240 and 3 lines: two notches x 3 lines x 16 pixels = 96, up. For 50 lines in
  // 160 visible pixels: 160 / 16 - 1 = 9 lines, so 144.
  struct Case {
    int32_t delta, lines, visible, expected;
  } cases[] = {
      {120, 3, 400, -48},   // three lines of 16 pixels up
      {-120, 3, 400, 48},
      {240, 3, 400, -96},
      {120, -1, 300, -300},  // a page per notch
      {120, 50, 160, -144},  // at most visible/16 - 1 lines
      {120, 0, 400, -16},    // at least one line
      {120, 3, 0, 0},        // nothing visible: no scroll
      {120, -1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WheelScrollPixels(c.delta, c.lines, c.visible), c.expected)
        << c.delta << " " << c.lines << " " << c.visible;
  }
}

TEST_F(EditorWindowsTest, TheEditorWheelScrollsTheAxisThatOverflowsMore) {
  WindowRecord* r = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(r, nullptr);
  EditorWindowRef ew(FindEditorWindow(r));
  // Both positions start at 500, away from the left and top ends, so a step in either direction is
  // not cut short.
  ew.SetScrollX(500);
  ew.SetScrollY(500);
  ew.SetCachedWidth(8000);  // far wider than the window
  ew.SetCachedHeight(400);
  // One notch down at three lines is 48 pixels, and the width overflows by far more than the
  // height: 500 becomes 548 and the vertical position stays. The notch up below, with the extents
  // swapped round, takes 500 to 452.
  CallWindowHandler(r, kSlotWheel, -120, 3);
  EXPECT_EQ(ew.ScrollX(), 548);
  EXPECT_EQ(ew.ScrollY(), 500);
  ew.SetCachedWidth(100);
  ew.SetCachedHeight(20000);
  CallWindowHandler(r, kSlotWheel, 120, 3);
  EXPECT_EQ(ew.ScrollY(), 452);
  // A window of no visible height does nothing.
  ew.SetHeight(EditorFrameRef(FindEditorWindow(r)).HeaderHeight());
  CallWindowHandler(r, kSlotWheel, 120, 3);
  EXPECT_EQ(ew.ScrollX(), 548);
  EXPECT_EQ(ew.ScrollY(), 452);
}

// The wheel switches the catch off for the axis it scrolls, as the window
// type has it: horizontal in windows with a time axis, vertical in the list
// windows; the arrange keeps it over a vertical scroll.
TEST_F(EditorWindowsTest, TheWheelSwitchesTheCatchOffForTheAxisItScrolls) {
  const int32_t seq = NewSeqWith({});
  struct Case {
    uint16_t type;
    bool wide;  // the content overflows horizontally (else vertically)
    bool catchAfter;
  };
  const Case cases[] = {
      {WT_ARRANGE, true, false},
      {WT_ARRANGE, false, true},
      {WT_EVENT_LIST, false, false},
      {WT_EVENT_LIST, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << (c.wide ? " wide" : " tall"));
    // The arrange opens on the root with -1. The event list needs a real sequence, since -1 with
    // nothing selected is refused.
    WindowRecord* r = OpenWindowOfType(c.type, c.type == WT_ARRANGE ? -1 : seq);
    ASSERT_NE(r, nullptr);
    EditorWindowRef ew(FindEditorWindow(r));
    ew.SetFrameFlags(ew.FrameFlags() | 0x0C);  // both scroll bars
    // One extent is far larger than the window and the other smaller, so there is no doubt which
    // axis the wheel takes.
    ew.SetCachedWidth(c.wide ? 8000 : 100);
    ew.SetCachedHeight(c.wide ? 20 : 20000);
    ew.SetViewByte(4, static_cast<uint8_t>(ew.ViewByte(4) | 0x01));
    CallWindowHandler(r, kSlotWheel, -120, 3);
    EXPECT_EQ((ew.ViewByte(4) & 0x01) != 0, c.catchAfter);
    // An arrange left open would be brought forward in the next round instead of a new one being
    // opened.
    CloseWindowRecord(r);
  }
}

// At the end of a form click: a panel marked to close after the click
// (bit 7 of the panel state) whose close is still queued keeps its window
// and goes back to state 1; otherwise a marked state is cleared and a
// queued close runs.
TEST_F(EditorWindowsTest, AFormClickCancelsTheQueuedCloseOfThePanelMarkedToCloseAfterIt) {
  struct Case {
    uint8_t state;
    bool closeQueued;
    uint8_t stateAfter;
    bool closed;
  };
  // 0xFF has bit 7 set, so a queued close is withdrawn and the state becomes 1; with nothing
  // queued it becomes 0. 0x01 and 0x00 lack the bit, so the queued close runs, and the state is 0
  // at the end.
  const Case cases[] = {
      {0xFF, true, 1, false},
      {0xFF, false, 0, false},
      {0x01, true, 0, true},
      {0x00, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.state) << (c.closeQueued ? " queued" : ""));
    WindowRecord* r = Plain();
    ASSERT_NE(r, nullptr);
    SetCurrentWindowRecord(r);
    if (c.closeQueued) {
      ASSERT_TRUE(PostCloseOfWindow(r));
    }
    FloatingPanelState() = c.state;
    // With no button down the click is already over, so the call goes on to its work at the end of
    // a click.
    Input().buttons = 0;
    TrackFormClick();
    EXPECT_EQ(FloatingPanelState(), c.stateAfter);
    // A queued close takes effect when the deferred calls run. Checking the window before this
    // would find it alive in every case.
    RunDeferredCalls();
    EXPECT_EQ(IsLiveWindowRecord(r), !c.closed);
    if (IsLiveWindowRecord(r)) CloseWindowRecord(r);
  }
  // The panel state is shared, so it is put back for the tests that follow.
  FloatingPanelState() = 0;
}

// The current floating panel gets the chance to close itself at the end of
// a click: one showing the arrange's placeholder form goes; other panels
// and windows stay.
TEST_F(EditorWindowsTest, AFloatingPanelShowingThePlaceholderClosesAfterAFormClick) {
  struct Case {
    bool floating, placeholder, closed;
  };
  // Both conditions are needed: the second case floats without the placeholder, the third has the
  // placeholder without floating, and both stay open.
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.floating << c.placeholder);
    WindowRecord* r = Plain(0x20080008u | (c.floating ? kWindowFloating : 0u));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(IsFloatingWindow(r), c.floating);
    if (c.placeholder) r->form = PanelPlaceholderForm();
    SetCurrentWindowRecord(r);
    Input().buttons = 0;
    TrackFormClick();
    RunDeferredCalls();
    EXPECT_EQ(IsLiveWindowRecord(r), !c.closed);
    if (IsLiveWindowRecord(r)) {
      // The form was put into the record by hand, so it is taken out again before the record is
      // closed.
      r->form = nullptr;
      CloseWindowRecord(r);
    }
  }
}

TEST_F(EditorWindowsTest, TheVisibleHeightIsTheWindowsBelowItsTopRuler) {
  WindowRecord* r = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(r, nullptr);
  EditorFrameRef ew(FindEditorWindow(r));
  struct Case {
    int16_t height, rulerHeight, leftHeaderWidth;
    int32_t visible;
  };
  // The height is the window's less the ruler's: 200 - 30 = 170, and 96 - 96 = 0. The left
  // header's width changes from case to case to show that it plays no part.
  const Case cases[] = {{200, 30, 50, 170}, {200, 0, 90, 200}, {96, 96, 10, 0}};
  for (const Case& c : cases) {
    ew.SetHeight(c.height);
    ew.SetHeaderHeight(c.rulerHeight);
    ew.SetLeftHeaderWidth(c.leftHeaderWidth);
    // Started at -1, which no case expects, so a value that was not written would be noticed.
    int32_t width = -1, height = -1;
    EditorVisibleSize(ew.Address(), &width, &height);
    EXPECT_EQ(height, c.visible) << c.height << " " << c.rulerHeight;
    // The width is the full one; the left header is not taken off.
    EXPECT_EQ(width, ew.Width());
  }
}

TEST_F(EditorWindowsTest, CtrlWheelZoomsTheEditorWindow) {
  WindowRecord* r = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(r, nullptr);
  EditorWindowRef ew(FindEditorWindow(r));
  const int zoom = ew.ZoomH();
  // Three messages of 40 add up to one notch of 120, so the zoom changes by one step and not by
  // three. Parts of a notch are therefore collected between the calls.
  for (int i = 0; i < 3; ++i) HandleWheel(r->window, host::MK_CONTROL, 40);
  EXPECT_EQ(ew.ZoomH(), zoom - 1) << "a notch up zooms in: fewer ticks per pixel";
  // With 0x100 the command just asks whether the window can zoom. The step below would not bring
  // the zoom back to its first value if this call had changed it too.
  EXPECT_EQ(ZoomStepCmd(0x100), 1);  // the arrange has zoom buttons
  SetCurrentWindowRecord(nullptr);
  ZoomStepCmd(0);  // smaller
  EXPECT_EQ(ew.ZoomH(), zoom);
}

TEST_F(EditorWindowsTest, TheHandlerCallMakesTheWindowsEditorCurrent) {
  WindowRecord* r = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(r, nullptr);
  // Starting from 0 makes both halves visible: the handler sees the window's own editor, and
  // afterwards the 0 is back.
  SetCurrentEditorWindow(0);
  // Static, because the lambda has to work without captures to be passed as a plain function. The
  // initializer runs once per process, hence the assignment after it.
  static EditorWindowPtr seen = 0;
  seen = 0;
  CallWindowFunction(r, [](int32_t, int32_t) -> int32_t {
    seen = CurrentEditorWindow();
    return 0;
  });
  EXPECT_EQ(seen, FindEditorWindow(r));
  EXPECT_EQ(CurrentEditorWindow(), 0u);
  EXPECT_EQ(WindowShownSequence(FindEditorWindow(r)), root);
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

// As in the other fixture, a document around the base fixture's song is made active, but here it
// is not entered in the list of open documents.
class EditorWindowKindsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    SetActiveDocument(&doc_);
  }
  Document doc_;
};

// Opens one window of each listed type and checks what the type decides: creation flags, class
// index, whether it floats, the sequence it ends up with and the width limit.
TEST_F(EditorWindowKindsTest, EachTypeOpensWithItsCreationFlags) {
  int32_t seq = NewSeqWith({});
  struct Case {
    uint16_t type;
    int32_t sequence;
    uint32_t flags;
    // The sequence stored in the editor afterwards, which need not be the one asked for: the small
    // window and the transport are opened with 0 and show 4.
    int16_t shown;
  } cases[] = {
      {WT_EVENT_LIST, seq, 0x20880008, static_cast<int16_t>(seq)},
      {WT_SMALL, 0, 0x20070000, 4},
      {WT_KEY_COMMANDS, 0, 0x20080008, 0},
      {WT_TRANSPORT, 0, 0x805F0808, 4},
      {WT_TEMPO_LIST, seq, 0x20880008, static_cast<int16_t>(seq)},
      {WT_KEYBOARD, 0, 0x20170800, 0},
      {WT_VIDEO, 0, 0x200F0000, 0},
      {WT_MIXER, 0, 0x20080008, 0},
  };
  for (const Case& c : cases) {
    WindowRecord* r = OpenWindowOfType(c.type, c.sequence);
    ASSERT_NE(r, nullptr) << c.type;
    EXPECT_EQ(r->flags, c.flags) << c.type;
    EXPECT_EQ(r->classIndex, c.type & 0x3F) << c.type;
    EXPECT_EQ(IsFloatingWindow(r), (c.flags & kWindowFloating) != 0) << c.type;
    EditorWindowPtr w = FindEditorWindow(r);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(EditorWindowRef(w).Sequence(), c.shown) << c.type;
    // Flag 0x800000 limits the width to 488.
    EXPECT_EQ(r->maxWidth, (c.flags & kWindowLimitWidth) ? 488 : kNoSizeLimit) << c.type;
    // Each window goes before the next one opens, so the empty list checked here also gives the
    // next case a clean start.
    CloseWindow(r);
    EXPECT_EQ(FirstWindow(), nullptr) << c.type;
  }
  // The key commands window keeps its template's title.
  WindowRecord* keys = OpenWindowOfType(WT_KEY_COMMANDS, 0);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(GetWindowTitle(keys), "Key Commands");
}

TEST_F(EditorWindowKindsTest, AnEventListMarkedFloatingOpensAsAOneLineToolWindow) {
  int32_t seq = NewSeqWith({});
  EditorWindowPtr t = WindowTypeTemplate(WT_EVENT_LIST);
  // Bit 0x04 of view byte 2 is what marks the list as floating. It is set in the template, because
  // the opening code decides by the template before there is a window.
  EditorWindowRef(t).SetViewByte(2, 0x04);
  // Copied after the mark is set, so the comparison at the end expects the mark to stay and any
  // other byte to be unchanged.
  std::vector<uint8_t> before(kEditorWindowSize);
  std::memcpy(before.data(), host::HostPtr(t), kEditorWindowSize);
  WindowRecord* r = OpenWindowOfType(WT_EVENT_LIST, seq);
  ASSERT_NE(r, nullptr);
  // The same creation flags as those of a floating video window.
  EXPECT_EQ(r->flags, 0x1F0800u);
  EXPECT_TRUE(IsFloatingWindow(r));
  EditorWindowRef w(FindEditorWindow(r));
  EXPECT_EQ(w.LeftHeaderWidth(), 10);
  EXPECT_EQ(w.ViewByte(4), 0x13);
  EXPECT_EQ(w.ZoomV(), 2);
  EXPECT_EQ(w.FrameFlags() & 0x47Fu, 0u);
  const int charWidth = FontMetricsOf(1).charWidth;
  // Room for 47 characters of font 1 and 18 pixels besides. With characters 8 pixels wide that
  // would be 376 + 18 = 394.
  EXPECT_EQ(w.Width(), 47 * charWidth + 18);
  // The template is as it was.
  EXPECT_EQ(std::memcmp(before.data(), host::HostPtr(t), kEditorWindowSize), 0);
  // It is found only with flag 0x40.
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, 0), nullptr);
  EXPECT_EQ(FindWindowOfType(WT_EVENT_LIST, seq, kFindFloatingList), r);
}

}  // namespace
}  // namespace orvandel
