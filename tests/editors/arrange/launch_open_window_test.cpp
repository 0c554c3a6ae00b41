// A double click on a Launch in an arrange window on the screen: a plain
// sequence opens in the editor the preference names (found again rather
// than opened twice), Ctrl opens the matrix, a folder is shown by the
// window itself, an alias is refused with its alert and opens nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/arrange/launch_clicks.h"
#include "editors/arrange/launch_open.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/alerts.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing::launch_open_window_test {
namespace {

std::vector<std::string>& Alerts() {
  static std::vector<std::string> alerts;
  return alerts;
}
int Observe(int button, const std::string& text) {
  Alerts().push_back(text);
  return button;
}

class LaunchOpenWindowTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    Alerts().clear();
    oldObserver_ = SetAlertObserver(&Observe);
    oldPreference_ = LaunchEditorPreference();
  }
  void StopInput() override {
    SetAlertObserver(oldObserver_);
    LaunchEditorPreference() = oldPreference_;
    Input().modifiers = 0;
    Input().clickCount = 0;
  }
  void CloseWindows() override {
    for (WindowRecord* r : opened)
      if (IsLiveWindowRecord(r)) CloseWindowRecord(r);
    opened.clear();
    if (arrange && IsLiveWindowRecord(arrange)) CloseWindowRecord(arrange);
    arrange = nullptr;
  }

  EditorWindowPtr OpenArrange() {
    arrange = OpenWindowOfType(WT_ARRANGE, root);
    EXPECT_NE(arrange, nullptr);
    host::automation::RunUntilIdle();
    return arrange ? FindEditorWindow(arrange) : 0;
  }
  // A Launch of `sequence` on track 0 of the root folder.
  Ptr32 LaunchFor(int32_t sequence) {
    Ptr32 launch = CreateSeqOnTrack(root, kPositionBar1, sequence, 0, false);
    EXPECT_NE(launch, 0u);
    return launch;
  }
  // The pointer's double click on the Launch, its box the walk's item box.
  void DoubleClick(EditorWindowPtr window, Ptr32 launch, uint16_t modifiers) {
    SetCurrentEditorWindow(window);
    WalkContext& walk = Walk();
    walk.x = 20;
    walk.y = 20;
    walk.w = 60;
    walk.h = 16;
    Input().mouseX = 40;
    Input().mouseY = 24;
    Input().modifiers = modifiers;
    Input().clickCount = 2;
    const int before = ToolRequests().openEditor;
    PointerOnLaunch(launch, root, modifiers);
    EXPECT_EQ(ToolRequests().openEditor, before + 1);
    host::automation::RunUntilIdle();
  }
  // The window of the type on the sequence, remembered to be closed.
  WindowRecord* Shown(uint16_t type, int32_t sequence) {
    WindowRecord* r = FindWindowOfType(type, sequence, kFindSameSequence);
    if (r && r != arrange) opened.push_back(r);
    return r;
  }

  WindowRecord* arrange = nullptr;
  std::vector<WindowRecord*> opened;
  AlertObserver oldObserver_ = nullptr;
  int oldPreference_ = 0;
};

TEST_F(LaunchOpenWindowTest, APlainSequenceOpensInThePreferredEditor) {
  const int32_t plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  EditorWindowPtr window = OpenArrange();
  ASSERT_NE(window, 0u);
  Ptr32 launch = LaunchFor(plain);
  struct Case {
    int preference;
    uint16_t type;
  };
  const Case cases[] = {{0, WT_SCORE}, {1, WT_EVENT_LIST}, {2, WT_MATRIX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preference);
    LaunchEditorPreference() = c.preference;
    ASSERT_EQ(Shown(c.type, plain), nullptr);
    DoubleClick(window, launch, 0);
    WindowRecord* editor = Shown(c.type, plain);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(EditorWindowRef(FindEditorWindow(editor)).Sequence(), plain);
    // A second double click finds the same window instead of opening one.
    DoubleClick(window, launch, 0);
    EXPECT_EQ(Shown(c.type, plain), editor);
    // The arrange window keeps its folder.
    EXPECT_EQ(EditorWindowRef(window).Sequence(), root);
    CloseWindowRecord(editor);
    host::automation::RunUntilIdle();
    EXPECT_EQ(Shown(c.type, plain), nullptr);
  }
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(LaunchOpenWindowTest, CtrlOpensTheMatrixWhateverThePreference) {
  const int32_t plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  EditorWindowPtr window = OpenArrange();
  ASSERT_NE(window, 0u);
  Ptr32 launch = LaunchFor(plain);
  LaunchEditorPreference() = 1;
  DoubleClick(window, launch, kModCtrl);
  EXPECT_NE(Shown(WT_MATRIX, plain), nullptr);
  EXPECT_EQ(Shown(WT_EVENT_LIST, plain), nullptr);
}

TEST_F(LaunchOpenWindowTest, AFolderIsShownInTheSameWindow) {
  const int32_t inner = NewSeqWith({Length(0x1000)});
  SequenceRef(GetSeqPtr(inner)).SetFlags(SequenceRef(GetSeqPtr(inner)).Flags() | kSeqFlagFolder);
  EditorWindowPtr window = OpenArrange();
  ASSERT_NE(window, 0u);
  Ptr32 launch = LaunchFor(inner);
  DoubleClick(window, launch, 0);
  EXPECT_EQ(EditorWindowRef(window).Sequence(), inner);
  for (uint16_t type : {WT_SCORE, WT_EVENT_LIST, WT_MATRIX}) EXPECT_EQ(Shown(type, inner), nullptr) << type;
}

TEST_F(LaunchOpenWindowTest, AWindowWithAnInPlaceViewShowsThePlainSequenceItself) {
  const int32_t plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  EditorWindowPtr window = OpenArrange();
  ASSERT_NE(window, 0u);
  Ptr32 launch = LaunchFor(plain);
  EditorWindowRef(window).SetViewWord(1);
  LaunchEditorPreference() = 1;
  const int32_t scrollY = EditorWindowRef(window).ScrollY();
  DoubleClick(window, launch, 0);
  // The window switched in place and was drawn, and its drawing put the
  // root folder back with the folder's own view; no editor opened.
  EXPECT_EQ(EditorWindowRef(window).Sequence(), root);
  EXPECT_EQ(EditorWindowRef(window).ScrollY(), scrollY);
  for (uint16_t type : {WT_SCORE, WT_EVENT_LIST, WT_MATRIX}) EXPECT_EQ(Shown(type, plain), nullptr) << type;
}

TEST_F(LaunchOpenWindowTest, AnAliasIsRefusedAndOpensNothing) {
  const int32_t plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  const int32_t aliased = NewSeqWith({Length(0x1000)});
  SequenceRef(GetSeqPtr(aliased)).SetAlias(plain);
  EditorWindowPtr window = OpenArrange();
  ASSERT_NE(window, 0u);
  Ptr32 launch = LaunchFor(aliased);
  LaunchEditorPreference() = 0;
  DoubleClick(window, launch, 0);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"[1][This version doesn't support Aliases!][Cancel]"});
  EXPECT_EQ(EditorWindowRef(window).Sequence(), root);
  for (int32_t seq : {plain, aliased})
    for (uint16_t type : {WT_SCORE, WT_EVENT_LIST, WT_MATRIX}) EXPECT_EQ(Shown(type, seq), nullptr) << type;
}

}  // namespace
}  // namespace orvandel::testing::launch_open_window_test
