/*
 * These tests check text measuring, placement, wrapping and font listing. Few widths are written
 * down: expected positions are computed from the font's own metrics and extents, so the checks
 * follow the font that is really in use. Many tests draw the same text a second way, with plain
 * TextOut at computed positions on another canvas, and compare the two bitmaps pixel by pixel. The
 * canvases of such a pair need the same font, colours and background, which the fixture sets up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/gdi.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

using gditest::DibCanvas;

constexpr uint32_t kTextPaper = 0xFFFFFF;

// Returns the smallest box holding every pixel that differs from the background, with right and
// bottom exclusive: a single pixel at (3,4) gives {3,4,4,5}. A blank canvas gives an inverted box,
// {width, height, -1, -1}. An opaque background in another colour counts as ink too.
RECT InkBox(DibCanvas& c, uint32_t background = kTextPaper) {
  RECT box{c.width, c.height, -1, -1};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.At(x, y) != background) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// Holds one font for each test. The canvases are locals of the test body, so they and their DCs
// are gone before TearDown deletes the font that Prepare selected into them.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY, 0, "Arial");
  }
  void TearDown() override { DeleteObject(font_); }
  // Gives a canvas white paper, black text and the shared font. Transparent mode matters: glyph
  // cells then leave the paper alone, so InkBox sees only the strokes.
  void Prepare(DibCanvas& c) {
    c.Fill(kTextPaper);
    SelectObject(c.dc, font_);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(0, 0, 0));
  }
  // Measures with the font and character spacing the DC has at that moment. It uses EXPECT_TRUE
  // because the ASSERT macros return without a value and can't stand in a function returning int.
  // The size starts at zero in case the call fails.
  int Width(HDC dc, const std::string& s) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &size));
    return size.cx;
  }
  HFONT font_ = 0;
};

TEST_F(TextTest, FaceNamesMapAndHeightsFollowTheirSign) {
  DibCanvas c(4, 4);
  Prepare(c);
  char face[LF_FACESIZE];
  // The result counts the letters of the name without the terminating null.
  EXPECT_EQ(GetTextFace(c.dc, LF_FACESIZE, face), 5);
  EXPECT_STREQ(face, "Arial");
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);  // negative height: the character height
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  HFONT cell = CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  HGDIOBJ old = SelectObject(c.dc, cell);
  GetTextMetrics(c.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 20);  // positive height: the cell height
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  GetTextFace(c.dc, LF_FACESIZE, face);
  EXPECT_STREQ(face, "Times New Roman");
  // Puts the shared font back so that the temporary one is no longer in use when it is deleted.
  SelectObject(c.dc, old);
  DeleteObject(cell);
  // A face the system does not have answers with the substitute's name.
  HFONT missing = CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "No Such Face Qq");
  old = SelectObject(c.dc, missing);
  GetTextFace(c.dc, LF_FACESIZE, face);
  EXPECT_STRNE(face, "No Such Face Qq");
  EXPECT_GT(std::strlen(face), 0u);
  SelectObject(c.dc, old);
  DeleteObject(missing);
  // Courier New is fixed pitch: every character advances the same.
  HFONT mono = CreateFont(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
  old = SelectObject(c.dc, mono);
  EXPECT_EQ(Width(c.dc, "iiii"), Width(c.dc, "WWWW"));
  GetTextMetrics(c.dc, &tm);
  // The flag's name is the reverse of its meaning: the bit is set for variable pitch fonts, so a
  // fixed pitch font must have it clear.
  EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
  SelectObject(c.dc, old);
  DeleteObject(mono);
}

TEST_F(TextTest, ExtentsAddUpAndMatchCharacterWidths) {
  DibCanvas c(4, 4);
  Prepare(c);
  std::string a = "Hello", b = " World, 12:30";
  // Holds only if widths are plain sums of character advances, with no kerning and no rounding
  // that depends on where the string is split.
  EXPECT_EQ(Width(c.dc, a) + Width(c.dc, b), Width(c.dc, a + b));
  int widths[256];
  ASSERT_TRUE(GetCharWidth32(c.dc, 0, 255, widths));
  int sum = 0;
  // The cast keeps characters above 127 from becoming negative indexes where char is signed.
  for (char ch : a + b) sum += widths[uint8_t(ch)];
  EXPECT_EQ(sum, Width(c.dc, a + b));
  SIZE size;
  GetTextExtentPoint32(c.dc, "x", 1, &size);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  EXPECT_EQ(size.cy, tm.tmHeight);
  EXPECT_GT(widths[int{'W'}], widths[int{'i'}]);
  int plain = Width(c.dc, a);
  SetTextCharacterExtra(c.dc, 2);
  // The extra space is added after every character, the last included: five letters at 2 pixels
  // make the text 10 wider.
  EXPECT_EQ(Width(c.dc, a), plain + 2 * int(a.size()));
}

TEST_F(TextTest, AlignmentPlacesTheTextWhereItSays) {
  TEXTMETRIC tm;
  struct Case {
    UINT align;
    const char* name;
  } cases[] = {{TA_LEFT | TA_TOP, "left top"},       {TA_RIGHT | TA_TOP, "right top"},
               {TA_CENTER | TA_TOP, "centre top"},   {TA_LEFT | TA_BASELINE, "left baseline"},
               {TA_LEFT | TA_BOTTOM, "left bottom"}};
  for (const Case& k : cases) {
    DibCanvas c(200, 80);
    Prepare(c);
    GetTextMetrics(c.dc, &tm);
    int w = Width(c.dc, "Hxg");
    SetTextAlign(c.dc, k.align);
    ASSERT_TRUE(TextOut(c.dc, 100, 40, "Hxg", 3));
    RECT ink = InkBox(c);
    // The alignment values share bits: TA_RIGHT is 2 and TA_CENTER is 6, so testing a single bit
    // would take centre for right. The code masks with the larger value and compares the whole
    // result. TA_BOTTOM (8) and TA_BASELINE (24) are handled in the same way below.
    int left = (k.align & TA_CENTER) == TA_RIGHT ? 100 - w : (k.align & TA_CENTER) == TA_CENTER ? 100 - w / 2 : 100;
    int top = (k.align & TA_BASELINE) == TA_BASELINE ? 40 - tm.tmAscent
              : (k.align & TA_BASELINE) == TA_BOTTOM ? 40 - tm.tmHeight
                                                      : 40;
    EXPECT_GE(ink.left, left) << k.name;
    // Ink may start a little inside the cell and may run one pixel past its advance width, so the
    // bounds are not exact.
    EXPECT_LE(ink.right, left + w + 1) << k.name;
    EXPECT_GE(ink.top, top) << k.name;
    EXPECT_LE(ink.bottom, top + tm.tmHeight) << k.name;
    EXPECT_LT(ink.top, top + tm.tmAscent) << k.name;      // the H reaches above the baseline
    EXPECT_GT(ink.bottom, top + tm.tmAscent) << k.name;   // the g hangs below it
    // Without this limit, text placed too far right could still pass the lower bound on the left
    // side.
    EXPECT_LE(ink.left - left, 3) << k.name;
  }
}

TEST_F(TextTest, UpdateCurrentPositionRunsTextOnAndOpaqueFillsTheCell) {
  DibCanvas c(200, 40), d(200, 40);
  Prepare(c);
  Prepare(d);
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 10, 5, nullptr);
  // With TA_UPDATECP the coordinates passed here are ignored. The text starts at the current
  // position and moves it on by its width, so "cd" begins where "ab" ended.
  TextOut(c.dc, 0, 0, "ab", 2);
  TextOut(c.dc, 0, 0, "cd", 2);
  POINT cp;
  GetCurrentPositionEx(c.dc, &cp);
  EXPECT_EQ(cp.x, 10 + Width(c.dc, "abcd"));
  EXPECT_EQ(cp.y, 5);
  // One call on the second canvas must give the same pixels as the two joined calls on the first.
  TextOut(d.dc, 10, 5, "abcd", 4);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(c.At(x, y), d.At(x, y)) << x << "," << y;
  // Opaque mode fills exactly the cell box with the background colour.
  DibCanvas o(100, 40);
  Prepare(o);
  SetBkMode(o.dc, OPAQUE);
  SetBkColor(o.dc, RGB(0, 255, 0));
  TextOut(o.dc, 20, 10, "ab", 2);
  TEXTMETRIC tm;
  GetTextMetrics(o.dc, &tm);
  RECT box = InkBox(o);
  // The paper is white and the cell is filled with green, so the ink box is the filled cell
  // itself: the text's width by the full font height.
  EXPECT_EQ(box, (RECT{20, 10, 20 + Width(o.dc, "ab"), 10 + tm.tmHeight}));
  EXPECT_EQ(o.At(20, 10), 0x00FF00u);
}

TEST_F(TextTest, ExtTextOutOpaqueRectangleAndClipping) {
  DibCanvas c(100, 40);
  Prepare(c);
  SetBkColor(c.dc, RGB(0, 0, 255));
  RECT r{10, 5, 30, 25};
  // ETO_OPAQUE fills the rectangle with the background colour even in transparent mode, and
  // ETO_CLIPPED keeps the letters inside it. Together they make the ink box equal to the
  // rectangle.
  ASSERT_TRUE(ExtTextOut(c.dc, 12, 6, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW", 6, nullptr));
  RECT ink = InkBox(c);
  EXPECT_EQ(ink, r);
  int black = 0;
  for (int y = 5; y < 25; ++y)
    for (int x = 10; x < 30; ++x) black += c.At(x, y) == 0;
  // Shows that the letters were drawn after the fill and not covered by it.
  EXPECT_GT(black, 10);
  // With dx the characters sit where the caller says.
  DibCanvas d(200, 40);
  Prepare(d);
  const int dx[2] = {50, 50};
  ExtTextOut(d.dc, 0, 0, 0, nullptr, "II", 2, dx);
  RECT box = InkBox(d);
  // The second letter starts 50 pixels after the first, so the ink from the left of one to the
  // right of the other spans at least that much.
  EXPECT_GE(box.right - box.left, 50);
}

TEST_F(TextTest, WindowsCodePageCharactersRender) {
  DibCanvas c(40, 40);
  Prepare(c);
  // Clears the canvas first and returns a copy of the pixels, because the next call draws over the
  // same bits.
  auto render = [&](uint8_t ch) {
    c.Fill(kTextPaper);
    char s[1] = {char(ch)};
    TextOut(c.dc, 5, 5, s, 1);
    std::vector<uint32_t> px(c.bits, c.bits + 40 * 40);
    return px;
  };
  auto inked = [](const std::vector<uint32_t>& px) {
    int n = 0;
    for (uint32_t p : px) n += p != kTextPaper;
    return n;
  };
  // In Windows code page 1252 these bytes are e acute, e grave, the euro sign, u umlaut and the
  // no-break space. The euro differs from Latin-1, where 0x80 is a control code.
  auto e = render('e'), eAcute = render(0xE9), eGrave = render(0xE8), euro = render(0x80), umlaut = render(0xFC);
  auto nbsp = render(0xA0), question = render('?');
  EXPECT_GT(inked(eAcute), inked(e));
  EXPECT_NE(eAcute, eGrave);
  EXPECT_GT(inked(euro), 0);
  // A character that could not be mapped would often turn into a question mark, so the two
  // pictures must differ.
  EXPECT_NE(euro, question);
  EXPECT_GT(inked(umlaut), 0);
  // The no-break space draws nothing but still advances as far as a normal space, as the widths
  // below show.
  EXPECT_EQ(inked(nbsp), 0);
  int widths[256];
  GetCharWidth32(c.dc, 0, 255, widths);
  EXPECT_EQ(widths[0xA0], widths[int{' '}]);
  EXPECT_GT(widths[0xA0], 0);
}

TEST_F(TextTest, DrawTextWrapsAtWordBoundaries) {
  DibCanvas c(300, 200);
  Prepare(c);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  const char* text = "alpha beta gamma";
  // The exact width of the first two words, so this rectangle fits them with nothing to spare. One
  // pixel less must push "beta" to its own line and give three lines. The space at the break must
  // not count towards the width.
  int fitsTwo = Width(c.dc, "alpha beta");
  RECT r{0, 0, fitsTwo, 0};
  // DT_CALCRECT only measures: it draws nothing and writes the needed size back into the
  // rectangle, while the return value is the text height.
  EXPECT_EQ(DrawText(c.dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
  RECT narrow{0, 0, fitsTwo - 1, 0};
  EXPECT_EQ(DrawText(c.dc, text, -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 3 * tm.tmHeight);
  // Drawn: each line as TextOut would draw it.
  RECT box{0, 0, fitsTwo, 200};
  DrawText(c.dc, text, -1, &box, DT_WORDBREAK);
  DibCanvas want(300, 200);
  Prepare(want);
  TextOut(want.dc, 0, 0, "alpha beta", 10);
  // The second line starts exactly one font height down, with no extra space between lines.
  TextOut(want.dc, 0, tm.tmHeight, "gamma", 5);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(c.At(x, y), want.At(x, y)) << x << "," << y;
  // Without word breaks the rectangle grows to the text.
  RECT one{0, 0, 10, 0};
  DrawText(c.dc, text, -1, &one, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(one.right, Width(c.dc, text));
  EXPECT_EQ(one.bottom, tm.tmHeight);
}

TEST_F(TextTest, ExpandedTabsStopAtEveryEighthAverageCharacter) {
  DibCanvas c(400, 40);
  Prepare(c);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  const int stop = 8 * tm.tmAveCharWidth;
  // Text runs of different lengths around tabs, one reaching past a stop.
  struct Case {
    const char* text;
    // The pieces between the tabs, written out by hand. A leading or trailing tab gives an empty
    // piece, so the number of tabs is one less than the number of pieces.
    std::vector<std::string> runs;
  } cases[] = {
      {"a\tbb\tc", {"a", "bb", "c"}},
      {"\tWWWWWWWWWW\tx", {"", "WWWWWWWWWW", "x"}},
      {"no tabs here", {"no tabs here"}},
      {"end\t", {"end", ""}},
  };
  for (const Case& k : cases) {
    int x = 0;
    for (size_t i = 0; i < k.runs.size(); ++i) {
      // Moves to the next stop strictly beyond x. With stops every 56 pixels, 10 goes to 56, and
      // 56 itself goes on to 112, so a tab always advances.
      if (i > 0) x = (x / stop + 1) * stop;
      x += Width(c.dc, k.runs[i]);
    }
    RECT r{0, 0, 1000, 0};
    DrawText(c.dc, k.text, -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(r.right, x) << k.text;
    // Without DT_EXPANDTABS a tab is measured as a character.
    RECT plain{0, 0, 1000, 0};
    DrawText(c.dc, k.text, -1, &plain, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(plain.right, Width(c.dc, k.text)) << k.text;
  }
  // Drawn, the run after a tab starts at the stop.
  c.Fill(kTextPaper);
  RECT box{0, 0, 400, 40};
  DrawText(c.dc, "ab\tcd", -1, &box, DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
  DibCanvas want(400, 40);
  Prepare(want);
  TextOut(want.dc, 0, 0, "ab", 2);
  // The second run is placed at the first stop, which assumes that "ab" is narrower than one stop.
  TextOut(want.dc, stop, 0, "cd", 2);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(c.At(x, y), want.At(x, y)) << x << "," << y;
}

TEST_F(TextTest, EndEllipsisShortensToWhatFits) {
  DibCanvas c(300, 40), want(300, 40);
  Prepare(c);
  Prepare(want);
  std::string text = "Instrument name that is long";
  // The width of the first 13 characters. The dots need room as well, so fewer letters than that
  // can be kept.
  int limit = Width(c.dc, "Instrument na");
  std::string expected;
  // Tries the longest prefix first, so the first one that fits with its dots is the longest
  // possible. Spaces at the cut are dropped, so "Instrument " would become "Instrument..." with no
  // gap.
  for (size_t n = text.size(); n > 0; --n) {
    std::string cut = text.substr(0, n);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (Width(c.dc, cut + "...") <= limit) {
      expected = cut + "...";
      break;
    }
  }
  // Stops here if no prefix fits; comparing against an empty string would say nothing about the
  // ellipsis.
  ASSERT_FALSE(expected.empty());
  RECT r{0, 0, limit, 40};
  DrawText(c.dc, text.c_str(), -1, &r, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
  TextOut(want.dc, 0, 0, expected.c_str(), int(expected.size()));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(c.At(x, y), want.At(x, y)) << x << "," << y;
  // A text that fits is left alone.
  c.Fill(kTextPaper);
  want.Fill(kTextPaper);
  RECT wide{0, 0, 300, 40};
  DrawText(c.dc, "short", -1, &wide, DT_END_ELLIPSIS);
  TextOut(want.dc, 0, 0, "short", 5);
  EXPECT_EQ(std::vector<uint32_t>(c.bits, c.bits + 300 * 40), std::vector<uint32_t>(want.bits, want.bits + 300 * 40));
}

TEST_F(TextTest, DrawTextAlignmentAndPrefixes) {
  DibCanvas c(200, 60);
  Prepare(c);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  int w = Width(c.dc, "Mid");
  RECT r{0, 0, 200, 60};
  // The return value runs from the top of the rectangle to the bottom of the text, not just the
  // text height. With a height of 18 it is 21 + 18 = 39.
  EXPECT_EQ(DrawText(c.dc, "Mid", 3, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), (60 - tm.tmHeight) / 2 + tm.tmHeight);
  RECT ink = InkBox(c);
  EXPECT_GE(ink.left, (200 - w) / 2);
  EXPECT_LE(ink.right, (200 - w) / 2 + w + 1);
  EXPECT_GE(ink.top, (60 - tm.tmHeight) / 2);
  c.Fill(kTextPaper);
  DrawText(c.dc, "Mid", 3, &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  ink = InkBox(c);
  EXPECT_LE(ink.right, 200);
  EXPECT_GE(ink.left, 200 - w);
  EXPECT_GE(ink.top, 60 - tm.tmHeight);
  // "&File" draws "File" with F underlined; DT_NOPREFIX draws the '&'.
  DibCanvas p(200, 40), q(200, 40);
  Prepare(p);
  Prepare(q);
  RECT pr{0, 0, 200, 40};
  DrawText(p.dc, "&File", -1, &pr, DT_SINGLELINE);
  TextOut(q.dc, 0, 0, "File", 4);
  int diff = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) diff += p.At(x, y) != q.At(x, y);
  EXPECT_GT(diff, 0);
  // The rows above the baseline must match exactly, so the differences counted before can only lie
  // at or below it, where the underline is.
  for (int y = 0; y < tm.tmAscent; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(p.At(x, y), q.At(x, y));  // only the underline differs
  RECT calc{0, 0, 0, 0};
  DrawText(p.dc, "a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  // With prefixes on, a doubled ampersand stands for one literal character; with DT_NOPREFIX both
  // are measured.
  EXPECT_EQ(calc.right, Width(p.dc, "a&b"));
  calc = RECT{};
  DrawText(p.dc, "a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(calc.right, Width(p.dc, "a&&b"));
}

// Shared by the two callbacks below and the test that passes them in, which resets each before
// relying on a fresh result.
std::set<std::string> listed;
int enumCalls = 0;

// Records TrueType entries as "family|style", so one lookup checks both. Returning 1 keeps the
// listing going, and the value of the last callback is what the enumeration returns.
int CollectFamilies(const ENUMLOGFONT* font, const NEWTEXTMETRIC*, DWORD type, LPARAM) {
  ++enumCalls;
  if (type & TRUETYPE_FONTTYPE) listed.insert(std::string(font->elfLogFont.lfFaceName) + "|" + font->elfStyle);
  return 1;
}

int StopAtFirst(const ENUMLOGFONT*, const NEWTEXTMETRIC*, DWORD, LPARAM) {
  ++enumCalls;
  return 0;
}

TEST_F(TextTest, EnumFontFamiliesListsInstalledAndMappedFamilies) {
  DibCanvas c(4, 4);
  EXPECT_EQ(EnumFontFamilies(c.dc, nullptr, &CollectFamilies, 0), 1);
  EXPECT_TRUE(listed.count("Liberation Sans|Regular"));
  EXPECT_TRUE(listed.count("Arial|Regular"));
  EXPECT_TRUE(listed.count("Times New Roman|Regular"));
  // Cleared so that the bold and italic entries must come from the call that names the family.
  listed.clear();
  EnumFontFamilies(c.dc, "Liberation Sans", &CollectFamilies, 0);
  EXPECT_TRUE(listed.count("Liberation Sans|Bold"));
  EXPECT_TRUE(listed.count("Liberation Sans|Italic"));
  // A callback answering 0 stops the listing.
  enumCalls = 0;
  EXPECT_EQ(EnumFontFamilies(c.dc, nullptr, &StopAtFirst, 0), 0);
  EXPECT_EQ(enumCalls, 1);
}

}  // namespace
}  // namespace host
