// End to end: the frame's bar of the real program as each window comes to
// the front.  With the score window in front the bar shows one Options
// menu, the base items then a separator and the score's settings items,
// one of which opens its dialog from there; with the arrange window in
// front again the Options menu is the base one and the score's View and
// Text menus are gone.  With German chosen the score's Edit and Options
// join the German base menus as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/kernel/registry.h"
#include "program_run.h"
#include "scripted_run.h"

// (A namespace of its own: the unity builds put the test files together.)
namespace window_menus_script_test {
namespace {

using Lines = std::vector<std::string>;

// The menu lines (two blanks, then the item) logged after the line `from`,
// with the item ids left out.
Lines MenuLinesAfter(const std::string& output, const std::string& from) {
  Lines out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line == from;
      continue;
    }
    if (line.rfind("  ", 0) != 0) break;
    std::string item = line.substr(2);
    if (size_t id = item.find(" id "); id != std::string::npos) item.resize(id);
    out.push_back(item);
  }
  return out;
}

const Lines kBaseOptions = {"Global Preferences...", "Recording Options...", "Object Colors...", "Key Commands...",
                            "-",  "Initialize >", "Reset Controllers", "Maximum Volume", "-", "Tempo >",
                            "WavePlayer...", "Video Player...", "Video Player as Float...", "Video Settings..."};

class WindowMenusScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  WindowMenusScriptTest() : ScriptedRunTest("orvandel-window-menus") {}
};

TEST_F(WindowMenusScriptTest, TheScoreWindowsOptionsJoinTheFramesAndLeaveWithIt) {
  const std::string bar = "list-menu \"ORVANDEL \"\n";
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "log arrange\n" + bar +
      "score open\n"
      "wait 300\n"
      "log score\n" + bar +
      "log score options\n"
      "list-menu \"ORVANDEL \" \"Options\"\n"
      // The merged item runs the score's command: its settings dialog.
      "menu \"ORVANDEL \" \"Options/Score: Global Format\"\n"
      "expect-dialog \"Score: Global Format\"\n"
      "close \"Score: Global Format\"\n"
      "expect-gone \"Score: Global Format\"\n"
      "menu \"ORVANDEL \" \"Windows/Open Arrange Window\"\n"
      "wait 200\n"
      "log back\n" + bar +
      "log back options\n"
      "list-menu \"ORVANDEL \" \"Options\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Lines arrange = {"File >",   "Edit >",       "Options >", "Functions >", "Track >",
                         "View >",   "Hyper Draw >", "Windows >", "Help >"};
  EXPECT_EQ(MenuLinesAfter(run.output, "arrange"), arrange) << run.output;
  EXPECT_EQ(MenuLinesAfter(run.output, "score"),
            (Lines{"File >", "Edit >", "Options >", "View >", "Text >", "Windows >", "Help >"}))
      << run.output;
  Lines options = kBaseOptions;
  for (const char* item : {"-", "Score: Global Format", "Score: Numbers & Names", "Score: Guitar Tablature",
                           "Score: Clefs & Signatures", "Score: Extended Layout Parameters", "Score: Midi Meaning"}) {
    options.push_back(item);
  }
  EXPECT_EQ(MenuLinesAfter(run.output, "score options"), options) << run.output;
  EXPECT_EQ(MenuLinesAfter(run.output, "back"), arrange) << run.output;
  EXPECT_EQ(MenuLinesAfter(run.output, "back options"), kBaseOptions) << run.output;
}

TEST_F(WindowMenusScriptTest, InGermanTheScoreWindowsEditAndOptionsJoinTheGermanMenus) {
  {
    // German (3) chosen as the program's language, written as the program would.
    const char* old = std::getenv("ORVANDEL_HOME");
    const std::string saved = old ? old : "";
    ::setenv("ORVANDEL_HOME", (dir_ / "home").c_str(), 1);
    host::HKEY key = 0;
    ASSERT_EQ(host::RegCreateKeyExA(host::HKEY_CURRENT_USER, "SOFTWARE\\quorin\\OrvandelPell", 0, nullptr, 0,
                                    host::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    const uint32_t german = 3;
    host::RegSetValueExA(key, "Language", 0, host::REG_DWORD, reinterpret_cast<const host::BYTE*>(&german), 4);
    host::RegCloseKey(key);
    host::ResetRegistryForTesting();
    if (old) {
      ::setenv("ORVANDEL_HOME", saved.c_str(), 1);
    } else {
      ::unsetenv("ORVANDEL_HOME");
    }
  }
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "wait 300\n"
      "log score\n"
      "list-menu \"ORVANDEL \"\n"
      "log edit\n"
      "list-menu \"ORVANDEL \" \"Bearbeiten\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(MenuLinesAfter(run.output, "score"),
            (Lines{"Datei >", "Bearbeiten >", "Optionen >", "View >", "Text >", "Fenster >", "Hilfe >"}))
      << run.output;
  // The score's own Edit items stand there in place of the base ones.
  const Lines edit = MenuLinesAfter(run.output, "edit");
  ASSERT_FALSE(edit.empty()) << run.output;
  EXPECT_EQ(edit.back(), "De-Quantize") << run.output;
}

}  // namespace
}  // namespace window_menus_script_test
