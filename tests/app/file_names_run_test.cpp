// End to end: the files a user names on the command line open whatever
// their names hold (letters Windows-1252 has and lacks, a '"', a long
// path), a file the user may not read says so, and the Open key of a
// fresh start asks nothing about the untouched new song.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "song_file_image.h"

namespace {

namespace fs = std::filesystem;
using orvandel::testing_support::ProgramRun;
using orvandel::testing_support::SingleQuoted;
using orvandel::testing_support::SongFileAtBar;
using orvandel::testing_support::WriteFileBytes;

constexpr uid_t kOtherUser = 65534;

class FileNamesRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  FileNamesRunTest() : ScriptedRunTest("orvandel-filenames") {}

  // Runs a script that expects the song of bar 7 to be open, with `path`
  // on the command line (in single quotes: none may be in it).
  ProgramRun OpenAtBar7(const fs::path& path) {
    return RunScript("wait 300\ntransport expect-bar 7\n", SingleQuoted(path));
  }
};

TEST_F(FileNamesRunTest, NamesWithAnyLettersOpenAsGiven) {
  const char* names[] = {
      "s\xC3\xB3ng.ZSG",        // a letter Windows-1252 has
      "s\xE1\xBB\x91ng.ZSG",    // one it lacks
      "\xCE\xA9mega.ZSG",       // Greek
      "caf\xE9-latin1.ZSG",     // a byte that is no UTF-8
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    WriteFileBytes(dir_ / name, SongFileAtBar(7));
    ProgramRun run = OpenAtBar7(dir_ / name);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("alert "), std::string::npos) << run.output;
    // Relative to where the user is, too.
    run = RunScript("wait 300\ntransport expect-bar 7\n", std::string("'") + name + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
  }
}

TEST_F(FileNamesRunTest, AQuoteIsPartOfTheName) {
  WriteFileBytes(dir_ / "q\"uote.ZSG", SongFileAtBar(7));
  WriteFileBytes(dir_ / "quote.ZSG", SongFileAtBar(3));  // the name without it
  ProgramRun run = OpenAtBar7(dir_ / "q\"uote.ZSG");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("open " + (dir_ / "q\"uote.ZSG").string() + "\n"), std::string::npos) << run.output;
}

TEST_F(FileNamesRunTest, ALongPathIsKeptWhole) {
  // 200 bytes: far past the 127 it was cut to.
  fs::path folder = dir_;
  while (folder.string().size() < 150) folder /= std::string(20, 'f');
  fs::create_directories(folder);
  std::string name(200 - folder.string().size() - 1 - 4, 'n');
  fs::path path = folder / (name + ".ZSG");
  ASSERT_EQ(path.string().size(), 200u);
  WriteFileBytes(path, SongFileAtBar(7));
  ProgramRun run = OpenAtBar7(path);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("open " + path.string() + "\n"), std::string::npos) << run.output;

  // A path too long for a document is refused by name, not cut.
  fs::path deep = folder / std::string(100, 'g') / std::string(100, 'h') / "Tune.ZSG";
  fs::create_directories(deep.parent_path());
  WriteFileBytes(deep, SongFileAtBar(7));
  run = RunScript("wait 300\nkey enter\nwait 100\n", SingleQuoted(deep));
  EXPECT_NE(run.output.find("alert [1][The filename or extension is too long.|Result Code = 206][Ok]"),
            std::string::npos)
      << run.output;
}

TEST_F(FileNamesRunTest, AFileTheUserMayNotReadSaysSo) {
  WriteFileBytes(dir_ / "Secret.ZSG", SongFileAtBar(7));
  ASSERT_EQ(::chmod((dir_ / "Secret.ZSG").c_str(), 0), 0);
  std::string script = orvandel::testing_support::WriteScript(dir_, "wait 300\nkey enter\nwait 100\n");
  std::string command = "cd '" + dir_.string() + "' && ORVANDEL_HOME='" + (dir_ / "home").string() + "' '" +
                        ORVANDEL_PROGRAM "' --script '" + script + "' '" + (dir_ / "Secret.ZSG").string() +
                        "' > '" + (dir_ / "out.txt").string() + "' 2>&1";
  if (::geteuid() == 0) {
    // Root reads every file: the program runs as another user, whose home
    // it is, in a folder that user may enter.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chown((dir_ / "home").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod((dir_ / "home").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(script.c_str(), 0644), 0);
  }
  std::ofstream(dir_ / "out.txt").flush();
  ASSERT_EQ(::chmod((dir_ / "out.txt").c_str(), 0666), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0) {
      ::setgroups(0, nullptr);
      if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) std::_Exit(120);
    }
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    std::_Exit(121);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::ifstream in(dir_ / "out.txt");
  std::string output((std::istreambuf_iterator<char>(in)), {});
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("alert [3][\"Secret.ZSG\" cannot be read:|you have no permission to read it.][Cancel]"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("Open a copy"), std::string::npos) << output;
  EXPECT_EQ(output.find("Result Code"), std::string::npos) << output;
}

TEST_F(FileNamesRunTest, TheCopyQuestionsNewDocumentShowsNoCode) {
  WriteFileBytes(dir_ / "Locked.ZSG", SongFileAtBar(7));
  ASSERT_EQ(::chmod((dir_ / "Locked.ZSG").c_str(), 0444), 0);
  ProgramRun run = RunScript("wait 300\npress \"New Document\"\nwait 300\ntransport expect-bar 1\n",
                             SingleQuoted(dir_ / "Locked.ZSG"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Open a copy of the Document"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Result Code"), std::string::npos) << run.output;
}

TEST_F(FileNamesRunTest, TheOpenKeyRightAfterTheStartAsksNothing) {
  ProgramRun run = RunScript("wait 300\nkeydown ctrl\nkey o\nkeyup ctrl\nwait 100\ncancel-dialog\nwait 100\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("common-dialog open \"Open Document:\""), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Save Changes"), std::string::npos) << run.output;
}

TEST_F(FileNamesRunTest, ARunThatChangesNothingWritesNoPreferences) {
  ProgramRun run = RunScript("wait 300\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(fs::exists(dir_ / "home" / "Varno32.prf")) << "nothing changed them";
}

}  // namespace
