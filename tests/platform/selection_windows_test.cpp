// Windows opened for the selection: the sequence a new window shows, the
// Windows menu's open items, and the frame's routing of chosen menu ids.
#include "platform/selection_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/user/input.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/document_order.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/key_command_routines.h"
#include "platform/main_loop.h"
#include "platform/menu_items.h"
#include "platform/song_document_commands.h"
#include "platform/window_types.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/song_header.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;

// Sets up an open, active document whose song has a folder with one launch in it. folder_ is the
// folder's sequence number and placed_ that of the launched sequence; most tests ask which of the
// two a new window shows.
class SelectionWindowsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    // The document list and the active document hold the address of this fixture member, so doc_
    // has to stay in place while a test runs.
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    folder_ = NewFolder(2);
    const int32_t start = SongHeaderRef(song).StartOffset();
    Ptr32 launch = CreateSeqOnTrack(folder_, start, -1, 1, false);
    ASSERT_NE(launch, 0u);
    // CreateSeqOnTrack returns the launch, not the sequence, so the number is read from the
    // launch.
    placed_ = LaunchRef(launch).Sequence();
    ASSERT_GT(placed_, 0);
    // The mixer cases find the folder through this parent field.
    SequenceRef(GetSeqPtr(placed_)).SetParent(folder_);
  }
  void TearDown() override {
    // Released here so that Ctrl does not stay down for the next test, even if the test that
    // pressed it stopped early. The loop then runs while the windows still exist.
    automation::KeyUp(host::VK_CONTROL);
    automation::RunUntilIdle();
    WindowFixture::TearDown();
  }
  // Bit 0x80 of the launch's flags marks it as selected; the other bits are kept. The launch is
  // looked up on each call rather than held as an address.
  void SelectPlacedLaunch(bool on) {
    LaunchRef launch(FindLaunch(SeqEvents(folder_)));
    ASSERT_TRUE(launch);
    launch.SetFlags(static_cast<uint8_t>(on ? launch.Flags() | 0x80 : launch.Flags() & ~0x80));
  }
  static int32_t Shown(WindowRecord* record) { return EditorWindowShownSequence(FindEditorWindow(record)); }
  static uint16_t TypeOf(WindowRecord* record) { return EditorWindowType(FindEditorWindow(record)); }
  // Chooses a base bar item from the frame's menu, as WM_COMMAND brings it.
  static void Choose(const char* name) {
    // FindMenuItemIdByName needs somewhere to report the enabled state. Choose does not look at it
    // and sends the id in either case.
    bool enabled = false;
    const int id = FindMenuItemIdByName(nullptr, name, &enabled);
    ASSERT_NE(id, 0) << name;
    host::SendMessageA(FrameWindow(), host::WM_COMMAND, static_cast<host::WPARAM>(id), 0);
  }

  Document doc_;
  int32_t folder_ = -1;
  int32_t placed_ = -1;
};

TEST_F(SelectionWindowsTest, TheNewWindowShowsTheFrontWindowsSequenceOrItsSelectedLaunch) {
  EXPECT_EQ(SelectedSequence(WT_EVENT_LIST), -1) << "no front window";
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, folder_);
  ASSERT_NE(arrange, nullptr);
  ASSERT_EQ(FrontWindow(), arrange);
  struct Case {
    bool selected;
    uint16_t type;
    int32_t want;  // placed_ and folder_ stand for themselves below
  };
  const int32_t kPlaced = -100, kFolder = -200;
  // A selected launch redirects the event list, matrix and score to its sequence. The mixer stays
  // with the folder, and transport and key commands have no sequence.
  const Case cases[] = {
      {false, WT_EVENT_LIST, kFolder}, {false, WT_MIXER, kFolder},  {false, WT_TRANSPORT, -1},
      {true, WT_EVENT_LIST, kPlaced},  {true, WT_MATRIX, kPlaced},  {true, WT_SCORE, kPlaced},
      {true, WT_MIXER, kFolder},       {true, WT_KEY_COMMANDS, -1},
      // The tempo list shows the song's tempo list, whatever is selected.
      {false, WT_TEMPO_LIST, 0},       {true, WT_TEMPO_LIST, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << (c.selected ? " selected" : ""));
    // Set in both directions for each case, so a case does not depend on the one before it.
    SelectPlacedLaunch(c.selected);
    const int32_t want = c.want == kPlaced ? placed_ : c.want == kFolder ? folder_ : c.want;
    EXPECT_EQ(SelectedSequence(c.type), want);
  }
}

// The front window shows the placed sequence itself here, so the event list repeats it while the
// mixer goes up one level.
TEST_F(SelectionWindowsTest, TheMixerTakesTheParentFolderOfAShownSequence) {
  WindowRecord* list = OpenWindowOfType(WT_EVENT_LIST, placed_);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SelectedSequence(WT_EVENT_LIST), placed_);
  EXPECT_EQ(SelectedSequence(WT_MIXER), folder_);
  // Without a recorded parent the mixer falls back to the song's root folder.
  SequenceRef(GetSeqPtr(placed_)).SetParent(-1);
  EXPECT_EQ(SelectedSequence(WT_MIXER), -1);
}

TEST_F(SelectionWindowsTest, AFrontWindowOfAnotherDocumentNamesNoSequence) {
  ASSERT_NE(OpenWindowOfType(WT_ARRANGE, folder_), nullptr);
  SelectPlacedLaunch(true);
  ASSERT_EQ(SelectedSequence(WT_EVENT_LIST), placed_);
  Document other;
  // Both documents have the same song, so the -1 below comes from the document not matching rather
  // than from the song.
  other.songHandle = doc_.songHandle;
  SetActiveDocument(&other);
  EXPECT_EQ(SelectedSequence(WT_EVENT_LIST), -1);
  // The active document must point away from other before other goes out of scope.
  SetActiveDocument(&doc_);
}

TEST_F(SelectionWindowsTest, TheWindowsMenusOpenItemsOpenTheirTypeForTheSelection) {
  ASSERT_NE(OpenWindowOfType(WT_ARRANGE, folder_), nullptr);
  SelectPlacedLaunch(true);
  struct Case {
    const char* item;
    uint16_t type;
    int32_t shown;  // -100: the placed sequence
  };
  const Case cases[] = {
      {"Open Event List", WT_EVENT_LIST, -100},
      {"Open Matrix Editor", WT_MATRIX, -100},
      {"Open Tempo List", WT_TEMPO_LIST, 0},  // the song's tempo list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The window opened in the previous round is now in front. The arrange window has to come back
    // first, because the selection is taken from the front window.
    WindowRecord* arrange = FindWindowOfType(WT_ARRANGE, -1, kFindToFront);
    ASSERT_NE(arrange, nullptr);
    automation::RunUntilIdle();
    Choose(c.item);
    // The loop runs before and after the choice, so that pending window messages are handled
    // before the front window is read.
    automation::RunUntilIdle();
    WindowRecord* front = FrontWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(TypeOf(front), c.type);
    EXPECT_EQ(Shown(front), c.shown == -100 ? placed_ : c.shown);
  }
}

