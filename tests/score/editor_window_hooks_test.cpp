// The windows' hook table: the editors' content installers by window type,
// and the titles, keys and menu items the windows reach through the table,
// with the editors as the program registers them and without them.
#include "platform/editor_window_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "editors/editor_window_hook_registration.h"
#include "platform/key_command_routines.h"
#include "platform/menu_bar_tree.h"
#include "platform/window_types.h"
#include "score/window/editor_window_score_hook_registration.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

int g_installed = 0;
void InstallOne(WindowRecord*) { g_installed = 1; }
void InstallTwo(WindowRecord*) { g_installed = 2; }

class EditorWindowHooksTest : public EventSongFixture {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetEditorWindowHooksForTesting();
    RegisterEditorWindowHooks();
    RegisterEditorWindowScoreHooks();
    EventSongFixture::TearDown();
  }
};

TEST_F(EditorWindowHooksTest, ContentInstallersAreFoundByTheirTypeAndReplacedByANewOne) {
  EXPECT_NE(EditorContentInstallerOf(WT_ARRANGE), nullptr) << "the arrange window as the program registers it";
  ResetEditorWindowHooksForTesting();
  EXPECT_EQ(EditorContentInstallerOf(WT_ARRANGE), nullptr) << "nothing registered";
  SetEditorContentInstaller(WT_MATRIX, InstallOne);
  SetEditorContentInstaller(WT_HYPER, InstallTwo);
  EXPECT_EQ(EditorContentInstallerOf(WT_MATRIX), InstallOne);
  EXPECT_EQ(EditorContentInstallerOf(WT_HYPER), InstallTwo);
  EXPECT_EQ(EditorContentInstallerOf(WT_ARRANGE), nullptr);
  SetEditorContentInstaller(WT_MATRIX, InstallTwo);
  EXPECT_EQ(EditorContentInstallerOf(WT_MATRIX), InstallTwo) << "registered again: replaced";
  g_installed = 0;
  EditorContentInstallerOf(WT_MATRIX)(nullptr);
  EXPECT_EQ(g_installed, 2);
  // Type 0 marks a free row: it is never registered.
  SetEditorContentInstaller(0, InstallOne);
  EXPECT_EQ(EditorContentInstallerOf(0), nullptr);
}

TEST_F(EditorWindowHooksTest, InstallersBeyondTheRowsAreLeftOutAndTheOthersKept) {
  ResetEditorWindowHooksForTesting();
  for (size_t i = 0; i < kMostEditorContentInstallers; ++i)
    SetEditorContentInstaller(static_cast<uint16_t>(100 + i), InstallOne);
  SetEditorContentInstaller(99, InstallTwo);
  EXPECT_EQ(EditorContentInstallerOf(99), nullptr) << "no row left";
  for (size_t i = 0; i < kMostEditorContentInstallers; ++i)
    EXPECT_EQ(EditorContentInstallerOf(static_cast<uint16_t>(100 + i)), InstallOne) << i;
  // A type already there still takes a new installer.
  SetEditorContentInstaller(100, InstallTwo);
  EXPECT_EQ(EditorContentInstallerOf(100), InstallTwo);
}

TEST_F(EditorWindowHooksTest, TitlesAreTheEditorsAndEmptyWithoutThem) {
  SequenceRef(GetSeqPtr(root)).SetMarkedName(' ', "SONG");
  TestEditorWindow window(static_cast<int16_t>(root), WT_EVENT_LIST);
  EXPECT_EQ(WindowTitleOf(window.address(), root), "SONG");
  ResetEditorWindowHooksForTesting();
  EXPECT_EQ(WindowTitleOf(window.address(), root), "");
}

TEST_F(EditorWindowHooksTest, WithoutTheEditorsTheirKeysAndMenuItemsDoNothing) {
  ResetEditorWindowHooksForTesting();
  EXPECT_EQ(EditorWindowHooksTable().scoreTextEditKey(1), 1) << "the field handles the key";
  EXPECT_EQ(EventListKeyCommand(0), 0);
  EXPECT_EQ(KeyCommandOfMenuItem(OpenWindowMenuCmd, 9), 686) << "the windows' own items keep their keys";
  // The tempo list's item is found by the handler the editors registered.
  int (*const tempoList)(int) = [](int) { return 7; };
  EditorWindowHooksTable().openEventFloat = tempoList;
  EXPECT_EQ(KeyCommandOfMenuItem(tempoList, 0), 39);
}

}  // namespace
}  // namespace orvandel::testing
