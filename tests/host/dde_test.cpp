/*
 * Plays the hand-over between two starts of a program, with real processes on both sides. The
 * first process opens a frame, registers a DDE service and starts its own executable again with
 * one test selected and a path in the environment. That second process finds the frame, brings it
 * to the front and sends the path as an execute command, which ServerCallback collects in a global
 * list. The first must keep its loop running until the second has ended, and must have its string
 * handles ready before it registers the name. A smaller test covers string handles and failing
 * connects.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/host/window_test_support.h"

extern char** environ;

namespace host {
namespace {

using namespace testing_support;

// What a second start of the program does: find the first by its frame
// title, bring it to the front, hand it the command-line path, end.
int SecondInstance(const std::string& path) {
  // The whole title has to match, including the space at its end, which the test's frame has too.
  HWND frame = FindWindowA(nullptr, "ORVANDEL ");
  // Each step that can fail has its own exit code from 10 to 16, so the failing check in the first
  // process shows how far this one got.
  if (!frame) return 10;
  if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
  if (!SetForegroundWindow(frame)) return 11;
  DWORD inst = 0;
  if (DdeInitializeA(&inst, nullptr, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 12;
  HSZ service = DdeCreateStringHandleA(inst, "Orvandel", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(inst, "System", CP_WINANSI);
  HSZ wrongTopic = DdeCreateStringHandleA(inst, "Other", CP_WINANSI);
  if (DdeConnect(inst, service, wrongTopic, nullptr) != 0) return 13;  // refused topic
  HCONV conv = DdeConnect(inst, service, topic, nullptr);
  if (!conv) return 14;
  // ServerCallback finds the ")" as the last character with nothing after it, and answers not
  // processed.
  std::string bad = "[OPEN(" + path + ")";  // no closing bracket
  // Preset to something other than the expected flag, so the check below also fails when no answer
  // was stored.
  DWORD result = 0xFFFF;
  if (DdeClientTransaction(reinterpret_cast<const BYTE*>(bad.c_str()), static_cast<DWORD>(bad.size() + 1), conv, 0,
                           CF_TEXT, XTYP_EXECUTE, 5000, &result) ||
      result != DDE_FNOTPROCESSED) {
    return 15;
  }
  std::string cmd = "[open(" + path + ")]";  // the command name in any case
  if (!DdeClientTransaction(reinterpret_cast<const BYTE*>(cmd.c_str()), static_cast<DWORD>(cmd.size() + 1), conv, 0,
                            CF_TEXT, XTYP_EXECUTE, 5000, &result) ||
      result != DDE_FACK) {
    return 16;
  }
  DdeDisconnect(conv);
  DdeUninitialize(inst);
  return 0;
}

// Runs as its own process, started by the test below.
TEST(DdeSecondInstance, HandsOverAndEnds) {
  const char* path = std::getenv("ORVANDEL_TEST_SECOND_INSTANCE");
  if (!path) GTEST_SKIP() << "started by DdeTest only";
  // Ends at once with the code, so the test framework cannot replace it with its own.
  std::_Exit(SecondInstance(path));
}

DWORD gInst = 0;
HSZ gService = 0, gTopic = 0;
std::vector<std::string> opened;

// Accepts a connect only for the matching topic and service. From an execute it takes the path
// between "[OPEN(" and the first ")", which "]" must follow.
HDDEDATA ServerCallback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, DWORD, DWORD) {
  if (type == XTYP_CONNECT) return (DdeCmpStringHandles(hsz1, gTopic) == 0 && DdeCmpStringHandles(hsz2, gService) == 0) ? 1 : 0;
  if (type == XTYP_EXECUTE) {
    char buf[261] = {};
    DWORD n = DdeGetData(data, reinterpret_cast<BYTE*>(buf), 260, 0);
    std::string s(buf, n);
    while (!s.empty() && s.back() == 0) s.pop_back();
    // Only the copy is raised to upper case, for comparing the command; the path is cut from the
    // original and keeps its spelling.
    std::string upper = s;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t close = s.find(')');
    if (upper.rfind("[OPEN(", 0) == 0 && close != std::string::npos && close + 1 < s.size() && s[close + 1] == ']') {
      // In "[open(a.zsg)]" the ")" is at 11, so substr(6, 5) gives "a.zsg".
      opened.push_back(s.substr(6, close - 6));
      return DDE_FACK;
    }
    return DDE_FNOTPROCESSED;
  }
  return 0;
}

class DdeTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Named after the process id and passed on through the environment, so both processes share
    // one home.
    home = std::filesystem::temp_directory_path() / ("orvandel-dde-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::setenv("ORVANDEL_HOME", home.c_str(), 1);
    opened.clear();
  }
  void TearDown() override {
    if (gInst) DdeUninitialize(gInst);
    gInst = 0;
    WindowTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  std::filesystem::path home;
};

TEST_F(DdeTest, StringHandlesCompareWithoutCase) {
  ASSERT_EQ(DdeInitializeA(&gInst, &ServerCallback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
  HSZ a = DdeCreateStringHandleA(gInst, "System", CP_WINANSI);
  HSZ b = DdeCreateStringHandleA(gInst, "SYSTEM", CP_WINANSI);
  HSZ c = DdeCreateStringHandleA(gInst, "Topics", CP_WINANSI);
  EXPECT_EQ(DdeCmpStringHandles(a, b), 0);
  EXPECT_NE(DdeCmpStringHandles(a, c), 0);
  char buf[4];
  // Room for four bytes holds three characters and the closing zero, and the count returned is
  // that of the characters copied.
  EXPECT_EQ(DdeQueryStringA(gInst, a, buf, sizeof buf, CP_WINANSI), 3u);
  EXPECT_STREQ(buf, "Sys");
  EXPECT_EQ(DdeInitializeA(nullptr, &ServerCallback, 0, 0), DMLERR_INVALIDPARAMETER);
  // Connecting to a service nobody offers fails.
  HSZ none = DdeCreateStringHandleA(gInst, "NoSuchService", CP_WINANSI);
  EXPECT_EQ(DdeConnect(gInst, none, a, nullptr), 0u);
  EXPECT_EQ(DdeGetLastError(gInst), DMLERR_NO_CONV_ESTABLISHED);
}

TEST_F(DdeTest, SecondInstanceHandsAPathToTheFirstAndExitsZero) {
  RegisterTestClass("MdiFrame");
  HWND frame = MakeTopLevel("MdiFrame", "ORVANDEL ", RECT{0, 0, 640, 480});
  ASSERT_EQ(DdeInitializeA(&gInst, &ServerCallback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
  gService = DdeCreateStringHandleA(gInst, "Orvandel", CP_WINANSI);
  gTopic = DdeCreateStringHandleA(gInst, "System", CP_WINANSI);
  ASSERT_NE(DdeNameService(gInst, gService, 0, DNS_REGISTER), 0u);
  // Minimized and in the background first, so the checks at the end can only hold if the second
  // process restored and activated the frame.
  ShowWindow(frame, SW_MINIMIZE);
  automation::SendToBackground();
  automation::RunUntilIdle();

  // No such file is made; the path only travels as text, with a space and mixed case to show that
  // it arrives unchanged.
  std::string song = (home / "My Song.ZSG").string();
  std::string filter = "--gtest_filter=DdeSecondInstance.HandsOverAndEnds";
  std::string env = "ORVANDEL_TEST_SECOND_INSTANCE=" + song;
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  envs.push_back(env);
  std::vector<char*> envp;
  // Pointers are taken only once the list of strings is complete, since a growing vector would
  // move them.
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // The first instance keeps running its loop while the second one talks to it.
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    // The second process waits for answers that come out of this loop; a plain blocking waitpid
    // would leave it without any.
    automation::RunUntilIdle();
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the second instance did not end";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  automation::RunUntilIdle();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Exactly one entry: the command without its closing bracket added nothing.
  EXPECT_EQ(opened, (std::vector<std::string>{song}));
  EXPECT_FALSE(IsIconic(frame));  // restored by the second instance
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_TRUE(IsAppActive());
}

}  // namespace
}  // namespace host
