// Text-table sources and their check: how resources/text/ becomes TEXT
// resources, and what fails the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/rescomp/convert.h"
#include "tools/rescomp/manifest.h"
#include "tools/rescomp/text_table_source.h"
#include "tools/textcheck/text_check.h"

namespace {

using rescomp::TextTableLine;

// Feeds small in-memory sources and manifests to the converter and the checks, and compares the
// output bytes or the error text. The converter returns false with one error string, while the
// checks append to a list and carry on, so their tests also look at how many errors came back.
// Translations are compared through the lines CheckTable returns, so each table is read before
// CompareWithEnglish sees it. The last test runs the checks on the program's own resources folder.
bool Contains(const std::vector<std::string>& errors, const std::string& part) {
  return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(part) != e.npos; });
}

std::string Joined(const std::vector<std::string>& errors) {
  std::string out;
  for (const std::string& e : errors) out += e + "\n";
  return out;
}

TEST(TextTableSource, CommentsGoEscapesAreDecoded) {
  // The line starting with #x: has the shape of an entry but is dropped, so # cannot begin a key.
  // The byte order mark, the blank line and the carriage return go too, and the unfinished last
  // line gains a line feed.
  std::string out, error;
  ASSERT_TRUE(rescomp::TextTableFromSource("\xEF\xBB\xBF# a comment\r\n"
                                           "ab:one\\vtwo\\tthree\\\\four\n"
                                           "\n"
                                           "#x:not an entry\n"
                                           "em:\n"
                                           "sp:  blanks kept  \n"
                                           "la:last without line end",
                                           true, out, error))
      << error;
  EXPECT_EQ(out,
            "ab:one\x0Btwo\tthree\\four\n"
            "em:\n"
            "sp:  blanks kept  \n"
            "la:last without line end\n");
}

TEST(TextTableSource, MalformedLinesNameTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"ab:ok\nabc\n", "line 2: expected two key characters"},
      {"a:x\n", "line 1: expected two key characters"},
      {"ab\n", "line 1: expected"},
      {"# c\na b:x\n", "line 2: expected"},
      {" b:x\n", "line 1: key characters must be printable ASCII"},
      {"\xC3\xA4" "b:x\n", "line 1: expected"},  // a two-byte character is not one key character
      {"ab:x\\n\n", "line 1: unknown escape"},
      {"ab:x\\\n", "line 1: unknown escape"},
      {"ab:tab\there\n", "line 1: control character"},
      {"ab:ok\nbc:\xC5\x81\n", "line 2: U+0141 has no Windows-1252 form"},
      {"ab:ok\n\nbc:\xC3\n", "line 3: malformed UTF-8"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_FALSE(rescomp::TextTableFromSource(c.source, true, out, error)) << c.source;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.source << " gave: " << error;
  }
}

TEST(TextTableSource, ManifestOptionBuildsTheResource) {
  std::vector<rescomp::ManifestEntry> entries;
  std::string error;
  // The id is the language number times 100 plus the letter's code: 5 * 100 + 71 for G gives 571.
  ASSERT_TRUE(rescomp::ParseManifest("TEXT 571 text/french/G.txt texttable cp1252 crlf\n", "list", entries, error))
      << error;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].textTable);
  std::string out;
  ASSERT_TRUE(rescomp::ConvertResource(entries[0], "# French\nGr:Cr\xC3\xA9" "er une piste\nli:\\va\\vb\n", out,
                                       error))
      << error;
  // The two bytes C3 A9 become the single byte E9, and the line feed becomes CR LF. The literals
  // are split because a hex escape swallows every hex digit that follows, and e, a and b are hex
  // digits.
  EXPECT_EQ(out, "Gr:Cr\xE9" "er une piste\r\nli:\x0B" "a\x0B" "b\r\n");
  ASSERT_FALSE(rescomp::ConvertResource(entries[0], "# c\n\nbad\n", out, error));
  // Conversion fails with the source parser's message, and its line number still counts the
  // comment and the blank line.
  EXPECT_EQ(error, "line 3: expected two key characters, a colon and the text");
}

TEST(TextCheck, MalformedAndDuplicateKeys) {
  std::vector<std::string> errors;
  std::vector<TextTableLine> lines = textcheck::CheckTable("G.txt", "# c\nab:x\nbad\nab:y\ncd:z\nq\n", errors);
  EXPECT_EQ(lines.size(), 3u) << "the good lines are still read";
  EXPECT_EQ(errors.size(), 3u) << Joined(errors);
  EXPECT_TRUE(Contains(errors, "G.txt:3: expected two key characters")) << Joined(errors);
  EXPECT_TRUE(Contains(errors, "G.txt:6: expected")) << Joined(errors);
  EXPECT_TRUE(Contains(errors, "G.txt:4: key \"ab\" is already on line 2")) << Joined(errors);
}

