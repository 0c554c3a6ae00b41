// End to end: the frame's bar of the real program as each window comes to
// the front.  With the score window in front the bar shows one Options
// menu, the base items then a separator and the score's settings items,
// one of which opens its dialog from there; with the arrange window in
// front again the Options menu is the base one and the score's View and
// Text menus are gone.  With German chosen the score's Edit and Options
// join the German base menus as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/kernel/registry.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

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

// The score window's View items show the window's switches as check
// marks, before and after they are chosen, as the sample player's do.
TEST_F(WindowMenusScriptTest, TheViewMenusShowTheirWindowsSwitchesAsCheckMarks) {
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "wait 300\n"
      "expect-menu \"ORVANDEL \" \"View/Toolbox\" checked\n"
      "expect-menu \"ORVANDEL \" \"View/White Background\" unchecked\n"
      "expect-menu \"ORVANDEL \" \"View/Diatonic Insert\" unchecked\n"
      "menu \"ORVANDEL \" \"View/Toolbox\"\n"
      "menu \"ORVANDEL \" \"View/White Background\"\n"
      "menu \"ORVANDEL \" \"View/Diatonic Insert\"\n"
      "wait 100\n"
      "expect-menu \"ORVANDEL \" \"View/Toolbox\" unchecked\n"
      "expect-menu \"ORVANDEL \" \"View/White Background\" checked\n"
      "expect-menu \"ORVANDEL \" \"View/Diatonic Insert\" checked\n"
      "menu \"ORVANDEL \" \"Options/WavePlayer...\"\n"
      "wait 300\n"
      "expect-menu \"ORVANDEL \" \"View/Keyboard\" checked\n"
      "menu \"ORVANDEL \" \"View/Keyboard\"\n"
      "wait 100\n"
      "expect-menu \"ORVANDEL \" \"View/Keyboard\" unchecked\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The bar of each window kind in front, and of the frame without one.
const Lines kArrangeBar = {"File >", "Edit >", "Options >", "Functions >", "Track >",
                           "View >", "Hyper Draw >", "Windows >", "Help >"};
const Lines kScoreBar = {"File >", "Edit >", "Options >", "View >", "Text >", "Windows >", "Help >"};
const Lines kMatrixBar = {"File >", "Edit >", "Options >", "Windows >", "Help >"};
const Lines kSamplePlayerBar = {"File >", "Edit >", "Options >", "Initialize >", "View >", "Windows >", "Help >"};
const Lines kEmptyFrameBar = {"File >", "Edit >", "Options >", "Windows >", "Help >"};

// The bar's titles, a maximised child's system menu and buttons left out.
Lines BarTitles(const Lines& items) {
  Lines out;
  for (const std::string& item : items) {
    if (item.size() > 2 && item.compare(item.size() - 2, 2, " >") == 0 && item != " >") out.push_back(item);
  }
  return out;
}

struct OpenedWindow {
  char kind;  // S score, M matrix, W sample player
  const char* open;
  const char* title;
  const Lines* bar;
};
const std::array<OpenedWindow, 3> kOpened = {{
    {'S', "score open", "From Three:1", &kScoreBar},
    {'M', "matrix open 1", "From Three:Piano", &kMatrixBar},
    {'W', "menu \"ORVANDEL \" \"Options/WavePlayer...\"", "WAVE", &kSamplePlayerBar},
}};

// With the song's arrange window open, the score, the matrix and the sample
// player window are opened in every order and closed in every order, the
// first of them maximised in every other round; at the end the song is
// closed.  After each step the bar holds the front window's menus, each
// once, and none of a closed window's.
TEST_F(WindowMenusScriptTest, OpeningAndClosingWindowsInEveryOrderLeavesNoStaleMenus) {
  {
    const std::vector<uint8_t> source = orvandel::testing_support::three_part_song::SourceFile();
    std::ofstream(dir_ / "Three.MID", std::ios::binary)
        .write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  std::string script = "wait 300\n";
  std::vector<const Lines*> expected;
  std::vector<std::string> steps;
  auto step = [&](const std::string& line, const std::string& name, const Lines* bar) {
    const std::string mark = "step " + std::to_string(expected.size());
    script += line + "\nwait 200\nlog " + mark + "\nlist-menu \"ORVANDEL \"\n";
    expected.push_back(bar);
    steps.push_back(mark + " (" + name + ")");
  };
  std::array<int, 3> openOrder = {0, 1, 2};
  int round = 0;
  do {
    std::array<int, 3> closeOrder = {0, 1, 2};
    do {
      const bool zoomed = round++ % 2 == 1;
      std::vector<int> front;  // open windows, the front one last
      for (int w : openOrder) {
        step(kOpened[static_cast<size_t>(w)].open, std::string("open ") + kOpened[static_cast<size_t>(w)].kind,
             kOpened[static_cast<size_t>(w)].bar);
        front.push_back(w);
        if (zoomed && front.size() == 1) {
          step("menu \"ORVANDEL \" \"Windows/Zoom Window\"", "zoom", kOpened[static_cast<size_t>(w)].bar);
        }
      }
      for (int w : closeOrder) {
        front.erase(std::find(front.begin(), front.end(), w));
        step(std::string("close \"") + kOpened[static_cast<size_t>(w)].title + "\"",
             std::string("close ") + kOpened[static_cast<size_t>(w)].kind,
             front.empty() ? &kArrangeBar : kOpened[static_cast<size_t>(front.back())].bar);
      }
    } while (std::next_permutation(closeOrder.begin(), closeOrder.end()));
  } while (std::next_permutation(openOrder.begin(), openOrder.end()));
  step("menu \"ORVANDEL \" \"File/Close\"", "close the song", &kEmptyFrameBar);

  orvandel::testing_support::ProgramRun run = RunScript(script, "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string mark = "step " + std::to_string(i);
    EXPECT_EQ(BarTitles(MenuLinesAfter(run.output, mark)), *expected[i]) << steps[i];
  }
}

}  // namespace
}  // namespace window_menus_script_test
