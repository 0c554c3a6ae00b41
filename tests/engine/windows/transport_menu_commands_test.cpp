// The view toggles and window commands of the transport menu, and the key
// hook with its guard on the document's changed flag.
#include "engine/windows/transport_menu_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/idle_poll_neighbours.h"
#include "forms/mouse_input.h"
#include "platform/document_order.h"
#include "platform/editor_windows.h"
#include "platform/text_edit_fields.h"
#include "platform/window_manager.h"
#include "song/documents.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// Each test calls the commands directly, with a query flag to ask for the check mark or the
// enabled state, or without one to run them. It then reads the effect from the window, the
// document's changed flag, the event kind or the counters of IdlePollNeighbours. These are shared
// by all the tests, so SetUp and TearDown both reset the counters and the event kind.
class TransportMenuCommandsTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    ResetIdlePollNeighbours();
    Input().eventKind = 0;
    before_ = LiveWindowRecords();
  }
  void TearDown() override {
    // The window commands open real windows: they close before the song
    // they show goes, so no later test finds one drawing a song it lost.
    for (WindowRecord* r : LiveWindowRecords())
      if (std::find(before_.begin(), before_.end(), r) == before_.end() && IsLiveWindowRecord(r)) CloseWindowRecord(r);
    // Tests point the current window and the active document at locals of their own bodies, which
    // are destroyed before TearDown runs. Clearing both keeps later code from following those
    // addresses.
    SetCurrentEditorWindow(0);
    SetActiveDocument(nullptr);
    ResetIdlePollNeighbours();
    Input().eventKind = 0;
    SongFixture::TearDown();
  }

  // The records live at the end of SetUp, compared by pointer, so that TearDown closes just the
  // windows a test added.
  std::vector<WindowRecord*> before_;
};

TEST_F(TransportMenuCommandsTest, TheParameterBoxOpensWithItsTemplatesWidthAndCloses) {
  struct Case {
    uint16_t type;
    int16_t opened;  // 0: the template has no parameter box
  };
  for (Case c : {Case{28745, 96}, Case{28744, 136}, Case{28738, 32}, Case{8321, 70}, Case{8196, 0}, Case{10, 0}}) {
    SCOPED_TRACE(c.type);
    testing::TestEditorWindow window(4, c.type);
    SetCurrentEditorWindow(window.address());
    EditorWindowRef w(window.address());
    // Both queries must leave the box alone: if one of them toggled it, the call with 0 would
    // close it again and the width read below would be 0.
    EXPECT_EQ(ToggleParametersView(kMenuQueryChecked), 0);
    EXPECT_EQ(ToggleParametersView(kMenuQueryEnabled), 1) << "a song exists";
    ToggleParametersView(0);
    EXPECT_EQ(w.ParameterView(), c.opened);
    // The check mark follows a width threshold, not mere presence. Type 8196 stays at 0, so it
    // remains unchecked even after the toggle.
    EXPECT_EQ(ToggleParametersView(kMenuQueryChecked), c.opened >= kParameterBoxShownWidth ? 1 : 0);
    ToggleParametersView(0);
    EXPECT_EQ(w.ParameterView(), 0) << "shown boxes close, absent ones stay absent";
    SetCurrentEditorWindow(0);
  }
}

TEST_F(TransportMenuCommandsTest, TheTransportBarToggleInvertsItsViewBit) {
  testing::TestEditorWindow window(4, 28745);
  // The bit is inverted in meaning: 0x04 clear means the bar shows and is checked. Starting from
  // 0x81, the toggle gives 0x85 and unchecked, and a second one gives 0x81 again.
  window.SetViewByte(1, 0x81);
  SetCurrentEditorWindow(window.address());
  EXPECT_EQ(ToggleTransportView(kMenuQueryChecked), 1);
  ToggleTransportView(0);
  EXPECT_EQ(EditorWindowRef(window.address()).ViewByte(1), 0x85) << "only the transport bit changes";
  EXPECT_EQ(ToggleTransportView(kMenuQueryChecked), 0);
  ToggleTransportView(0);
  EXPECT_EQ(EditorWindowRef(window.address()).ViewByte(1), 0x81);
}

TEST_F(TransportMenuCommandsTest, WindowCommandsOpenTheirTemplateForTheSelection) {
  for (uint32_t index : {9u, 0u, 8u, 2u, 10u, 33u}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(OpenWindowCommand(kMenuQueryEnabled | index), 1);
    // Counted after the query, so the difference of one belongs to the executing call alone.
    int before = IdlePollNeighbours().openWindow;
    OpenWindowCommand(index);
    EXPECT_EQ(IdlePollNeighbours().openWindow, before + 1);
    EXPECT_EQ(IdlePollNeighbours().lastTemplateIndex, static_cast<int>(index));
  }
  OpenKeyCommandsCommand(0);
  EXPECT_EQ(IdlePollNeighbours().openKeyCommands, 1);
  SetCurrentSong(0);
  EXPECT_EQ(OpenWindowCommand(kMenuQueryEnabled | 9), 0) << "no song";
  EXPECT_EQ(OpenKeyCommandsCommand(kMenuQueryEnabled), 0);
}

TEST_F(TransportMenuCommandsTest, AKeyCommandLeavesAnUnchangedDocumentUnchanged) {
  Document document;
  SetActiveDocument(&document);
  struct Case {
    bool changedBefore;
    bool byKey;
    bool changedAfter;
  };
  for (Case c : {Case{false, true, false}, Case{true, true, true}, Case{false, false, true}}) {
    SCOPED_TRACE(c.changedBefore * 10 + c.byKey);
    if (c.changedBefore) {
      SetDocChanged();
    } else {
      ClearDocChanged();
    }
    // A kind other than the key command, so that finding kEventKeyCommand afterwards proves the
    // hook set it.
    Input().eventKind = kEventMousePress;
    bool handled = false;
    if (c.byKey) {
      // The hook must also save the changed flag itself, as this branch makes no call to
      // SaveDocChangedFlag.
      KeyHook('K', &handled);
      EXPECT_EQ(Input().eventKind, kEventKeyCommand);
      EXPECT_FALSE(handled) << "no command is assigned: the window gets the key";
    } else {
      SaveDocChangedFlag();
    }
    SetDocChanged();  // the command changes the document
    // The saved flag comes back only after a key command. With a clear flag, the key case ends
    // clear, while the mouse case keeps the change made above.
    TakeDocChangedForCommand();
    EXPECT_EQ(DocChanged() != 0, c.changedAfter);
  }
}

// While a text field is being edited its keys are the field's: the hook
// runs no key command; once the entry ends, keys are commands again.
TEST_F(TransportMenuCommandsTest, TheKeyHookLeavesKeysToAnOpenTextField) {
  testing::TestEditorWindow window(4, 28745);
  WindowRecord* record = OwnerOfEditorWindow(window.address());
  ASSERT_NE(record, nullptr);
  struct Case {
    WindowRecord* entry;
    bool suspended;
  };
  // The open entry comes first and nullptr second, which shows that keys resume and also leaves no
  // entry open after the test.
  for (Case c : {Case{record, true}, Case{nullptr, false}}) {
    SetOpenTextEntry(c.entry, false);
    EXPECT_EQ(KeyHandlingSuspended(), c.suspended);
    Input().eventKind = kEventMousePress;
    bool handled = false;
    KeyHook('K', &handled);
    EXPECT_EQ(Input().eventKind, c.suspended ? kEventMousePress : kEventKeyCommand) << c.suspended;
    EXPECT_FALSE(handled);
  }
}

}  // namespace
}  // namespace orvandel
