// The open command of the DDE service: how a path is written into it and
// read back out.
#include <gtest/gtest.h>

#include <string>

#include "platform/frame_window.h"
#include "platform/single_instance.h"

namespace orvandel {
namespace {

// Covers both directions of the open command. The first two tests fix what ParseDdeCommand accepts
// and how it cuts the argument; the last writes each path with OpenCommandFor and reads it back.
// The verb matches in either case, and text after the closing bracket is ignored. Inside quotes a
// doubled quote stands for one, and brackets are ordinary characters.
TEST(DdeCommand, ParsesCompleteCommandsOnly) {
  struct Case {
    const char* text;
    bool complete;
    const char* argument;
  };
  const Case cases[] = {
      {"[OPEN(/music/a.mid)]", true, "/music/a.mid"},
      {"[open(/music/a.mid)]", true, "/music/a.mid"},
      {"[Open(x)]trailing", true, "x"},
      {"[OPEN(/music/a.mid)", false, ""},
      {"OPEN(/music/a.mid)]", false, ""},
      {"[OPEN(a)b)]", false, ""},  // unquoted: ends at the first ')'
      {"[CLOSE(a)]", false, ""},
      {"[OPEN", false, ""},
      {"[OPEN(\"Take (2).mid\")]", true, "Take (2).mid"},
      {"[OPEN(\"a)]b.mid\")]", true, "a)]b.mid"},
      {"[OPEN(\"say \"\"hi\"\".mid\")]", true, "say \"hi\".mid"},
      {"[OPEN(\"\"\"\")]", true, "\""},
      {"[OPEN(\"\")]", true, ""},
      {"[OPEN(\"unterminated)]", false, ""},
      {"[OPEN(\"a\"b)]", false, ""},  // after the closing quote only ")]"
      {"[OPEN(\"a\")", false, ""},
      {"[OPEN(\"a\")x", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Neither start value is an expected result, so a command reported as complete without writing
    // both outputs fails below.
    int command = -1;
    std::string argument = "untouched";
    EXPECT_EQ(ParseDdeCommand(c.text, &command, &argument, 260), c.complete);
    if (c.complete) {
      EXPECT_EQ(command, 0);
      EXPECT_EQ(argument, c.argument);
    }
  }
}

TEST(DdeCommand, TheArgumentIsCutToItsBuffer) {
  for (const std::string& text : {std::string("[OPEN(abcdefgh)]"), std::string("[OPEN(\"abcdefgh\")]")}) {
    SCOPED_TRACE(text);
    std::string argument;
    // The size counts the terminating zero: 5 leaves four characters, "abcd". A cut argument still
    // counts as a complete command, and the command pointer may be null.
    ASSERT_TRUE(ParseDdeCommand(text, nullptr, &argument, 5));
    EXPECT_EQ(argument, "abcd");
  }
}

TEST(DdeCommand, PlainPathsKeepTheirFormAndAnyOtherIsQuotedToSurvive) {
  struct Case {
    std::string path;
    bool plain;  // written as "[OPEN(" path ")]"
  };
  const Case cases[] = {
      {"/music/My Song.ZSG", true},  {"C:\\songs\\a.mid", true},  {"", true},
      {"/music/Take (2).mid", false}, {"/music/a)]b.mid", false}, {"/music/[x].mid", false},
      {"say \"hi\".mid", false},      {"\"", false},              {" leading", false},
      {"trailing ", false},           {"((", false},              {"\"OPEN(\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string command = OpenCommandFor(c.path);
    if (c.plain) EXPECT_EQ(command, "[OPEN(" + c.path + ")]");
    else EXPECT_EQ(command.rfind("[OPEN(\"", 0), 0u) << command;
    std::string argument;
    // The buffer is longer than the whole command, so a difference below comes from the quoting
    // and not from a cut.
    ASSERT_TRUE(ParseDdeCommand(command, nullptr, &argument, command.size() + 1)) << command;
    EXPECT_EQ(argument, c.path);
  }
}

}  // namespace
}  // namespace orvandel
