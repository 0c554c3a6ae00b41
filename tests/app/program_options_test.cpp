// Reading the command line, the usage text and the headless note.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/program_options.h"

namespace orvandel {
namespace {

// Calls the option parser, the usage text and the headless note directly, without starting the
// program. Parser and note are checked from tables: each row is a case struct that GetParam hands
// to one TEST_P body, which compares the result with the row's fields. The usage has plain tests
// instead, and one of them feeds the options found in the text back to the parser, so that the two
// stay in step.
struct OptionsCase {
  const char* name;
  std::vector<std::string> args;
  std::string script;
  std::string file;
  bool headless;
  bool printLog;
  bool help;
  // Empty when the line is accepted. The other fields are compared on an error too, so a row
  // states what was read besides it.
  std::string error;
};
// GoogleTest finds this overload by argument-dependent lookup and names the row in its messages
// instead of dumping the struct's bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class ProgramOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProgramOptionsTest, ReadsTheLine) {
  const OptionsCase& c = GetParam();
  ProgramOptions o = ParseProgramOptions(c.args);
  EXPECT_EQ(o.script, c.script);
  EXPECT_EQ(o.file, c.file);
  EXPECT_EQ(o.headless, c.headless);
  EXPECT_EQ(o.printLog, c.printLog);
  EXPECT_EQ(o.help, c.help);
  EXPECT_EQ(o.error, c.error);
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores. Plain words are joined with one space:
// "/music/My" and "Song.ZSG" give "/music/My Song.ZSG".
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramOptionsTest,
    ::testing::Values(
        OptionsCase{"Nothing", {}, "", "", false, false, false, ""},
        OptionsCase{"Help", {"--help"}, "", "", false, false, true, ""},
        OptionsCase{"ShortHelp", {"-h"}, "", "", false, false, true, ""},
        OptionsCase{"HelpAmongOthers", {"--headless", "--help", "song.zsg"}, "", "song.zsg", true, false, true, ""},
        OptionsCase{"Every", {"--headless", "--print-log", "--script", "s.txt", "a.zsg"}, "s.txt", "a.zsg", true, true,
                    false, ""},
        OptionsCase{"ScriptTakesTheNextWordEvenWithDashes", {"--script", "--headless"}, "--headless", "", false, false,
                    false, ""},
        OptionsCase{"ScriptWithoutFile", {"--script"}, "", "", false, false, false, "--script needs a FILE"},
        OptionsCase{"Unknown", {"--no-such-option"}, "", "", false, false, false, "unknown option --no-such-option"},
        OptionsCase{"FirstErrorIsKept", {"--one", "--two"}, "", "", false, false, false, "unknown option --one"},
        OptionsCase{"UnknownBesideHelp", {"--help", "--nope"}, "", "", false, false, true, "unknown option --nope"},
        OptionsCase{"WordsJoinIntoOneFile", {"/music/My", "Song.ZSG"}, "", "/music/My Song.ZSG", false, false, false,
                    ""},
        OptionsCase{"SingleDashWordIsAFile", {"-x.zsg"}, "", "-x.zsg", false, false, false, ""}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST(ProgramUsageTest, NamesEveryOptionAndEndsWithANewline) {
  std::string usage = ProgramUsage();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(usage.rfind("usage: orvandel ", 0), 0u) << usage;
  for (const char* option : {"--headless", "--script FILE", "--print-log", "--help", "-h", "FILE"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // Fatal, because back() on an empty string is undefined.
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
}

// Every option the usage lists is read by the parser (none is listed that
// would be rejected as unknown).
TEST(ProgramUsageTest, EveryListedOptionIsAccepted) {
  std::string usage = ProgramUsage();
  size_t at = 0;
  int seen = 0;
  while ((at = usage.find("--", at)) != std::string::npos) {
    // When an option ends the text, end is npos: substr then takes the rest, and the next find
    // from npos ends the loop.
    size_t end = usage.find_first_of(" ]\n,)", at);
    std::string option = usage.substr(at, end - at);
    at = end;
    std::vector<std::string> args{option};
    // Alone, --script would give the error "--script needs a FILE".
    if (option == "--script") args.push_back("s.txt");
    EXPECT_EQ(ParseProgramOptions(args).error, "") << option;
    ++seen;
  }
  // Keeps the test from passing on a usage without options. Occurrences are counted, so a repeated
  // option counts again.
  EXPECT_GE(seen, 4);
}

struct NoteCase {
  const char* name;
  HeadlessReason reason;
  // May be null, for rows without a display value.
  const char* display;
  const char* mustSay;
  bool suggestsScript;
};
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class HeadlessNoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(HeadlessNoteTest, SaysItRunsHeadlessAndHowToQuit) {
  const NoteCase& c = GetParam();
  std::string note = HeadlessNote(c.reason, c.display);
  EXPECT_NE(note.find("headless"), std::string::npos) << note;
  EXPECT_NE(note.find("Ctrl+C"), std::string::npos) << note;
  EXPECT_NE(note.find(c.mustSay), std::string::npos) << note;
  // Compares presence with the flag, so the hint must also be absent where the row says false.
  EXPECT_EQ(note.find("--script FILE") != std::string::npos, c.suggestsScript) << note;
  EXPECT_EQ(note.find("--headless") != std::string::npos, c.suggestsScript) << note;
  ASSERT_FALSE(note.empty());
  EXPECT_EQ(note.back(), '\n');
}

// The display value appears in quotes within the note: ":7" must give display ":7", and null must
// give an empty pair of quotes.
INSTANTIATE_TEST_SUITE_P(
    Reasons, HeadlessNoteTest,
    ::testing::Values(NoteCase{"Asked", HeadlessReason::Asked, nullptr, "nothing is shown", false},
                      NoteCase{"NoDisplay", HeadlessReason::NoDisplay, nullptr, "DISPLAY is not set", true},
                      NoteCase{"DisplayUnavailable", HeadlessReason::DisplayUnavailable, ":7", "display \":7\"",
                               true},
                      NoteCase{"DisplayUnavailableWithoutValue", HeadlessReason::DisplayUnavailable, nullptr,
                               "display \"\"", true}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvandel
