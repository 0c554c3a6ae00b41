// End to end: the Edit keys typed into an editor window run the window's
// own Edit commands, as the key commands name them.  In the arrange window
// Ctrl+A selects every part, Ctrl+X cuts them and Ctrl+Z brings them back
// (`arrange list` shows each step), Ctrl+C and Ctrl+V copy and paste a part;
// in the event list the same keys, Delete, Ctrl+C and Ctrl+V work on the
// part's events (`event-list list`).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace edit_keys_script_test {
namespace {

using orvandel::testing_support::three_part_song::Bytes;
using orvandel::testing_support::three_part_song::Listed;
using orvandel::testing_support::three_part_song::ListedLaunches;
using orvandel::testing_support::three_part_song::Named;
using orvandel::testing_support::three_part_song::SourceFile;

class EditKeysScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  EditKeysScriptTest() : ScriptedRunTest("orvandel-editkeys") {}
  // Has to come before the first RunScript of a test. The name written here is the one the tests
  // hand to RunScript as the song to open, so the two must change together.
  void WriteSong() {
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

// The `arrange list` lines between the log marks `from` and `to` (to the
// end when `to` is empty).
std::vector<std::string> LaunchLines(const std::string& output, const std::string& from, const std::string& to) {
  // A missing `from` mark gives an empty list, the same answer as a stretch in which no launch is
  // listed.
  std::vector<std::string> out;
  size_t at = output.find(from);
  if (at == std::string::npos) return out;
  // Searched from `from` onwards, so an earlier occurrence of `to` does not count. When `to` is
  // not found the stretch runs to the end of the output, as it does for an empty `to`.
  const size_t end = to.empty() ? std::string::npos : output.find(to, at);
  const std::string part = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
  size_t pos = 0;
  while ((pos = part.find("launch \"", pos)) != std::string::npos) {
    const size_t eol = part.find('\n', pos);
    out.push_back(part.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos));
    // Goes on from the end of the line, so a line gives one entry even if its text holds the
    // searched words twice. A last line without a newline is taken whole and ends the loop.
    pos = eol == std::string::npos ? part.size() : eol;
  }
  return out;
}

// Each comparison adds 0 or 1. The space after the 1 keeps a longer number that begins with 1 from
// counting, and it also means the flag must not be the last thing on the line.
int SelectedCount(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(" selected 1 ") != std::string::npos;
  return n;
}

// One run lists the parts four times, and the log marks cut its output into the four states that
// are compared. A mark must therefore stand before its listing, with no other listing in the same
// stretch. Ctrl+Z alone does not finish the undo: the script also presses the "Undo" button of the
// question it brings up.
TEST_F(EditKeysScriptTest, CtrlASelectsAllCtrlXCutsAndCtrlZUndoesInTheArrangeWindow) {
  WriteSong();
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "log @before\n"
      "arrange list\n"
      "key ctrl+a\n"
      "wait 200\n"
      "log @selected\n"
      "arrange list\n"
      "key ctrl+x\n"
      "wait 200\n"
      "log @cut\n"
      "arrange list\n"
      "key ctrl+z\n"
      "wait 100\n"
      "press \"Undo\"\n"
      "wait 200\n"
      "log @undone\n"
      "arrange list\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> before = LaunchLines(run.output, "@before", "@selected");
  const std::vector<std::string> selected = LaunchLines(run.output, "@selected", "@cut");
  const std::vector<std::string> cut = LaunchLines(run.output, "@cut", "@undone");
  const std::vector<std::string> undone = LaunchLines(run.output, "@undone", "");
  // The three parts are Piano, Bass and Strings. The size checks on `before` and `undone` have to
  // end the test when they fail, because the loop below uses one index for both lists.
  ASSERT_EQ(before.size(), 3u) << run.output;
  EXPECT_EQ(SelectedCount(before), 0) << run.output;
  ASSERT_EQ(selected.size(), 3u) << run.output;
  EXPECT_EQ(SelectedCount(selected), 3) << "Ctrl+A selects every part: " << run.output;
  EXPECT_TRUE(cut.empty()) << "Ctrl+X cuts them: " << run.output;
  ASSERT_EQ(undone.size(), 3u) << "Ctrl+Z brings them back: " << run.output;
  // Compares the text up to " selected ", entry by entry, so the parts must also come back in
  // their old order. The selection flag and whatever follows it are left out: the undo may bring a
  // part back with another selection than it had before Ctrl+A.
  for (size_t i = 0; i < before.size(); ++i) {
    const std::string part = before[i].substr(0, before[i].find(" selected "));
    EXPECT_EQ(undone[i].substr(0, undone[i].find(" selected ")), part) << "as they were: " << run.output;
  }
  EXPECT_NE(run.output.find("Undo Cut?"), std::string::npos) << "the undo names the cut: " << run.output;
}

// Uses two runs, since the place to click has to be known before the script is written: the first
// lists where the parts stand, the second clicks the middle of the Piano. This relies on both runs
// opening the same song and laying it out alike.
TEST_F(EditKeysScriptTest, DeleteClearsTheSelectedPartInTheArrangeWindow) {
  WriteSong();
  orvandel::testing_support::ProgramRun layout = RunScript("wait 300\narrange list\n", "Three.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Listed> parts = ListedLaunches(layout.output);
  const Listed* piano = Named(parts, "Piano");
  ASSERT_NE(piano, nullptr) << layout.output;
  // The click is worked out from the part's box, so the test cannot go on without one.
  ASSERT_TRUE(piano->boxed) << layout.output;
  // The middle of the box: with x 100 and w 40 the click goes to 120. It keeps the pointer away
  // from the part's edges.
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\nclick " + std::to_string(piano->x + piano->w / 2) + " " + std::to_string(piano->y + piano->h / 2) +
          "\nwait 200\nkey delete\nwait 200\nlog @deleted\narrange list\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t deleted = run.output.find("@deleted");
  ASSERT_NE(deleted, std::string::npos) << run.output;
  // Reads the listing after the mark alone. The other two parts are looked for as well, so that a
  // Delete which cleared the whole song would not pass.
  const std::vector<Listed> left = ListedLaunches(run.output.substr(deleted));
  EXPECT_EQ(Named(left, "Piano"), nullptr) << "the selected part is cleared: " << run.output;
  EXPECT_NE(Named(left, "Bass"), nullptr) << run.output;
  EXPECT_NE(Named(left, "Strings"), nullptr) << run.output;
}

// Like the Delete test, a first run finds the Piano's place and a second one clicks it. The
// listing after Ctrl+C shows that copying changes nothing by itself; the one after Ctrl+V must
// hold exactly one part more, 4 instead of 3.
TEST_F(EditKeysScriptTest, CtrlCAndCtrlVCopyAndPasteTheSelectedPartInTheArrangeWindow) {
  WriteSong();
  orvandel::testing_support::ProgramRun layout = RunScript("wait 300\narrange list\n", "Three.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Listed> parts = ListedLaunches(layout.output);
  ASSERT_EQ(parts.size(), 3u) << layout.output;
  const Listed* piano = Named(parts, "Piano");
  ASSERT_NE(piano, nullptr) << layout.output;
  ASSERT_TRUE(piano->boxed) << layout.output;
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\nclick " + std::to_string(piano->x + piano->w / 2) + " " + std::to_string(piano->y + piano->h / 2) +
          "\nwait 200\nkey ctrl+c\nwait 200\nlog @copied\narrange list\n"
          "key ctrl+v\nwait 200\nlog @pasted\narrange list\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> copied = LaunchLines(run.output, "@copied", "@pasted");
  const std::vector<std::string> pasted = LaunchLines(run.output, "@pasted", "");
  ASSERT_EQ(copied.size(), 3u) << "Ctrl+C leaves the parts: " << run.output;
  ASSERT_EQ(pasted.size(), 4u) << "Ctrl+V adds one part: " << run.output;
  // A count of 1 also says that the Piano copied from has lost its selection, or there would be
  // two.
  EXPECT_EQ(SelectedCount(pasted), 1) << "the pasted part comes in selected: " << run.output;
  const size_t at = run.output.find("@pasted");
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::vector<Listed> after = ListedLaunches(run.output.substr(at));
  int pianos = 0;
  // Name, track and bar must all agree with the Piano of the first run, so a copy that landed on
  // another track or at another bar is not counted. The original and its copy make 2.
  for (const Listed& l : after) pianos += l.name == "Piano" && l.track == piano->track && l.bar == piano->bar;
  EXPECT_EQ(pianos, 2) << "a second Piano part where the first stands: " << run.output;
  EXPECT_NE(Named(after, "Bass"), nullptr) << run.output;
  EXPECT_NE(Named(after, "Strings"), nullptr) << run.output;
}

// The `event-list list` rows between the log marks `from` and `to`.
std::vector<std::string> RowLines(const std::string& output, const std::string& from, const std::string& to) {
  // Works like LaunchLines on the marks, with the same answers when one is missing, but takes a
  // row only where it begins its line.
  std::vector<std::string> out;
  const size_t at = output.find(from);
  if (at == std::string::npos) return out;
  const size_t end = to.empty() ? std::string::npos : output.find(to, at);
  std::istringstream in(output.substr(at, end == std::string::npos ? std::string::npos : end - at));
  std::string line;
  while (std::getline(in, line)) {
    // Cuts off the box and what follows it, so that the rows compare by their content and not by
    // their place on the screen. A row without a box is kept whole.
    if (line.rfind("row ", 0) == 0) out.push_back(line.substr(0, line.find(" box ")));
  }
  return out;
}

// The same steps as in the arrange window, now on the events of one part. The part is clicked
// before the menu opens the event list, so that the list has the Piano's events to show; from then
// on the keys are meant for that window.
TEST_F(EditKeysScriptTest, TheEditKeysSelectCutAndUndoInTheEventList) {
  WriteSong();
  orvandel::testing_support::ProgramRun layout = RunScript("wait 300\narrange list\n", "Three.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Listed> parts = ListedLaunches(layout.output);
  const Listed* piano = Named(parts, "Piano");
  ASSERT_NE(piano, nullptr) << layout.output;
  ASSERT_TRUE(piano->boxed) << layout.output;
  const std::string click =
      "click " + std::to_string(piano->x + piano->w / 2) + " " + std::to_string(piano->y + piano->h / 2) + "\n";
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n" + click +
          "wait 300\n"
          "menu \"ORVANDEL \" \"Windows/Open Event List\"\n"
          "wait 300\n"
          "log @before\n"
          "event-list list\n"
          "key ctrl+a\n"
          "wait 200\n"
          "log @selected\n"
          "event-list list\n"
          "key ctrl+x\n"
          "wait 200\n"
          "log @cut\n"
          "event-list list\n"
          "key ctrl+z\n"
          "wait 100\n"
          "press \"Undo\"\n"
          "wait 200\n"
          "log @undone\n"
          "event-list list\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> before = RowLines(run.output, "@before", "@selected");
  const std::vector<std::string> selected = RowLines(run.output, "@selected", "@cut");
  const std::vector<std::string> cut = RowLines(run.output, "@cut", "@undone");
  const std::vector<std::string> undone = RowLines(run.output, "@undone", "");
  // At least four, as the list may hold rows besides the notes. The later checks therefore measure
  // against the number found here and not against 4.
  ASSERT_GE(before.size(), 4u) << "the part's four notes: " << run.output;
  ASSERT_EQ(selected.size(), before.size()) << run.output;
  // No space is asked for after the 1, unlike in SelectedCount: RowLines has cut the row before "
  // box ", and the flag may now be the last thing in it.
  for (const std::string& row : selected) EXPECT_NE(row.find(" selected 1"), std::string::npos) << row;
  EXPECT_TRUE(cut.empty()) << "Ctrl+X cuts the events: " << run.output;
  ASSERT_EQ(undone.size(), before.size()) << "Ctrl+Z brings them back: " << run.output;
  // Leaves the selection out of the comparison for the same reason as in the arrange window; the
  // order of the rows still counts.
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(undone[i].substr(0, undone[i].find(" selected ")), before[i].substr(0, before[i].find(" selected ")));
  }
}

// Tries Delete first and then copying, in one run. The undo between the two is needed: it brings
// the cleared events back, and without them the second Ctrl+A would find nothing to select and
// Ctrl+C nothing to copy. That Ctrl+A also frees the copy from whatever selection the undo leaves.
TEST_F(EditKeysScriptTest, DeleteClearsCtrlCAndCtrlVCopyAndPasteInTheEventList) {
  WriteSong();
  orvandel::testing_support::ProgramRun layout = RunScript("wait 300\narrange list\n", "Three.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Listed> parts = ListedLaunches(layout.output);
  const Listed* piano = Named(parts, "Piano");
  ASSERT_NE(piano, nullptr) << layout.output;
  ASSERT_TRUE(piano->boxed) << layout.output;
  const std::string click =
      "click " + std::to_string(piano->x + piano->w / 2) + " " + std::to_string(piano->y + piano->h / 2) + "\n";
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n" + click +
          "wait 300\n"
          "menu \"ORVANDEL \" \"Windows/Open Event List\"\n"
          "wait 300\n"
          "log @before\n"
          "event-list list\n"
          "key ctrl+a\n"
          "wait 100\n"
          "key delete\n"
          "wait 200\n"
          "log @deleted\n"
          "event-list list\n"
          "key ctrl+z\n"
          "wait 100\n"
          "press \"Undo\"\n"
          "wait 200\n"
          "key ctrl+a\n"
          "wait 100\n"
          "key ctrl+c\n"
          "wait 100\n"
          "key ctrl+v\n"
          "wait 200\n"
          "log @pasted\n"
          "event-list list\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> before = RowLines(run.output, "@before", "@deleted");
  // The stretch spans the undo and the copying too, but the one listing in it is taken straight
  // after Delete, so no row may appear.
  const std::vector<std::string> deleted = RowLines(run.output, "@deleted", "@pasted");
  const std::vector<std::string> pasted = RowLines(run.output, "@pasted", "");
  ASSERT_GE(before.size(), 4u) << run.output;
  EXPECT_TRUE(deleted.empty()) << "Delete clears the selected events: " << run.output;
  // The question names the command to be undone: Clear here, for the Delete key, where Ctrl+X
  // gives Cut.
  EXPECT_NE(run.output.find("Undo Clear?"), std::string::npos) << run.output;
  // The copies come in selected beside the events they were copied from.
  ASSERT_EQ(pasted.size(), 2 * before.size()) << "Ctrl+V pastes what Ctrl+C copied: " << run.output;
  // With four events there are eight rows after the paste and four of them are selected: the
  // copies are, the events they came from no longer.
  int selected = 0;
  for (const std::string& row : pasted) selected += row.find(" selected 1") != std::string::npos;
  EXPECT_EQ(selected, static_cast<int>(before.size())) << run.output;
}

}  // namespace
}  // namespace edit_keys_script_test
