// The program started as a user starts it, driven by a script file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "program_run.h"
#include "scripted_run.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;

using orvandel::testing_support::ProgramRun;
using orvandel::testing_support::SingleQuoted;

class ProgramTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ProgramTest() : ScriptedRunTest("orvandel-app") {}

  ProgramRun RunProgram(const std::string& arguments) {
    return orvandel::testing_support::RunProgramIn(dir_, dir_ / "home", arguments);
  }

  std::string Script(const std::string& text) { return orvandel::testing_support::WriteScript(dir_, text); }

  // Starts the program in the background without a script (it then runs in
  // real time until it is asked to quit), its output into `output`.
  pid_t StartInBackground(const fs::path& output, const std::string& extra = "") {
    return StartWith(output, "", "--print-log --headless " + extra);
  }
  // The same with `environment` (env's arguments: -u NAME, NAME=VALUE) and
  // the program's arguments as given.
  pid_t StartWith(const fs::path& output, const std::string& environment, const std::string& arguments) {
    std::string command = "exec env " + environment + " ORVANDEL_HOME='" + (dir_ / "home").string() + "' '" ORVANDEL_PROGRAM "' " +
                          arguments + " > '" + output.string() + "' 2>&1";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return 0;
    return pid;
  }
  // Waits until the running program serves its DDE service.
  bool WaitForService() {
    for (int i = 0; i < 200; ++i) {
      if (fs::exists(dir_ / "home" / "dde" / "orvandel.sock")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  static int StopAndWait(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ProgramTest, RunsWithoutArgumentsUntilASignalAsksItToQuit) {
  pid_t pid = StartInBackground(dir_ / "out.txt");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForService()) << ReadAll(dir_ / "out.txt");
  EXPECT_EQ(StopAndWait(pid), 0) << ReadAll(dir_ / "out.txt");
  EXPECT_FALSE(fs::exists(dir_ / "home" / "dde" / "orvandel.sock")) << "the frame ended its DDE service";
}

TEST_F(ProgramTest, ASecondStartHandsItsPathToTheFirstAndEnds) {
  fs::path prefs = dir_ / "home" / "Varno32.prf", registry = dir_ / "home" / "registry.ini";
  std::ofstream(prefs) << "preferences";
  std::ofstream(registry) << "[HKEY_CURRENT_USER]\n";
  auto prefsTime = fs::last_write_time(prefs), registryTime = fs::last_write_time(registry);
  pid_t first = StartInBackground(dir_ / "first.txt");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForService());
  ProgramRun second = RunProgram("'/music/My Song.ZSG'");
  EXPECT_EQ(second.exitCode, 0) << second.output;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(StopAndWait(first), 0);
  EXPECT_NE(ReadAll(dir_ / "first.txt").find("open /music/My Song.ZSG"), std::string::npos) << ReadAll(dir_ / "first.txt");
  EXPECT_EQ(fs::last_write_time(prefs), prefsTime);
  EXPECT_EQ(fs::last_write_time(registry), registryTime);
}

// A song that cannot be opened is reported by an alert once the start's
// windows are up; a quit signal still ends the program while it waits.
TEST_F(ProgramTest, ASignalEndsTheProgramWhileAnAlertWaits) {
  fs::path out = dir_ / "alert.txt";
  pid_t pid = StartInBackground(out, SingleQuoted(dir_ / "Missing.ZSG"));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForService()) << ReadAll(out);
  // The signal is sent once the alert is up, which the log printed as it
  // is written shows (a loaded machine can take a while to get there); the
  // wait ends too when the program has ended on its own.
  const std::string alert = "alert [1][The system cannot find the file specified.";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool shown = false;
  bool ended = false;
  while (!shown && !ended && std::chrono::steady_clock::now() < deadline) {
    shown = ReadAll(out).find(alert) != std::string::npos;
    ended = !shown && ::waitpid(pid, nullptr, WNOHANG) == pid;
    if (!shown && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(ended) << "the program ended before the signal\n" << ReadAll(out);
  EXPECT_TRUE(shown) << "the alert is in the log while the program runs\n" << ReadAll(out);
  EXPECT_EQ(StopAndWait(pid), 0) << ReadAll(out);
  std::string log = ReadAll(out);
  EXPECT_NE(log.find(alert), std::string::npos) << log;
}

TEST_F(ProgramTest, TheScreenAfterStartShowsTheFrame) {
  std::string shot = (dir_ / "frame.png").string();
  ProgramRun run = RunProgram("--script '" + Script("wait 100\nexpect-visible \"ORVANDEL \"\nlist\nscreenshot " +
                                                     shot + "\n") + "'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\"ORVANDEL \" MdiFrame"), std::string::npos) << run.output;
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  // The frame's caption bar is drawn near the top-left corner: its colour
  // differs from the desktop's at the bottom-right corner.
  EXPECT_NE(screen.At(100, 10), screen.At(1270, 1014));
}

TEST_F(ProgramTest, RejectsUnknownOptions) {
  ProgramRun run = RunProgram("--no-such-option");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, HelpPrintsTheUsageWithEveryOptionAndSucceeds) {
  for (const char* help : {"--help", "-h"}) {
    ProgramRun run = RunProgram(help);
    EXPECT_EQ(run.exitCode, 0) << help << "\n" << run.output;
    EXPECT_EQ(run.output.rfind("usage: orvandel", 0), 0u) << run.output;
    for (const char* option : {"--headless", "--script FILE", "--print-log", "--help"}) {
      EXPECT_NE(run.output.find(option), std::string::npos) << option << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("unknown option"), std::string::npos) << run.output;
  }
}

TEST_F(ProgramTest, AScriptOptionWithoutItsFileIsAnError) {
  ProgramRun run = RunProgram("--script");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("--script needs a FILE"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
}

// Running headless in real time, the program says so on standard error and
// how to quit; without a display it also names the usual choices there.  A
// script run says nothing of the kind.
TEST_F(ProgramTest, RunningHeadlessInRealTimeSaysHowToQuit) {
  struct Case {
    const char* name;
    std::string environment;
    std::string arguments;
    std::vector<std::string> says;
    bool namesTheChoices;
  };
  const Case cases[] = {
      {"asked", "", "--headless", {"running headless", "Ctrl+C"}, false},
      {"no display", "-u DISPLAY", "", {"DISPLAY is not set", "running headless", "Ctrl+C"}, true},
      {"display unusable", "DISPLAY=:9876", "",
       {"cannot show the screen on display \":9876\"", "running headless", "Ctrl+C"}, true},
  };
  for (const Case& c : cases) {
    fs::path out = dir_ / "headless.txt";
    pid_t pid = StartWith(out, c.environment, c.arguments);
    ASSERT_GT(pid, 0) << c.name;
    ASSERT_TRUE(WaitForService()) << c.name << "\n" << ReadAll(out);
    EXPECT_EQ(StopAndWait(pid), 0) << c.name;
    std::string said = ReadAll(out);
    for (const std::string& words : c.says) EXPECT_NE(said.find(words), std::string::npos) << c.name << "\n" << said;
    EXPECT_EQ(said.find("--script FILE") != std::string::npos, c.namesTheChoices) << c.name << "\n" << said;
  }
  ProgramRun scripted = RunProgram("--script '" + Script("log scripted\n") + "'");
  EXPECT_EQ(scripted.exitCode, 0) << scripted.output;
  EXPECT_NE(scripted.output.find("scripted"), std::string::npos) << scripted.output;
  EXPECT_EQ(scripted.output.find("headless"), std::string::npos) << scripted.output;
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
