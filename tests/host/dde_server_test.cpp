// The DDE server against slow callbacks, slow clients, busy holders and
// starts at the same moment, each with a second process on real sockets.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/dde_process_support.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr char kExecuteVar[] = "ORVANDEL_TEST_DDE_EXECUTE";
constexpr char kRegisterVar[] = "ORVANDEL_TEST_DDE_REGISTER";
constexpr char kOutVar[] = "ORVANDEL_TEST_DDE_OUT";
constexpr char kGoVar[] = "ORVANDEL_TEST_DDE_GO";
constexpr char kHoldVar[] = "ORVANDEL_TEST_DDE_HOLD";

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// --- the second process's roles --------------------------------------------------

// Sends each command of the list (one a line) as an execute and writes
// "<answer> <flags>" a line for each into the out file.
TEST(DdeRole, Execute) {
  // A plain run of the whole test program has no command list in its environment, so this role
  // skips itself and counts as no failure.
  std::string commands = Env(kExecuteVar);
  if (commands.empty()) GTEST_SKIP() << "started by the server tests only";
  DWORD inst = 0;
  // The exit code is all the first process learns of an early end: 2 means no DDE instance, 3 no
  // conversation. Leaving by _Exit skips the test framework's own ending, so the code arrives
  // unchanged.
  if (DdeInitializeA(&inst, nullptr, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) std::_Exit(2);
  HSZ service = DdeCreateStringHandleA(inst, "Orvandel", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(inst, "System", CP_WINANSI);
  HCONV conv = DdeConnect(inst, service, topic, nullptr);
  if (!conv) std::_Exit(3);
  std::istringstream in(commands);
  std::string command, out;
  while (std::getline(in, command)) {
    // Preset to a value that is no answer flag, so a transaction that leaves it alone shows up as
    // 4294967295 in the line.
    DWORD result = 0xFFFFFFFFu;
    // The size counts the closing zero of the string. The 4000 ms are the client's own patience
    // and have to exceed the server's wait in the slow test, or the client would give up before
    // the busy answer comes.
    HDDEDATA ack = DdeClientTransaction(reinterpret_cast<const BYTE*>(command.c_str()),
                                        static_cast<DWORD>(command.size() + 1), conv, 0, CF_TEXT, XTYP_EXECUTE, 4000,
                                        &result);
    out += std::to_string(ack) + " " + std::to_string(result) + "\n";
  }
  // Written once, after the last command, so the lines stand in the order of the commands.
  WriteText(Env(kOutVar), out);
  std::_Exit(0);
}

// Registers the service "Orvandel" ("register") or claims it ("claim"),
// when the go file exists if one is named; writes the outcome and keeps
// what it got until the hold file exists.
TEST(DdeRole, Register) {
  std::string mode = Env(kRegisterVar);
  if (mode.empty()) GTEST_SKIP() << "started by the server tests only";
  // The gate lets several processes get this far and then go on together. A go file that does not
  // come within WaitForFile's 20 s ends the role with 4.
  if (!Env(kGoVar).empty() && !WaitForFile(Env(kGoVar))) std::_Exit(4);
  std::string outcome;
  DWORD inst = 0;
  if (mode == "claim") {
    DdeClaim claim = DdeClaimService("Orvandel");
    outcome = claim == DdeClaim::kClaimed ? "claimed" : claim == DdeClaim::kHeld ? "held" : "unavailable";
  } else {
    // Answers 0 to everything, which also refuses any conversation. That is enough here, since
    // only the outcome of the registration is looked at.
    if (DdeInitializeA(&inst, [](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, DWORD, DWORD) -> HDDEDATA { return 0; },
                       APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) {
      std::_Exit(2);
    }
    HSZ service = DdeCreateStringHandleA(inst, "Orvandel", CP_WINANSI);
    outcome = DdeNameService(inst, service, 0, DNS_REGISTER) ? "registered" : "refused";
  }
  // The outcome has to be out before the wait below: the first process reads it while this one
  // still has the name, and only then writes the hold file.
  WriteText(Env(kOutVar), outcome);
  if (!Env(kHoldVar).empty()) WaitForFile(Env(kHoldVar));
  std::_Exit(0);
}

// --- the first process ------------------------------------------------------------

std::vector<std::string> opened;
std::atomic<int> slowMs{0};
fs::path slowDone;
// 0 means no instance is open. TearDown relies on that, so whoever uninitializes in the middle of
// a test must set it back to 0.
DWORD gInst = 0;
// Callback compares incoming handles with these two, so both must be filled before the name is
// registered and a client can connect.
HSZ gService = 0, gTopic = 0;

// Plays the application's side for the server under test. A connect is accepted only for the topic
// in hsz1 together with the service in hsz2; an execute is answered with an acknowledgement flag,
// and other types get 0.
HDDEDATA Callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, DWORD, DWORD) {
  if (type == XTYP_CONNECT) {
    return (DdeCmpStringHandles(hsz1, gTopic) == 0 && DdeCmpStringHandles(hsz2, gService) == 0) ? 1 : 0;
  }
  if (type != XTYP_EXECUTE) return 0;
  char buf[300] = {};
  // The length returned is taken as the length of the text, and the comparisons below are exact: a
  // closing zero counted in n would make both commands unknown.
  DWORD n = DdeGetData(data, reinterpret_cast<BYTE*>(buf), sizeof buf - 1, 0);
  std::string text(buf, n);
  if (text == "[SLOW]") {
    // As an open that shows a modal alert: the thread is away for a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(slowMs.load()));
    // Written only after the sleep, so the file proves that the callback came to its end even
    // though its client was answered long before.
    WriteText(slowDone, "done");
    return DDE_FACK;
  }
  // Six characters stand before the name and two after it: "[OPEN(after)]" has 13, so substr(6, 5)
  // gives "after". "[OPEN()]" has exactly 8 and is turned down as a name of no length. Case
  // matters here.
  if (text.rfind("[OPEN(", 0) == 0 && text.size() > 8 && text.compare(text.size() - 2, 2, ")]") == 0) {
    opened.push_back(text.substr(6, text.size() - 8));
    return DDE_FACK;
  }
  return DDE_FNOTPROCESSED;
}

// Gives each test its own home directory and an open window environment, and undoes the DDE
// instance, the limits and the directory afterwards.
class DdeServerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The process id keeps test programs running side by side apart. The path goes into the
    // environment below, which SpawnSelf copies, so second processes look for the service in the
    // same place.
    home_ = fs::temp_directory_path() / ("orvandel-dde-server-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
    ::setenv("ORVANDEL_HOME", home_.c_str(), 1);
    opened.clear();
    slowDone = home_ / "slow-done";
  }
  void TearDown() override {
    // Ends the service while its directory still exists; the directory goes last.
    if (gInst) DdeUninitialize(gInst);
    gInst = 0;
    // The limits outlive a single test, so the short ones set by some tests must not reach the
    // next.
    SetDdeServerLimitsForTesting(10000, 2000);
    WindowTest::TearDown();
    std::error_code ec;
    // The form with an error code does not throw when something cannot be removed.
    fs::remove_all(home_, ec);
  }

  void Register() {
    ASSERT_EQ(DdeInitializeA(&gInst, &Callback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
    gService = DdeCreateStringHandleA(gInst, "Orvandel", CP_WINANSI);
    gTopic = DdeCreateStringHandleA(gInst, "System", CP_WINANSI);
    ASSERT_NE(DdeNameService(gInst, gService, 0, DNS_REGISTER), 0u);
  }

  // Runs the commands in a second process while this one runs its loop;
  // answers its lines.
  std::vector<std::string> ExecuteInSecondProcess(const std::string& commands) {
    // A new number for each run, so a client that wrote nothing cannot be mistaken for a success
    // by the lines of an earlier one.
    fs::path out = home_ / ("execute-" + std::to_string(++runs_));
    pid_t pid = SpawnSelf("DdeRole.Execute", {{kExecuteVar, commands}, {kOutVar, out.string()}});
    EXPECT_GT(pid, 0);
    // The callback is served from this loop, so without it the client's commands would wait until
    // their time ran out.
    int code = WaitForChild(pid, [] { automation::RunUntilIdle(); });
    EXPECT_EQ(code, 0) << "the client could not connect";
    std::vector<std::string> lines;
    std::istringstream in(ReadText(out));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path SocketPath() const { return home_ / "dde" / "orvandel.sock"; }

  fs::path home_;
  int runs_ = 0;
};

// Must format exactly as the Execute role does, since the tests compare whole lines.
std::string Line(HDDEDATA ack, DWORD flags) { return std::to_string(ack) + " " + std::to_string(flags); }

TEST_F(DdeServerTest, AnAnswerAfterTheWaitEndedLandsInNoOtherRequest) {
  // The callback of the first request outlasts the server's wait; the
  // second request is already waiting when that answer comes.
  SetDdeServerLimitsForTesting(1500, 0);
  // The callback needs 2200 ms and the server waits 1500, so the late acknowledgement comes about
  // 700 ms after the busy answer, while the next request is pending. Both times stay below the
  // client's 4000 ms.
  slowMs = 2200;
  Register();
  auto lines = ExecuteInSecondProcess("[SLOW]\n[NOT A COMMAND]\n[OPEN(after)]");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Line(0, DDE_FBUSY)) << "not taken within the wait: answered busy";
  EXPECT_EQ(lines[1], Line(0, DDE_FNOTPROCESSED)) << "its own answer, not the late one of the first request";
  EXPECT_EQ(lines[2], Line(1, DDE_FACK));
  EXPECT_TRUE(fs::exists(slowDone)) << "the slow callback ran to its end";
  // Neither the slow command nor the unknown one may leave anything here.
  EXPECT_EQ(opened, std::vector<std::string>{"after"});
}

TEST_F(DdeServerTest, ClientsThatDribbleAreCutOffAndHoldNobodyUp) {
  SetDdeServerLimitsForTesting(0, 1000);
  Register();
  // Three clients that send one byte every 200 ms and never end their line.
  struct Dribbler {
    std::thread thread;
    std::atomic<bool> tried{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> cutOff{false};
    std::atomic<int> sent{0};
  };
  // The 200 ms between bytes are far below the limit of 1000 ms, so a limit that began anew with
  // each byte would never strike. The cut has to come from the time the whole line takes, after
  // roughly five bytes.
  constexpr int kBytes = 40;  // 8 s of dribbling
  // Made at full size at once: threads keep references to the elements, and the atomics cannot be
  // moved, so the vector must not grow.
  std::vector<Dribbler> dribblers(3);
  std::string path = SocketPath().string();
  for (Dribbler& d : dribblers) {
    d.thread = std::thread([&d, path] {
      int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
      bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      d.connected = ok;
      // Set after a failed connect too, or the wait in the main thread would not end.
      d.tried = true;
      if (!ok) {
        ::close(fd);
        return;
      }
      for (int i = 0; i < kBytes; ++i) {
        char c = 'C';
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE and end the
        // whole test program.
        if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) {
          d.cutOff = true;
          break;
        }
        d.sent = i + 1;
        pollfd p{fd, POLLIN, 0};
        // One call is both the pause between two bytes and the early notice of a closed
        // connection.
        if (::poll(&p, 1, 200) > 0) {  // the server closed its end
          char b;
          // A result of 0 is the end of the stream. A byte that really arrives is dropped and the
          // dribbling goes on.
          if (::recv(fd, &b, 1, MSG_DONTWAIT) == 0) {
            d.cutOff = true;
            break;
          }
        }
      }
      ::close(fd);
    });
  }
  for (Dribbler& d : dribblers) {
    while (!d.tried) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto lines = ExecuteInSecondProcess("[OPEN(quick)]");
  for (Dribbler& d : dribblers) d.thread.join();
  EXPECT_EQ(lines, std::vector<std::string>{Line(1, DDE_FACK)}) << "served while the dribblers were connected";
  for (size_t i = 0; i < dribblers.size(); ++i) {
    EXPECT_TRUE(dribblers[i].connected) << i;
    EXPECT_TRUE(dribblers[i].cutOff) << "dribbler " << i << " was not cut off after " << dribblers[i].sent << " bytes";
    EXPECT_LT(dribblers[i].sent, kBytes) << i;
  }
  EXPECT_EQ(opened, std::vector<std::string>{"quick"});
}

TEST_F(DdeServerTest, ABusyHolderKeepsItsNameAgainstASecondStart) {
  Register();
  // The inode number is kept to tell the holder's socket from a new one put under the same path.
  struct stat before{};
  ASSERT_EQ(::lstat(SocketPath().c_str(), &before), 0);
  // This process runs no loop while the second tries to register: busy for
  // as long as the second start takes.
  fs::path out = home_ / "register";
  pid_t pid = SpawnSelf("DdeRole.Register", {{kRegisterVar, "register"}, {kOutVar, out.string()}});
  ASSERT_GT(pid, 0);
  // Sleeps where other tests run the loop: the holder must look unresponsive and still not lose
  // its name.
  ASSERT_EQ(WaitForChild(pid, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }), 0);
  EXPECT_EQ(ReadText(out), "refused");
  struct stat after{};
  ASSERT_EQ(::lstat(SocketPath().c_str(), &after), 0) << "the socket of the holder is still there";
  EXPECT_EQ(after.st_ino, before.st_ino) << "and it is the holder's own";
  EXPECT_EQ(ExecuteInSecondProcess("[OPEN(still served)]"), std::vector<std::string>{Line(1, DDE_FACK)});
  EXPECT_EQ(opened, std::vector<std::string>{"still served"});
}

TEST_F(DdeServerTest, OfStartsAtTheSameMomentExactlyOneGetsTheName) {
  struct Case {
    const char* mode;
    const char* winner;
    const char* loser;
  };
  const Case cases[] = {{"register", "registered", "refused"}, {"claim", "claimed", "held"}};
  constexpr int kStarts = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A directory for each mode, since the go and hold files of the first round would open the
    // gates of the second at once.
    fs::path dir = home_ / c.mode;
    fs::create_directories(dir);
    std::vector<pid_t> pids;
    for (int i = 0; i < kStarts; ++i) {
      pids.push_back(SpawnSelf("DdeRole.Register", {{kRegisterVar, c.mode},
                                                    {kGoVar, (dir / "go").string()},
                                                    {kHoldVar, (dir / "hold").string()},
                                                    {kOutVar, (dir / ("out" + std::to_string(i))).string()}}));
      ASSERT_GT(pids.back(), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let them all wait at the gate
    WriteText(dir / "go", "go");
    std::vector<std::string> outcomes;
    for (int i = 0; i < kStarts; ++i) {
      // All outcomes are gathered before the hold file is written. If the winner ended earlier, a
      // slower start could get the freed name and be a second winner.
      ASSERT_TRUE(WaitForFile(dir / ("out" + std::to_string(i))));
      outcomes.push_back(ReadText(dir / ("out" + std::to_string(i))));
    }
    WriteText(dir / "hold", "hold");
    // No loop is needed while waiting, as this process holds no service in this test.
    for (pid_t pid : pids) EXPECT_EQ(WaitForChild(pid, nullptr), 0);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), c.winner), 1);
    // One winner and five losers make up all six, so an "unavailable" fails the test as well.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), c.loser), kStarts - 1);
    // The winner has ended: its socket file is left for the next start.
    fs::remove(SocketPath());
  }
}

TEST_F(DdeServerTest, ASocketNobodyListensOnIsTakenAnythingElseIsLeftAlone) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
    bool registers;
    bool keptAsItWas;  // the thing in the way is still there afterwards
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, true, false},
      {"a socket left by a program that ended",
       [](const std::string& path) {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);  // the file stays, nobody listens
       },
       true, false},
      {"a plain file", [](const std::string& path) { WriteText(path, "mine"); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The directory is made before the server starts, so that something can be put in the socket's
    // way.
    fs::create_directories(home_ / "dde");
    ::chmod((home_ / "dde").c_str(), 0700);
    c.make(SocketPath().string());
    struct stat before{};
    bool existed = ::lstat(SocketPath().c_str(), &before) == 0;
    // Spelled out instead of calling Register, which demands success; here a refusal is the right
    // outcome for one case.
    ASSERT_EQ(DdeInitializeA(&gInst, &Callback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
    gService = DdeCreateStringHandleA(gInst, "Orvandel", CP_WINANSI);
    gTopic = DdeCreateStringHandleA(gInst, "System", CP_WINANSI);
    EXPECT_EQ(DdeNameService(gInst, gService, 0, DNS_REGISTER) != 0, c.registers);
    struct stat after{};
    bool exists = ::lstat(SocketPath().c_str(), &after) == 0;
    if (c.registers) {
      ASSERT_TRUE(exists);
      EXPECT_TRUE(S_ISSOCK(after.st_mode));
      EXPECT_EQ(ExecuteInSecondProcess("[OPEN(x)]"), std::vector<std::string>{Line(1, DDE_FACK)});
    }
    if (c.keptAsItWas) {
      ASSERT_TRUE(existed && exists);
      // Same inode and same text: the file was neither replaced nor written over.
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(ReadText(SocketPath()), "mine");
    }
    // Ended inside the loop so that the next case starts without a service, and so that the
    // removal of the socket can be checked.
    DdeUninitialize(gInst);
    gInst = 0;
    if (c.registers) {
      EXPECT_FALSE(fs::exists(SocketPath())) << "the service's end removes its socket";
    }
    fs::remove_all(home_ / "dde");
  }
}

}  // namespace
}  // namespace host
