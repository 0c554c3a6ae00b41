/*
 * Tests the layer check from its single parsing steps up to whole source trees. The earlier tests
 * hand Markdown, paths, source text or a known list to one function as literals; the later ones
 * run the check over small trees on disk, each with a low and a high folder. CheckFixture reads a
 * tree's own table before the walk, while the last test passes a table that does not fit its tree.
 * The tests share only constant data, so their order does not matter.
 */
#include "tools/layercheck/layer_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kFixtures = std::string(ORVANDEL_TEST_DATA) + "/layercheck";

// A file that does not open gives an empty text, so a fixture without its table shows up in
// CheckFixture as the parser's "no layer table" error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The check of a fixture tree (low/ and high/, the table in its layers.md).
layercheck::Report CheckFixture(const std::string& tree, const std::vector<layercheck::KnownInclude>& known) {
  const std::string root = kFixtures + "/" + tree;
  std::vector<std::string> errors;
  std::vector<layercheck::Layer> layers = layercheck::ParseLayerTable(ReadText(root + "/layers.md"), errors);
  // The streamed message is evaluated only when the expectation fails, so front() is not reached
  // on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return layercheck::CheckTree(root, {"low", "high"}, layers, known);
}

TEST(LayerCheck, ReadsTheLayerTableBottomFirst) {
  std::vector<std::string> errors;
  // The first table is passed over because its header starts with "folder". In the song row `a`
  // stands in the middle cell and must not become an entry, since only the last cell is read. The
  // blank line ends the table, which keeps `ignored/` out.
  std::vector<layercheck::Layer> layers = layercheck::ParseLayerTable(
      "# Title\n\n| folder | what |\n|---|---|\n| `x/` | not the layers |\n\n"
      "Text.\n\n| layer | what | folders and files |\n|---|---|---|\n"
      "| host | the base | `host/` |\n| song | the model, `a` mention | `song/` `platform/text` |\n\n"
      "| layer | a second table | `ignored/` |\n",
      errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].name, "host");
  EXPECT_EQ(layers[0].entries, (std::vector<std::string>{"host/"}));
  EXPECT_EQ(layers[1].name, "song");
  EXPECT_EQ(layers[1].entries, (std::vector<std::string>{"song/", "platform/text"}));
}

