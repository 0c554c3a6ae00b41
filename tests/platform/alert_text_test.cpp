// Reading alert texts: icon, title, lines, buttons, parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alerts.h"

namespace orvandel {
namespace {

using Strings = std::vector<std::string>;

// Parameters set by SetAlertParams stay in force for later reads, so they are emptied after each
// test.
class AlertText : public ::testing::Test {
 protected:
  void TearDown() override { SetAlertParams({}, {}, {}, {}); }
};

TEST_F(AlertText, PartsOfWellFormedTexts) {
  struct Case {
    const char* text;
    char icon;
    const char* title;
    Strings lines, buttons;
  };
  // An empty icon part reads as '3'. The empty label between two bars is kept as an empty string,
  // which the layout needs for its right group. ^P becomes "ORVANDEL " with its own blank, hence
  // the two blanks before "is", and the unknown ^X vanishes.
  const Case cases[] = {
      {"[1][First line|Second line][OK]", '1', "", {"First line", "Second line"}, {"OK"}},
      {"[2|My Title][Sure?][Yes|No]", '2', "My Title", {"Sure?"}, {"Yes", "No"}},
      {"[3][Open a song:][New Document||Cancel|Open]", '3', "", {"Open a song:"}, {"New Document", "", "Cancel", "Open"}},
      {"[][x][OK]", '3', "", {"x"}, {"OK"}},
      {"[1][^P is here][OK]", '1', "", {"ORVANDEL  is here"}, {"OK"}},
      {"[1][a^Xb][OK]", '1', "", {"ab"}, {"OK"}},
  };
  for (const Case& c : cases) {
    AlertContent content = ReadAlertText(c.text);
    ASSERT_TRUE(content.valid) << c.text;
    EXPECT_EQ(content.icon, c.icon) << c.text;
    EXPECT_EQ(content.title, c.title) << c.text;
    EXPECT_EQ(content.lines, c.lines) << c.text;
    EXPECT_EQ(content.buttons, c.buttons) << c.text;
  }
}

TEST_F(AlertText, MalformedTextsAreRefused) {
  // Refused are texts with fewer than three parts, with an empty button part, or with anything
  // before the first bracket.
  for (const char* text : {"", "no bracket", "[1][only two parts]", "[1][no buttons][]", "x[1][a][OK]"}) {
    EXPECT_FALSE(ReadAlertText(text).valid) << text;
  }
  AlertContent error = ErrorAlertContent();
  ASSERT_TRUE(error.valid);
  EXPECT_EQ(error.lines, Strings{"Error in alert message parameter."});
  EXPECT_EQ(error.buttons, Strings{"OK"});
}

TEST_F(AlertText, StringParametersNeverChangeTheSyntax) {
  // Brackets and bars from a parameter do not split the text, and a ^1 inside a parameter is not
  // filled in again. The unset ^2 becomes nothing, which leaves the blank after "A^1".
  SetAlertParams("My][Song|x.ZSG", std::string("A^1"), {}, {});
  AlertContent content = ReadAlertText("[1][Cannot open ^0|^1 ^2][OK|Cancel]");
  ASSERT_TRUE(content.valid);
  EXPECT_EQ(content.lines, (Strings{"Cannot open My][Song|x.ZSG", "A^1 "}));
  EXPECT_EQ(content.buttons, (Strings{"OK", "Cancel"}));
}

TEST_F(AlertText, TextIdParametersArePartOfTheText) {
  // Unlike a string, a text id is looked up and its text may serve as a button label; this one
  // reads "Cancel".
  SetAlertParams(AlertParam::Id(MakeTextID('G', "H5")), {}, {}, {});
  AlertContent content = ReadAlertText("[1][Press it][OK|^0]");
  EXPECT_EQ(content.buttons, (Strings{"OK", "Cancel"}));
}

TEST_F(AlertText, FormattedStringsStayLiteral) {
  // & and @ each take a string and % a number, in the order of the list. & leaves brackets as they
  // are, while @ turns them into parentheses: "c[d]" becomes "c(d)".
  AlertSource source = FormatAlertSource("[1][Song &|@ was % bytes][OK]", {"a]|[b", "c[d]", 12});
  EXPECT_EQ(source.text, "[1][Song a]|[b|c(d) was 12 bytes][OK]");
  // The flat text alone could not be split correctly, because "a]|[b" stands in it unmarked.
  // ReadAlert therefore gets the whole AlertSource and still finds two lines.
  AlertContent content = ReadAlert(source);
  ASSERT_TRUE(content.valid);
  EXPECT_EQ(content.lines, (Strings{"Song a]|[b", "c(d) was 12 bytes"}));
  EXPECT_EQ(content.buttons, Strings{"OK"});
}

}  // namespace
}  // namespace orvandel
