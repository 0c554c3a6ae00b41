// Keys in the Key Commands window: learning (Backspace clears, a key used
// elsewhere is reported) and finding the commands of a key in turn.
#include <gtest/gtest.h>

#include "platform/key_command_routines.h"
#include "platform/key_command_table.h"
#include "platform/key_commands.h"
#include "platform/key_commands_window.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "song/documents.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using orvandel::testing::AlertLog;

KeyAssignment LearnKey(uint8_t key, uint8_t modifiers = 0, uint8_t flags = 0) { return KeyAssignment{key, modifiers, {}, flags}; }

// The group and entry index of a command id.
std::pair<int, int> Position(int id) {
  int group = -1;
  const KeyCommand* entry = FindCommandById(id, &group);
  return {group, static_cast<int>(entry - KeyCommandGroups()[static_cast<size_t>(group)].entries.data())};
}

class KeyCommandsWindowTest : public orvandel::testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    ResetTextTablesForTesting();
    ClearPreferencesRecord();
    ReloadDefaultKeys();
    ResetKeyCommandsForTesting();
    ResetKeyCommandsWindowForTesting();
    SetActiveDocument(&document_);
  }
  void TearDown() override {
    SetActiveDocument(nullptr);
    ResetKeyCommandsWindowForTesting();
    ResetKeyCommandsForTesting();
    ClearPreferencesRecord();
    SongFixture::TearDown();
  }
  void Select(int id) {
    auto [group, entry] = Position(id);
    SelectCommand(group, entry);
  }
  Document document_;
};

TEST_F(KeyCommandsWindowTest, LearningWithBackspaceClearsTheKeyOrTheMidiPart) {
  Select(3);  // Play on '0'
  KeyAssignmentRef(3).SetMidi(0, 0x90);
  SetLearnMode(LearnMode::kMidi);
  int refreshes = RefreshMenuTextsCount();
  EXPECT_EQ(HandleKeyCommandFor(5, LearnKey(8)), 0);
  EXPECT_EQ(KeyAssignmentRef(3).Get(), LearnKey('0'));
  SetLearnMode(LearnMode::kKey);
  EXPECT_EQ(HandleKeyCommandFor(5, LearnKey(8)), 0);
  EXPECT_EQ(KeyAssignmentRef(3).Get(), LearnKey(0));
  EXPECT_EQ(document_.changed, 1);
  EXPECT_EQ(RefreshMenuTextsCount(), refreshes + 2);
}

TEST_F(KeyCommandsWindowTest, ALearnedKeyThatAnotherCommandUsesIsReported) {
  struct Case {
    int id;
    KeyAssignment key;
    const char* report;  // null: no other command has it
  };
  const Case cases[] = {
      {3, LearnKey('q', kKeyModCtrl), "[1][This key command is used for:|Quit][OK]"},
      {80, LearnKey(0x28, 0, kKeyFlagVirtual | kKeyFlagKeypad), "[1][This key command is used for:|Select next Track][OK]"},
      {3, LearnKey('y', kKeyModAlt), nullptr},
  };
  SetLearnMode(LearnMode::kKey);
  for (const Case& c : cases) {
    ReloadDefaultKeys();
    Select(c.id);
    AlertLog::Texts().clear();
    EXPECT_EQ(KeyCommandsKey(c.key), 0);
    EXPECT_EQ(KeyAssignmentRef(c.id).Get(), c.key) << c.id;
    if (c.report) {
      ASSERT_EQ(AlertLog::Texts().size(), 1u) << c.id;
      EXPECT_EQ(AlertLog::Texts()[0], c.report);
    } else {
      EXPECT_TRUE(AlertLog::Texts().empty());
    }
  }
}

TEST_F(KeyCommandsWindowTest, AKeySelectsItsCommandsInTurn) {
  // Up belongs to the arrange's previous track and the event list's
  // previous event.
  const KeyAssignment up = LearnKey(0x26, 0, kKeyFlagVirtual | kKeyFlagKeypad);
  EXPECT_EQ(KeyCommandsKey(up), 0);
  EXPECT_EQ(std::make_pair(SelectedCommandGroup(), SelectedCommandEntry()), Position(80));
  EXPECT_EQ(KeyCommandsKey(up), 0);
  EXPECT_EQ(std::make_pair(SelectedCommandGroup(), SelectedCommandEntry()), Position(300));
  EXPECT_EQ(KeyCommandsKey(up), 0);
  EXPECT_EQ(std::make_pair(SelectedCommandGroup(), SelectedCommandEntry()), Position(80));
  // A key no command has: -2, the selection stays.
  EXPECT_EQ(KeyCommandsKey(LearnKey('y', kKeyModAlt)), -2);
  EXPECT_EQ(std::make_pair(SelectedCommandGroup(), SelectedCommandEntry()), Position(80));
}

}  // namespace
}  // namespace orvandel