TEST(TextCheck, TranslationsMustMatchTheEnglishTable) {
  std::vector<std::string> ignored;
  // This is the reference table. Its li entry has four sub-strings, since the leading separator
  // makes an empty first one; al has two buttons and one ^P; pa uses ^0 and ^1.
  std::vector<TextTableLine> english = textcheck::CheckTable(
      "en/G.txt",
      "ab:Cancel\nli:\\vAuto\\vUp\\vDown\nal:[1][Please reboot ^P|now.][OK|Cancel]\npa:^0 of ^1\nzz:last\n", ignored);
  ASSERT_TRUE(ignored.empty());
  // Each faulty translation breaks one rule only, so exactly one error is expected. The second row
  // also swaps ^0 and ^1 and is blamed only for the missing zz: the order of the codes is free,
  // but their number is not, as ^0 ^0 shows.
  struct Case {
    const char* translation;
    const char* error;  // null: no error
  } cases[] = {
      {"ab:Abbrechen\nli:\\vAuto\\vAuf\\vAb\nal:[1][Bitte ^P|neu.][OK|Abbrechen]\npa:^0 von ^1\nzz:x\n", nullptr},
      {"ab:Abbrechen\nli:\\vAuto\\vAuf\\vAb\nal:[1][^P][OK|Abbrechen]\npa:^1 von ^0\n",
       "de/G.txt: key \"zz\" of en/G.txt:5 is missing"},
      {"ab:A\nli:\\vAuto\\vAuf\nal:[1][^P][OK|A]\npa:^0^1\nzz:x\n", "de/G.txt:2: key \"li\": 3 sub-strings, en/G.txt:2 has 4"},
      {"ab:A\nli:\\va\\vb\\vc\nal:[1][neu][OK|A]\npa:^0^1\nzz:x\n", "de/G.txt:3: key \"al\": ^ codes none, en/G.txt:3 has ^P"},
      {"ab:A\nli:\\va\\vb\\vc\nal:[1][^P][OK]\npa:^0^1\nzz:x\n",
       "de/G.txt:3: key \"al\": not an alert with 2 button(s) as en/G.txt:3"},
      {"ab:A\nli:\\va\\vb\\vc\nal:^P OK|A\npa:^0^1\nzz:x\n", "not an alert with 2 button(s)"},
      {"ab:A\nli:\\va\\vb\\vc\nal:[1][^P][OK|A]\npa:^0 ^0\nzz:x\n", "key \"pa\": ^ codes ^0 ^0, en/G.txt:4 has ^0 ^1"},
      {"ab:A\nli:\\va\\vb\\vc\nal:[1][^P][OK|A]\npa:^0^1\nzz:x\nxy:extra\n", "de/G.txt:6: key \"xy\" is not in en/G.txt"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    std::vector<TextTableLine> lines = textcheck::CheckTable("de/G.txt", c.translation, errors);
    textcheck::CompareWithEnglish("en/G.txt", english, "de/G.txt", lines, errors);
    if (!c.error) {
      EXPECT_TRUE(errors.empty()) << Joined(errors);
    } else {
      EXPECT_EQ(errors.size(), 1u) << c.translation << "\n" << Joined(errors);
      EXPECT_TRUE(Contains(errors, c.error)) << c.translation << "\n" << Joined(errors);
    }
  }
}

TEST(TextCheck, EveryTableIsListedUnderItsName) {
  std::string good;
  for (const textcheck::Language& language : textcheck::kLanguages) {
    for (char letter : textcheck::kLetters) {
      // Adding a char to an int uses its character code, so German (3) with G (71) is listed as
      // TEXT 371.
      good += "TEXT " + std::to_string(language.number * 100 + letter) + " " + textcheck::TablePath(language, letter) +
              " texttable cp1252 crlf\n";
    }
  }
  std::vector<std::string> errors;
  textcheck::CheckManifest("resources.list", good, errors);
  EXPECT_TRUE(errors.empty()) << Joined(errors);

  // The rows remove a line, give it a wrong id, and take away its texttable and crlf options.
  struct Case {
    std::string from, to;
    const char* error;
  } cases[] = {
      {"TEXT 371 text/german/G.txt texttable cp1252 crlf\n", "",
       "resources.list: text/german/G.txt is not listed (TEXT 371)"},
      {"TEXT 371 text/german/G.txt", "TEXT 379 text/german/G.txt",
       "text/german/G.txt must be listed as TEXT 371 with the options texttable cp1252 crlf"},
      {"TEXT 771 text/norwegian/G.txt texttable cp1252 crlf", "TEXT 771 text/norwegian/G.txt cp1252 crlf",
       "text/norwegian/G.txt must be listed as TEXT 771"},
  };
  for (const Case& c : cases) {
    std::string manifest = good;
    // The text to replace must occur in the good list; if find returned npos, replace would throw
    // out_of_range.
    manifest.replace(manifest.find(c.from), c.from.size(), c.to);
    errors.clear();
    textcheck::CheckManifest("resources.list", manifest, errors);
    EXPECT_TRUE(Contains(errors, c.error)) << Joined(errors);
  }
  errors.clear();
  textcheck::CheckManifest("resources.list", good + "TEXT 871 text/swedish/G.txt texttable cp1252 crlf\n", errors);
  // The extra line is number 21, so the good list has 20 lines, one for each pair of language and
  // letter.
  EXPECT_TRUE(Contains(errors, "resources.list:21: text/swedish/G.txt is not a table of a known language"))
      << Joined(errors);
}

TEST(TextCheck, TheProgramsTablesPass) {
  // The test data folder is tests/data beside the resources folder.
  std::filesystem::path resources = std::filesystem::path(ORVANDEL_TEST_DATA).parent_path().parent_path() / "resources";
  std::vector<std::string> errors = textcheck::CheckTextTables(resources.string());
  EXPECT_TRUE(errors.empty()) << Joined(errors);
  // A missing folder yields an error for the manifest and another for a table, so the check does
  // not stop at the first unreadable file.
  errors = textcheck::CheckTextTables((resources / "no-such-folder").string());
  EXPECT_TRUE(Contains(errors, "resources.list: cannot be read"));
  EXPECT_TRUE(Contains(errors, "text/english/G.txt: missing"));
}

}  // namespace
