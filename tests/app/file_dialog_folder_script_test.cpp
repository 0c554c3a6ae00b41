// End to end: the program's file dialogs open in the folder the program was
// started from (not in its own folder, which it makes the current one), and
// after a file was chosen in the folder it was chosen in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace file_dialog_folder_script_test {
namespace {

// The folders the Open and Save dialogs logged, in order.
std::vector<std::string> DialogFolders(const std::string& output) {
  std::vector<std::string> out;
  const std::string key = " folder \"";
  for (size_t at = output.find("common-dialog "); at != std::string::npos; at = output.find("common-dialog ", at + 1)) {
    const size_t end = output.find('\n', at);
    const size_t folder = output.find(key, at);
    if (folder == std::string::npos || folder > end) continue;
    const size_t from = folder + key.size();
    out.push_back(output.substr(from, output.find('"', from) - from));
  }
  return out;
}

class FileDialogFolderScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  FileDialogFolderScriptTest() : ScriptedRunTest("orvandel-file-dialog-folder") {}
};

TEST_F(FileDialogFolderScriptTest, DialogsOpenWhereTheProgramStartedThenWhereAFileWasChosen) {
  std::filesystem::create_directories(dir_ / "songs");
  const std::vector<uint8_t> song = orvandel::testing_support::three_part_song::SourceFile();
  std::ofstream(dir_ / "songs" / "Three.MID", std::ios::binary)
      .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "menu \"ORVANDEL \" \"File/Open...\"\n"
      "wait 100\n"
      "cancel-dialog\n"
      "wait 100\n"
      "menu \"ORVANDEL \" \"File/Open...\"\n"
      "wait 100\n"
      "choose-file \"songs/Three.MID\"\n"
      "wait 500\n"
      "menu \"ORVANDEL \" \"File/Open...\"\n"
      "wait 100\n"
      "cancel-dialog\n"
      "wait 100\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string started = std::filesystem::canonical(dir_).string();
  EXPECT_EQ(DialogFolders(run.output), (std::vector<std::string>{started, started, started + "/songs"}))
      << run.output;
}

}  // namespace
}  // namespace file_dialog_folder_script_test
