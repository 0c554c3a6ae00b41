// The frame's menu bar of the real program, seen through a script: with
// German chosen in the registry the bar (with the front arrange window's
// menus) and the File menu are German.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/kernel/registry.h"
#include "program_run.h"
#include "scripted_run.h"

namespace {

namespace fs = std::filesystem;

// The menu lines (two blanks, then the item) logged after the line `from`.
std::vector<std::string> MenuLinesAfter(const std::string& output, const std::string& from) {
  std::vector<std::string> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line == from;
      continue;
    }
    if (line.rfind("  ", 0) != 0) break;
    out.push_back(line.substr(2));
  }
  return out;
}

class MenuBarRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  MenuBarRunTest() : ScriptedRunTest("orvandel-menu-bar-run") {}
};

TEST_F(MenuBarRunTest, WithGermanChosenTheBarAndTheFileMenuAreGerman) {
  {
    // German (3) chosen as the program's language, written as the program would.
    const char* old = std::getenv("ORVANDEL_HOME");
    const std::string saved = old ? old : "";
    ::setenv("ORVANDEL_HOME", (dir_ / "home").c_str(), 1);
    host::HKEY key = 0;
    ASSERT_EQ(host::RegCreateKeyExA(host::HKEY_CURRENT_USER, "SOFTWARE\\quorin\\OrvandelPell", 0, nullptr, 0,
                                    host::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    const uint32_t german = 3;
    host::RegSetValueExA(key, "Language", 0, host::REG_DWORD, reinterpret_cast<const host::BYTE*>(&german), 4);
    host::RegCloseKey(key);
    host::ResetRegistryForTesting();
    if (old) {
      ::setenv("ORVANDEL_HOME", saved.c_str(), 1);
    } else {
      ::unsetenv("ORVANDEL_HOME");
    }
  }
  orvandel::testing_support::ProgramRun run = RunScript("wait 100\n"
                                                        "log bar\n"
                                                        "list-menu \"ORVANDEL \"\n"
                                                        "log file\n"
                                                        "list-menu \"ORVANDEL \" \"Datei\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The start-up song's arrange window is in front: its menus stand before
  // the Windows menu, in German too.
  EXPECT_EQ(MenuLinesAfter(run.output, "bar"),
            (std::vector<std::string>{"Datei >", "Bearbeiten >", "Optionen >", "Funktionen >", "Spur >", "Ansicht >",
                                      "Hyper Draw >", "Fenster >", "Hilfe >"}))
      << run.output;
  const std::vector<std::string> file = MenuLinesAfter(run.output, "file");
  ASSERT_GE(file.size(), 4u) << run.output;
  EXPECT_EQ(file.front().rfind("Neu", 0), 0u) << file.front();
  EXPECT_EQ(file.front().find(" id 2000"), file.front().size() - 8) << file.front();
  EXPECT_EQ(file.back().rfind("Beenden", 0), 0u) << file.back();
  bool saveAs = false;
  for (const std::string& line : file) saveAs = saveAs || line.rfind("Speichern unter...", 0) == 0;
  EXPECT_TRUE(saveAs) << run.output;
}

}  // namespace
