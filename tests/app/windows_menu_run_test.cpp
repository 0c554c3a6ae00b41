// The Windows menu's open items in the real program, through a script: an
// item opens a window of its type for the front window's selection, and
// choosing it again brings nothing new where the type keeps one window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "listed_windows.h"
#include "program_run.h"
#include "scripted_run.h"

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

}  // namespace
