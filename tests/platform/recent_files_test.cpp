// The recent files in the registry: the checked order, moving to the front,
// the File menu's entries, and re-opening an entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/kernel/errors.h"
#include "host/kernel/registry.h"
#include "host/user/menu_model.h"
#include "platform/frame_window.h"
#include "platform/handle_memory.h"
#include "platform/menu_items.h"
#include "platform/os_error_alerts.h"
#include "platform/preferences.h"
#include "platform/recent_files.h"
#include "platform/text_tables.h"

namespace orvandel {
namespace {

// Runs in a home directory named after the process id, so test processes running at the same time
// do not share it. SetUp and TearDown both reset the process-wide registry, menus, frame window,
// text tables and preferences record.
class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A registry of this test's own.
    home_ = std::filesystem::temp_directory_path() / ("orvandel-recent-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    // Copied because the pointer from getenv may go stale once setenv runs. An empty oldHome_
    // means the variable was unset, and TearDown then unsets it again.
    if (const char* old = std::getenv("ORVANDEL_HOME")) oldHome_ = old;
    ::setenv("ORVANDEL_HOME", home_.c_str(), 1);
    InitMemory();
    ClearPreferencesRecord();
    ResetTextTablesForTesting();
    // The language goes in after ClearPreferencesRecord, which would wipe it.
    Preferences().SetLanguage(static_cast<uint8_t>(kLanguageEnglish));
    InitLanguage();
    host::ResetRegistryForTesting();
    ResetMenusForTesting();
    ResetFrameWindowForTesting();
  }
  void TearDown() override {
    ResetMenusForTesting();
    ResetFrameWindowForTesting();
    host::ResetRegistryForTesting();
    ResetTextTablesForTesting();
    ClearPreferencesRecord();  // the language chosen above
    if (oldHome_) {
      ::setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    } else {
      ::unsetenv("ORVANDEL_HOME");
    }
    // With the error_code overload a failed removal does not throw out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  std::filesystem::path home_;
  std::optional<std::string> oldHome_;
  // Creates the key if needed and writes a string value. The size counts the terminating zero, so
  // "CAB" is written as 4 bytes. A failed ASSERT leaves this helper alone, not the calling test.
  static void Store(const char* name, const std::string& text) {
    host::HKEY key = 0;
    ASSERT_EQ(host::RegCreateKeyExA(host::HKEY_CURRENT_USER, RegistryKeyPath(), 0, nullptr, 0, host::KEY_ALL_ACCESS,
                                    nullptr, &key, nullptr),
              host::ERROR_SUCCESS);
    host::RegSetValueExA(key, name, 0, host::REG_SZ, reinterpret_cast<const host::BYTE*>(text.c_str()),
                         static_cast<host::DWORD>(text.size() + 1));
    host::RegCloseKey(key);
  }
  // Tells a missing key, a missing value and a stored empty string apart, which matters where an
  // order is cleaned down to "".
  static std::string Stored(const char* name) {
    host::HKEY key = 0;
    if (host::RegOpenKeyExA(host::HKEY_CURRENT_USER, RegistryKeyPath(), 0, host::KEY_READ, &key) !=
        host::ERROR_SUCCESS)
      return "<no key>";
    char buffer[400] = {};
    // One byte less than the zeroed buffer, so the text stays terminated even if the value was
    // stored without a zero.
    host::DWORD size = sizeof buffer - 1, type = 0;
    const bool ok = host::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<host::BYTE*>(buffer),
                                           &size) == host::ERROR_SUCCESS;
    host::RegCloseKey(key);
    return ok ? std::string(buffer) : "<none>";
  }
  static std::vector<std::string> FileTexts() {
    std::vector<std::string> out;
    const auto items = host::MenuItems(FileMenuHandle());
    if (!items) return out;
    for (const auto& item : *items) out.push_back(item.separator() ? "-" : item.text);
    return out;
  }
};

TEST_F(RecentFilesTest, TheOrderKeepsLettersAToIOnceAndIsWrittenBackCleaned) {
  struct Case {
    std::string stored, want;
  } cases[] = {
      {"CAB", "CAB"},          {"AZA9B", "AB"},           {"IIHHG", "IHG"},
      {"", ""},                {"abc", ""},               {"ABCDEFGHI", "ABCDEFGHI"},
      {"JKA", "A"},            {"ABCDEFGHIA", ""},  // longer than the 10-byte buffer: not read
  };
  for (const Case& c : cases) {
    host::ResetRegistryForTesting();
    Store("RecentFileOrder", c.stored);
    EXPECT_EQ(RecentFileOrder(), c.want) << c.stored;
    // Nine letters and the terminator fill the 10 bytes exactly. For the longer value just the
    // result is checked, not what stays in the registry.
    if (c.stored.size() <= 9) {
      EXPECT_EQ(Stored("RecentFileOrder"), c.want) << c.stored;
    }
  }
}

TEST_F(RecentFilesTest, PathsComeInOrderAndUnreadableOnesAreLeftOut) {
  Store("RecentFileOrder", "CAB");
  Store("RecentFileA", "/songs/a.zsg");
  Store("RecentFileC", "/songs/c.zsg");
  // B is last in the order, and its unreadable path must not cost the two entries before it.
  Store("RecentFileB", std::string(300, 'p'));  // longer than a path may be
  EXPECT_EQ(RecentFiles(), (std::vector<std::string>{"/songs/c.zsg", "/songs/a.zsg"}));
}

TEST_F(RecentFilesTest, AddedFilesGoToTheFrontAndTheOldestMakesRoom) {
  for (int i = 1; i <= 9; ++i) AddRecentFile("/songs/" + std::to_string(i) + ".zsg");
  EXPECT_EQ(Stored("RecentFileOrder"), "IHGFEDCBA");
  EXPECT_EQ(RecentFiles().front(), "/songs/9.zsg");
  AddRecentFile("/songs/3.zsg");  // again: moves to the front, no second entry
  // A path keeps its letter when it moves: file 3 stays under C, and just the order string
  // changes.
  EXPECT_EQ(Stored("RecentFileOrder"), "CIHGFEDBA");
  EXPECT_EQ(RecentFiles().size(), 9u);
  AddRecentFile("/songs/10.zsg");  // a tenth: takes the oldest one's letter
  // A was last in the order, so file 10 overwrites RecentFileA and A moves to the front, which
  // drops file 1.
  EXPECT_EQ(Stored("RecentFileOrder"), "ACIHGFEDB");
  EXPECT_EQ(Stored("RecentFileA"), "/songs/10.zsg");
  const std::vector<std::string> paths = RecentFiles();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/songs/1.zsg"), 0);
  // A file called autoload.zsg is not recorded, whatever its folder or the case of its letters, so
  // file 10 stays in front.
  for (const char* autoload : {"/songs/AUTOLOAD.ZSG", "/x/Autoload.zsg"}) {
    AddRecentFile(autoload);
    EXPECT_EQ(RecentFiles().front(), "/songs/10.zsg") << autoload;
  }
}

TEST_F(RecentFilesTest, TheFileMenuShowsTheEntriesBeforeQuitAndReopeningMovesToTheFront) {
  ASSERT_NE(BuildMenuBar(), 0u);
  const std::vector<std::string> base = FileTexts();
  const std::string longPath = "/a/very/long/folder/name/that/goes/on/and/on/Song.zsg";
  AddRecentFile("/songs/old.zsg");
  AddRecentFile(longPath);
  std::vector<std::string> file = FileTexts();
  ASSERT_EQ(file.size(), base.size() + 3);
  // Quit is last in the menu without entries. The first entry takes its index, and Quit moves down
  // by three: two entries and a separator.
  const size_t quit = base.size() - 1;
  EXPECT_EQ(file[quit], "&1 Song.zsg") << "a long path shows its file name";
  EXPECT_EQ(file[quit + 1], "&2 /songs/old.zsg");
  EXPECT_EQ(file[quit + 2], "-");
  EXPECT_EQ(file.back(), base.back());
  EXPECT_EQ(host::GetMenuItemID(FileMenuHandle(), static_cast<int>(quit)), 1400u);

  // The ids count menu positions from 1400, not letters, so 1401 is the second entry, the older
  // file.
  ASSERT_EQ(OpenRecentFile(1401), 1);
  EXPECT_EQ(PathsOpenedByName().back(), "/songs/old.zsg");
  EXPECT_EQ(RecentFiles().front(), "/songs/old.zsg");
  file = FileTexts();
  EXPECT_EQ(file[quit], "&1 /songs/old.zsg");
  EXPECT_EQ(file[quit + 1], "&2 Song.zsg");
  EXPECT_EQ(FileTexts().size(), base.size() + 3) << "rebuilt, not added twice";
  // With two entries 1400 and 1401 are in use; 1405 lies past them and 1300 before them, and both
  // give 0.
  EXPECT_EQ(OpenRecentFile(1405), 0) << "no such entry";
  EXPECT_EQ(OpenRecentFile(1300), 0);
}

}  // namespace
}  // namespace orvandel
