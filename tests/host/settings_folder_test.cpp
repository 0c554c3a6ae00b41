// The settings folder is the user's own: a folder another user made first
// (in a shared folder such as /tmp) and filled with links is refused, and
// without a usable folder the settings stay in memory.  Where the tests run
// as root the other user is a real one (a second process); otherwise the
// ownership check takes another user number.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/kernel/errors.h"
#include "host/kernel/folders.h"
#include "host/kernel/profile.h"
#include "host/kernel/registry.h"

namespace host {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kAttacker = 65534;
constexpr uid_t kVictim = 54321;  // no password entry: no home of its own either

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `body` in a child process as `user` (when the tests run as root);
// answers its exit code.
template <class Body>
int AsUser(uid_t user, Body body) {
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::setgroups(0, nullptr);
    if (::setgid(user) != 0 || ::setuid(user) != 0) std::_Exit(100);
    std::_Exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "ORVANDEL_HOME"}) {
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, std::string(v));
      else saved_.emplace_back(name, std::nullopt);
    }
    std::string pattern = (fs::temp_directory_path() / "orvandel-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    ASSERT_EQ(::chmod(base_.c_str(), 0755), 0);
    shared_ = base_ / "shared";  // a /tmp of its own: anyone may make folders there
    fs::create_directories(shared_);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  fs::path base_, shared_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// What the victim's run does with a settings folder it does not own: none
// of its writes reaches a file, and they all read back from memory.
int VictimRun(const fs::path& folder, const fs::path& target) {
  ::setenv("ORVANDEL_HOME", folder.c_str(), 1);
  if (!HomeFolder().empty()) return 1;
  if (!IsInMemorySettingsPath(HomeFilePath("win.ini"))) return 2;
  char buffer[64] = {};
  if (GetWindowsDirectory(buffer, sizeof buffer) != 0) return 3;
  if (!WriteProfileString("Orvandel", "Key", "written")) return 4;
  if (GetProfileString("Orvandel", "Key", "", buffer, sizeof buffer) != 7 || std::string(buffer) != "written") return 5;
  HKEY key = 0;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 6;
  RegCloseKey(key);
  if (ReadText(target) != "the victim's own file") return 7;
  return 0;
}

TEST_F(SettingsFolderTest, AnotherUsersFolderInASharedFolderIsRefused) {
  fs::path folder = shared_ / ".config" / "orvandel";
  fs::path target = base_ / "victim-file";
  std::ofstream(target) << "the victim's own file";
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);  // only the links could reach it
    // The attacker comes first: the folder, open to all, with links in it.
    int made = AsUser(kAttacker, [&] {
      std::error_code ec;
      fs::create_directories(folder, ec);
      if (ec) return 1;
      ::chmod(folder.parent_path().c_str(), 0777);
      ::chmod(folder.c_str(), 0777);
      for (const char* name : {"win.ini", "registry.ini", "Varno32.prf"}) fs::create_symlink(target, folder / name, ec);
      return ec ? 2 : 0;
    });
    ASSERT_EQ(made, 0);
    EXPECT_EQ(AsUser(kVictim, [&] { return VictimRun(folder, target); }), 0);
  } else {
    // Not root: the folder this process makes counts as another user's.
    fs::create_directories(folder);
    fs::create_symlink(target, folder / "win.ini");
    ScopedSettingsUserForTesting other(::geteuid() + 1);
    EXPECT_EQ(VictimRun(folder, target), 0);
  }
  EXPECT_EQ(ReadText(target), "the victim's own file");
  EXPECT_TRUE(fs::is_symlink(folder / "win.ini"));
  EXPECT_FALSE(fs::exists(folder / "dde"));
}

TEST_F(SettingsFolderTest, OnlyAPrivateFolderOfTheUsersOwnIsUsed) {
  struct Case {
    const char* name;
    mode_t mode;
    mode_t above;  // of the folder holding it
    bool usable;
  } cases[] = {
      {"private", 0700, 0755, true},          {"readable", 0755, 0755, true},
      {"group-writable", 0770, 0755, false},  {"world-writable", 0777, 0755, false},
      {"in-open-folder", 0700, 0777, false},  {"in-sticky-folder", 0700, 01777, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path above = base_ / c.name;
    fs::path folder = above / "orvandel";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    ASSERT_EQ(::chmod(above.c_str(), c.above), 0);
    ::setenv("ORVANDEL_HOME", folder.c_str(), 1);
    EXPECT_EQ(HomeFolder(), c.usable ? folder.string() : std::string());
  }
  // A missing folder is made, private.
  ::setenv("ORVANDEL_HOME", (base_ / "fresh" / "orvandel").c_str(), 1);
  EXPECT_EQ(HomeFolder(), (base_ / "fresh" / "orvandel").string());
  struct stat st {};
  ASSERT_EQ(::stat((base_ / "fresh" / "orvandel").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingsFolderTest, WithoutAHomeNoSharedFolderIsUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a user without a password entry";
  int code = AsUser(kVictim, [] {
    ::unsetenv("ORVANDEL_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    if (!HomeFolder().empty()) return 1;
    if (!WriteProfileString("S", "k", "v")) return 2;
    char buffer[8] = {};
    return GetProfileString("S", "k", "", buffer, sizeof buffer) == 1 ? 0 : 3;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace host
