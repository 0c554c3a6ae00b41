// Settings files written by several processes at once, and settings files
// that are links or read-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/settings.h"

// POSIX leaves it to the program to declare this variable; StartWriter copies it so that the child
// keeps the parent's environment.
extern char** environ;

namespace host {
namespace {

namespace fs = std::filesystem;

// While this variable is unset SettingsWriterProcess skips itself; StartWriter sets it for the
// child only, which turns that test into a writer.
constexpr const char* kWriterVariable = "ORVANDEL_TEST_SETTINGS_WRITER";
constexpr const char* kRegistryKey = "SOFTWARE\\Race";
// Each writer stores this many keys under its own prefix, so two writers leave 600 keys in one
// file.
constexpr int kKeysPerProcess = 300;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string KeyName(const std::string& prefix, int i) { return prefix + "_" + std::to_string(i); }

// One write of key `i` through the profile or the registry; true when the
// call reported success.
bool WriteOne(const std::string& mode, const std::string& prefix, int i) {
  // The value depends on the index, so key a_3 must hold "21" and a value that landed under
  // another key is noticed.
  std::string key = KeyName(prefix, i), value = std::to_string(i * 7);
  if (mode == "profile") return WriteProfileString("Race", key.c_str(), value.c_str()) != FALSE;
  HKEY handle = 0;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The size counts the terminating zero, which ReadOne takes off again.
  LONG result = RegSetValueEx(handle, key.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
  return result == ERROR_SUCCESS;
}

// The value of key `i` as read back, none when missing.
std::optional<std::string> ReadOne(const std::string& mode, const std::string& prefix, int i) {
  std::string key = KeyName(prefix, i);
  char buffer[64];
  if (mode == "profile") {
    // The default is a marker no writer stores, since the values are digits only. Getting it back
    // means the key is missing, which an empty default could not tell from an empty value.
    DWORD n = GetProfileString("Race", key.c_str(), "\x01", buffer, sizeof buffer);
    if (n == 1 && buffer[0] == '\x01') return std::nullopt;
    return std::string(buffer, n);
  }
  HKEY handle = 0;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kRegistryKey, 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
  // The size goes in as the room in the buffer and comes back as the number of bytes stored.
  DWORD size = sizeof buffer, type = 0;
  LONG result = RegQueryValueEx(handle, key.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  if (result != ERROR_SUCCESS || type != REG_SZ || size == 0) return std::nullopt;
  // For "21" the size is 3 with its zero, giving two characters. The test for size 0 above keeps
  // this subtraction from wrapping.
  return std::string(buffer, size - 1);
}

// The writer run in a second process: "<mode> <prefix> <start file>" in
// the environment; waits for the start file so the writers begin together,
// then writes its keys and ends with the number of failed writes.
TEST(SettingsWriterProcess, WritesItsKeys) {
  const char* request = getenv(kWriterVariable);
  if (!request) GTEST_SKIP() << "runs only as the writer process of the tests below";
  std::istringstream words(request);
  std::string mode, prefix, start;
  // The request is split at white space, so neither the prefix nor the path of the start file may
  // contain a space.
  words >> mode >> prefix >> start;
  // The wait is bounded because the parent's waitpid has no time limit: if the start file never
  // appears, the writer goes ahead after 20 seconds instead of hanging both processes.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(start) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  int failed = 0;
  for (int i = 0; i < kKeysPerProcess; ++i) failed += WriteOne(mode, prefix, i) ? 0 : 1;
  // _Exit runs no destructors and no exit handlers, so the registry is reset by hand before it.
  ResetRegistryForTesting();
  // An exit status keeps only eight bits, so 256 failures would look like none; the cap turns 300
  // failures into 100. Leaving here also bypasses the test framework's own exit code, so the
  // parent reads the count itself.
  std::_Exit(failed > 100 ? 100 : failed);
}

class SettingsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern holds the real folder name
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "orvandel-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home_ = root_ + "/home";
    fs::create_directories(home_);
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    // This comes first, while ORVANDEL_HOME still names the test's folder and that folder still
    // exists.
    ResetRegistryForTesting();
    if (oldHome_) setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    std::error_code ignored;
    // Entries can only be removed from a folder its owner may write to. Errors in this clean-up
    // are ignored and do not fail the test.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  // Starts this test program again as a writer.
  pid_t StartWriter(const std::string& mode, const std::string& prefix, const std::string& start) {
    // The filter keeps the child to the writer test; without it the child would run the tests that
    // start writers.
    std::string filter = "--gtest_filter=SettingsWriterProcess.WritesItsKeys";
    std::string request = std::string(kWriterVariable) + "=" + mode + " " + prefix + " " + start;
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    envs.push_back(request);
    std::vector<char*> envp;
    // The pointers are taken only once envs is complete: a later push_back could move the strings
    // and leave them dangling.
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), filter.data(), nullptr};
    // The writer's own test report is of no interest here.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The function returns a value, so the fatal ASSERT form cannot be used here; callers check
    // the pid themselves.
    EXPECT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  std::string root_, home_;
  // Empty when the variable was not set at all, so that TearDown unsets it instead of leaving an
  // empty value.
  std::optional<std::string> oldHome_;
};

// Each round starts two writers on the same file, lets them go together, and then reads all their
// keys back in this process. A writer that saved over the other's changes from a stale copy would
// show up as lost keys.
TEST_F(SettingsFilesTest, TwoProcessesWritingAtOnceKeepEveryKey) {
  struct Case {
    const char* mode;
    std::string file;
  } cases[] = {{"profile", "win.ini"}, {"registry", "registry.ini"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The start file lies outside the home folder, so the listing below does not see it. Its name
    // differs for each mode; otherwise the second round's writers would find the first round's
    // file and not wait.
    std::string start = root_ + "/start-" + c.mode;
    pid_t first = StartWriter(c.mode, "a", start);
    pid_t second = StartWriter(c.mode, "b", start);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Written only after both processes have been started, so neither begins its keys while the
    // other is still being spawned.
    WriteText(start, "go");
    for (pid_t pid : {first, second}) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // Without a normal exit, as after a signal, the status holds no failure count.
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that reported failure";
    }
    int kept = 0;
    std::vector<std::string> lost;
    for (const char* prefix : {"a", "b"}) {
      for (int i = 0; i < kKeysPerProcess; ++i) {
        // A missing key compares unequal to any string, so missing and wrong values both count as
        // lost.
        if (ReadOne(c.mode, prefix, i) == std::to_string(i * 7)) ++kept;
        else lost.push_back(KeyName(prefix, i));
      }
    }
    EXPECT_EQ(kept, 2 * kKeysPerProcess) << "first lost: " << (lost.empty() ? "" : lost.front());
    // No lock file or temporary file stays beside the settings.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(home_)) left.push_back(entry.path().filename().string());
    EXPECT_TRUE(std::find(left.begin(), left.end(), c.file) != left.end());
    // Both names are allowed in either round because win.ini from the first round is still there
    // in the second.
    for (const std::string& name : left) {
      EXPECT_TRUE(name == "win.ini" || name == "registry.ini") << name;
    }
  }
}

TEST_F(SettingsFilesTest, ALinkedSettingsFileKeepsItsLink) {
  // The settings live elsewhere and the home folder links to them: win.ini
  // directly, registry.ini through a second, relative link.
  fs::create_directories(root_ + "/real");
  struct Link {
    std::string name;  // in the home folder
    std::string holds;
  } links[] = {
      {"win.ini", root_ + "/real/win.ini"},
      {"registry.ini", "chain.ini"},
      {"chain.ini", "../real/registry.ini"},
  };
  // A link keeps its text as given and may be made before its target exists. The relative ones are
  // resolved from the home folder, so registry.ini leads through chain.ini to real/registry.ini,
  // which the registry write must create.
  for (const Link& link : links) fs::create_symlink(link.holds, home_ + "/" + link.name);
  WriteText(root_ + "/real/win.ini", "; mine\n[S]\nold=1\n");

  ASSERT_TRUE(WriteProfileString("S", "k", "v"));
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Soft", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const BYTE one[4] = {1, 0, 0, 0};
  ASSERT_EQ(RegSetValueEx(key, "One", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
  RegCloseKey(key);

  for (const Link& link : links) {
    EXPECT_TRUE(fs::is_symlink(home_ + "/" + link.name)) << link.name;
    EXPECT_EQ(fs::read_symlink(home_ + "/" + link.name).string(), link.holds) << link.name;
  }
  // symlink_status does not follow links, so a target that had itself become a link would fail
  // here.
  for (const char* target : {"/real/win.ini", "/real/registry.ini"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ + target))) << target;
  }
  // Exactly the two settings files: a temporary file left beside the real ones would make it
  // three.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/real"), fs::directory_iterator()), 2);
  EXPECT_EQ(ReadText(root_ + "/real/win.ini"), "; mine\n[S]\nold=1\nk=v\n");
  // The bytes 1, 0, 0, 0 are the little-endian form of 1, written out as eight hexadecimal digits.
  EXPECT_EQ(ReadText(root_ + "/real/registry.ini"), "[Soft]\nOne=dword:00000001\n");
  EXPECT_EQ(GetProfileInt("S", "old", 0), 1u);

  // A loop of links names no file: refused, and the links stay.
  fs::create_symlink("loop-b.ini", home_ + "/loop-a.ini");
  fs::create_symlink("loop-a.ini", home_ + "/loop-b.ini");
  // Cleared first, so that the code checked below must come from this call and not from an earlier
  // one.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "loop-a.ini"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(fs::is_symlink(home_ + "/loop-a.ini"));
  EXPECT_TRUE(fs::is_symlink(home_ + "/loop-b.ini"));
}

TEST_F(SettingsFilesTest, AReadOnlySettingsFileIsRefusedAndKept) {
  const std::string winIni = home_ + "/win.ini", registryIni = home_ + "/registry.ini";
  WriteText(winIni, "[S]\nk=old\n");
  WriteText(registryIni, "[Soft]\nOne=dword:00000001\n");
  for (const std::string& path : {winIni, registryIni}) fs::permissions(path, fs::perms(0444));

  SetLastError(0);
  EXPECT_FALSE(WriteProfileString("S", "k", "new"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  SetLastError(0);
  // A null key asks for the whole section to be deleted, which must be refused just like changing
  // a value.
  EXPECT_FALSE(WriteProfileString("S", nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  HKEY key = 0;
  // Opening with full access still succeeds; the refusal comes only when something is to be
  // written.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Soft", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  const BYTE two[4] = {2, 0, 0, 0};
  // The registry calls return their error code directly, unlike the profile calls, which leave it
  // in GetLastError.
  EXPECT_EQ(RegSetValueEx(key, "One", 0, REG_DWORD, two, 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(key, "One"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);

  // The files, their contents and their mode are as they were, and the
  // same refusal the file calls give.
  EXPECT_EQ(ReadText(winIni), "[S]\nk=old\n");
  EXPECT_EQ(ReadText(registryIni), "[Soft]\nOne=dword:00000001\n");
  for (const std::string& path : {winIni, registryIni}) {
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0444)) << path;
    EXPECT_EQ(CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  // Reading still works.
  char buffer[16];
  // The count leaves out the terminator: "old" gives 3.
  EXPECT_EQ(GetProfileString("S", "k", "", buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "old");
}

}  // namespace
}  // namespace host
