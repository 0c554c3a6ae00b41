// Text styles: the fixed slots of a new list, records read from a song
// (free slots, damaged sizes, unterminated strings, fonts not installed),
// styles created into given or free slots, and font references found,
// created and purged.
#include "score/model/text_styles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/font_list.h"
#include "host/mem/bytes.h"
#include "score/model/score_text_events.h"
#include "score/model/song_upgrade.h"
#include "score/model/text_event_record.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/value_change_services.h"
#include "tests/forms/font_list_support.h"
#include "tests/score/model/text_event_support.h"
#include "tests/song/global_text_cells.h"

namespace orvandel::testing {
namespace {

class TextStylesTest : public EventSongFixture {};

// The shortest face of the font list beginning with "Times".
std::string ShortestTimesFace() {
  std::string best;
  for (int i = 0; i < FontListSize(); ++i) {
    const std::string face = GetFontName(i);
    if (face.compare(0, 5, "Times") == 0 && (best.empty() || face.size() < best.size())) best = face;
  }
  return best;
}

TEST_F(TextStylesTest, ANewListGetsTheFixedSlots) {
  // The new song made them; a second run changes nothing.
  const int32_t size = EnsureDefaultTextStyles();
  EXPECT_GE(size, 33 * 4);
  EXPECT_EQ(EnsureDefaultTextStyles(), size);
  struct Case {
    int32_t slot;
    const char* name;
    int size;
    uint8_t face;
    const char* sample;
  };
  const Case cases[] = {
      {0, "Plain Text", 10, 0, "123"},       {4, "Page Numbers", 12, 0, "123"},
      {8, "Bar Numbers", 10, 0, "123"},      {12, "Instrument Names", 10, 0, "Viola"},
      {16, "Tuplets", 10, 0x02, "123"},      {20, "Repeat Endings", 10, 0, "123"},
      {32, "Mult. Rests", 12, 0, "123"},     {36, "Tablature", 8, 0, "123"},
      {40, "Tempo Symbols", 10, 0, "123"},
  };
  const std::string timesFace = ShortestTimesFace();
  ASSERT_FALSE(timesFace.empty()) << "the host maps Times faces";
  const int times = FindFontIndex(timesFace.c_str());
  for (const Case& c : cases) {
    ASSERT_TRUE(IsTextStyle(c.slot)) << c.slot;
    TextStyleRef s = GetTextStyle(c.slot);
    EXPECT_EQ(s.Name(), c.name);
    EXPECT_EQ(s.PointSize(), c.size) << c.name;
    EXPECT_EQ(s.Face(), c.face) << c.name;
    EXPECT_EQ(s.Sample(), c.sample) << c.name;
    EXPECT_EQ(s.Flags(), kTextStyleSystem) << c.name;
    EXPECT_EQ(s.Size(), kTextStyleSize) << c.name;
    EXPECT_EQ(s.Word8(), 30);
    EXPECT_EQ(s.Word10(), 30);
    EXPECT_EQ(s.FontName(), timesFace) << "the shortest Times font";
    EXPECT_EQ(s.FontIndex(), times);
    EXPECT_EQ(s.SecondFontIndex(), times);
  }
  // The chord slots stay free and read as the default record.
  for (int32_t slot : {24, 28}) {
    EXPECT_FALSE(IsTextStyle(slot));
    EXPECT_EQ(GetTextStyle(slot).Address(), DefaultTextStyle().Address());
  }
}

TEST_F(TextStylesTest, AnOccupiedSlotKeepsTheUsersChanges) {
  GetTextStyle(kPlainTextStyle).SetPointSize(24);
  GetTextStyle(kPlainTextStyle).SetName("Mine");
  EXPECT_EQ(CreateTextStyle(kPlainTextStyle, "Plain Text", "123", nullptr, 10, 0, kTextStyleSystem), 0);
  EnsureDefaultTextStyles();
  EXPECT_EQ(GetTextStyle(kPlainTextStyle).PointSize(), 24);
  EXPECT_EQ(GetTextStyle(kPlainTextStyle).Name(), "Mine");
}

TEST_F(TextStylesTest, OffsetsThatNameNoRecordReadTheDefaultRecord) {
  TextStyleRef d = DefaultTextStyle();
  EXPECT_EQ(d.Name(), "default");
  EXPECT_EQ(d.Sample(), "abcABC123456");
  EXPECT_EQ(d.FontName(), "System");
  EXPECT_EQ(d.PointSize(), 12);
  EXPECT_EQ(d.FontIndex(), 0);
  EXPECT_EQ(d.Flags(), 0);
  const int32_t beyond = static_cast<int32_t>(ListSize(kTextStyleList));
  for (int32_t offset : {-4, -1, 2, 0x8000, 0x8004, beyond, beyond + 400, 24, 28})
    EXPECT_EQ(GetTextStyle(offset).Address(), d.Address()) << offset;
  // A record whose size field is below 100 is not read.
  ListItemRef(GetItem(kTextStyleList, 8)).SetSize(40);
  EXPECT_FALSE(IsTextStyle(8));
  EXPECT_EQ(GetTextStyle(8).Address(), d.Address());
}

TEST_F(TextStylesTest, StringsAreReadWithinTheirFields) {
  TextStyleRef s = GetTextStyle(kBarNumbersStyle);
  std::memset(host::HostPtr(s.Address() + 14), 'N', 24 + 14 + 32);  // name, sample and font, no zero
  EXPECT_EQ(s.Name(), std::string(23, 'N'));
  EXPECT_EQ(s.Sample(), std::string(13, 'N'));
  EXPECT_EQ(s.FontName(), std::string(31, 'N'));
  // Writing cuts to the field and clears its rest.
  s.SetName(std::string(40, 'x'));
  EXPECT_EQ(s.Name(), std::string(23, 'x'));
  EXPECT_EQ(host::Load8(s.Address(), 14 + 23), 0);
  EXPECT_EQ(host::Load8(s.Address(), 38), 'N') << "the sample is left alone";
}

TEST_F(TextStylesTest, AFontThatIsNotInstalledGivesIndexMinusOneAndStillMeasures) {
  TextStyleRef s = GetTextStyle(kPlainTextStyle);
  s.SetFontName("No Such Font Here");
  RefreshFontIndexes();
  EXPECT_EQ(s.FontName(), "No Such Font Here");
  EXPECT_EQ(s.FontIndex(), -1);
  EXPECT_EQ(s.SecondFontIndex(), -1);
  FontDescription font;
  TextStyleFont(s, &font, 72);
  EXPECT_EQ(font.fontIndex, -1);
  int width = 0, height = 0;
  MeasureString("Lyric", font, &width, &height);
  EXPECT_GT(width, 0) << "the font cache falls back";
  EXPECT_GT(height, 0);
  // A font of the list gets its index back.
  s.SetFontName(FontListFace(1));
  RefreshFontIndexes();
  EXPECT_EQ(s.FontIndex(), 1);
  EXPECT_EQ(s.SecondFontIndex(), 1);
}

TEST_F(TextStylesTest, LoadingASongReadsTheFontIndexesAgainFromTheNames) {
  // Indexes stored on another machine: a font this one lacks, and one it
  // has at another place of its list.
  TextStyleRef missing = GetTextStyle(kPageNumbersStyle);
  missing.SetFontName("Font Of Another Machine");
  missing.SetFontIndex(3);
  missing.SetSecondFontIndex(3);
  TextStyleRef present = GetTextStyle(kTablatureStyle);
  present.SetFontName("Courier New");
  present.SetFontIndex(0);
  present.SetSecondFontIndex(-1);
  AfterSongLoadScore();
  // The upgrade may move the list: the records are read again.
  missing = GetTextStyle(kPageNumbersStyle);
  present = GetTextStyle(kTablatureStyle);
  EXPECT_EQ(missing.FontName(), "Font Of Another Machine") << "the name is kept";
  EXPECT_EQ(missing.FontIndex(), -1);
  EXPECT_EQ(missing.SecondFontIndex(), -1);
  EXPECT_EQ(present.FontIndex(), FindFontIndex("Courier New"));
  EXPECT_EQ(present.SecondFontIndex(), FindFontIndex("Courier New"));
}

TEST_F(TextStylesTest, CreatedStylesTakeAFreeSlotOrTheirOwn) {
  const int32_t a = CreateTextStyle(-1, "Lyrics big", "la", "Arial", 18, kTextFaceBold, 0);
  EXPECT_EQ(a, 24) << "the first free slot";
  TextStyleRef s = GetTextStyle(a);
  EXPECT_EQ(s.Name(), "Lyrics big");
  EXPECT_EQ(s.Sample(), "la");
  EXPECT_EQ(s.FontName(), "Arial");
  EXPECT_EQ(s.FontIndex(), FindFontIndex("Arial"));
  EXPECT_EQ(s.PointSize(), 18);
  EXPECT_EQ(s.Face(), kTextFaceBold);
  EXPECT_EQ(s.Word8(), 30);
  EXPECT_EQ(CreateTextStyle(-1, "Second", "", nullptr, 9, 0, 0), 28);
  EXPECT_GT(CreateTextStyle(-1, "Third", "", nullptr, 9, 0, 0), 40);
  // A given free slot creates there; a slot far beyond the list grows it
  // with free slots.
  const int32_t next = static_cast<int32_t>(ListSize(kTextStyleList));
  EXPECT_EQ(CreateTextStyle(next, "Chords", "C7", "Courier New", 11, 0, 0), next);
  EXPECT_EQ(GetTextStyle(next).Name(), "Chords");
  EXPECT_EQ(GetTextStyle(next).FontIndex(), FindFontIndex("Courier New"));
  const int32_t far = static_cast<int32_t>(ListSize(kTextStyleList)) + 40;
  EXPECT_EQ(CreateTextStyle(far, "Far", "", nullptr, 9, 0, 0), far);
  EXPECT_EQ(GetTextStyle(far).FontName(), ShortestTimesFace());
  EXPECT_FALSE(IsTextStyle(far - 4));
  EXPECT_EQ(CreateTextStyle(30, "Odd", "", nullptr, 9, 0, 0), -1);
}

TEST_F(TextStylesTest, FontReferencesAreFoundCreatedAndPurgedWhenUnused) {
  const int arial = FindFontIndex("Arial");
  const int courier = FindFontIndex("Courier New");
  ASSERT_GE(arial, 0);
  ASSERT_GE(courier, 0);
  const int32_t a = FindOrCreateFontReference(arial, false);
  ASSERT_GT(a, 0);
  EXPECT_EQ(FindOrCreateFontReference(arial, false), a);
  const int32_t c = FindOrCreateFontReference(courier, true);
  ASSERT_GT(c, 0);
  EXPECT_NE(c, a);
  TextStyleRef r = GetTextStyle(a);
  EXPECT_EQ(r.Name(), "Font Reference");
  EXPECT_EQ(r.Sample(), "");
  EXPECT_EQ(r.FontName(), "Arial");
  EXPECT_EQ(r.PointSize(), 10);
  EXPECT_EQ(r.Flags(), kTextStyleFontReference);
  EXPECT_EQ(FindOrCreateFontReference(-1, false), -1);
  EXPECT_EQ(FindOrCreateFontReference(FontListSize(), false), -1);
  // A lyric of a second sequence names the Courier reference.
  std::vector<Cell> first = TextEventCells({.kind = 60, .text = "plain"});
  AppendNote(first);
  NewSeqWith(first);
  std::vector<Cell> second = TextEventCells({.kind = 61, .text = "la", .fontReference = static_cast<uint16_t>(c)});
  AppendNote(second);
  NewSeqWith(second);
  EXPECT_EQ(PurgeFontReferences(true), 1);
  EXPECT_FALSE(IsTextStyle(a));
  EXPECT_TRUE(IsTextStyle(c));
  EXPECT_EQ(GetTextStyle(c).FontName(), "Courier New");
  EXPECT_TRUE(IsTextStyle(kPlainTextStyle)) << "system styles stay";
  EXPECT_EQ(PurgeFontReferences(false), 0);
}

TEST_F(TextStylesTest, AReferenceAGlobalTextNamesIsNoUnusedReference) {
  const int32_t kept = FindOrCreateFontReference(FindFontIndex("Courier New"), false);
  const int32_t unused = FindOrCreateFontReference(FindFontIndex("Arial"), false);
  ASSERT_GT(kept, 0);
  ASSERT_GT(unused, 0);
  // A footer of the global text list names the Courier reference; no
  // sequence names either.
  ASSERT_NO_FATAL_FAILURE(AppendGlobalTextCells(
      TextEventCells({.kind = 60, .text = "page", .fontReference = static_cast<uint16_t>(kept)})));
  EXPECT_EQ(PurgeFontReferences(false), 1);
  EXPECT_TRUE(IsTextStyle(kept)) << "the footer still names it";
  EXPECT_FALSE(IsTextStyle(unused));
}

// The first text or lyric of a sequence.
TextEventHeaderRef FirstText(int32_t sequence) {
  Ptr32 list = FirstEvent(kSequenceList, sequence);
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    if (TextEventHeaderRef::IsTextObject(span, c)) return TextEventHeaderRef(c);
  ADD_FAILURE() << "no text in sequence " << sequence;
  return TextEventHeaderRef(0);
}

TEST_F(TextStylesTest, AMissingFontNameTakesTheShortestTimesFaceElseSystem) {
  struct Case {
    std::vector<TableFont> fonts;
    const char* face;
    int index;
  };
  const Case cases[] = {
      {{{"Times New Roman"}, {"Arial"}, {"Times"}, {"Timesless"}}, "Times", 1},
      {{{"times roman"}, {"Times New Roman"}}, "times roman", 1},
      {{{"Arial"}, {"Courier New"}, {"New Times"}}, "System", -1},
  };
  for (const Case& c : cases) {
    InstallFontTable(c.fonts);
    const int32_t at = CreateTextStyle(-1, "Mine", "", nullptr, 9, 0, 0);
    ASSERT_GE(at, 0);
    EXPECT_EQ(GetTextStyle(at).FontName(), c.face);
    EXPECT_EQ(GetTextStyle(at).FontIndex(), c.index) << c.face;
    EXPECT_EQ(GetTextStyle(at).SecondFontIndex(), c.index) << c.face;
  }
  EnumerateFonts();
}

TEST_F(TextStylesTest, SettingAStylesFontWritesItsRecordAndMeasuresItsTexts) {
  std::vector<Cell> cells = TextEventCells({.kind = 60, .text = "Allegro", .style = kPlainTextStyle});
  std::vector<Cell> other = TextEventCells({.kind = 61, .text = "la", .style = kBarNumbersStyle}, 0x200);
  cells.insert(cells.end(), other.begin(), other.end());
  const int32_t n = NewSeqWith(cells);
  RemeasureAllTexts();
  const int16_t before = FirstText(n).MeasuredWidth();
  ASSERT_GT(before, 0);
  TextStyleRef s = GetTextStyle(kPlainTextStyle);
  std::vector<uint8_t> was(kTextStyleSize);
  std::memcpy(was.data(), host::HostPtr(s.Address()), kTextStyleSize);
  s.SetSecondFontIndex(77);
  const std::string longName = "Courier New" + std::string(30, 'x');
  SetTextStyleFont(kPlainTextStyle, longName.c_str(), 30, kTextFaceBold | kTextFaceCircled);
  EXPECT_EQ(s.FontName(), longName.substr(0, 31));
  EXPECT_EQ(host::Load8(s.Address(), 52 + 31), 0);
  EXPECT_EQ(s.FontIndex(), -1) << "the cut name is not installed";
  EXPECT_EQ(s.SecondFontIndex(), 77) << "the second index is left alone";
  EXPECT_EQ(s.PointSize(), 30);
  EXPECT_EQ(s.Face(), kTextFaceBold | kTextFaceCircled);
  // Only the font name, the first index, size and face bytes changed (and
  // the second index the test wrote).
  for (uint32_t i = 0; i < kTextStyleSize; ++i) {
    if ((i >= 52 && i < 86) || (i >= 86 && i < 91)) continue;
    EXPECT_EQ(host::Load8(s.Address(), i), was[i]) << "byte " << i;
  }
  EXPECT_GT(FirstText(n).MeasuredWidth(), before) << "measured again at 30 points";
  SetTextStyleFont(kPlainTextStyle, "Courier New", 10, 0);
  EXPECT_EQ(s.FontIndex(), FindFontIndex("Courier New"));
  EXPECT_EQ(s.FontName(), "Courier New");
  EXPECT_EQ(host::Load8(s.Address(), 52 + 12), 0) << "the rest of the old name cleared";
  // A free slot changes nothing, the default record least of all.
  std::memcpy(was.data(), host::HostPtr(DefaultTextStyle().Address()), kTextStyleSize);
  SetTextStyleFont(kChordRootStyle, "Arial", 40, kTextFaceItalic);
  SetTextStyleFont(-4, "Arial", 40, kTextFaceItalic);
  EXPECT_EQ(std::memcmp(was.data(), host::HostPtr(DefaultTextStyle().Address()), kTextStyleSize), 0);
  EXPECT_FALSE(IsTextStyle(kChordRootStyle));
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The score's answer to the song layer's TextStyleOffset: the style's size
// field, the default record's for offsets that name no record.
TEST_F(TextStylesTest, TheValueChangesReadTheStylesSizeAsItsBase) {
  SetTextStyleOffsetRoutine(nullptr);
  EXPECT_EQ(TextStyleOffset(0), 0) << "nothing registered yet";
  SetTextStyleOffsetRoutine(TextStyleBaseSize);
  const int32_t big = CreateTextStyle(-1, "Lyrics big", "la", "Arial", 18, kTextFaceBold, 0);
  ASSERT_GT(big, 0);
  const int32_t beyond = static_cast<int32_t>(ListSize(kTextStyleList));
  struct Case {
    int32_t style, want;
  } cases[] = {
      {big, 18},
      {big | 0x8000, 18},           // the continuation bit of the event's style field is not part of it
      {kPlainTextStyle, 10},        // fixed slots keep their sizes
      {kTablatureStyle, 8},
      {kTupletsStyle, 10},
      {beyond + 40, 12},            // no record there: the default record
      {2, 12},                      // not a multiple of 4
      {-4, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(TextStyleOffset(c.style), c.want) << c.style;
  // A size changed in the record is what the next change reads.
  TextStyleRef(GetItem(kTextStyleList, big)).SetPointSize(24);
  EXPECT_EQ(TextStyleOffset(big), 24);
  SetTextStyleOffsetRoutine(nullptr);
}

}  // namespace
}  // namespace orvandel::testing
