// The services fields draw with: text styles and italic labels, the check
// box, the background fill, textures and bars, the piano strip, the port
// rectangle and the mouse position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/bitmap_textures.h"
#include "forms/form_boxes.h"
#include "forms/mouse_position.h"
#include "forms/piano_keyboard.h"
#include "forms/screen_port.h"
#include "forms/text_styles.h"
#include "forms/value_display.h"
#include "platform/drawing_primitives.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

using testing::FormTest;
using testing::PortCanvas;

// Draws through the form services and checks the outcome in one of two ways: the pixels of a
// canvas, or the list of recorded bitmap draws. Pixel tests often draw the same picture twice,
// once with the service and once with plain host calls, and compare the two canvases. The services
// take their settings from shared state (Port(), Input(), Walk() and Preferences()), so a test
// sets that state first. A new PortCanvas makes itself the drawing port; where two exist, the test
// has to point Port().dc at the right one before each drawing and select the font again for text.
class FormServicesTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The base class resets the walk, the port and the input. The bitmap record and the
    // preferences are cleared on top, so that draws and switches left by one test don't count in
    // the next.
    ClearRecordedBitmapDraws();
    ClearPreferencesRecord();
  }
  // The skin elements drawn (the tiles they are drawn with left out).
  static std::vector<BitmapDrawCall> PianoSkinCalls() {
    std::vector<BitmapDrawCall> out;
    // Copies the matching entries in drawing order, so the answer stays usable after the record is
    // cleared for the next drawing.
    for (const BitmapDrawCall& c : RecordedBitmapDraws())
      if (c.kind == BitmapDrawCall::Skin) out.push_back(c);
    return out;
  }
};

// ---- text styles -----------------------------------------------------------

TEST_F(FormServicesTest, ItalicLabelsDrawABoundedCopyAndLeaveTheTextAlone) {
  static const char kConstant[] = "Velocity";
  char buffer[16] = "Length";
  char before[16];
  // Keeps all 16 bytes, not just the string, so the later memcmp also notices a stray byte left
  // behind the terminator.
  std::memcpy(before, buffer, sizeof before);
  std::string longText(600, 'x');

  const char* label = ItalicLabelBegin(kConstant);
  EXPECT_EQ(std::string(label), std::string("Velocity") + '\xA0');
  EXPECT_TRUE(Port().fontStyle & kStyleItalic);
  ItalicLabelEnd(kConstant);
  EXPECT_FALSE(Port().fontStyle & kStyleItalic);
  EXPECT_STREQ(kConstant, "Velocity");

  label = ItalicLabelBegin(buffer);
  ItalicLabelEnd(buffer);
  EXPECT_EQ(std::memcmp(buffer, before, sizeof buffer), 0);
  // The label is read after ItalicLabelEnd, so the copy has to stay readable beyond the Begin/End
  // pair.
  EXPECT_EQ(std::string(label), std::string("Length") + '\xA0');

  label = ItalicLabelBegin(longText.c_str());
  ItalicLabelEnd(longText.c_str());
  // The terminator takes the last byte of the label and 0xA0 the one before it, so a long text
  // gives way to the suffix and not the other way round.
  EXPECT_EQ(std::strlen(label), static_cast<size_t>(kItalicLabelSize - 1));
  EXPECT_EQ(static_cast<uint8_t>(label[kItalicLabelSize - 2]), 0xA0);
  EXPECT_EQ(longText, std::string(600, 'x'));

  // A text ID stands in the place of a string here, and the label must hold the text it resolves
  // to. ItalicLabelEnd is handed the label instead of the ID, so it must cope with a pointer other
  // than the one Begin got.
  label = ItalicLabelBegin(MakeTextID('G', "lm"));
  ItalicLabelEnd(label);
  EXPECT_EQ(std::string(label), std::string(ResolveTextID(MakeTextID('G', "lm"))) + '\xA0');
}

TEST_F(FormServicesTest, StyleSwitchesSetAndClearTheirBits) {
  PortCanvas canvas(8, 8);
  ForceFontSize(2);
  BoldOn();
  ItalicOn();
  EXPECT_EQ(Port().fontStyle, kStyleBold | kStyleItalic);
  BoldOff();
  EXPECT_EQ(Port().fontStyle, kStyleItalic);
  EXPECT_EQ(GreyTextOn(), 1);
  EXPECT_EQ(Port().fontStyle, kStyleItalic | kStyleGrey);
  // Grey is more than a style bit: it also changes the text color of the port's DC, which is why
  // this test needs a canvas. Switching it off sets black.
  EXPECT_EQ(host::GetTextColor(canvas.dc()), host::GetSysColor(host::COLOR_GRAYTEXT));
  EXPECT_EQ(GreyTextOff(), 1);
  EXPECT_EQ(host::GetTextColor(canvas.dc()), host::PALETTERGB(0, 0, 0));
  ItalicOff();
  EXPECT_EQ(Port().fontStyle, 0);
}

