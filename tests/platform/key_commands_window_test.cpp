// Keys in the Key Commands window: learning (Backspace clears, a key used
// elsewhere is reported) and finding the commands of a key in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
  // The id must be one the table holds, because the group number is used as an index without a
  // check. The entry index comes from pointer subtraction, so it holds only while FindCommandById
  // returns a pointer into that group's own entries.
  int group = -1;
  const KeyCommand* entry = FindCommandById(id, &group);
  return {group, static_cast<int>(entry - KeyCommandGroups()[static_cast<size_t>(group)].entries.data())};
}

class KeyCommandsWindowTest : public orvandel::testing::SongFixture {
 protected:
  // The keys and both modules are reset before each test, since the tests change them through
  // functions that share state. The document is made active last.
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
    // document_ is a member of the fixture and dies with it, so it stops being the active document
    // before anything else is taken down.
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
  // Command 3 now has a key and a MIDI part, so the test can tell which of the two a Backspace
  // removes.
  KeyAssignmentRef(3).SetMidi(0, 0x90);
  SetLearnMode(LearnMode::kMidi);
  // Taken as a starting value, so the last check counts the refreshes of the two clears alone.
  int refreshes = RefreshMenuTextsCount();
  EXPECT_EQ(HandleKeyCommandFor(5, LearnKey(8)), 0);
  // In MIDI mode only the MIDI part went; the default key '0' is still there.
  EXPECT_EQ(KeyAssignmentRef(3).Get(), LearnKey('0'));
  SetLearnMode(LearnMode::kKey);
  EXPECT_EQ(HandleKeyCommandFor(5, LearnKey(8)), 0);
  EXPECT_EQ(KeyAssignmentRef(3).Get(), LearnKey(0));
  // Two clears leave this at 1, while the menu texts are refreshed once for each of them.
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
    // Undoes the key learned in the case before. Without it command 3 would still hold Ctrl+Q when
    // its second case starts.
    ReloadDefaultKeys();
    Select(c.id);
    AlertLog::Texts().clear();
    EXPECT_EQ(KeyCommandsKey(c.key), 0);
    // The key is stored even when another command has it: the alert reports the clash and does not
    // refuse the key.
    EXPECT_EQ(KeyAssignmentRef(c.id).Get(), c.key) << c.id;
    if (c.report) {
      // An assertion, because the next line reads element 0 and must not run on an empty log.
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
  // No learn mode is set here, so the same call that stored a key in the test above searches for
  // it instead and returns 0 on a match.
  EXPECT_EQ(KeyCommandsKey(up), 0);
  EXPECT_EQ(std::make_pair(SelectedCommandGroup(), SelectedCommandEntry()), Position(80));
  EXPECT_EQ(KeyCommandsKey(up), 0);
  EXPECT_EQ(std::make_pair(SelectedCommandGroup(), SelectedCommandEntry()), Position(300));
  // The search goes on from the selected command and wraps: after 300, the second owner of the
  // key, it comes back to 80.
  EXPECT_EQ(KeyCommandsKey(up), 0);
  EXPECT_EQ(std::make_pair(SelectedCommandGroup(), SelectedCommandEntry()), Position(80));
  // A key no command has: -2, the selection stays.
  EXPECT_EQ(KeyCommandsKey(LearnKey('y', kKeyModAlt)), -2);
  EXPECT_EQ(std::make_pair(SelectedCommandGroup(), SelectedCommandEntry()), Position(80));
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

// The command ids of the list's rows (a group name as -1 - group).
std::vector<int> RowIds() {
  std::vector<int> out;
  for (const CommandListRow& row : CommandListRows()) {
    const KeyCommandGroup& group = KeyCommandGroups()[static_cast<size_t>(row.group)];
    // Negative numbers keep group names apart from command ids, and the extra -1 gives group 0 a
    // number of its own: group 0 becomes -1 and group 3 becomes -4.
    out.push_back(row.entry < 0 ? -1 - row.group : group.entries[static_cast<size_t>(row.entry)].id);
  }
  return out;
}

bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST_F(KeyCommandsWindowTest, TheListHidesRowsByTheFiltersAndTheSearchButKeepsTheSelection) {
  size_t commands = 0;
  for (const KeyCommandGroup& g : KeyCommandGroups()) commands += g.entries.size();
  // The two lists name only the rows a case cares about; a row in neither list is not checked.
  // With both filters on, no command passes, so the group name goes too.
  struct Case {
    bool hideUnused, hideUsed;
    const char* search;
    int select;  // a command id, 0 for none
    std::vector<int> shown, hidden;
  } cases[] = {
      // 3 Play ('0'), 753 Close (no key), 80 Select previous Track (Up, group 3).
      {false, false, "", 0, {-1, 3, 753, -4, 80}, {}},
      {true, false, "", 0, {3, 80}, {753}},
      {false, true, "", 0, {753}, {3, 80}},
      {false, true, "", 3, {3, 753}, {80}},              // the selection stays
      {false, false, "PREVIOUS t", 0, {-4, 80}, {-1, 3, 753}},  // case ignored; empty groups lose their name
      {true, true, "", 0, {}, {-1, 3, 753, 80}},
  };
  for (const Case& c : cases) {
    ResetKeyCommandsWindowForTesting();
    SetHideUnused(c.hideUnused);
    SetHideUsed(c.hideUsed);
    SetCommandSearch(c.search);
    // Selected after the filters are set: command 3 has a key and would be hidden by the second
    // filter, but its row stays while it is selected.
    if (c.select) Select(c.select);
    const std::vector<int> ids = RowIds();
    for (int id : c.shown) EXPECT_TRUE(Has(ids, id)) << id << " with " << c.search;
    for (int id : c.hidden) EXPECT_FALSE(Has(ids, id)) << id << " with " << c.search;
  }
  ResetKeyCommandsWindowForTesting();
  // One row for each command and one for each group name.
  EXPECT_EQ(CommandListRows().size(), commands + KeyCommandGroups().size()) << "every row without filters";
}

TEST_F(KeyCommandsWindowTest, ClicksToggleTheButtonsAndSelectRows) {
  auto click = [](int button) {
    // Clicks the middle of the box the window itself reports, so the test does not depend on where
    // the buttons are placed.
    const KeyCommandsBox b = KeyCommandsButtonBox(button);
    KeyCommandsClick(b.x + b.width / 2, b.y + b.height / 2);
  };
  click(0);
  EXPECT_EQ(CurrentLearnMode(), LearnMode::kKey);
  // The learn modes exclude each other: this click replaces key mode, and the next one on the same
  // button ends learning.
  click(2);
  EXPECT_EQ(CurrentLearnMode(), LearnMode::kMidi);
  click(2);
  EXPECT_EQ(CurrentLearnMode(), LearnMode::kNone);
  click(3);
  EXPECT_TRUE(HideUnused());
  click(4);
  EXPECT_TRUE(HideUsed());
  // Both filters must be off again before the row clicks below, which count rows in the full list.
  click(3);
  click(4);
  EXPECT_FALSE(HideUnused() || HideUsed());
  // Row 0 is the first group's name (nothing selected); row 2 its second command.
  const int rowY = kKeyCommandsHeaderHeight + kKeyCommandsRowHeight / 2;
  KeyCommandsClick(100, rowY);
  EXPECT_EQ(SelectedCommandEntry(), -1);
  // The name takes row 0, so within the first group a command's row is its entry index plus one:
  // row 2 is entry 1.
  KeyCommandsClick(100, rowY + 2 * kKeyCommandsRowHeight);
  EXPECT_EQ(SelectedCommandGroup(), 0);
  EXPECT_EQ(SelectedCommandEntry(), 1);
  EXPECT_EQ(CommandRowIndex(0, 1), 2);
}

TEST_F(KeyCommandsWindowTest, SelectingScrollsTheRowToMidWindow) {
  // Whole rows that fit under the header at a window height of 400.
  const int visible = (400 - kKeyCommandsHeaderHeight) / kKeyCommandsRowHeight;
  Select(3);  // near the top: no scrolling
  EXPECT_EQ(KeyCommandsFirstRow(), 0);
  Select(301);  // the last command of the last group
  const int row = CommandRowIndex(SelectedCommandGroup(), SelectedCommandEntry());
  // Makes sure the row lies beyond the first page; otherwise the scroll check would prove nothing.
  ASSERT_GT(row, visible);
  // Half a page stays above the row even at the end of the list; the first row is not held back to
  // fill the lower half.
  EXPECT_EQ(KeyCommandsFirstRow(), row - visible / 2);
}

}  // namespace
}  // namespace orvandel
