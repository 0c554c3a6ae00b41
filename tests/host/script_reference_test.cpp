// The command reference in docs/automation-script.md against the registry's
// rows: under each section heading the rows name, the reference's table
// lists exactly those rows, in registration order, as
//   | `USAGE` | HELP |
// ('|' written '\|').  A failure prints the table the rows make.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/automation/script.h"
#include "host/automation/script_commands.h"

namespace host::automation {
namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string RowLine(const ScriptCommand& c) { return "| `" + Escaped(c.usage) + "` | " + Escaped(c.help) + " |"; }

std::vector<std::string> DocLines() {
  // The fixtures folder is <source>/tests/data (it need not exist).
  std::string root = ORVANDEL_TEST_DATA;
  root.resize(root.size() - std::string("/tests/data").size());
  std::ifstream in(root + "/docs/automation-script.md");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The table rows (header and rule left out) of every table, by the "## "
// heading it stands under.
std::map<std::string, std::vector<std::string>> DocTables(const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<std::string>> tables;
  std::string heading;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("## ", 0) == 0) {
      heading = lines[i].substr(3);
      continue;
    }
    if (lines[i].rfind("|", 0) != 0) continue;
    std::vector<std::string>& rows = tables[heading];
    EXPECT_TRUE(rows.empty()) << "a second table under \"" << heading << "\"";
    size_t j = i + 2;  // past the header and the rule
    for (; j < lines.size() && lines[j].rfind("|", 0) == 0; ++j) rows.push_back(lines[j]);
    i = j;
  }
  return tables;
}

TEST(ScriptReference, EveryRowHasAUsageAHelpAndASection) {
  std::vector<ScriptCommand> rows = ScriptCommands();
  ASSERT_FALSE(rows.empty());
  std::set<std::string> names;
  for (const ScriptCommand& c : rows) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(names.insert(c.name).second);
    EXPECT_FALSE(c.help.empty());
    EXPECT_FALSE(c.section.empty());
    // The usage names the command, after an optional `[in "TITLE"]`.
    std::string usage = c.usage;
    if (usage.rfind("[in \"TITLE\"] ", 0) == 0) usage = usage.substr(13);
    EXPECT_EQ(usage.substr(0, usage.find(' ')), c.name);
    EXPECT_TRUE(c.run || c.steer);
  }
}

TEST(ScriptReference, TheReferenceTablesListExactlyTheRegisteredRows) {
  std::vector<std::string> lines = DocLines();
  ASSERT_FALSE(lines.empty()) << "docs/automation-script.md not found";
  std::map<std::string, std::vector<std::string>> expected;
  for (const ScriptCommand& c : ScriptCommands()) expected[c.section].push_back(RowLine(c));
  std::map<std::string, std::vector<std::string>> found = DocTables(lines);
  for (const auto& [section, rows] : expected) {
    std::ostringstream table;
    for (const std::string& row : rows) table << row << "\n";
    EXPECT_EQ(found[section], rows) << "under \"## " << section << "\" the rows make:\n"
                                    << "| command | what it does |\n|---|---|\n"
                                    << table.str();
  }
  for (const auto& [section, rows] : found) {
    EXPECT_TRUE(expected.contains(section)) << "a table under \"" << section << "\" that no command row names";
  }
}

TEST(ScriptReference, AParsedStepFindsTheRowItsHelpComesFrom) {
  // Each command's first word parses (or fails on its arguments, never as
  // unknown), so the rows are what the parser uses.
  for (const ScriptCommand& c : ScriptCommands()) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto script = Script::Parse(c.name + "\n", &error);
    if (!script) {
      EXPECT_EQ(error.find("unknown command"), std::string::npos) << error;
    }
    EXPECT_EQ(FindScriptCommand(c.name)->help, c.help);
  }
  std::string error;
  EXPECT_EQ(Script::Parse("no-such-command\n", &error), nullptr);
  EXPECT_EQ(error, "line 1: unknown command 'no-such-command'");
}

}  // namespace
}  // namespace host::automation
