// The Windows menu's open items in the real program, through a script: an
// item opens a window of its type for the front window's selection, and
// choosing it again brings nothing new where the type keeps one window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "listed_windows.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace {

namespace fs = std::filesystem;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;
using orvandel::testing_support::OfClass;

class WindowsMenuRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  WindowsMenuRunTest() : ScriptedRunTest("orvandel-windows-menu-run") {}
};

TEST_F(WindowsMenuRunTest, OpenItemsOpenTheirWindowForTheSelection) {
  orvandel::testing_support::ProgramRun run = RunScript("wait 200\n"
                                                        "log before\n"
                                                        "list\n"
                                                        "menu \"ORVANDEL \" \"Windows/Open Tempo List\"\n"
                                                        "wait 100\n"
                                                        "log tempo\n"
                                                        "list\n"
                                                        "menu \"ORVANDEL \" \"Windows/Open Arrange Window\"\n"
                                                        "wait 100\n"
                                                        "log arrange\n"
                                                        "list\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<ListedWindow> before = OfClass(ListedWindowsAfter(run.output, "before"), "MdiChild");
  const std::vector<ListedWindow> tempo = OfClass(ListedWindowsAfter(run.output, "tempo"), "MdiChild");
  const std::vector<ListedWindow> arrange = OfClass(ListedWindowsAfter(run.output, "arrange"), "MdiChild");
  ASSERT_FALSE(before.empty()) << run.output;
  EXPECT_EQ(tempo.size(), before.size() + 1) << run.output;
  // The song's arrange window is brought forward rather than a second made.
  EXPECT_EQ(arrange.size(), tempo.size()) << run.output;
}

// The menu lines (two blanks, then the item) logged after the line `from`,
// the item ids left out.
std::vector<std::string> WindowsMenuLinesAfter(const std::string& output, const std::string& from) {
  std::vector<std::string> out;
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
    if (size_t id = item.find(" id "); id != std::string::npos) item.erase(id, item.find(' ', id + 4) - id);
    out.push_back(item);
  }
  return out;
}

// The Windows menu lists the open windows after its own items, the front
// one checked; choosing one brings it to the front.
TEST_F(WindowsMenuRunTest, TheOpenWindowsAreListedAndChoosingOneActivatesIt) {
  const std::vector<uint8_t> song = orvandel::testing_support::three_part_song::SourceFile();
  std::ofstream(dir_ / "Three.MID", std::ios::binary)
      .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
  orvandel::testing_support::ProgramRun run = RunScript("wait 300\n"
                                                        "score open\n"
                                                        "wait 300\n"
                                                        "log windows\n"
                                                        "list-menu \"ORVANDEL \" \"Windows\"\n"
                                                        "menu \"ORVANDEL \" \"Windows/1 From Three\"\n"
                                                        "wait 100\n"
                                                        "log chosen\n"
                                                        "list\n",
                                                        "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> items = WindowsMenuLinesAfter(run.output, "windows");
  ASSERT_GE(items.size(), 3u) << run.output;
  EXPECT_EQ(std::vector<std::string>(items.end() - 3, items.end()),
            (std::vector<std::string>{"-", "1 From Three", "2 From Three:1 checked"}))
      << run.output;
  const std::vector<ListedWindow> children = OfClass(ListedWindowsAfter(run.output, "chosen"), "MdiChild");
  ASSERT_FALSE(children.empty()) << run.output;
  EXPECT_EQ(children.front().title, "From Three") << "the chosen window in front\n" << run.output;
}

}  // namespace
