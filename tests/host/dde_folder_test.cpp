// The DDE folder belongs to this user alone, and neither end of a
// connection talks to a process of another user.
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/folders.h"
#include "tests/host/dde_process_support.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Checks that the DDE folder is used only when it is private to the current user, and that client
// and server both turn away a peer of another user. To get that peer, the test program starts
// itself again with a DdeRole test selected; these variables switch the role on and hand it the
// socket path, and the exit code carries a client's result back. In the first process the fixture
// points the home folder at a scratch directory, from which the folder and socket paths follow.
// Register fills global handles that the callback reads.
constexpr char kServeVar[] = "ORVANDEL_TEST_DDE_STRANGER_SERVE";
constexpr char kConnectVar[] = "ORVANDEL_TEST_DDE_STRANGER_CONNECT";
// Used as both user and group id. It has to differ from the user running the tests, or the other
// process would not be a stranger.
constexpr uid_t kOtherUser = 65534;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Binds but does not listen, so that a caller can change its user in between. The path must not
// exist yet, as bind does not replace a file.
int Listen(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  return fd;
}

int Connect(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool BecomeOtherUser() {
  ::setgroups(0, nullptr);
  // The group has to change first: once setuid has given up root, setgid would be refused.
  return ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0;
}

// Answers every request line with `answer` until stopped (or killed),
// counting the requests when asked to.
void AnswerEveryLine(int listenFd, const std::string& answer, std::atomic<int>* requests = nullptr,
                     std::atomic<bool>* stop = nullptr) {
  while (!stop || !*stop) {
    // The 50 ms limit lets the loop look at the stop flag even when no client comes.
    pollfd p{listenFd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept(listenFd, nullptr, nullptr);
    if (fd < 0) continue;
    char c;
    // A client that closes without sending a line also ends this loop, and is still counted and
    // answered.
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n') {
    }
    if (requests) ++*requests;
    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(fd);
  }
}

// --- the second process's roles --------------------------------------------------

// A server of another user on the socket path: bound as this user, then
// listening as the other (the credentials a client sees are the listener's).
TEST(DdeRole, StrangerServer) {
  std::string path = Env(kServeVar);
  if (path.empty()) GTEST_SKIP() << "started by the folder tests only";
  int fd = Listen(path);
  // The folder is closed to others, so the socket has to be created and its mode changed before
  // the user is switched; afterwards both would be refused.
  if (fd < 0 || ::chmod(path.c_str(), 0666) != 0 || !BecomeOtherUser() || ::listen(fd, 8) != 0) std::_Exit(2);
  AnswerEveryLine(fd, "OK 1\n");
  std::_Exit(0);
}

// A client of another user: 0 when the server answered its connect.
TEST(DdeRole, StrangerClient) {
  std::string path = Env(kConnectVar);
  if (path.empty()) GTEST_SKIP() << "started by the folder tests only";
  if (!BecomeOtherUser()) std::_Exit(3);
  int fd = Connect(path);
  if (fd < 0) std::_Exit(2);
  std::string request = "CONNECT\tOrvandel\tSystem\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string line;
  // Each byte may take up to 3 s. A server that closes without answering ends the loop at once
  // with an empty line, which gives exit code 1.
  pollfd p{fd, POLLIN, 0};
  char c;
  while (::poll(&p, 1, 3000) > 0 && ::recv(fd, &c, 1, 0) == 1 && c != '\n') line += c;
  std::_Exit(line == "OK 1" ? 0 : 1);
}

// --- the first process ------------------------------------------------------------

DWORD gInst = 0;
HSZ gService = 0, gTopic = 0;

HDDEDATA Callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA, DWORD, DWORD) {
  if (type == XTYP_CONNECT) {
    // For a connect the first handle is the topic and the second the service; both must match.
    return (DdeCmpStringHandles(hsz1, gTopic) == 0 && DdeCmpStringHandles(hsz2, gService) == 0) ? 1 : 0;
  }
  return type == XTYP_EXECUTE ? DDE_FACK : 0;
}

class DdeFolderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The process id keeps parallel runs apart, and the removal below clears what an earlier
    // process with the same id may have left.
    base_ = fs::temp_directory_path() / ("orvandel-dde-folder-" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_);
    UseHome(base_ / "home");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "ORVANDEL_HOME"}) {
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, std::string(v));
      else saved_.emplace_back(name, std::nullopt);
    }
  }
  void TearDown() override {
    // The service is shut down while its folder still exists. A zero gInst means there is none,
    // because the test never registered or has already cleaned up.
    if (gInst) DdeUninitialize(gInst);
    gInst = 0;
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
    WindowTest::TearDown();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  void UseHome(const fs::path& home) {
    home_ = home;
    fs::create_directories(home_);
    ::setenv("ORVANDEL_HOME", home_.c_str(), 1);
  }
  fs::path Folder() const { return home_ / "dde"; }
  fs::path SocketPath() const { return Folder() / "orvandel.sock"; }
  // A false result can still leave an initialised instance in gInst, so the caller has to
  // uninitialise it. With APPCMD_FILTERINITS no connect reaches the callback until the name is
  // registered.
  bool Register() {
    if (DdeInitializeA(&gInst, &Callback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) return false;
    gService = DdeCreateStringHandleA(gInst, "Orvandel", CP_WINANSI);
    gTopic = DdeCreateStringHandleA(gInst, "System", CP_WINANSI);
    return DdeNameService(gInst, gService, 0, DNS_REGISTER) != 0;
  }

  fs::path base_, home_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(DdeFolderTest, OnlyAFolderOfThisUserClosedToOthersIsUsed) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& folder);
    bool rootOnly;
    const char* problem;  // empty: accepted
  };
  const Case cases[] = {
      {"missing: made private", [](const fs::path&) {}, false, ""},
      {"private already", [](const fs::path& f) { fs::create_directory(f), ::chmod(f.c_str(), 0700); }, false, ""},
      {"readable by others", [](const fs::path& f) { fs::create_directory(f), ::chmod(f.c_str(), 0755); }, false,
       "is open to other users"},
      {"writable by all", [](const fs::path& f) { fs::create_directory(f), ::chmod(f.c_str(), 0777); }, false,
       "is open to other users"},
      {"searchable by the group", [](const fs::path& f) { fs::create_directory(f), ::chmod(f.c_str(), 0710); },
       false, "is open to other users"},
      {"a link to a private folder",
       [](const fs::path& f) {
         // The target is private itself, so only the link can be the cause of the refusal.
         fs::path target = f.string() + "-target";
         fs::create_directory(target);
         ::chmod(target.c_str(), 0700);
         fs::create_directory_symlink(target, f);
       },
       false, "is a symbolic link"},
      {"a file", [](const fs::path& f) { WriteText(f, "x"); }, false, "is not a folder"},
      {"another user's",
       [](const fs::path& f) {
         fs::create_directory(f);
         ::chmod(f.c_str(), 0700);
         ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
       },
       true, "belongs to another user"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootOnly && ::geteuid() != 0) continue;  // only root can give a folder away
    UseHome(base_ / ("case" + std::to_string(++n)));
    c.make(Folder());
    std::string problem;
    std::string folder = DdeSocketFolder(&problem);
    std::string claimProblem;
    DdeClaim claim = DdeClaimService("Orvandel", &claimProblem);
    if (*c.problem == 0) {
      EXPECT_EQ(folder, Folder().string());
      EXPECT_EQ(problem, "");
      struct stat st{};
      ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      EXPECT_EQ(claim, DdeClaim::kClaimed);
    } else {
      EXPECT_EQ(folder, "");
      EXPECT_EQ(problem, "the DDE folder " + Folder().string() + " " + c.problem);
      EXPECT_EQ(claim, DdeClaim::kUnavailable);
      EXPECT_EQ(claimProblem, problem) << "the claim says why";
      EXPECT_FALSE(Register()) << "no service in a folder that is not private";
      EXPECT_FALSE(fs::exists(SocketPath()));
      DdeUninitialize(gInst);
      gInst = 0;
    }
  }
}

TEST_F(DdeFolderTest, TheFolderIsInTheHomeFolderOfTheSettings) {
  fs::path home = base_ / "user";
  struct Case {
    const char* name;
    const char* xdg;  // nullptr: unset; "@": absolute under the case's folder
    fs::path expected;
  };
  const Case cases[] = {
      {"no config folder named", nullptr, home / ".config" / "orvandel" / "dde"},
      {"a relative config folder is ignored", "relative/config", home / ".config" / "orvandel" / "dde"},
      {"an absolute config folder", "@", base_ / "xdg" / "orvandel" / "dde"},
  };
  // The fixture's own home variable would take precedence, so it is cleared in each round and HOME
  // and XDG_CONFIG_HOME decide.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unsetenv("ORVANDEL_HOME");
    ::setenv("HOME", home.c_str(), 1);
    if (!c.xdg) ::unsetenv("XDG_CONFIG_HOME");
    else if (std::string(c.xdg) == "@") ::setenv("XDG_CONFIG_HOME", (base_ / "xdg").c_str(), 1);
    else ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    EXPECT_EQ(DdeSocketFolder(), c.expected.string());
    EXPECT_EQ(DdeSocketFolder(), HomeFolder() + "/dde") << "one lookup for the settings and DDE";
    EXPECT_FALSE(fs::exists("relative")) << "nothing made below the current folder";
  }
}

