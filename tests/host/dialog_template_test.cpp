/*
 * Checks the conversion between dialog templates in memory and their binary form, in the plain and
 * the extended layout, and the arithmetic that turns dialog units into pixels. No window is
 * created: tests build a template, write it to bytes, and parse those bytes back or damage them
 * first. Round trips alone would miss a mistake shared by writer and parser, so one test compares
 * against bytes spelled out by hand. Parse results carry an error, an offset and an item index,
 * and the damage tests check these as well as the refusal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/user/dialog_template.h"

namespace host {
namespace {

using namespace dialog_styles;

constexpr DWORD kPopupCaption = 0x80C00000u;  // WS_POPUP | WS_CAPTION
constexpr DWORD kChildVisible = 0x50000000u;  // WS_CHILD | WS_VISIBLE

// Leaves helpId, exStyle and creationData at their defaults; tests that need them set them on the
// returned item.
DialogItemTemplate Item(WORD atom, DWORD id, NameOrOrdinal title, SHORT x, SHORT y, SHORT cx, SHORT cy,
                        DWORD style = kChildVisible) {
  DialogItemTemplate item;
  item.style = style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.id = id;
  item.windowClass = NameOrOrdinal::Ordinal(atom);
  item.title = std::move(title);
  return item;
}

// A dialog with every kind of field: 1252 texts with characters outside
// ASCII, every class atom, an ordinal title, a class name and creation data.
DialogTemplate SampleDialog() {
  DialogTemplate d;
  d.style = kPopupCaption | DS_MODALFRAME | DS_SETFONT;
  d.x = 10;
  d.y = 20;
  d.cx = 180;
  d.cy = 96;
  // The texts are 1252 bytes. A hex escape takes in as many hex digits as follow, so it ends here
  // because 'g' and the closing quote are not hex digits.
  d.title = "R\xE9glages \x80";  // "Réglages €"
  d.pointSize = 8;
  d.faceName = "MS Sans Serif";
  d.items.push_back(Item(kDialogAtomButton, 1, NameOrOrdinal::Name("OK"), 120, 76, 50, 14, kChildVisible | 1));
  d.items.push_back(Item(kDialogAtomEdit, 100, NameOrOrdinal::None(), 8, 8, 100, 12));
  d.items.push_back(Item(kDialogAtomStatic, 101, NameOrOrdinal::Ordinal(0x65), 8, 24, 20, 20));
  // Titles of one, two and three characters make items of 28, 30 and 32 bytes in the plain layout
  // (18 fixed, 4 class, the title with its end, 2 for the data size). The 30-byte one needs two
  // bytes of padding before the next item.
  d.items.push_back(Item(kDialogAtomListBox, 102, NameOrOrdinal::Name("\xE9"), 8, 48, 60, 40));
  d.items.push_back(Item(kDialogAtomScrollBar, 103, NameOrOrdinal::Name("ab"), 70, 48, 8, 40));
  d.items.push_back(Item(kDialogAtomComboBox, 104, NameOrOrdinal::Name("abc"), 110, 8, 60, 80));
  DialogItemTemplate bar;
  bar.style = kChildVisible;
  bar.id = 105;
  bar.windowClass = NameOrOrdinal::Name("msctls_statusbar32");
  bar.title = NameOrOrdinal::Name("Caf\xE9");
  // An odd number of bytes in the last item, so the template ends right on creation data.
  bar.creationData = {1, 2, 3};
  d.items.push_back(bar);
  return d;
}

// Finds 16-bit units stored low byte first and gives their byte offset, or npos. It steps by two
// because texts and ordinals in a template start at even offsets. The bound adds to i instead of
// subtracting from the size, so a pattern longer than the bytes cannot wrap around.
size_t Find16(const std::vector<uint8_t>& bytes, const std::vector<uint16_t>& units) {
  for (size_t i = 0; i + units.size() * 2 <= bytes.size(); i += 2) {
    bool same = true;
    for (size_t k = 0; k < units.size() && same; ++k) {
      same = bytes[i + 2 * k] == (units[k] & 0xFF) && bytes[i + 2 * k + 1] == (units[k] >> 8);
    }
    if (same) return i;
  }
  return std::string::npos;
}

TEST(DialogTemplateTest, WriterAndParserRoundTripWithAlignedItems) {
  DialogTemplate d = SampleDialog();
  std::vector<uint8_t> bytes = WriteDialogTemplate(d);

  DialogTemplate back;
  DialogTemplateParse parse = ParseDialogTemplate(bytes, &back);
  ASSERT_TRUE(parse.ok()) << "offset " << parse.errorOffset;
  EXPECT_EQ(back, d);
  ASSERT_EQ(parse.itemOffsets.size(), d.items.size());
  for (size_t i = 0; i < parse.itemOffsets.size(); ++i) {
    SCOPED_TRACE(i);
    // Items must start on 4-byte boundaries, counted from the start of the template.
    EXPECT_EQ(parse.itemOffsets[i] % 4, 0u);
    if (i > 0) {
      EXPECT_GT(parse.itemOffsets[i], parse.itemOffsets[i - 1]);
    }
  }
  // The texts are UTF-16 in the bytes: 'é' is U+00E9, the euro sign U+20AC.
  EXPECT_NE(Find16(bytes, {'R', 0xE9, 'g'}), std::string::npos);
  // The closing 0 in the pattern also proves that the title's terminator follows the euro sign
  // directly.
  EXPECT_NE(Find16(bytes, {'s', ' ', 0x20AC, 0}), std::string::npos);
  // 0xFFFF marks an ordinal in place of a text, and the next word is its value.
  EXPECT_NE(Find16(bytes, {0xFFFF, 0x65}), std::string::npos);  // the ordinal title
  EXPECT_EQ(back.items[6].creationData, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(back.items[2].title, NameOrOrdinal::Ordinal(0x65));
}

TEST(DialogTemplateTest, BytesFollowThePlatformLayoutExactly) {
  DialogTemplate d;
  // Without the DS_SETFONT bit, 0x40, no point size or face name follows the title, which is why
  // hasFont is false below.
  d.style = 0x80C80000u;
  d.x = 1;
  d.y = -2;
  d.cx = 100;
  d.cy = 50;
  d.title = "A";
  d.items.push_back(Item(kDialogAtomButton, 2, NameOrOrdinal::Name("OK"), 3, 4, 40, 12));
  // The header takes 18 bytes, menu and class 2 each and the title 4, which makes 26; two bytes of
  // padding bring the first item to 28. Numbers are stored low byte first, so y = -2 is 0xFFFE and
  // appears as FE FF.
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0xC8, 0x80,  // style
      0x00, 0x00, 0x00, 0x00,  // extended style
      0x01, 0x00,              // one item
      0x01, 0x00, 0xFE, 0xFF,  // x 1, y -2
      0x64, 0x00, 0x32, 0x00,  // cx 100, cy 50
      0x00, 0x00,              // no menu
      0x00, 0x00,              // default class
      0x41, 0x00, 0x00, 0x00,  // "A"
      0x00, 0x00,              // padding to offset 28
      0x00, 0x00, 0x00, 0x50,  // item style
      0x00, 0x00, 0x00, 0x00,  // item extended style
      0x03, 0x00, 0x04, 0x00, 0x28, 0x00, 0x0C, 0x00,  // x, y, cx, cy
      0x02, 0x00,                                      // id
      0xFF, 0xFF, 0x80, 0x00,                          // class: button atom
      0x4F, 0x00, 0x4B, 0x00, 0x00, 0x00,              // "OK"
      0x00, 0x00,                                      // no creation data
  };
  EXPECT_EQ(WriteDialogTemplate(d), expected);
  DialogTemplate back;
  // Parses the hand-written bytes, not the writer's output, so the parser is held to the layout on
  // its own.
  ASSERT_TRUE(ParseDialogTemplate(expected, &back).ok());
  EXPECT_EQ(back.y, -2);
  ASSERT_EQ(back.items.size(), 1u);
  EXPECT_EQ(back.items[0].ClassName(), "Button");
  EXPECT_EQ(back.items[0].cx, 40);
  EXPECT_FALSE(back.hasFont());
}

TEST(DialogTemplateTest, CreationDataSizeCountsItsWordOnlyInThePlainLayout) {
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    DialogTemplate d;
    d.extended = extended;
    DialogItemTemplate item = Item(kDialogAtomButton, 7, NameOrOrdinal::None(), 0, 0, 1, 1);
    item.creationData = {0xAA, 0xBB};
    d.items.push_back(item);
    std::vector<uint8_t> bytes = WriteDialogTemplate(d);
    // The size word sits just before the two data bytes at the end.
    ASSERT_GE(bytes.size(), 4u);
    // Nothing is padded after the last item, so the final four bytes are the size word, low byte
    // first, and AA BB.
    uint16_t size = static_cast<uint16_t>(bytes[bytes.size() - 4] | (bytes[bytes.size() - 3] << 8));
    // For two data bytes the plain layout stores 2 + 2 = 4, counting the size word itself, and the
    // extended one stores 2.
    EXPECT_EQ(size, extended ? 2 : 4);
    DialogTemplate back;
    ASSERT_TRUE(ParseDialogTemplate(bytes, &back).ok());
    EXPECT_EQ(back.items[0].creationData, item.creationData);
  }
}

TEST(DialogTemplateTest, ExtendedTemplatesKeepHelpIdsFontWeightAndWideIds) {
  DialogTemplate d;
  d.extended = true;
  d.helpId = 0x11223344;
  d.style = kPopupCaption | DS_SETFONT;
  d.exStyle = 0x00000100;
  d.cx = 200;
  d.cy = 120;
  d.menu = NameOrOrdinal::Ordinal(300);
  d.windowClass = NameOrOrdinal::Name("OrvDialog");
  d.title = "\x80uro";
  d.pointSize = 9;
  d.weight = 700;
  d.italic = 1;
  d.charset = 0;
  d.faceName = "Arial";
  // This id needs more than 16 bits. The extended layout has a 32-bit id field; a plain one would
  // have room just for 0x2345.
  DialogItemTemplate item = Item(kDialogAtomEdit, 0x00012345, NameOrOrdinal::Name("x"), 1, 2, 3, 4);
  item.helpId = 77;
  item.exStyle = 0x200;
  d.items.push_back(item);
  std::vector<uint8_t> bytes = WriteDialogTemplate(d);
  ASSERT_GE(bytes.size(), 4u);
  // An extended template starts with version 1 and the signature 0xFFFF, which is how a reader
  // tells it from a plain one, where the style comes first.
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0xFF);
  DialogTemplate back;
  ASSERT_TRUE(ParseDialogTemplate(bytes, &back).ok());
  EXPECT_EQ(back, d);
  EXPECT_EQ(back.items[0].id, 0x00012345u);
}

TEST(DialogTemplateTest, WriterPatchesTheHeaderAfterItems) {
  DialogTemplate d = SampleDialog();
  // The writer takes just the header from the template: d has seven items, yet the count below is
  // 2 after two adds.
  DialogTemplateWriter writer(d);
  EXPECT_TRUE(writer.AddItem(d.items[0]));
  EXPECT_TRUE(writer.AddItem(d.items[1]));
  writer.SetSize(321, 123);
  writer.SetPosition(-5, 6);
  writer.SetStyle(0x10C80080u);  // without DS_SETFONT: the font stays written
  EXPECT_EQ(writer.ItemCount(), 2u);
  DialogTemplate back;
  ASSERT_TRUE(ParseDialogTemplate(writer.bytes(), &back).ok());
  EXPECT_EQ(back.items.size(), 2u);
  EXPECT_EQ(back.cx, 321);
  EXPECT_EQ(back.cy, 123);
  EXPECT_EQ(back.x, -5);
  EXPECT_EQ(back.y, 6);
  // 0x80 has become 0xC0 because DS_SETFONT, 0x40, was put back. The parser decides by that bit
  // whether font fields follow, so losing it would make it read the font as the start of the first
  // item.
  EXPECT_EQ(back.style, 0x10C800C0u);
  EXPECT_EQ(back.faceName, "MS Sans Serif");
}

TEST(DialogTemplateTest, EveryCutTemplateIsRefused) {
  for (bool extended : {false, true}) {
    DialogTemplate d = SampleDialog();
    d.extended = extended;
    std::vector<uint8_t> bytes = WriteDialogTemplate(d);
    // A null output is allowed: the bytes are checked and the result is dropped.
    ASSERT_TRUE(ParseDialogTemplate(bytes, nullptr).ok());
    // Tries each proper prefix, from no bytes at all to one byte short of the whole.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      DialogTemplate out;
      out.title = "untouched";
      DialogTemplateParse parse = ParseDialogTemplate(part, &out);
      ASSERT_FALSE(parse.ok()) << "extended " << extended << " cut " << cut;
      EXPECT_LE(parse.errorOffset, cut);
      EXPECT_EQ(out.title, "untouched");  // nothing handed out on failure
    }
  }
}

TEST(DialogTemplateTest, CutPointsReportWhereAndWhy) {
  DialogTemplate d = SampleDialog();
  std::vector<uint8_t> bytes = WriteDialogTemplate(d);
  DialogTemplateParse full = ParseDialogTemplate(bytes, nullptr);
  ASSERT_TRUE(full.ok());
  ASSERT_EQ(full.itemOffsets.size(), 7u);
  // The item is the index of the one being read when the bytes ran out, or -1 while still in the
  // header.
  struct Cut {
    size_t at;
    DialogTemplateError error;
    int item;
  };
  // In the plain layout cy takes bytes 16 and 17, so a cut at 17 leaves half of it. The title
  // starts at 22 after the menu and class words, so a cut at 24 leaves "R" without its end, which
  // is reported as unterminated and not as truncated.
  const Cut cuts[] = {
      {3, DialogTemplateError::kTruncated, -1},    // inside the style
      {17, DialogTemplateError::kTruncated, -1},   // inside cy
      {24, DialogTemplateError::kUnterminated, -1},  // inside the title
      {full.itemOffsets[0] + 10, DialogTemplateError::kTruncated, 0},  // inside x..cy
      {full.itemOffsets[3] + 2, DialogTemplateError::kTruncated, 3},
      {bytes.size() - 1, DialogTemplateError::kTruncated, 6},  // inside the creation data
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.at);
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
    DialogTemplateParse parse = ParseDialogTemplate(part, nullptr);
    EXPECT_EQ(parse.error, c.error);
    EXPECT_EQ(parse.itemIndex, c.item);
  }
}

TEST(DialogTemplateTest, CorruptFieldsAreRefused) {
  DialogTemplate d;
  d.items.push_back(Item(kDialogAtomButton, 1, NameOrOrdinal::Name("OK"), 0, 0, 1, 1));
  std::vector<uint8_t> good = WriteDialogTemplate(d);
  ASSERT_TRUE(ParseDialogTemplate(good, nullptr).ok());

  // More items announced than the bytes hold, up to the largest count.
  for (uint16_t count : {2, 0xFFFF}) {
    std::vector<uint8_t> bytes = good;
    // The item count is the word at offset 8. Item 0 still parses, so both counts fail at index 1,
    // the first item that is not there.
    bytes[8] = static_cast<uint8_t>(count);
    bytes[9] = static_cast<uint8_t>(count >> 8);
    DialogTemplateParse parse = ParseDialogTemplate(bytes, nullptr);
    EXPECT_EQ(parse.error, DialogTemplateError::kTruncated);
    EXPECT_EQ(parse.itemIndex, 1);
  }

  // A creation size of 1 cannot count its own word; a large one runs out.
  for (uint16_t size : {1, 200}) {
    std::vector<uint8_t> bytes = good;
    // The item has no creation data, so its size word is the last two bytes of the template.
    bytes[bytes.size() - 2] = static_cast<uint8_t>(size);
    bytes[bytes.size() - 1] = static_cast<uint8_t>(size >> 8);
    DialogTemplateParse parse = ParseDialogTemplate(bytes, nullptr);
    EXPECT_EQ(parse.error, size == 1 ? DialogTemplateError::kBadCreationData : DialogTemplateError::kTruncated);
  }

  // DLGTEMPLATEEX of another version.
  DialogTemplate ex;
  ex.extended = true;
  std::vector<uint8_t> bytes = WriteDialogTemplate(ex);
  // Changes the version word from 1 to 2 and leaves the signature, so the bytes are still taken as
  // extended and refused for their version.
  bytes[0] = 2;
  EXPECT_EQ(ParseDialogTemplate(bytes, nullptr).error, DialogTemplateError::kBadVersion);
  EXPECT_EQ(ParseDialogTemplate({}, nullptr).error, DialogTemplateError::kTruncated);
}

TEST(DialogTemplateTest, TextsWithoutA1252FormBecomeQuestionMarks) {
  // Eighteen zero bytes form a plain header with no style bits and no items, so just the menu,
  // class and title have to follow.
  std::vector<uint8_t> bytes(18, 0);
  auto put = [&bytes](uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  };
  put(0);  // menu
  put(0);  // class
  // Title: 'a', Cyrillic Zhe, an emoji as a surrogate pair, a lone low
  // surrogate, the euro sign, then the end.
  for (uint16_t u : {0x61, 0x0416, 0xD83D, 0xDE00, 0xDC00, 0x20AC, 0}) put(u);
  DialogTemplate d;
  ASSERT_TRUE(ParseDialogTemplate(bytes, &d).ok());
  // Three question marks for four units: the Cyrillic letter, the surrogate pair taken as one
  // character, and the lone surrogate. The euro sign has a 1252 form, 0x80.
  EXPECT_EQ(d.title, "a???\x80");
}

TEST(DialogTemplateTest, ClassAtomsNameThePredefinedClasses) {
  // 0x86 is the first value past the predefined classes and gives an empty name.
  const std::pair<WORD, const char*> atoms[] = {
      {0x80, "Button"}, {0x81, "Edit"}, {0x82, "Static"}, {0x83, "ListBox"},
      {0x84, "ScrollBar"}, {0x85, "ComboBox"}, {0x86, ""},
  };
  for (const auto& [atom, name] : atoms) {
    DialogItemTemplate item;
    item.windowClass = NameOrOrdinal::Ordinal(atom);
    EXPECT_EQ(item.ClassName(), name);
  }
  DialogItemTemplate named;
  named.windowClass = NameOrOrdinal::Name("msctls_statusbar32");
  EXPECT_EQ(named.ClassName(), "msctls_statusbar32");
}

struct UnitCase {
  DialogBaseUnits units;
  RECT dialog;
  RECT pixels;
};

TEST(DialogUnitsTest, MapDialogRectRoundsLikeMulDiv) {
  // Horizontal values are multiplied by the base width and divided by 4, vertical ones by the base
  // height and divided by 8. In the first case 10 * 6 / 4 = 15 and 20 * 13 / 8 = 32.5, which gives
  // 33. In the third, -6 * 7 / 4 = -10.5 gives -11.
  const UnitCase cases[] = {
      {{6, 13}, {10, 20, 50, 14}, {15, 33, 75, 23}},  // 32.5 rounds up, 22.75 up
      {{7, 15}, {3, 1, 5, 11}, {5, 2, 9, 21}},        // 5.25 down, 1.875 up, 8.75 up, 20.625 up
      {{7, 16}, {-3, -3, -6, 0}, {-5, -6, -11, 0}},   // halves away from zero
      {{8, 16}, {0, 0, 4, 8}, {0, 0, 8, 16}},         // exact
  };
  for (const UnitCase& c : cases) {
    RECT r = MapDialogRectWithUnits(c.dialog, c.units);
    EXPECT_EQ(r, c.pixels) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(DialogUnitsTest, ControlsConvertPositionAndSizeSeparately) {
  DialogBaseUnits units{6, 13};
  DialogItemTemplate item;
  item.x = 1;   // 1.5 -> 2
  item.y = 4;   // 6.5 -> 7
  item.cx = 1;  // 1.5 -> 2
  item.cy = 12; // 19.5 -> 20
  // Position and size are rounded on their own and then added: right is 2 + 2 = 4, bottom 7 + 20 =
  // 27.
  EXPECT_EQ(DialogItemPixelRect(item, units), (RECT{2, 7, 4, 27}));
  // The right edge converted as one coordinate would differ (2 units: 3).
  EXPECT_EQ(MapDialogRectWithUnits({1, 4, 2, 16}, units), (RECT{2, 7, 3, 26}));
  DialogTemplate d;
  d.cx = 180;
  d.cy = 96;
  // 180 * 6 / 4 = 270 and 96 * 13 / 8 = 156.
  EXPECT_EQ(DialogClientPixelSize(d, units), (SIZE{270, 156}));
}

TEST(DialogUnitsTest, BaseUnitsFromFontMeasures) {
  EXPECT_EQ(BaseUnitsFromSampleExtent(300, 13), (DialogBaseUnits{6, 13}));  // 300 / 26 = 11
  EXPECT_EQ(BaseUnitsFromSampleExtent(311, 13), (DialogBaseUnits{6, 13}));
  // The sample has 52 characters, so dividing its extent by 26 gives twice the average width;
  // adding 1 and halving rounds it. 338 / 26 = 13 and (13 + 1) / 2 = 7, while 311 / 26 is cut to
  // 11 and gives 6.
  EXPECT_EQ(BaseUnitsFromSampleExtent(338, 16), (DialogBaseUnits{7, 16}));  // 13 -> 7
  EXPECT_EQ(BaseUnitsFromAverageWidth(5, 13), (DialogBaseUnits{5, 13}));
  // The height goes in the high word and the width in the low one: 13 is 0x0D.
  EXPECT_EQ(DialogBaseUnitsValue({6, 13}), 0x000D0006);
  EXPECT_EQ(kDialogBaseUnitSample.size(), 52u);
  // Points are 1/72 inch, so the height is points * dpi / 72, rounded: 8 * 96 / 72 = 10.67 gives
  // 11, and 9 * 96 / 72 is exactly 12.
  EXPECT_EQ(DialogFontPixelHeight(8, 96), 11);  // 10.67
  EXPECT_EQ(DialogFontPixelHeight(9, 96), 12);
  EXPECT_EQ(DialogFontPixelHeight(8, 72), 8);
}

}  // namespace
}  // namespace host