TEST_F(FormServicesTest, TextInARectangleAlignsByItsFlags) {
  struct Row {
    uint32_t flags;
    host::UINT format;
  };
  // With neither flag given, the text is centred.
  const Row rows[] = {{kTextInRectLeft, host::DT_LEFT}, {kTextInRectRight, host::DT_RIGHT}, {0, host::DT_CENTER}};
  for (const Row& r : rows) {
    PortCanvas drawn(120, 40), expected(120, 40);
    ForceFontSize(2);
    // `expected` was constructed last and is the port at this point, so the port has to be turned
    // back to `drawn` before the service draws.
    Port().dc = drawn.dc();
    SelectFontForSize();
    DrawTextInRect(5, 5, 100, 30, r.flags, "Tempo && Time", 0);
    Port().dc = expected.dc();
    SelectFontForSize();
    // The service takes a position and a size, the host takes edges: 5 + 100 = 105 and 5 + 30 =
    // 35.
    host::RECT box{5, 5, 105, 35};
    // DT_NOPREFIX matters for this text: without it the host would draw "&&" as a single
    // ampersand.
    host::DrawText(expected.dc(), "Tempo && Time", -1, &box,
                   host::DT_WORDBREAK | host::DT_WORD_ELLIPSIS | host::DT_END_ELLIPSIS | host::DT_NOPREFIX | r.format);
    // Two blank canvases would compare equal, so some ink is required first.
    EXPECT_GT(drawn.InkIn(0, 0, 120, 40), 0);
    EXPECT_EQ(drawn.Pixels(), expected.Pixels()) << r.flags;
  }
}

// ---- check box and background ------------------------------------------------

TEST_F(FormServicesTest, TheCheckBoxIsDrawnPushedWhileTheButtonIsHeldOverIt) {
  struct Row {
    const char* name;
    uint8_t buttons;
    int16_t x, y;
    bool on;
    host::UINT state;
  };
  // The box starts at 10 and is 13 wide. The hit test counts the far edge in: 10 + 13 = 23 is
  // still inside and 24 is outside, although the frame drawn ends before pixel 23.
  const Row rows[] = {
      {"held inside", kButtonLeft, 12, 12, false, host::DFCS_BUTTONCHECK | host::DFCS_PUSHED},
      {"held on the far edge", kButtonLeft, 23, 23, true, host::DFCS_BUTTONCHECK | host::DFCS_PUSHED | host::DFCS_CHECKED},
      {"held outside", kButtonLeft, 24, 12, true, host::DFCS_BUTTONCHECK | host::DFCS_CHECKED},
      {"released inside", 0, 12, 12, false, host::DFCS_BUTTONCHECK},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PortCanvas drawn(40, 40), expected(40, 40);
    Input().buttons = r.buttons;
    Input().mouseX = r.x;
    Input().mouseY = r.y;
    Port().dc = drawn.dc();
    DrawCheckBox(10, 10, 13, 13, r.on);
    host::RECT box{10, 10, 23, 23};
    host::DrawFrameControl(expected.dc(), &box, host::DFC_BUTTON, r.state);
    EXPECT_EQ(drawn.Pixels(), expected.Pixels());
  }
  // The rows above only show agreement with the host. This pair shows that the pushed state really
  // changes the pixels; the mouse still stands at 12, 12 from the last row, inside the box.
  PortCanvas pushed(40, 40), plain(40, 40);
  Input().buttons = kButtonLeft;
  Port().dc = pushed.dc();
  DrawCheckBox(10, 10, 13, 13, false);
  Input().buttons = 0;
  Port().dc = plain.dc();
  DrawCheckBox(10, 10, 13, 13, false);
  EXPECT_NE(pushed.Pixels(), plain.Pixels()) << "the pushed look differs";
}

