// A second start against a first instance in another process: the path
// arrives whole, and a hand-over the first does not take is reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_startup.h"
#include "host/automation.h"
#include "host/user/dde.h"
#include "platform/frame_window.h"
#include "platform/single_instance.h"
#include "tests/host/dde_process_support.h"
#include "tests/host/window_test_support.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;
using namespace host::testing_support;

constexpr char kModeVar[] = "ORVANDEL_TEST_FIRST_INSTANCE";
constexpr char kDirVar[] = "ORVANDEL_TEST_FIRST_DIR";

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

host::HDDEDATA Refuse(host::UINT type, host::UINT, host::HCONV, host::HSZ, host::HSZ, host::HDDEDATA, host::DWORD,
                      host::DWORD) {
  return type == host::XTYP_CONNECT ? 1 : host::DDE_FNOTPROCESSED;
}

host::HDDEDATA Stall(host::UINT type, host::UINT, host::HCONV, host::HSZ, host::HSZ, host::HDDEDATA, host::DWORD,
                     host::DWORD) {
  if (type == host::XTYP_CONNECT) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  return host::DDE_FACK;
}

// The first instance: "frame" is the program's own frame window and DDE
// service; "refuse" and "stall" a frame-titled window whose service refuses
// every request or takes longer than the server waits.  Says "ready" when
// it serves, runs its loop until told to stop, then writes the paths its
// frame opened.
TEST(FirstInstanceRole, Serve) {
  std::string mode = Env(kModeVar);
  if (mode.empty()) GTEST_SKIP() << "started by the second-start tests only";
  fs::path dir = Env(kDirVar);
  host::DWORD inst = 0;
  if (mode == "frame") {
    FillDocumentTypesAndHooks();
    if (!InitWindowSystem() || !CreateFrameWindow()) std::_Exit(2);
  } else {
    host::SetDdeServerLimitsForTesting(300, 0);
    RegisterTestClass("MdiFrame");
    host::CreateWindowExA(0, "MdiFrame", "ORVANDEL ", host::WS_OVERLAPPEDWINDOW | host::WS_VISIBLE, 0, 0, 200, 100, 0,
                          0, 0, 0);
    if (host::DdeInitializeA(&inst, mode == "refuse" ? &Refuse : &Stall, host::APPCMD_FILTERINITS, 0) !=
        host::DMLERR_NO_ERROR) {
      std::_Exit(2);
    }
    host::HSZ service = host::DdeCreateStringHandleA(inst, "Orvandel", host::CP_WINANSI);
    if (!host::DdeNameService(inst, service, 0, host::DNS_REGISTER)) std::_Exit(3);
  }
  WriteText(dir / "ready", "ready");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(dir / "stop") && std::chrono::steady_clock::now() < deadline) {
    host::automation::RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::string opened;
  for (const std::string& path : PathsOpenedByName()) opened += path + "\n";
  WriteText(dir / "opened", opened);
  std::_Exit(0);
}

class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of each test's own: a service name this process claimed in
    // one test (which it keeps for the rest of its life) lies in another
    // folder than the next test's.
    static int tests = 0;
    home_ = fs::temp_directory_path() /
            ("orvandel-second-start-" + std::to_string(::getpid()) + "-" + std::to_string(++tests));
    fs::remove_all(home_);
    fs::create_directories(home_);
    ::setenv("ORVANDEL_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    if (first_ > 0) StopFirst();
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  void StartFirst(const std::string& mode) {
    first_ = SpawnSelf("FirstInstanceRole.Serve", {{kModeVar, mode}, {kDirVar, home_.string()}});
    ASSERT_GT(first_, 0);
    ASSERT_TRUE(WaitForFile(home_ / "ready"));
  }
  // The paths the first instance's frame opened.
  std::vector<std::string> StopFirst() {
    WriteText(home_ / "stop", "stop");
    EXPECT_EQ(WaitForChild(first_, nullptr), 0);
    first_ = 0;
    std::vector<std::string> lines;
    std::istringstream in(ReadText(home_ / "opened"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path home_;
  pid_t first_ = 0;
};

TEST_F(SecondStartTest, AnyFileNameArrivesWhole) {
  StartFirst("frame");
  const std::vector<std::string> names = {
      "/music/plain.mid",   "/music/Take (2).mid", "/music/a)]b.mid",     "/music/say \"hi\".ZSG",
      "/music/[OPEN(x)]",   "/music/\"quoted\"",   "/music/trailing ",    " leading.mid",
      "/music/((((.mid",    "/music/\"\".mid",     "/music/)]",           "/music/semi;colon & amp.mid",
      "/music/s\xF3ng.mid", "/music/s\x81" "1ED1;ng.mid",  "/music/q\"uote.ZSG",
      "/" + std::string(150, 'f') + "/" + std::string(44, 'n') + ".mid",  // 200 bytes
  };
  for (const std::string& name : names) {
    HandOverResult result = HandOverToRunningInstance(name.c_str());
    EXPECT_TRUE(result.ended) << name;
    EXPECT_EQ(result.exitCode, 0) << name;
    EXPECT_EQ(result.message, "") << name;
  }
  // Byte for byte: a '"' is part of a name, and a long one is not cut.
  EXPECT_EQ(StopFirst(), names);
}

TEST_F(SecondStartTest, AHandOverTheFirstDoesNotTakeIsReported) {
  struct Case {
    const char* mode;
    const char* message;
  };
  const Case cases[] = {
      {"refuse", "the running instance refused to open /music/song.mid"},
      {"stall", "the running instance is busy and did not take /music/song.mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    StartFirst(c.mode);
    HandOverResult result = HandOverToRunningInstance("/music/song.mid");
    EXPECT_TRUE(result.ended) << "the first instance holds the name: this start must not run as well";
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.message, c.message);
    StopFirst();
    fs::remove(home_ / "ready");
    fs::remove(home_ / "stop");
  }
}

TEST_F(SecondStartTest, WithoutAPrivateFolderTheStartRunsAloneAndSaysSo) {
  fs::create_directories(home_ / "dde");
  ASSERT_EQ(::chmod((home_ / "dde").c_str(), 0775), 0);
  HandOverResult result = HandOverToRunningInstance("/music/song.mid");
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(result.message, "the DDE folder " + (home_ / "dde").string() +
                                " is open to other users; this start runs on its own, without hand-over");
}

TEST_F(SecondStartTest, AStartWithNobodyRunningIsTheFirst) {
  HandOverResult result = HandOverToRunningInstance("/music/song.mid");
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(result.message, "");
  EXPECT_EQ(host::DdeClaimService("Orvandel"), host::DdeClaim::kClaimed) << "the name is this process's now";
}

}  // namespace
}  // namespace orvandel