// The open-window key commands open for the selection too.
TEST_F(SelectionWindowsTest, TheOpenWindowKeysOpenTheirTypeForTheSelection) {
  ASSERT_NE(OpenWindowOfType(WT_ARRANGE, folder_), nullptr);
  SelectPlacedLaunch(true);
  struct Case {
    int code;
    uint16_t type;
  };
  // The codes are the key commands' own numbers, not window types: 1 opens the event list and 5
  // the matrix.
  for (Case c : {Case{1, WT_EVENT_LIST}, Case{5, WT_MATRIX}}) {
    SCOPED_TRACE(c.code);
    ASSERT_NE(FindWindowOfType(WT_ARRANGE, -1, kFindToFront), nullptr);
    automation::RunUntilIdle();
    EXPECT_EQ(OpenWindowKeyCommand(c.code), 0);
    automation::RunUntilIdle();
    ASSERT_NE(FrontWindow(), nullptr);
    EXPECT_EQ(TypeOf(FrontWindow()), c.type);
    EXPECT_EQ(Shown(FrontWindow()), placed_);
  }
  // The tempo list key opens the song's tempo list, not the selection's
  // sequence, as the Options menu command does.
  ASSERT_NE(FindWindowOfType(WT_ARRANGE, -1, kFindToFront), nullptr);
  automation::RunUntilIdle();
  // Code 0 is an ordinary command here, not a mark for none.
  EXPECT_EQ(OpenWindowKeyCommand(0), 0);
  automation::RunUntilIdle();
  ASSERT_NE(FrontWindow(), nullptr);
  EXPECT_EQ(TypeOf(FrontWindow()), WT_TEMPO_LIST);
  EXPECT_EQ(EditorWindowRef(FindEditorWindow(FrontWindow())).Sequence(), 0);
}

// A disabled item is still found: the id stays nonzero and the state comes back through enabled.
// The variable is true after the first lookup, so the second one must write false.
TEST_F(SelectionWindowsTest, OpenItemsAreDisabledWithoutASong) {
  bool enabled = false;
  ASSERT_NE(FindMenuItemIdByName(nullptr, "Open Event List", &enabled), 0);
  EXPECT_TRUE(enabled);
  OpenDocuments().clear();
  SetActiveDocument(nullptr);
  ASSERT_NE(FindMenuItemIdByName(nullptr, "Open Event List", &enabled), 0);
  EXPECT_FALSE(enabled);
}

// The transport chosen from the menu with Ctrl held opens as the small
// transport; without Ctrl, or from the open-window routine without a menu,
// as the transport.
TEST_F(SelectionWindowsTest, CtrlFromTheMenuOpensTheSmallTransport) {
  automation::KeyDown(host::VK_CONTROL);
  automation::RunUntilIdle();
  // Held, but not from a menu.
  GetModifierKeys();
  WindowRecord* transport = OpenWindowForSelection(WT_TRANSPORT);
  ASSERT_NE(transport, nullptr);
  EXPECT_EQ(TypeOf(transport), WT_TRANSPORT);
  // Closed first, so that finding no transport at the end shows that the menu choice opened the
  // small one instead.
  CloseWindow(transport);
  automation::RunUntilIdle();
  ASSERT_EQ(FindWindowOfType(WT_TRANSPORT, -1, 0), nullptr);
  Choose("Open Transport");
  automation::RunUntilIdle();
  EXPECT_NE(FindWindowOfType(WT_SMALL, -1, 0), nullptr);
  EXPECT_EQ(FindWindowOfType(WT_TRANSPORT, -1, 0), nullptr);
}

TEST_F(SelectionWindowsTest, AChosenIdIsIgnoredWhileTheProgramIsInTheBackground) {
  automation::SendToBackground();
  automation::RunUntilIdle();
  ASSERT_TRUE(FrameInBackground());
  Choose("Open Transport");
  automation::RunUntilIdle();
  // The fixture opens no window itself, so a first window here could come only from the ignored
  // choice.
  EXPECT_EQ(FirstWindow(), nullptr);
}

// Row 9 opens an arrange window. WindowTypeOfIndex maps a row to its type and gives 0 where there
// is none, so callers can tell such a row from a real type.
TEST_F(SelectionWindowsTest, TheDocumentCallbackOpensTheClassOfItsRow) {
  OpenDocumentWindowForSelection(&doc_, 9);
  WindowRecord* front = FrontWindow();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(TypeOf(front), WT_ARRANGE);
  EXPECT_EQ(WindowTypeOfIndex(0), WT_EVENT_LIST);
  EXPECT_EQ(WindowTypeOfIndex(10), WT_TRANSPORT);
  EXPECT_EQ(WindowTypeOfIndex(3), 0) << "an index without a template";
  EXPECT_EQ(WindowTypeOfIndex(40), 0);
}