TEST_F(FormServicesTest, FillBackgroundErasesInTheNormalModesAndFillsInTheOthers) {
  struct Row {
    int textMode;
    uint32_t pixel;
  };
  // Modes 0 and 3 fill with the back color, the other listed modes with the text color. Canvas
  // pixels hold red in the high byte, so RGB(255, 0, 0) reads back as 0xFF0000 and the blue back
  // color as 0x0000FF.
  const Row rows[] = {{0, 0x0000FF}, {3, 0x0000FF}, {1, 0xFF0000}, {4, 0xFF0000}, {6, 0xFF0000}, {7, 0xFF0000}};
  for (const Row& r : rows) {
    PortCanvas canvas(20, 20);
    Port().textColor = host::RGB(255, 0, 0);
    Port().backColor = host::RGB(0, 0, 255);
    Port().textMode = static_cast<uint16_t>(r.textMode);
    // Covers x 2 to 6 and y 3 to 6, so (6, 6) is the last pixel filled, (7, 6) stays white, and 5
    // * 4 = 20 pixels are inked.
    FillBackground(2, 3, 5, 4);
    EXPECT_EQ(canvas.At(2, 3), r.pixel) << r.textMode;
    EXPECT_EQ(canvas.At(6, 6), r.pixel) << r.textMode;
    EXPECT_EQ(canvas.At(7, 6), 0xFFFFFFu) << r.textMode;
    EXPECT_EQ(canvas.InkIn(0, 0, 20, 20), 20) << r.textMode;
  }
}

TEST_F(FormServicesTest, FrameBoxRectFramesJustOutsideTheBox) {
  PortCanvas canvas(20, 20);
  Port().textColor = host::RGB(0, 0, 0);
  // The box covers x 5 to 8 and y 5 to 7, so the frame runs from (4, 4) to (9, 8): two rows of 6
  // pixels and two sides of 3, 18 in all.
  FrameBoxRect(BoxRecord{5, 5, 4, 3});
  EXPECT_EQ(canvas.At(4, 4), 0u);
  EXPECT_EQ(canvas.At(9, 8), 0u);
  EXPECT_EQ(canvas.At(5, 5), 0xFFFFFFu);
  EXPECT_EQ(canvas.InkIn(0, 0, 20, 20), 2 * 6 + 2 * 3);
}

// ---- textures and bitmaps ----------------------------------------------------

struct Tile {
  int y, h, offsetX, offsetY;
  bool operator==(const Tile&) const = default;
};

// Lists the tiles in the order drawn. The x and w of a draw are left out, so the bar test doesn't
// check them.
std::vector<Tile> RecordedTiles() {
  std::vector<Tile> tiles;
  for (const BitmapDrawCall& c : RecordedBitmapDraws()) {
    EXPECT_EQ(c.mode, 2) << "the bitmap drawing mode is 2 while a bar is tiled";
    tiles.push_back(Tile{c.y, c.h, c.offsetX, c.offsetY});
  }
  return tiles;
}

