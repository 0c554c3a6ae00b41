/*
 * Tests the check that finds direct calls of the field helpers, such as host::Load8, in source
 * text and reports them in files that are not on an allow list. The scanner and the list parser
 * are tested on literal strings. The tree tests write a small source tree to a temporary folder
 * before each test, change a file or the allow list, and compare the problems that come back.
 */
#include "tools/recordcheck/record_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct CallCase {
  const char* name;
  const char* source;
  std::vector<std::pair<int, std::string>> calls;  // line, text
};

TEST(RecordCheck, FindsTheFieldHelperCallsAndNothingElse) {
  const std::vector<CallCase> cases = {
      {"qualified", "int x = host::Load8(song, 290);\n", {{1, "host::Load8"}}},
      {"unqualified, every width and sign",
       "a = Load16(p);\nb = LoadS32(p, 4);\nStore8(p, 1, v); StoreS16 (p, 2, v);\n",
       {{1, "Load16"}, {2, "LoadS32"}, {3, "Store8"}, {3, "StoreS16"}}},
      {"names that only begin alike", "LoadBitmap(x); Load8Bit(p); MyLoad8(p); Load64(p); Store(p);\n", {}},
      {"a mention without a call", "using host::Load8;\nauto f = &Store32;\n", {}},
      {"comments", "// host::Load8(song, 290)\n/* Store32(a, 4, 0)\n Load16(p) */ x = 1;\n", {}},
      {"literals", "s = \"Load8(p)\"; c = '('; r = R\"x(Store8(p, 0, 1))x\";\nLoad8(q);\n", {{2, "Load8"}}},
      {"a digit separator is no literal", "n = 1'000; Load32(p);\n", {{1, "Load32"}}},
      {"lines counted across a block comment", "/*\n\n*/\n\nStore16(p, 0, 1);\n", {{5, "Store16"}}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<recordcheck::Finding> found = recordcheck::FindFieldCalls("engine/x.cpp", c.source);
    // This stops the test when the counts differ, so the loop below cannot index past the expected
    // calls.
    ASSERT_EQ(found.size(), c.calls.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].file, "engine/x.cpp");
      EXPECT_EQ(found[i].line, c.calls[i].first);
      EXPECT_EQ(found[i].text, c.calls[i].second);
    }
  }
}

TEST(RecordCheck, AllowListTakesOnePathPerLineWithItsReason) {
  std::vector<std::string> errors;
  std::vector<std::string> paths = recordcheck::ParseAllowList(
      "# views\nsong/song_header.h   # the song header's view\n\n  host/x.cpp\nbad path here # no\n", errors);
  EXPECT_EQ(paths, (std::vector<std::string>{"song/song_header.h", "host/x.cpp"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 5"), std::string::npos);
}

// Gives each test a fresh tree with one helper call in a view header, a source file without one,
// and a text file whose call must stay unreported because it is no source file.
class RecordCheckTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. An ended process may
    // have left a folder under the same id, so the folder is cleared first.
    root_ = std::filesystem::temp_directory_path() / ("recordcheck_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    Write("song/song_header.h", "inline int Solo(A a) { return host::Load8(a, 236); }\n");
    Write("engine/engine_tick.cpp", "// reads the solo byte\nint s = header.Solo();\n");
    Write("engine/notes.txt", "host::Load8(song, 290)\n");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root_ / path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a check reads it. Opening it truncates, so writing a path again replaces the file.
    std::ofstream(root_ / path) << text;
  }
  std::vector<std::string> Check(const std::vector<std::string>& allowed) {
    return recordcheck::CheckTree(root_.string(), {"song", "engine"}, allowed);
  }
  std::filesystem::path root_;
};

TEST_F(RecordCheckTree, ACleanTreePasses) {
  EXPECT_TRUE(Check({"song/song_header.h"}).empty());
}

TEST_F(RecordCheckTree, APlantedCallInTheEngineFailsWithItsFileAndLine) {
  Write("engine/engine_tick.cpp", "// reads the solo byte\nint s = header.Solo();\nint b = host::Load8(song, 290);\n");
  std::vector<std::string> problems = Check({"song/song_header.h"});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("engine/engine_tick.cpp:3: host::Load8", 0), 0u) << problems[0];
}

TEST_F(RecordCheckTree, TheViewHeaderItselfNeedsItsAllowListLine) {
  std::vector<std::string> problems = Check({});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("song/song_header.h:1:", 0), 0u) << problems[0];
}

TEST_F(RecordCheckTree, AnAllowListLineForAFileThatWentIsReported) {
  std::vector<std::string> problems = Check({"song/song_header.h", "song/gone.cpp"});
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("song/gone.cpp"), std::string::npos);
}

}  // namespace