TEST_F(SelectionWindowsTest, ASongDocumentWithoutWindowsOpensTheFirstWindowsMenuClass) {
  // Empties the document's window state, so that the first call finds no openWindow slot and must
  // do nothing.
  ForgetDocumentWindowState(&doc_);
  OpenFirstWindowOfDocument(&doc_);
  EXPECT_EQ(FirstWindow(), nullptr) << "no slot, no window";
  InstallSongDocumentCallbacks(&doc_);
  // Only the slot is under test; the song callbacks stay out of the fixture.
  for (auto& callback : doc_.callbacks) callback = nullptr;
  ASSERT_EQ(WindowStateOf(&doc_).openWindow, &OpenDocumentWindowForSelection);
  // The Windows menu's first class entry is row 9, the arrange window.
  for (int i = 0; i < kWindowClassRows; ++i) {
    // Checks the precondition that no row has a command id yet. An earlier row with one would be
    // the first class entry and would be opened instead of row 9.
    if (WindowClassEntry* row = WindowClassRow(i)) {
      ASSERT_EQ(row->commandId, 0) << "row " << i;
    }
  }
  // Gives row 9 a command id, which makes it the first entry that opening the document's first
  // window can choose.
  SetWindowClassFromMenuItem(9, 1609, "Arrange");
  OpenFirstWindowOfDocument(&doc_);
  WindowRecord* front = FrontWindow();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->document, &doc_);
  EXPECT_EQ(TypeOf(front), WT_ARRANGE);
  // The class rows are shared by the whole process, so the id goes back to 0, as the loop above
  // expects on the next run. The window state is dropped before doc_ is destroyed.
  WindowClassRow(9)->commandId = 0;
  ForgetDocumentWindowState(&doc_);
}

// ---- the frame's menu routing --------------------------------------------------

std::vector<int32_t> gMenuSlotCalls;
// Menu slots are plain function pointers without a context argument, so the calls are recorded in
// a global that the test clears first.
int32_t RecordMenuSlot(int32_t position, int32_t, int32_t) {
  gMenuSlotCalls.push_back(position);
  return 0;
}

// The position reaches the slot unchanged, including -1. A null window makes no call, so 2 is
// missing from the record.
TEST_F(SelectionWindowsTest, AMenuOpeningRunsTheWindowsMenuSlotWithItsPosition) {
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, folder_);
  ASSERT_NE(arrange, nullptr);
  gMenuSlotCalls.clear();
  arrange->slots[kSlotMenu] = RecordMenuSlot;
  MenuCommand(arrange, 1);
  MenuCommand(arrange, -1);
  MenuCommand(nullptr, 2);
  EXPECT_EQ(gMenuSlotCalls, (std::vector<int32_t>{1, -1}));
}

std::vector<std::vector<int32_t>> gFrameCalls;
// Records both arguments, so the test can check their order and that the sign of the second one
// survives the posting.
int32_t RecordFrameCall(int32_t b, int32_t c) {
  gFrameCalls.push_back({b, c});
  return 0;
}

TEST_F(SelectionWindowsTest, AFunctionPostedToTheFrameRunsOnceFromTheLoop) {
  gFrameCalls.clear();
  ASSERT_TRUE(PostToFrame(RecordFrameCall, 7, -3));
  EXPECT_TRUE(gFrameCalls.empty()) << "posted, not called";
  automation::RunUntilIdle();
  EXPECT_EQ(gFrameCalls, (std::vector<std::vector<int32_t>>{{7, -3}}));
  // A second run of the loop shows that the posted call was taken off the queue and not left to
  // repeat.
  automation::RunUntilIdle();
  EXPECT_EQ(gFrameCalls.size(), 1u);
  // A null function is refused when it is posted, so the loop never gets it to call.
  EXPECT_FALSE(PostToFrame(nullptr, 0, 0));
}

}  // namespace
}  // namespace orvandel