TEST_F(FormServicesTest, BarsTileTheirTextureFromBothEndsOrWithCaps) {
  struct Row {
    const char* name;
    int h, lowerX, minimumY;
    std::vector<Tile> tiles;
  };
  // Up to 50 rows a bar is two parts, the lower taking the odd row. The upper starts at texture
  // row base + 1, the lower at 50 - its rows - base: 15 rows with base 4 give 7 rows from 5 and 8
  // rows from 50 - 8 - 4 = 38. Taller bars get caps of 25 rows and a middle cut into slices of at
  // most 30, each from row 10: 120 - 50 = 70 gives 30, 30 and 10. There the top cap starts at the
  // base itself.
  const Row rows[] = {
      {"40 rows: two halves of 20", 40, 7, 0, {{100, 20, 0, 1}, {120, 20, 7, 30}}},
      {"10 rows: base 5", 10, 0, 0, {{100, 5, 0, 6}, {105, 5, 0, 40}}},
      {"15 rows: base 4", 15, 0, 0, {{100, 7, 0, 5}, {107, 8, 0, 38}}},
      {"30 rows: base 3", 30, 0, 0, {{100, 15, 0, 4}, {115, 15, 0, 32}}},
      {"a minimum offset raises the base", 20, 0, 6, {{100, 10, 0, 7}, {110, 10, 0, 34}}},
      {"1 row: only the lower part", 1, 2, 0, {{100, 1, 2, 44}}},
      {"120 rows: caps and three slices", 120, 0, 2,
       {{100, 25, 0, 2}, {125, 30, 0, 10}, {155, 30, 0, 10}, {185, 10, 0, 10}, {195, 25, 0, 23}}},
      {"51 rows: caps and one row", 51, 0, 0, {{100, 25, 0, 0}, {125, 1, 0, 10}, {126, 25, 0, 25}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ClearRecordedBitmapDraws();
    DrawBarTexture(10, 100, 30, r.h, r.lowerX, 12345, r.minimumY);
    EXPECT_EQ(RecordedTiles(), r.tiles);
    int rows = 0;
    // Adds up the table's own tiles, so a row whose tiles don't cover the bar's height shows up as
    // a mistake in the table.
    for (const Tile& t : r.tiles) rows += t.h;
    EXPECT_EQ(rows, r.h);
    for (const BitmapDrawCall& c : RecordedBitmapDraws()) EXPECT_EQ(c.desc, &BarTexture());
    // The drawing mode is raised to 2 just for the tiling and must be back at 0 afterwards, or
    // later bitmaps would be drawn in the wrong mode.
    EXPECT_EQ(BitmapDrawMode(), 0);
  }
}

TEST_F(FormServicesTest, EmptyBoxesDrawNoTexture) {
  // Zero and negative sizes, in width or in height, must all end before a draw is recorded.
  DrawBackgroundTexture(0, 0, 0, 10, 0, 0);
  DrawBackgroundTexture2(0, 0, 10, -1, 0, 0);
  DrawBarTexture(0, 0, 10, 0, 0, 0, 0);
  DrawBarTextureOf(&BarTexture(), 0, 0, -3, 20, 0, 0, 0);
  EXPECT_TRUE(RecordedBitmapDraws().empty());
  DrawBackgroundTexture3(1, 2, 3, 4, 5, 6);
  ASSERT_EQ(RecordedBitmapDraws().size(), 1u);
  const BitmapDrawCall& c = RecordedBitmapDraws()[0];
  // The texture index counts from 0, so the third background is number 2.
  EXPECT_EQ(c.desc, &BackgroundTexture(2));
  EXPECT_EQ((std::vector<int>{c.x, c.y, c.w, c.h, c.offsetX, c.offsetY, c.mode}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 2}));
}

TEST_F(FormServicesTest, IndexedBitmapsDrawSizedOrAtNaturalSize) {
  DrawBitmapByIndex(3, 7, 8);
  DrawBitmapByIndexSized(4, 1, 2, 30, 40);
  // One past the last valid index: the call is ignored, which leaves two records for three calls.
  DrawBitmapByIndex(kBitmapDescCount, 0, 0);
  ASSERT_EQ(RecordedBitmapDraws().size(), 2u);
  EXPECT_EQ(RecordedBitmapDraws()[0].desc, BitmapDescAt(3));
  EXPECT_EQ(RecordedBitmapDraws()[0].w, kNaturalSize);
  EXPECT_EQ(RecordedBitmapDraws()[1].h, 40);
  // The -1 shows that a failed size query leaves the width as it was.
  int w = -1, h = -1;
  EXPECT_FALSE(GetBitmapSize(BitmapDescAt(3), &w, &h));
  EXPECT_EQ(w, -1);
  EXPECT_FALSE(BitmapResourceExists(31999));
  EXPECT_FALSE(BitmapResourceExists(0));
}

TEST_F(FormServicesTest, SkinsFollowThePreferencesSwitch) {
  host::SetDisplayBitsPixel(32);
  EXPECT_TRUE(UseBitmapSkins());
  Preferences().SetDisplayOptions(0x08);
  EXPECT_FALSE(UseBitmapSkins());
  // 0xF7 sets every bit of the byte except 0x08, so no other option may turn the skins off.
  Preferences().SetDisplayOptions(0xF7);
  EXPECT_TRUE(UseBitmapSkins());
  Preferences().SetDisplayOptions(0);
  host::SetDisplayBitsPixel(8);
  EXPECT_TRUE(UseBitmapSkins()) << "8 bits per pixel is enough";
  // Puts the depth back, so the 8 bits don't carry over to later tests.
  host::SetDisplayBitsPixel(32);
}

// ---- piano strip ---------------------------------------------------------------

TEST_F(FormServicesTest, RowHeightsOfTextSizes) {
  struct Row {
    int code, rowHeight, charWidth;
  };
  // Codes 100 to 102 stand for the fixed row heights 8, 10 and 16 with characters 8 wide. The
  // other codes listed are the row height itself, with characters 6 wide.
  const Row fixed[] = {{100, 8, 8}, {101, 10, 8}, {102, 16, 8}, {20, 20, 6}, {5, 5, 6}, {3, 3, 6}};
  for (const Row& r : fixed) {
    EXPECT_EQ(RowHeightForTextSize(r.code), r.rowHeight) << r.code;
    // The width takes no code: it goes with the latest RowHeightForTextSize call, so the height
    // has to be asked first.
    EXPECT_EQ(PianoCharacterWidth(), r.charWidth) << r.code;
  }
  for (int code = 0; code <= 2; ++code) {
    FontMetrics m = FontMetricsOf(code);
    // Font sizes are rounded to one of three row heights: a line height of 9 gives 8, 15 gives 10,
    // and 16 or more gives 16.
    int expected = m.lineHeight >= 16 ? 16 : m.lineHeight < 10 ? 8 : 10;
    EXPECT_EQ(RowHeightForTextSize(code), expected) << code;
    EXPECT_EQ(PianoCharacterWidth(), m.charWidth) << code;
  }
}

TEST_F(FormServicesTest, ThePianoStripLabelsEachOctaveAtItsBottom) {
  Preferences().SetDisplayOptions(0x08);  // no skins: plain octaves
  ForceFontSize(2);
  int lineHeight = Port().lineHeight;
  PortCanvas labelled(200, 320), expected(200, 320);
  Port().dc = labelled.dc();
  SelectFontForSize();
  DrawPianoKeyboard(10, 40, 2, 101, true, 12);
  Port().dc = expected.dc();
  SelectFontForSize();
  DrawPianoKeyboard(10, 40, 2, 101, false, 12);
  // Row class 10: octaves 120 pixels high, the first starting 4 rows above y.
  host::SetBkMode(expected.dc(), host::TRANSPARENT);
  // A label stands 10 pixels right of the strip's left edge, with its lower edge on the octave's
  // bottom: the first octave ends at 120, the second at 240.
  host::TextOut(expected.dc(), 20, 0 + 120 - lineHeight, "C8", 2);
  host::TextOut(expected.dc(), 20, 0 + 240 - lineHeight, "C7", 2);
  EXPECT_GT(expected.InkIn(20, 120 - lineHeight, 20, lineHeight), 0);
  EXPECT_EQ(labelled.Pixels(), expected.Pixels());
  char name[8];
  FormatNoteName(name, 120);
  EXPECT_STREQ(name, "C8");
  FormatNoteName(name, 108);
  EXPECT_STREQ(name, "C7");
}

TEST_F(FormServicesTest, ThePianoStripAnswersItsWidthAndSkipsOctavesOutsideTheClip) {
  host::SetDisplayBitsPixel(32);
  struct Row {
    int code;
    bool skinsOff;
    int width;
  };
  for (Row r : {Row{101, false, 65}, Row{101, true, 48}, Row{5, false, 48}, Row{24, false, 48}, Row{40, false, 48}}) {
    Preferences().SetDisplayOptions(r.skinsOff ? 0x08 : 0);
    // The answer overwrites the request in Walk().w, so the request is set again for each row.
    Walk().w = kPianoWidthRequest;
    DrawPianoKeyboard(0, 0, 3, r.code, false, 12);
    EXPECT_EQ(Walk().w, r.width) << r.code;
  }
  Preferences().SetDisplayOptions(0);
  Walk().w = 0;
  // The clip covers y 150 to 249. The octaves at 120 and 240 reach into it; those at 0 and 360
  // don't and must be skipped.
  ClipRect(0, 150, 640, 100);
  ClearRecordedBitmapDraws();
  DrawPianoKeyboard(0, 40, 4, 101, false, 12);  // octaves at 0, 120, 240, 360
  std::vector<BitmapDrawCall> skins = PianoSkinCalls();
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0].y, 120);
  EXPECT_EQ(skins[0].skinKind, 22);
  EXPECT_EQ(skins[0].h, 120) << "the kind's octave";
  EXPECT_EQ(skins[1].y, 240);
  ClearRecordedBitmapDraws();
  DrawPianoKeyboard(0, 40, 4, 6, false, 12);
  skins = PianoSkinCalls();
  ASSERT_FALSE(skins.empty());
  EXPECT_EQ(skins[0].skinKind, 25);
}

