// The program started as a user starts it, driven by a script file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/gdi/png.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string output;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvandel-app-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }

  ProgramRun RunProgram(const std::string& arguments) {
    std::string command = "ORVANDEL_HOME='" + (dir_ / "home").string() + "' '" ORVANDEL_PROGRAM "' " + arguments +
                          " 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  std::string Script(const std::string& text) {
    fs::path path = dir_ / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }

  fs::path dir_;
};

TEST_F(ProgramTest, StartsAndEndsCleanlyWithoutArguments) {
  ProgramRun run = RunProgram("");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(ProgramTest, RejectsUnknownOptions) {
  ProgramRun run = RunProgram("--no-such-option");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, ScriptRunsInTheProgramsLoopAndWritesAScreenshot) {
  std::string shot = (dir_ / "screen.png").string();
  ProgramRun run = RunProgram("--headless --script '" + Script("wait 50\nlog started\nscreenshot " + shot + "\n") + "'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("started"), std::string::npos) << run.output;
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  EXPECT_EQ(screen.width, 1280);
  EXPECT_EQ(screen.height, 1024);
}

TEST_F(ProgramTest, ScriptExitCodesReachTheShell) {
  EXPECT_EQ(RunProgram("--script '" + Script("stop 3\n") + "'").exitCode, 3);
  ProgramRun failed = RunProgram("--script '" + Script("expect-window \"No Such Window\"\n") + "'");
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.output.find("FAILED"), std::string::npos) << failed.output;
  EXPECT_EQ(RunProgram("--script '" + (dir_ / "missing.txt").string() + "'").exitCode, 2);
}

}  // namespace
