// End to end: the windows' titles name the song's document.  An imported
// MIDI file's windows, the Transport among them, read "From NAME" as the
// document does; after Save As they read the new name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "listed_windows.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace window_titles_script_test {
namespace {

using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;

// The titles of the song's windows, sorted: its document windows and its
// Transport (a floating window of its own).
std::vector<std::string> Titles(const std::vector<ListedWindow>& windows) {
  const std::string transport = " Transport";
  std::vector<std::string> out;
  for (const ListedWindow& w : windows) {
    const bool isTransport = w.title.size() > transport.size() &&
                             w.title.compare(w.title.size() - transport.size(), transport.size(), transport) == 0;
    if (w.className == "MdiChild" || isTransport) out.push_back(w.title);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class WindowTitlesScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  WindowTitlesScriptTest() : ScriptedRunTest("orvandel-window-titles") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    const std::vector<uint8_t> song = orvandel::testing_support::three_part_song::SourceFile();
    std::ofstream(dir_ / "Three.MID", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
  }
};

TEST_F(WindowTitlesScriptTest, TitlesFollowTheImportAndSaveAs) {
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "score open\n"
      "wait 300\n"
      "log imported\n"
      "list\n"
      "menu \"ORVANDEL \" \"File/Save as...\"\n"
      "wait 100\n"
      "choose-file \"Renamed.ZSG\"\n"
      "wait 300\n"
      "log saved\n"
      "list\n"
      "document expect-unchanged\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> imported = Titles(ListedWindowsAfter(run.output, "imported"));
  const std::vector<std::string> saved = Titles(ListedWindowsAfter(run.output, "saved"));
  EXPECT_EQ(imported, (std::vector<std::string>{"From Three", "From Three Transport", "From Three:1"})) << run.output;
  EXPECT_EQ(saved, (std::vector<std::string>{"Renamed", "Renamed Transport", "Renamed:1"})) << run.output;
}

}  // namespace
}  // namespace window_titles_script_test
