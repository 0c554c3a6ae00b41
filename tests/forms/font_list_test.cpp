// The font list: entries in case-insensitive order of the marked name with
// their markers and menu items, the names and indexes asked of it, the
// single "NO MEMORY" entry without fonts, a filling pass that reports more
// fonts than were counted, and the list of the fonts this machine has.
#include "forms/font_list.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/gdi/font.h"
#include "host/gdi/gdi_types.h"
#include "platform/menu_item_states.h"
#include "tests/forms/font_list_support.h"

namespace orvandel::testing {
namespace {

class FontListTest : public ::testing::Test {
 protected:
  void TearDown() override { EnumerateFonts(); }
};

std::vector<std::string>& ListedFamilies() {
  static std::vector<std::string> families;
  return families;
}

std::string Label(int index) {
  const MenuCommandItem* item = As<MenuCommandItem>(FontMenuItems()[static_cast<size_t>(index)]);
  return std::string(item->label.Get());
}

TEST_F(FontListTest, EntriesStandInOrderOfTheMarkedNameWithoutRegardToCase) {
  ASSERT_EQ(InstallFontTable({{"zeta"}, {"Alpha"}, {"beta", false}, {"Gamma"}, {"alpha Two"}, {"Bitmap", false}}),
            6);
  struct Case {
    const char* face;
    const char* marked;
  };
  // TrueType faces (marker blank) come before the others ('#').
  const Case cases[] = {{"Alpha", " Alpha"}, {"alpha Two", " alpha Two"}, {"Gamma", " Gamma"},
                        {"zeta", " zeta"},   {"beta", "#beta"},           {"Bitmap", "#Bitmap"}};
  ASSERT_EQ(FontListSize(), 6);
  ASSERT_EQ(FontMenuItems().size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const Case& c = cases[i];
    EXPECT_STREQ(GetFontName(i), c.face) << i;
    EXPECT_STREQ(GetMarkedFontName(i), c.marked) << i;
    EXPECT_EQ(Label(i), std::string("  ") + c.marked) << "two blanks, the marker and the face";
    const MenuCommandItem* item = As<MenuCommandItem>(FontMenuItems()[static_cast<size_t>(i)]);
    EXPECT_EQ(item->item.flags & 0xFF, kKindMenuEntry);
    EXPECT_EQ(item->command, nullptr);
    EXPECT_EQ(item->value, i) << "the argument is the index";
    EXPECT_EQ(FindFontIndex(c.face), i) << c.face;
  }
  EXPECT_EQ(FontListLongestName(), static_cast<int>(std::strlen(" alpha Two")));
}

TEST_F(FontListTest, NamesAndIndexesOutsideTheListAnswerErrorAndMinusOne) {
  InstallFontTable({{"Serif One"}, {"Sans"}});
  const int outside[] = {-1, -200, 2, 3, 1000};
  for (int index : outside) {
    EXPECT_STREQ(GetFontName(index), "error") << index;
    EXPECT_STREQ(GetMarkedFontName(index), "error") << index;
    EXPECT_STREQ(FontListFace(index), "Sans") << "a font request takes the first face";
  }
  struct Case {
    const char* name;
    int index;
  };
  const Case cases[] = {{"Sans", 0}, {"SANS", 0}, {"serif one", 1}, {"Serif", -1}, {"Serif One Two", -1},
                        {"", -1},    {"  Sans", -1}};
  for (const Case& c : cases) EXPECT_EQ(FindFontIndex(c.name), c.index) << c.name;
  EXPECT_EQ(FindFontIndex(nullptr), -1);
}

TEST_F(FontListTest, LongFaceNamesAreCutToTheirRecord) {
  const std::string longName(31, 'L');  // the longest face a font request holds
  InstallFontTable({{longName}, {"A"}});
  EXPECT_EQ(std::string(GetFontName(1)), longName);
  EXPECT_EQ(FontListLongestName(), 32);
  EXPECT_EQ(FindFontIndex(longName.c_str()), 1);
  EXPECT_EQ(Label(1).size(), 34u);
}

TEST_F(FontListTest, WithoutFontsTheListIsOneEntryNamedNoMemory) {
  EXPECT_EQ(InstallFontTable({}), 1);
  EXPECT_EQ(FontListSize(), 1);
  EXPECT_STREQ(GetFontName(0), "NO MEMORY");
  EXPECT_EQ(Label(0), "   NO MEMORY");
  EXPECT_STREQ(GetFontName(1), "error");
  EXPECT_EQ(FindFontIndex("Arial"), -1);
}

TEST_F(FontListTest, TheFillingPassTakesNoMoreFontsThanTheCountMadeRoomFor) {
  // Fonts installed between the two passes: room was made for the counted
  // fonts and two more.
  struct Case {
    int counted;
    int extra;
    int entries;
  };
  const Case cases[] = {{3, 0, 3}, {3, 1, 4}, {3, 2, 5}, {3, 9, 5}, {1, 40, 3}};
  for (const Case& c : cases) {
    std::vector<TableFont> fonts;
    for (int i = 0; i < c.counted; ++i) fonts.push_back({"Face " + std::to_string(i)});
    EXPECT_EQ(InstallFontTable(fonts, c.extra), c.entries) << c.counted << " + " << c.extra;
    EXPECT_EQ(FontMenuItems().size(), static_cast<size_t>(c.entries));
    // The late faces sort in front of the counted ones, which all stay.
    EXPECT_EQ(std::string(GetFontName(c.entries - 1)), "Face " + std::to_string(c.counted - 1));
  }
}

TEST_F(FontListTest, TheFontMenuChecksOneEntry) {
  InstallFontTable({{"A"}, {"B"}, {"C"}});
  for (int chosen : {2, 0, -1}) {
    CheckFontMenuEntry(chosen);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ItemCheckMark(FontMenuItems()[static_cast<size_t>(i)]), i == chosen) << chosen << " " << i;
  }
}

TEST_F(FontListTest, TheInstalledFontsAreListedInOrder) {
  const int count = EnumerateFonts();
  ASSERT_GT(count, 3);
  EXPECT_EQ(FontListSize(), count);
  // The faces the program maps and the fonts the build needs.
  for (const char* face : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "Arial", "Times New Roman",
                           "Courier New"}) {
    const int index = FindFontIndex(face);
    ASSERT_GE(index, 0) << face;
    EXPECT_STREQ(GetFontName(index), face);
    EXPECT_EQ(GetMarkedFontName(index)[0], ' ') << "a TrueType font";
  }
  int longest = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      EXPECT_LE(strcasecmp(GetMarkedFontName(i - 1), GetMarkedFontName(i)), 0) << i;
    }
    EXPECT_LE(FindFontIndex(GetFontName(i)), i) << GetFontName(i);
    longest = std::max(longest, static_cast<int>(std::strlen(GetMarkedFontName(i))));
  }
  EXPECT_EQ(FontListLongestName(), longest);
}

int CollectFamily(const host::ENUMLOGFONT* font, const host::NEWTEXTMETRIC*, host::DWORD type, host::LPARAM) {
  static_cast<void>(type);
  ListedFamilies().push_back(font->elfLogFont.lfFaceName);
  return 1;
}

// The list takes the families' names alone: building it asks for no face (a start-up would otherwise grow with every font installed), and
// it names the same fonts as the host's full enumeration.
TEST_F(FontListTest, TheInstalledListIsBuiltFromNamesWithoutRealisingAFace) {
  const int requestsBefore = host::FaceRequestsForTesting();
  const int count = EnumerateFonts();
  EXPECT_EQ(host::FaceRequestsForTesting(), requestsBefore);
  ListedFamilies().clear();
  host::EnumFontFamilies(0, nullptr, &CollectFamily, 0);
  std::vector<std::string> listed = ListedFamilies();
  std::stable_sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  ASSERT_EQ(static_cast<size_t>(count), listed.size());
  for (int i = 0; i < count; ++i) EXPECT_EQ(std::string(GetFontName(i)), listed[static_cast<size_t>(i)]) << i;
}

}  // namespace
}  // namespace orvandel::testing
