/*
 * Registers a command of its own, then drives it through Script::Parse and RunToEnd. Parse reports
 * a refused line by returning null and filling in the error text with its line number, while
 * failures during the run show up in Failed, ExitCode and the shared log.
 */
#include "host/automation/script_commands.h"

#include <gtest/gtest.h>

#include "host/automation.h"
#include "host/kernel/clock.h"

namespace host::automation {
namespace {

TEST(ScriptCommands, RegisteredCommandIsCheckedAndRun) {
  UseVirtualClock();
  std::vector<std::string> seen;
  // One to two arguments, no window. Both callbacks answer an empty string for success and a
  // message for failure; the first is consulted while parsing, the second when the step runs.
  RegisterScriptCommand({"probe", 1, 2, false,
                         [](const ScriptStep& s) { return s.args[0] == "bad" ? std::string("probe: bad") : std::string(); },
                         [&](const ScriptStep& s, HWND) {
                           seen.push_back(s.args[0]);
                           return s.args[0] == "fail" ? std::string("probe failed") : std::string();
                         }});
  std::string error;
  EXPECT_EQ(Script::Parse("probe bad\n", &error), nullptr);
  EXPECT_EQ(error, "line 1: probe: bad");
  EXPECT_EQ(Script::Parse("probe a b c\n", &error), nullptr);
  EXPECT_EQ(error, "line 1: wrong number of arguments for 'probe'");
  EXPECT_EQ(Script::Parse("in \"X\" probe a\n", &error), nullptr);
  EXPECT_EQ(error, "line 1: 'probe' takes no window");

  // "fail" passes the parse check and fails only when run, which ends the script: "never" is not
  // reached, so seen holds two entries.
  auto script = Script::Parse("probe one\nlog between\nprobe fail\nprobe never\n", &error);
  ASSERT_NE(script, nullptr) << error;
  script->RunToEnd();
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "fail"}));
  EXPECT_TRUE(script->Failed());
  EXPECT_EQ(script->ExitCode(), 1);
  // The script's lines reach the shared log, after what others logged.
  std::vector<std::string> all = LogLines();
  // Guards the unsigned size() - 2 below from wrapping round.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2], "between");
  EXPECT_EQ(all.back(), "line 3: FAILED: probe failed");
}

TEST(ScriptCommands, UnknownCommandStillRefused) {
  std::string error;
  EXPECT_EQ(Script::Parse("frobnicate\n", &error), nullptr);
  EXPECT_EQ(error, "line 1: unknown command 'frobnicate'");
}

TEST(ScriptCommands, LogCanBeCleared) {
  Log("shown");
  EXPECT_EQ(LogLines().back(), "shown");
  ClearLog();
  EXPECT_TRUE(LogLines().empty());
}

}  // namespace
}  // namespace host::automation
