// Second starts of the program itself: at the same moment as the first, and
// after a first that was started with a file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/text_encoding.h"
#include "program_run.h"
#include "song_file_image.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;

class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvandel-second-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts the program in the background (real time, until asked to quit).
  pid_t Start(const fs::path& output, const std::string& arguments = "") {
    std::string command = "exec env ORVANDEL_HOME='" + (dir_ / "home").string() + "' '" ORVANDEL_PROGRAM
                          "' --print-log --headless " + arguments + " > '" + output.string() + "' 2>&1";
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return 0;
    return pid;
  }
  // The exit code once it ended by itself within `limit`; -1 while it runs.
  static int EndedWithin(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    do {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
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
  bool WaitForFrame(const fs::path& output) {
    // The first logs nothing before its loop runs; the hand-over is served
    // from then on.  The service's socket is there from the first moment.
    for (int i = 0; i < 400; ++i) {
      if (fs::exists(dir_ / "home" / "dde" / "orvandel.sock") && fs::exists(output)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  int RunSecond(const std::string& arguments, std::string* output, const std::string& prefix = "") {
    std::string command = "ORVANDEL_HOME='" + (dir_ / "home").string() + "' " + prefix + "'" ORVANDEL_PROGRAM "' " +
                          arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) *output += buffer;
    int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_F(SecondStartTest, OfStartsAtTheSameMomentOneRunsAndTheOthersEnd) {
  constexpr int kStarts = 3;
  std::vector<pid_t> pids;
  for (int i = 0; i < kStarts; ++i) {
    pids.push_back(Start(dir_ / ("out" + std::to_string(i) + ".txt")));
    ASSERT_GT(pids.back(), 0);
  }
  // The second starts end within their hand-over's bounds; give them all
  // the same span, then look once more after a pause.
  std::vector<bool> ended(kStarts, false);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int count = 0;
  while (count < kStarts - 1 && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < kStarts; ++i) {
      if (!ended[i] && EndedWithin(pids[i], std::chrono::milliseconds(10)) >= 0) ended[i] = true, ++count;
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<int> running;
  for (int i = 0; i < kStarts; ++i) {
    if (!ended[i] && EndedWithin(pids[i], std::chrono::milliseconds(10)) < 0) running.push_back(i);
  }
  std::string outputs;
  for (int i = 0; i < kStarts; ++i) outputs += ReadAll(dir_ / ("out" + std::to_string(i) + ".txt"));
  ASSERT_EQ(running.size(), 1u) << outputs;
  EXPECT_EQ(StopAndWait(pids[running[0]]), 0);
}

TEST_F(SecondStartTest, HandOversAfterAStartWithAFileAreAllOpened) {
  fs::path first = dir_ / "first.txt";
  pid_t pid = Start(first, "'/music/First.ZSG'");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForFrame(first));
  for (const char* path : {"/music/Second.ZSG", "/music/Take (2).mid", "/music/a)]b.mid"}) {
    std::string output;
    EXPECT_EQ(RunSecond(std::string("'") + path + "'", &output), 0) << path << ": " << output;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(StopAndWait(pid), 0);
  std::string log = ReadAll(first);
  for (const char* line : {"open /music/First.ZSG\n", "open /music/Second.ZSG\n", "open /music/Take (2).mid\n",
                           "open /music/a)]b.mid\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << " missing from:\n" << log;
  }
  EXPECT_EQ(log.find("open /music/a\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("open /music/Take (2\n"), std::string::npos) << log;
}

TEST_F(SecondStartTest, HandOversKeepEveryNameWhole) {
  fs::path first = dir_ / "first.txt";
  pid_t pid = Start(first);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForFrame(first));
  fs::path longFolder = dir_ / std::string(60, 'f') / std::string(60, 'g');
  fs::create_directories(longFolder);
  std::vector<fs::path> files = {dir_ / "s\xC3\xB3ng.ZSG", dir_ / "s\xE1\xBB\x91ng.ZSG", dir_ / "q\"uote.ZSG"};
  files.push_back(longFolder / (std::string(200 - longFolder.string().size() - 5, 'n') + ".ZSG"));
  ASSERT_EQ(files.back().string().size(), 200u);
  std::vector<uint8_t> song = orvandel::testing_support::SongFileAtBar(7);
  for (const fs::path& file : files) orvandel::testing_support::WriteFileBytes(file, song);
  orvandel::testing_support::WriteFileBytes(dir_ / "quote.ZSG", song);
  for (const fs::path& file : files) {
    std::string output;
    EXPECT_EQ(RunSecond(orvandel::testing_support::SingleQuoted(file), &output), 0) << file << ": " << output;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(StopAndWait(pid), 0);
  std::string log = ReadAll(first);
  for (const fs::path& file : files) {
    // The log shows the program's spelling of each name.
    EXPECT_NE(log.find("open " + host::HostPathToProgram(file.string()) + "\n"), std::string::npos)
        << file << " missing from:\n" << log;
  }
  EXPECT_EQ(log.find("alert "), std::string::npos) << "every one opened:\n" << log;
}

TEST_F(SecondStartTest, ASecondStartTouchesNoSettingsFile) {
  fs::path first = dir_ / "first.txt";
  pid_t pid = Start(first);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForFrame(first));
  // A hand-over is answered only from the first's loop, after its start-up
  // has read every setting it reads: once one is answered, win.ini can be
  // turned into a pipe without catching the first start in the middle of
  // reading it (on a loaded machine its start-up outlasts the socket's
  // appearance by seconds).
  std::string probe;
  int answered = -1;
  for (int i = 0; i < 3 && answered != 0; ++i) {
    probe.clear();
    answered = RunSecond(orvandel::testing_support::SingleQuoted(dir_ / "Probe.ZSG"), &probe, "timeout -s KILL 20 ");
  }
  ASSERT_EQ(answered, 0) << probe;
  // The first start has written its settings: none of its temporary files
  // or locks is left (a loaded machine can take a while).
  auto writing = [&] {
    for (const auto& e : fs::directory_iterator(dir_ / "home")) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".win.ini.", 0) == 0 || (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0))
        return true;
    }
    return false;
  };
  for (int i = 0; i < 200 && writing(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_FALSE(writing()) << "the first start still writes its settings";
  // win.ini becomes a pipe that stays open: a start that reads it waits
  // there until the pipe closes.
  fs::path ini = dir_ / "home" / "win.ini";
  std::error_code ec;
  fs::rename(ini, dir_ / "win.ini.kept", ec);
  ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
  int holder = ::open(ini.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  std::set<std::string> before;
  for (const auto& e : fs::directory_iterator(dir_ / "home")) before.insert(e.path().filename().string());
  std::string output;
  int code = RunSecond(orvandel::testing_support::SingleQuoted(dir_ / "Missing.ZSG"), &output, "timeout -s KILL 10 ");
  // The file comes back, and whoever reads the pipe reads its end.
  fs::rename(dir_ / "win.ini.kept", ini, ec);
  ::close(holder);
  EXPECT_EQ(code, 0) << "the second start ended by handing over: " << output;
  std::set<std::string> after;
  for (const auto& e : fs::directory_iterator(dir_ / "home")) after.insert(e.path().filename().string());
  after.insert("win.ini");
  before.insert("win.ini");
  EXPECT_EQ(after, before) << "no settings file made";
  EXPECT_EQ(StopAndWait(pid), 0);
}

}  // namespace
