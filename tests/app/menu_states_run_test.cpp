// The menu bar's item states in the real program, driven through a script:
// the File and Windows items follow the open song as the menus open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"

namespace {

namespace fs = std::filesystem;

// Splits at newlines and keeps blank lines as empty entries, so an index step of one is one line
// of output. A final newline adds no extra entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The line after `marker` (a `log` line of the script).
std::string LineAfter(const std::vector<std::string>& lines, const std::string& marker, size_t skip = 1) {
  for (size_t i = 0; i < lines.size(); ++i) {
    // The marker must equal the whole line. The bound keeps the index inside the list; a marker
    // with too few lines after it is passed over, and the empty result then fails the caller's
    // comparison.
    if (lines[i] == marker && i + skip < lines.size()) return lines[i + skip];
  }
  return "";
}

class MenuStatesRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  MenuStatesRunTest() : ScriptedRunTest("orvandel-menu-states-run") {}
  // Passes no song file, so the program comes up with its start-up song, which the script expects
  // first.
  orvandel::testing_support::ProgramRun Run(const std::string& script) { return RunScript(script); }
};

// One run goes through four states in order: an unchanged song, no song, a new song, and that song
// changed by a click. Each expectation depends on the steps before it, so moving a script line
// changes what it checks.
TEST_F(MenuStatesRunTest, FileAndWindowItemsFollowTheOpenSong) {
  // The bar is built before the start-up song opens: its Close, Save and
  // window items were greyed then.
  orvandel::testing_support::ProgramRun run = Run(
      "wait 200\n"
      "expect-window \"SONG\"\n"
      "log start\n"
      "list-menu \"ORVANDEL \" \"File\"\n"
      "menu \"ORVANDEL \" \"File/Close\"\n"
      "expect-gone \"SONG\"\n"
      "expect-menu \"ORVANDEL \" \"File/Close\" greyed\n"
      "expect-menu \"ORVANDEL \" \"Windows/Close Window\" greyed\n"
      "expect-menu \"ORVANDEL \" \"File/Export Selection as MIDI File...\" greyed\n"
      "menu \"ORVANDEL \" \"File/Import...\"\n"
      "cancel-dialog\n"
      "menu \"ORVANDEL \" \"File/New\"\n"
      "expect-window \"SONG\"\n"
      "expect-menu \"ORVANDEL \" \"File/Close\" enabled\n"
      "expect-menu \"ORVANDEL \" \"File/Save\" greyed\n"
      "expect-menu \"ORVANDEL \" \"Windows/Close Window\" enabled\n"
      "expect-menu \"ORVANDEL \" \"Windows/Stack Windows\" enabled\n"
      "expect-menu \"ORVANDEL \" \"File/Export Selection as MIDI File...\" enabled\n"
      // A click in the song's window marks its document changed.
      "in \"SONG\" click 100 100\n"
      "expect-menu \"ORVANDEL \" \"File/Save\" enabled\n"
      "menu \"ORVANDEL \" \"File/Save\"\n"
      "expect-dialog \"Save Document as:\"\n"
      "cancel-dialog\n"
      "menu \"ORVANDEL \" \"File/Close\"\n"
      "press \"Don't save\"\n"
      "expect-gone \"SONG\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> lines = Lines(run.output);
  // The skip is the item's place in the listed File menu: 3 is the third line below "start".
  // Adding an item above Close would shift all three checks. The comparison is exact, so a missing
  // "greyed" at the end also proves the item enabled.
  EXPECT_EQ(LineAfter(lines, "start", 3), "  Close id 2002") << run.output;
  EXPECT_EQ(LineAfter(lines, "start", 4), "  Save [Ctrl+S] id 2003 greyed") << run.output;
  EXPECT_EQ(LineAfter(lines, "start", 5), "  Save as... [Ctrl+M] id 2004") << run.output;
  int closes = 0, saves = 0, news = 0;
  for (const std::string& line : lines) {
    // Each comparison adds 0 or 1, so these count whole-line matches.
    closes += line == "menu \"ORVANDEL \": chose \"File/Close\" (id 2002)";
    saves += line == "menu \"ORVANDEL \": chose \"File/Save\" (id 2003)";
    news += line == "menu \"ORVANDEL \": chose \"File/New\" (id 2000)";
  }
  // The start-up song and the one made by File/New are each closed once.
  EXPECT_EQ(closes, 2) << run.output;
  EXPECT_EQ(saves, 1) << run.output;
  EXPECT_EQ(news, 1) << run.output;
  EXPECT_NE(run.output.find("common-dialog open \"Open\" filter \"Standard MIDI Files|*.MID\""), std::string::npos)
      << "Import asks for MIDI files only: " << run.output;
  // Cancelling the Save dialog leaves the new song changed and unnamed, so the second Close has to
  // ask.
  EXPECT_NE(run.output.find("alert [2][Save Changes to \"Untitled\" before closing?]"), std::string::npos)
      << run.output;
}

}  // namespace