TEST_F(FormServicesTest, TheKeyImagesAreOneOctaveOfOurArt) {
  for (int code : {20, 24, 28, 32}) {
    std::span<const uint16_t> image = PianoKeyImage(code);
    ASSERT_EQ(image.size(), static_cast<size_t>(12 * code * 3)) << code;
    // The top row is a key boundary; the black key of B flat starts the
    // second row at the left, the right edge is ink all the way down.
    EXPECT_EQ(image[0], 0xFFFF);
    // A pixel row is three 16-bit words with the leftmost pixel in the highest bit, so bit 0 of
    // the third word is x 47, the right edge.
    for (int row = 0; row < 12 * code; ++row) EXPECT_TRUE(image[static_cast<size_t>(row * 3 + 2)] & 1) << row;
    EXPECT_EQ(image[static_cast<size_t>(code + 1) * 3], 0xFFFF) << "A sharp is a black key";
  }
  EXPECT_TRUE(PianoKeyImage(21).empty());
  PortCanvas canvas(60, 12 * 20 + 10);
  Port().textColor = host::RGB(0, 0, 0);
  host::SetTextColor(canvas.dc(), Port().textColor);
  // The strip starts 4 rows above the y given: 80 - 4 * 20 = 0, so the octave begins at the canvas
  // top.
  DrawPianoKeyboard(4, 80, 1, 20, false, 12);
  int ink = 0;
  std::span<const uint16_t> image = PianoKeyImage(20);
  // Each set bit is one pixel of ink, so equal counts mean that the whole image was drawn and
  // nothing besides it.
  for (uint16_t w : image) ink += __builtin_popcount(w);
  EXPECT_EQ(canvas.InkIn(0, 0, 60, 12 * 20 + 10), ink);
  EXPECT_EQ(canvas.At(4 + 47, 0), 0u);
}