TEST(LayerCheck, ATableThatIsMissingOrMalformedIsAnError) {
  struct Case {
    const char* name;
    const char* markdown;
    const char* error;
  };
  // Each text breaks one rule only, because the test asks for exactly one error. The rows with a
  // repeated entry or an open backquote also hold a good entry, `b/` or `a/`; without it the row
  // would end up empty and add a "no folder or file" error.
  const std::vector<Case> cases = {
      {"no table", "| folder | what |\n|---|---|\n| `x/` | y |\n", "no layer table"},
      {"a row without entries", "| layer | what | paths |\n|---|---|---|\n| host | the base | none |\n",
       "layer host: no folder or file"},
      {"an entry named twice", "| layer | what | paths |\n|---|---|---|\n| a | x | `a/` |\n| b | y | `b/` `a/` |\n",
       "`a/` is named twice"},
      {"an open backquote", "| layer | what | paths |\n|---|---|---|\n| a | x | `a/` `b/ |\n",
       "a backquote without its pair"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    layercheck::ParseLayerTable(c.markdown, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
}

TEST(LayerCheck, AFileBelongsToItsLongestMatchAFileEntryFirst) {
  const std::vector<layercheck::Layer> layers = {
      {"services", {"platform/text", "platform/tick_clock.h"}},
      {"engines", {"engine/", "media/wave/"}},
      {"windows", {"platform/", "engine/windows/"}},
  };
  struct Case {
    const char* path;
    int layer;
  };
  // platform/text_tables.h begins with the entry platform/text, but what is left, "_tables.h", is
  // no file ending, so the folder platform/ takes it. engine/windows/mixer.cpp matches both
  // engine/ (7 characters) and engine/windows/ (15), and the longer one wins. platformx/a.h shows
  // that the slash is part of the folder match.
  const std::vector<Case> cases = {
      {"platform/text.h", 0},           {"platform/text.cpp", 0},
      {"platform/text_tables.h", 2},    {"platform/tick_clock.h", 0},
      {"forms/tick_clock.cpp", -1},     {"engine/tempo_map.h", 1},
      {"engine/windows/mixer.cpp", 2},  {"media/wave/wave_file.h", 1},
      {"media/movie_player.h", -1},     {"platformx/a.h", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(layercheck::LayerOf(layers, c.path), c.layer) << c.path;
}

TEST(LayerCheck, FindsTheQuotedIncludesOutsideComments) {
  std::vector<layercheck::Include> found = layercheck::FindIncludes(
      "#include \"song/a.h\"\n#include <vector>\n  #  include \"song/b.h\"  // why\n"
      "// #include \"song/c.h\"\n/* #include \"song/d.h\"\n#include \"song/e.h\" */\n#include \"song/f.h\"\n"
      "const char* s = \"#include \\\"song/g.h\\\"\";\n"
      "/*\n#include \"song/h.h\"\n*/\n#include \"song/i.h\"\n");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].line, 1);
  EXPECT_EQ(found[0].target, "song/a.h");
  EXPECT_EQ(found[1].line, 3);
  EXPECT_EQ(found[1].target, "song/b.h");
  EXPECT_EQ(found[2].line, 7);
  EXPECT_EQ(found[2].target, "song/f.h");
  EXPECT_EQ(found[3].line, 12);
  EXPECT_EQ(found[3].target, "song/i.h");
}

TEST(LayerCheck, TheKnownListTakesAFileAndAnIncludePerLine) {
  std::vector<std::string> errors;
  std::vector<layercheck::KnownInclude> known = layercheck::ParseKnownList(
      "# header\nsong/a.cpp engine/b.h\n\n  song/c.h   platform/d.h  # why\nsong/e.cpp\nsong/f.cpp x.h y.h\n", errors);
  EXPECT_EQ(known, (std::vector<layercheck::KnownInclude>{{"song/a.cpp", "engine/b.h"}, {"song/c.h", "platform/d.h"}}));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("line 5"), std::string::npos);
  EXPECT_NE(errors[1].find("line 6"), std::string::npos);
}

TEST(LayerCheck, ACleanTreePasses) {
  layercheck::Report report = CheckFixture("clean", {});
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(report.remaining, 0);
}

TEST(LayerCheck, AnUpwardIncludeFailsWithItsFileLineAndLayers) {
  layercheck::Report report = CheckFixture("upward", {});
  ASSERT_EQ(report.problems.size(), 1u);
  // rfind with position 0 can match only at the start, so this compares a prefix and leaves the
  // advice at the end of the message free to change.
  EXPECT_EQ(report.problems[0].rfind("low/base.cpp:4: includes high/view.h (layer high) from layer low", 0), 0u)
      << report.problems[0];
}

TEST(LayerCheck, AKnownUpwardIncludePassesAndIsCounted) {
  layercheck::Report report = CheckFixture("upward", {{"low/base.cpp", "high/view.h"}});
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(report.remaining, 1);
  // The same tree as in the test before; the listed pair moves the include from the problems to
  // the counts.
  EXPECT_EQ(report.upward, (std::map<std::pair<std::string, std::string>, int>{{{"low", "high"}, 1}}));
}

TEST(LayerCheck, AKnownIncludeThatIsNoLongerUpwardMustLeaveTheList) {
  // Gone from the tree, of the same layer, or downward: each line fails.
  for (const layercheck::KnownInclude& stale : std::vector<layercheck::KnownInclude>{
           {"low/base.cpp", "high/gone.h"}, {"high/view.cpp", "high/view.h"}, {"high/view.h", "low/base.h"}}) {
    // One stale line at a time, so the single problem expected below can come only from that line.
    layercheck::Report report = CheckFixture("clean", {stale});
    ASSERT_EQ(report.problems.size(), 1u) << stale.first;
    EXPECT_NE(report.problems[0].find("remove its line"), std::string::npos) << report.problems[0];
  }
}

TEST(LayerCheck, AFileInNoLayerAndAnEntryNamingNoFileFail) {
  const std::string root = kFixtures + "/clean";
  // The low layer claims a file the tree lacks, and high/view covers only that header and source,
  // which leaves high/shared.h without a layer. The table's entries are checked before the files,
  // hence the order of the two problems.
  const std::vector<layercheck::Layer> layers = {{"low", {"low/", "high/missing"}}, {"high", {"high/view"}}};
  layercheck::Report report = layercheck::CheckTree(root, {"low", "high"}, layers, {});
  ASSERT_EQ(report.problems.size(), 2u);
  EXPECT_NE(report.problems[0].find("`high/missing` names no source file"), std::string::npos) << report.problems[0];
  EXPECT_EQ(report.problems[1].rfind("high/shared.h: in no layer", 0), 0u) << report.problems[1];
}

}  // namespace
