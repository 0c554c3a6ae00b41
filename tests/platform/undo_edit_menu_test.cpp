// The base Edit menu's Undo with each kind of song window in front: undo is
// the song's, so a window without an Undo item of its own (the matrix, the
// hyper editor, the keyboard, the transport) enables the frame's Undo item
// while the song has a step, and the item and the Undo key both give the
// song's bytes back; windows with their own Undo item still run theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/automation.h"
#include "host/user/menu_model.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/key_commands.h"
#include "platform/menu_bar_tree.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/undo.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kQuarter = 0xF0000 / 4;

class EditMenuUndoTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    SetActiveSong(song);  // the key commands run for the top song
    ReloadDefaultKeys();
    ResetKeyCommandsForTesting();
    savedShared_ = Preferences().SharedOptions();
    Preferences().SetUndoUnasked(true);  // no question before the restore
    seq_ = NewSeqWith({Note(kPositionBar1, 60, 100), Length(kQuarter), Note(kPositionBar1 + kQuarter, 64, 90),
                       Length(kQuarter)});
    SequenceRef(GetSeqPtr(seq_)).SetParent(root);
    ResetUndoForTesting();
  }
  void CloseWindows() override {
    for (WindowRecord* r : opened_) {
      if (IsLiveWindowRecord(r)) CloseWindowRecord(r);
    }
    opened_.clear();
  }
  void ResetWindowState() override {
    ResetUndoForTesting();
    ResetKeyCommandsForTesting();
    SetActiveSong(0);
    Preferences().SetSharedOptions(savedShared_);
  }

  WindowRecord* Front(uint16_t type, int32_t sequence) {
    WindowRecord* record = OpenWindowOfType(type, sequence);
    host::automation::RunUntilIdle();
    if (!record) return nullptr;
    opened_.push_back(record);
    if (FrontWindow() != record) {
      BringWindowToFront(record);
      host::automation::RunUntilIdle();
    }
    return record;
  }

  // An undoable change to the sequence, as an editing operation makes one:
  // the step named and saved, then a note added.
  void ChangeWithUndoStep() {
    SetUndoName("Add Note");
    ASSERT_EQ(MakeUndoSeq(kUndoSequence, seq_), 0);
    Append(seq_, {Note(kPositionBar1 + 2 * kQuarter, 67, 80), Length(kQuarter)});
    ASSERT_NE(UndoImageHandle(), 0u);
  }

  // Whether the frame's Edit > Undo shows enabled once the menu's states
  // are asked, as before it opens.
  bool UndoItemShownEnabled(WindowRecord* record) {
    UpdateMenuStates(record, 1 + MdiMenuOffset());
    auto items = host::MenuItems(EditMenuHandle());
    if (!items || items->empty()) return false;
    return !(*items)[0].grayed();
  }

  // The key entry for a key pressed in the window: its editor type (a
  // program window without an editor counts as a small window).
  static int32_t HandleKeyCommand(WindowRecord* record, const KeyAssignment& key) {
    const EditorWindowPtr editor = FindEditorWindow(record);
    const uint16_t type = editor ? EditorWindowType(editor) : 0;
    return HandleKeyCommandFor(type ? type : WT_SMALL, key);
  }

  int32_t seq_ = -1;
  uint8_t savedShared_ = 0;
  std::vector<WindowRecord*> opened_;
};

// How the Undo runs: the frame's Edit menu item, or the Undo key.
enum class Via { kMenu, kKey };

TEST_F(EditMenuUndoTest, UndoActsOnTheSongWhicheverSongWindowIsInFront) {
  struct Case {
    const char* name;
    uint16_t type;
    enum On { kNothing, kSequence } on;  // what the window opens on
    bool floating;                       // a floating window: no document window in front
    bool ownUndo;                        // the window's own Undo item (enabled whether or not there is a step)
  };
  const Case cases[] = {
      // The hyper editor has no window template in this program yet.
      {"matrix", WT_MATRIX, Case::kSequence, false, false},
      {"keyboard", WT_KEYBOARD, Case::kNothing, true, false},
      {"transport", WT_TRANSPORT, Case::kNothing, true, false},
      {"event list", WT_EVENT_LIST, Case::kSequence, false, true},
  };
  const KeyAssignment undoKey = KeyAssignmentRef(kUndoKeyCommand).Get();
  ASSERT_EQ(undoKey.key, 'z');
  ASSERT_EQ(undoKey.modifiers, kKeyModCtrl);
  const std::vector<Cell> before = Cells(seq_);
  for (const Case& c : cases) {
    for (Via via : {Via::kMenu, Via::kKey}) {
      SCOPED_TRACE(std::string(c.name) + (via == Via::kMenu ? ", Edit > Undo" : ", Ctrl+Z"));
      WindowRecord* record = Front(c.type, c.on == Case::kSequence ? seq_ : 0);
      ASSERT_NE(record, nullptr) << ::testing::PrintToString(alerts());
      WindowRecord* const front = c.floating ? nullptr : record;
      ASSERT_EQ(FrontWindow(), front);

      ResetUndoForTesting();
      if (!c.ownUndo) {
        EXPECT_EQ(EditMenuCmd(0x100 | 0), 0) << "no step: Undo is off";
      }
      ChangeWithUndoStep();
      const std::vector<Cell> changed = Cells(seq_);
      ASSERT_NE(changed, before);
      EXPECT_EQ(EditMenuCmd(0x100 | 0), 1) << "a step: Undo is on";
      EXPECT_TRUE(UndoItemShownEnabled(front));

      alerts().clear();
      if (via == Via::kMenu) {
        EditMenuCmd(0);
      } else {
        EXPECT_NE(HandleKeyCommand(record, undoKey), kKeyNotUsed);
      }
      EXPECT_EQ(Cells(seq_), before) << ::testing::PrintToString(alerts());
      EXPECT_TRUE(alerts().empty()) << ::testing::PrintToString(alerts());
      EXPECT_EQ(FrontWindow(), front) << "the window stays in front";

      // The step is used up: Undo is off again and a second one changes
      // nothing and asks nothing.
      if (!c.ownUndo) {
        EXPECT_EQ(EditMenuCmd(0x100 | 0), 0);
      }
      alerts().clear();
      if (via == Via::kMenu) {
        EditMenuCmd(0);
      } else {
        HandleKeyCommand(record, undoKey);
      }
      EXPECT_EQ(Cells(seq_), before);
      EXPECT_TRUE(alerts().empty()) << ::testing::PrintToString(alerts());
      CloseWindows();
      host::automation::RunUntilIdle();
    }
  }
}

}  // namespace
}  // namespace orvandel::testing