TEST_F(FormServicesTest, KeyNamesComeFromAnInstalledTable) {
  Preferences().SetDisplayOptions(0x08);
  // The table has 92 bytes before 128 entries of 32 bytes, one for each note, and a name is the
  // first 12 bytes of its entry, padded with blanks. Entries left at zero draw no label.
  std::vector<uint8_t> object(92 + 128 * 32, 0);
  std::memcpy(&object[92 + 120 * 32], "Kick        ", 12);
  std::memcpy(&object[92 + 125 * 32], "Snare       ", 12);
  ForceFontSize(2);
  PortCanvas named(200, 200), expected(200, 200);
  Port().dc = named.dc();
  SelectFontForSize();
  SetPianoKeyNames(object);
  DrawPianoKeyboard(0, 40, 1, 101, true, 12);
  // The table stays installed until replaced, so it is taken out before `object` ends with the
  // test.
  SetPianoKeyNames({});
  Port().dc = expected.dc();
  SelectFontForSize();
  DrawPianoKeyboard(0, 40, 1, 101, false, 12);
  int lineHeight = Port().lineHeight;
  host::SetBkMode(expected.dc(), host::TRANSPARENT);
  host::TextOut(expected.dc(), 10, 120 - lineHeight, "Kick        ", 12);
  // Note 125 lies five rows of 10 pixels above note 120, so its label ends at 120 - 50 = 70.
  host::TextOut(expected.dc(), 10, 70 - lineHeight, "Snare       ", 12);
  EXPECT_EQ(named.Pixels(), expected.Pixels());
}

// ---- port rectangle and mouse ------------------------------------------------

TEST_F(FormServicesTest, ThePortRectangleAndItsCopyFollowSetPortRect) {
  SetPortRect(10, 20, 110, 70);
  PortRectangle r = PortRectangleOf();
  // SetPortRect takes edges, while the port rectangle answers a position and a size: 110 - 10 =
  // 100 and 70 - 20 = 50.
  EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{10, 20, 100, 50}));
  PortRectangle copy = PortRectangleCopy();
  EXPECT_EQ((std::vector<int>{copy.x, copy.y, copy.w, copy.h}), (std::vector<int>{10, 20, 100, 50}));
  host::RECT rect = PortRect();
  EXPECT_EQ((std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<int>{10, 20, 110, 70}));
}

TEST_F(FormServicesTest, WithoutAWindowTheMousePositionIsTheScreenPosition) {
  SetLastMousePosition(host::POINT{321, 123});
  UpdateMousePosition();
  EXPECT_EQ(Input().mouseX, 321);
  EXPECT_EQ(Input().mouseY, 123);
}

TEST_F(FormServicesTest, TheLanguageBaseIsTheLanguageNumberTimes100) {
  EXPECT_EQ(GetLanguageBase(), LanguageBase());
  // Checks just the multiple of 100, so the test holds for whichever language is active.
  EXPECT_EQ(GetLanguageBase() % 100, 0);
}

}  // namespace
}  // namespace orvandel