TEST_F(DdeFolderTest, NothingInAFolderOpenToOthersIsAskedOrTrusted) {
  // A server of this user in a folder anybody could have written to.
  fs::create_directory(Folder());
  ::chmod(Folder().c_str(), 0777);
  // This server runs as the same user, so the folder's mode is the only reason to leave it alone.
  int fd = Listen(SocketPath().string());
  ASSERT_GE(fd, 0);
  // Listening starts before the thread does, so a client could connect at once and no wait is
  // needed.
  ASSERT_EQ(::listen(fd, 8), 0);
  std::atomic<int> requests{0};
  std::atomic<bool> stop{false};
  std::thread server([&] { AnswerEveryLine(fd, "OK 7\n", &requests, &stop); });
  HWND found = FindWindowA(nullptr, "ORVANDEL ");
  DWORD inst = 0;
  ASSERT_EQ(DdeInitializeA(&inst, nullptr, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
  HCONV conv = DdeConnect(inst, DdeCreateStringHandleA(inst, "Orvandel", CP_WINANSI),
                          DdeCreateStringHandleA(inst, "System", CP_WINANSI), nullptr);
  DdeUninitialize(inst);
  stop = true;
  // After the join the count is final and nothing polls the descriptor that is closed next.
  server.join();
  ::close(fd);
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(conv, 0u);
  EXPECT_EQ(requests, 0) << "the socket was not even asked";
}

TEST_F(DdeFolderTest, AClientTrustsNoServerOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's process needs root to start";
  // This call also creates the private folder, in which the other process then binds its socket.
  ASSERT_FALSE(DdeSocketFolder().empty());
  pid_t pid = SpawnSelf("DdeRole.StrangerServer", {{kServeVar, SocketPath().string()}});
  ASSERT_GT(pid, 0);
  // Wait until it listens.
  int probe = -1;
  // The socket file appears at bind, before listen, so only a successful connect proves the server
  // is ready. With 2 ms between 2000 tries the wait is at least 4 s before it gives up.
  for (int i = 0; i < 2000 && probe < 0; ++i) {
    probe = Connect(SocketPath().string());
    if (probe < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(probe, 0) << "the other user's server did not start";
  ::close(probe);

  HWND found = FindWindowA(nullptr, "ORVANDEL ");
  DWORD inst = 0;
  ASSERT_EQ(DdeInitializeA(&inst, nullptr, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
  HCONV conv = DdeConnect(inst, DdeCreateStringHandleA(inst, "Orvandel", CP_WINANSI),
                          DdeCreateStringHandleA(inst, "System", CP_WINANSI), nullptr);
  // The error belongs to the instance, so it is read before DdeUninitialize.
  UINT error = DdeGetLastError(inst);
  DdeUninitialize(inst);
  std::string problem;
  DdeClaim claim = DdeClaimService("Orvandel", &problem);
  // Noted while the stranger still runs: a refused claim must not remove a socket that is in use.
  bool socketKept = fs::exists(SocketPath());
  ::kill(pid, SIGKILL);
  WaitForChild(pid, nullptr);

  EXPECT_EQ(found, 0u) << "no stand-in for a window the other user answers";
  EXPECT_EQ(conv, 0u);
  EXPECT_EQ(error, DMLERR_NO_CONV_ESTABLISHED);
  EXPECT_EQ(claim, DdeClaim::kUnavailable);
  EXPECT_EQ(problem, "the DDE socket " + SocketPath().string() + " is served by another user");
  EXPECT_TRUE(socketKept);
}

TEST_F(DdeFolderTest, AServerAnswersNoClientOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's process needs root to start";
  ASSERT_TRUE(Register());
  // The folder and socket opened up after the service started, as a user
  // might by mistake: the credentials still keep the other user out.
  ASSERT_EQ(::chmod(Folder().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(SocketPath().c_str(), 0666), 0);
  pid_t pid = SpawnSelf("DdeRole.StrangerClient", {{kConnectVar, SocketPath().string()}});
  ASSERT_GT(pid, 0);
  // The message loop runs during the wait, so a service that meant to answer gets the chance;
  // otherwise a 1 could merely mean that nobody was serving the socket.
  int code = WaitForChild(pid, [] { automation::RunUntilIdle(); });
  EXPECT_EQ(code, 1) << "0: answered; 2: could not even connect (the test did not open the way)";
}

}  // namespace
}  // namespace host
