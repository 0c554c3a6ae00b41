// Every example script of the documentation runs through the program as a
// user would run it, and does what the documentation says: a doc example
// that stops working fails the build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "doc_examples.h"
#include "program_run.h"

namespace orvandel::testing_support {
namespace {

namespace fs = std::filesystem;

// One Markdown text and what the extraction must make of it. `scripts`, `logs` and `lines` run in
// parallel: the test indexes all three by the example's number, so an example without a log still
// needs its empty entry, written `{{}}`.
struct ExtractCase {
  const char* name;
  std::string markdown;
  std::vector<std::string> scripts;             // the examples found, in order
  std::vector<std::vector<std::string>> logs;   // their expected lines
  std::vector<int> lines;                       // their opening fences
  std::vector<std::string> errors;
};
// GoogleTest finds this overload by the argument's type and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }

class ExtractDocExamplesTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractDocExamplesTest, FindsTheScriptsAndTheirLogs) {
  const ExtractCase& c = GetParam();
  std::vector<std::string> errors;
  std::vector<DocExample> found = ExtractDocExamples(c.markdown, "doc.md", &errors);
  EXPECT_EQ(errors, c.errors);
  // Has to end the test on a mismatch, since the loop below indexes the expected vectors by the
  // number of examples found.
  ASSERT_EQ(found.size(), c.scripts.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].file, "doc.md");
    EXPECT_EQ(found[i].script, c.scripts[i]) << i;
    EXPECT_EQ(found[i].log, c.logs[i]) << i;
    EXPECT_EQ(found[i].line, c.lines[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Markdown, ExtractDocExamplesTest,
    ::testing::Values(
        ExtractCase{"None", "# Title\n\ntext\n\n    wait 10\n", {}, {}, {}, {}},
        ExtractCase{"OneScript", "intro\n```script\nwait 10\nlist\n```\n", {"wait 10\nlist\n"}, {{}}, {2}, {}},
        ExtractCase{"ScriptWithLog",
                    "```script\nlog hello\n```\nThe log then reads:\n\n```log\nhello\n\n  world  \n```\n",
                    {"log hello\n"},
                    {{"hello", "world"}},
                    {1},
                    {}},
        ExtractCase{"OtherFencesAreLeftAlone", "```sh\n./dev test\n```\n```\nplain\n```\n```script\nidle\n```\n",
                    {"idle\n"},
                    {{}},
                    {7},
                    {}},
        ExtractCase{"LogAfterAnotherBlockIsAFault", "```script\nidle\n```\n```sh\nls\n```\n```log\nx\n```\n",
                    {"idle\n"},
                    {{}},
                    {1},
                    {"doc.md:7: a log block without an example script before it"}},
        ExtractCase{"SecondLogIsAFault", "```script\nidle\n```\n```log\na\n```\n```log\nb\n```\n",
                    {"idle\n"},
                    {{"a"}},
                    {1},
                    {"doc.md:7: a log block without an example script before it"}},
        ExtractCase{"UnclosedFence", "```script\nidle\n", {}, {}, {}, {"doc.md:1: the fenced block is not closed"}},
        ExtractCase{"OnlyComments", "```script\n# nothing\n\n```\n", {"# nothing\n\n"}, {{}}, {1},
                    {"doc.md:1: the example script has no command"}},
        ExtractCase{"CarriageReturns", "```script\r\nwait 5\r\n```\r\n", {"wait 5\n"}, {{}}, {1}, {}},
        ExtractCase{"TwoExamples", "```script\nlog a\n```\n\n```script\nlog b\n```\n```log\nb\n```\n",
                    {"log a\n", "log b\n"},
                    {{}, {"b"}},
                    {1, 5},
                    {}}),
    [](const ::testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

// `missing` is empty in the cases that succeed, because the function writes to it only when it
// fails.
struct OrderCase {
  const char* name;
  std::string output;
  std::vector<std::string> expected;
  bool found;
  std::string missing;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OutputOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OutputOrderTest, FindsEachLineAfterThePrevious) {
  const OrderCase& c = GetParam();
  std::string missing;
  EXPECT_EQ(OutputHasLinesInOrder(c.output, c.expected, &missing), c.found);
  EXPECT_EQ(missing, c.missing);
}

// In WrongOrder "hello" matches the second line, which leaves nothing after it for "world", though
// the first line has it. RepeatedOnce fails in the same way: the first expectation uses up the
// single "a".
INSTANTIATE_TEST_SUITE_P(
    Lines, OutputOrderTest,
    ::testing::Values(OrderCase{"NothingExpected", "a\n", {}, true, ""},
                      OrderCase{"PartsOfLines", "x hello y\nz world\n", {"hello", "world"}, true, ""},
                      OrderCase{"WrongOrder", "world\nhello\n", {"hello", "world"}, false, "world"},
                      OrderCase{"TwoExpectedInOneLine", "hello world\n", {"hello", "world"}, false, "world"},
                      OrderCase{"Absent", "a\nb\n", {"c"}, false, "c"},
                      OrderCase{"RepeatedLines", "a\na\n", {"a", "a"}, true, ""},
                      OrderCase{"RepeatedOnce", "a\n", {"a", "a"}, false, "a"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A file that cannot be opened gives an empty text, and so no examples.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the .md files directly in the documentation directory, not those in its subdirectories,
// and the README.md one level above. That level is found from the path's text alone, so
// ORVANDEL_DOCS must not end in a slash: the parent of "a/docs/" is "a/docs".
std::vector<DocExample> AllDocExamples(std::vector<std::string>* errors) {
  std::vector<fs::path> docs;
  for (const auto& entry : fs::directory_iterator(ORVANDEL_DOCS)) {
    if (entry.path().extension() == ".md") docs.push_back(entry.path());
  }
  docs.push_back(fs::path(ORVANDEL_DOCS).parent_path() / "README.md");
  // A directory iterator promises no order; sorting lets the examples run and report in the same
  // order each time.
  std::sort(docs.begin(), docs.end());
  std::vector<DocExample> all;
  for (const fs::path& doc : docs) {
    std::vector<DocExample> found = ExtractDocExamples(ReadAll(doc), doc.filename().string(), errors);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

// Guards the next test, whose loop would have nothing to run, and so would pass, if no examples
// were found. Faults of form are left for that test to report.
TEST(DocExamplesTest, TheScriptGuideHasExamples) {
  std::vector<std::string> errors;
  std::vector<DocExample> all = AllDocExamples(&errors);
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const DocExample& e) { return e.file == "automation-script.md"; }));
}

TEST(DocExamplesTest, EveryExampleRunsAndLogsWhatItSays) {
  std::vector<std::string> errors;
  std::vector<DocExample> all = AllDocExamples(&errors);
  // A fault of form fails the test without ending it, so the examples that were found still run.
  for (const std::string& error : errors) ADD_FAILURE() << error;
  // The process number keeps two runs of the tests at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("orvandel-docs-" + std::to_string(::getpid()));
  for (const DocExample& example : all) {
    SCOPED_TRACE(example.file + ":" + std::to_string(example.line));
    // Begins again with an empty directory and an empty home, so that what one example leaves
    // behind cannot help or spoil the next.
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    std::ofstream(dir / "example.txt") << example.script;
    ProgramRun run = RunProgramIn(dir, dir / "home", "--script example.txt");
    EXPECT_EQ(run.exitCode, 0) << example.script << "\n" << run.output;
    std::string missing;
    // An example without a log has an empty list and passes here with any output; its exit status
    // is then the whole check.
    EXPECT_TRUE(OutputHasLinesInOrder(run.output, example.log, &missing))
        << "missing: " << missing << "\n" << example.script << "\n" << run.output;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orvandel::testing_support
