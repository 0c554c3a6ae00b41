// The fonts and measured widths of text events: the font of a style and of
// a text or lyric (size change, face mask, alignment, the staff's size
// percentage), the font UnpackEventText gives each kind, the widths stored
// at 1024, texts measured again when their style changed, and the global
// texts' offsets reset.
#include "score/model/score_text_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "score/draw/glyph_drawing.h"
#include "score/model/text_event_record.h"
#include "score/model/text_styles.h"
#include "song/edit_lock.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

// The fixture keeps the shared score scale at 72 dots per inch and 100 percent around each test.
// At 72 a point is one pixel, so a 10-point style gives size 10 and the expected numbers can be
// read directly. Texts are built as cells in a new sequence, then asked for their font or their
// stored width, and the answer is compared with a font or a measure worked out separately.
class ScoreTextEventsTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ScoreScale().ppi = 72;
    ScoreScale().sizePercent = 100;
  }
  void TearDown() override {
    // The scale is global state. Tests leave it at 144 or stop early at a failed ASSERT, so it is
    // put back here, where it runs in both cases, and not at the end of the test bodies.
    ScoreScale().ppi = 72;
    ScoreScale().sizePercent = 100;
    EventSongFixture::TearDown();
  }
  // A sequence holding the event and a note behind it; its first event.
  Ptr32 SeqWithText(const TextEventSpec& spec, int32_t* sequence = nullptr) {
    // The sequence number is handed out beside the address so that a test can fetch the event
    // again with Events(n) after later edits, as the remeasuring tests do, instead of holding on
    // to an address.
    std::vector<Cell> cells = TextEventCells(spec);
    AppendNote(cells);
    int32_t n = NewSeqWith(cells);
    if (sequence) *sequence = n;
    return Events(n);
  }
  // The width a text measures in a font at 1024.
  static int Width(const char* text, const FontDescription& font) {
    // The size is already fixed in the font description, so the result is in layout units only if
    // the caller built the font with kLayoutResolution. The height is not wanted and its pointer
    // is null.
    int w = 0;
    MeasureString(text, font, &w, nullptr);
    return w;
  }
};

TEST_F(ScoreTextEventsTest, AStylesFontScalesItsSizeByTheResolution) {
  TextStyleRef s = GetTextStyle(kMultiRestsStyle);  // 12 points
  s.SetFace(kTextFaceBold | kTextFaceItalic);
  FontDescription font;
  // The size is points * ppi / 72 in whole numbers, cut off and not rounded: 12 points give 12,
  // 24, 50 and, at 1024, 12288 / 72 = 170. The last field, 3, is bold and italic together; the
  // alignment stays 0.
  for (int ppi : {72, 144, 300, 1024}) {
    TextStyleFont(s, &font, ppi);
    EXPECT_EQ(font, (FontDescription{s.FontIndex(), 0, static_cast<int16_t>(12 * ppi / 72), 3})) << ppi;
  }
  // Without a resolution argument the font takes the score's own, so 12 points at 144 become 24.
  ScoreScale().ppi = 144;
  TextStyleFont(s, &font);
  EXPECT_EQ(font.size, 24) << "the current score resolution";
}

TEST_F(ScoreTextEventsTest, TextObjectFontsTakeThePlainStyleWithTheEventsChanges) {
  // The style is made italic so that the cases can tell a face taken from the style from one set
  // by the event.
  GetTextStyle(kPlainTextStyle).SetFace(kTextFaceItalic);  // 10 points
  struct Case {
    TextEventSpec spec;
    int resolution;
    int percent;
    FontDescription font;  // font index filled in below
  };
  // Sizes are worked out as (style points + change) * resolution / 72. A change of 2 at 1024 gives
  // 12 * 1024 / 72 = 170, and -30 stops at 1 point, which is 2 pixels at 144. Half the staff size
  // turns 10 into 5. A mask of italic with face 0 takes the style's italic away, while a bold face
  // with mask 0 changes nothing. The lyric names style 8 and font reference 36 and still gets the
  // plain style's font.
  const Case cases[] = {
      {{.text = "a"}, 72, 100, {0, 0, 10, kTextFaceItalic}},
      {{.text = "a", .sizeChange = 4}, 72, 100, {0, 0, 14, kTextFaceItalic}},
      {{.text = "a", .sizeChange = -30}, 144, 100, {0, 0, 2, kTextFaceItalic}},  // at least 1 point
      {{.text = "a", .sizeChange = 2}, 1024, 100, {0, 0, 170, kTextFaceItalic}},
      {{.text = "a"}, 72, 50, {0, 0, 5, kTextFaceItalic}},
      {{.text = "a", .alignment = 1}, 72, 100, {0, 1, 10, kTextFaceItalic}},
      {{.text = "a", .alignment = 7}, 72, 100, {0, 7, 10, kTextFaceItalic}},
      // The face mask: the event's bits inside it, the style's outside.
      {{.text = "a", .faceMask = kTextFaceBold, .face = kTextFaceBold}, 72, 100,
       {0, 0, 10, kTextFaceBold | kTextFaceItalic}},
      {{.text = "a", .faceMask = kTextFaceItalic, .face = 0}, 72, 100, {0, 0, 10, 0}},
      {{.text = "a", .faceMask = 0, .face = kTextFaceBold}, 72, 100, {0, 0, 10, kTextFaceItalic}},
      {{.kind = 61, .text = "la", .style = 8, .fontReference = 36}, 72, 100, {0, 0, 10, kTextFaceItalic}},
  };
  for (const Case& c : cases) {
    Ptr32 event = SeqWithText(c.spec);
    ScoreScale().sizePercent = c.percent;
    FontDescription font;
    ASSERT_TRUE(TextObjectFont(ListSpan(event), event, &font, c.resolution));
    FontDescription expected = c.font;
    expected.fontIndex = GetTextStyle(kPlainTextStyle).FontIndex();  // read anew: the song moved
    EXPECT_EQ(font, expected) << c.resolution << " " << c.spec.sizeChange;
  }
  ScoreScale().sizePercent = 100;
  // A chord symbol and a text without its fourth header cell give none.
  int32_t chord = NewSeqWith({{0x960070u, 59 << 8}, {0x80800000u, 0}, {0x80000000u, 0}});
  // The nines are a mark: a call that answers false must leave the caller's font as it was, and
  // one comparison at the end covers both refusals.
  FontDescription untouched{9, 9, 9, 9};
  EXPECT_FALSE(TextObjectFont(ListSpan(Events(chord)), Events(chord), &untouched, 72));
  // The first three cells open the text. The fourth lacks the top bit that the two before it
  // carry, so it starts another event and the header ends one cell short.
  int32_t shortText = NewSeqWith({{0x960070u, 60 << 8}, {0x80008000u, 0}, {0x80000000u, 0}, {0x9A0090u, 60 << 8 | 100},
                                  {MakeNoteLengthCell(256, 0x80), 0}});
  EXPECT_FALSE(TextObjectFont(ListSpan(Events(shortText)), Events(shortText), &untouched, 72));
  EXPECT_FALSE(MeasureTextObject(ListSpan(Events(shortText)), Events(shortText)));
  EXPECT_EQ(untouched, (FontDescription{9, 9, 9, 9}));
}

TEST_F(ScoreTextEventsTest, UnpackGivesEachKindItsFont) {
  // At 144 each point is two pixels, so the sizes expected below are twice the points: 24 for the
  // lyric's 10 + 2, 20 for the repeat ending's 10.
  ScoreScale().ppi = 144;
  char text[128];
  FontDescription font;
  // A lyric: its own font at the score resolution.
  Ptr32 lyric = SeqWithText({.kind = 61, .text = "Hal-", .sizeChange = 2, .alignment = 1});
  EXPECT_EQ(UnpackEventText(ListSpan(lyric), lyric, text, &font), 4);
  EXPECT_STREQ(text, "Hal-");
  EXPECT_EQ(font, (FontDescription{GetTextStyle(0).FontIndex(), 1, 24, 0}));
  // A repeat ending: the "Repeat Endings" style (10 points), alignment 0.
  uint8_t codes[16];
  // The text is first packed into event codes, and AppendTextCells then lays these out as raw cell
  // bytes. Two characters fit into one cell, so the first six bytes are enough.
  int n = PackEventText("1.", codes, sizeof codes);
  std::vector<uint8_t> raw;
  AppendTextCells(raw, codes, n);
  // A cell is a 32-bit word followed by 16 bits of data, both with the low byte first. The raw
  // bytes 0 to 3 make the word, and 4 and 5 the data.
  Cell textCell{uint32_t{raw[0]} | uint32_t{raw[1]} << 8 | uint32_t{raw[2]} << 16 | uint32_t{raw[3]} << 24,
                static_cast<uint16_t>(raw[4] | raw[5] << 8)};
  // The text stands behind one continuation cell here, but behind two in the chord symbol below.
  // The same text cell serves both, so reading "1." from each shows that the kind decides where
  // the text begins.
  int32_t ending = NewSeqWith({{0x960070u, 76 << 8}, {0x80000000u, 0}, textCell});
  EXPECT_EQ(UnpackEventText(ListSpan(Events(ending)), Events(ending), text, &font), 2);
  EXPECT_STREQ(text, "1.");
  EXPECT_EQ(font, (FontDescription{GetTextStyle(kRepeatEndingsStyle).FontIndex(), 0, 20, 0}));
  // A chord symbol: slot 28, free in a new song, reads as the default
  // record (12 points, index 0).
  int32_t chord = NewSeqWith({{0x960070u, 59 << 8}, {0x80800000u, 0}, {0x80000000u, 0}, textCell});
  EXPECT_EQ(UnpackEventText(ListSpan(Events(chord)), Events(chord), text, &font), 2);
  EXPECT_EQ(font, (FontDescription{0, 0, 24, 0}));
  // A note: -1 and the font left alone.
  FontDescription untouched{5, 5, 5, 5};
  SeqWithText({.text = "x"}, &chord);
  // Event 1 is the note that SeqWithText puts behind the text. It has no text to unpack, which is
  // told by -1 and not by 0, the length an empty text would have.
  Ptr32 note = EventAt(chord, 1);
  ASSERT_NE(note, 0u);
  EXPECT_EQ(UnpackEventText(ListSpan(note), note, text, &untouched), -1);
  EXPECT_EQ(untouched, (FontDescription{5, 5, 5, 5}));
}

TEST_F(ScoreTextEventsTest, StoredWidthsAgreeWithTheFontMeasureAt1024) {
  struct Case {
    TextEventSpec spec;
  };
  const Case cases[] = {
      {{.text = "Andante"}},
      {{.text = "Andante", .sizeChange = 6}},
      {{.kind = 61, .text = "glo-", .alignment = 1}},
      {{.text = "Allegro ma non troppo", .faceMask = kTextFaceBold, .face = kTextFaceBold}},
      {{.text = ""}},
  };
  for (const Case& c : cases) {
    Ptr32 event = SeqWithText(c.spec);
    // MeasureTextObject stores the width in the event itself. The test then asks for the font at
    // the layout resolution and measures the string on its own, so a width stored at the screen's
    // resolution would not match.
    ASSERT_TRUE(MeasureTextObject(ListSpan(event), event));
    FontDescription font;
    ASSERT_TRUE(TextObjectFont(ListSpan(event), event, &font, kLayoutResolution));
    const int expected = Width(c.spec.text, font);
    EXPECT_EQ(TextEventHeaderRef(event).MeasuredWidth(), expected) << c.spec.text;
    // The empty text is left out of this check, having no width to speak of. For the others, 10
    // points are 142 units high at 1024 but 10 at 72, so a width above 100 shows which scale was
    // used.
    if (*c.spec.text) {
      EXPECT_GT(expected, 100) << "layout units, not pixels at 72";
    }
  }
  // Larger sizes measure wider.
  Ptr32 small = SeqWithText({.text = "Andante"});
  Ptr32 large = SeqWithText({.text = "Andante", .sizeChange = 10});
  MeasureTextObject(ListSpan(small), small);
  MeasureTextObject(ListSpan(large), large);
  EXPECT_GT(TextEventHeaderRef(large).MeasuredWidth(), TextEventHeaderRef(small).MeasuredWidth());
}

TEST_F(ScoreTextEventsTest, AStyleChangedInSizeRemeasuresItsTexts) {
  int32_t a = 0, b = 0, c = 0;
  SeqWithText({.text = "forte", .style = 0}, &a);
  SeqWithText({.kind = 61, .text = "la", .style = 44, .fontReference = 48}, &b);
  SeqWithText({.text = "piano", .style = 44, .fontReference = 52}, &c);
  // 7 is a mark that no real measure of these texts gives, so a changed value proves that the text
  // was measured again.
  for (int32_t n : {a, b, c}) TextEventHeaderRef(Events(n)).SetMeasuredWidth(7);
  // The result is a set of bits: 1 for a text that was measured, 3 for a lyric, and 0 if no event
  // of the sequence uses the style.
  EXPECT_EQ(RemeasureSequenceTexts(a, 0), 0x01);
  EXPECT_NE(TextEventHeaderRef(Events(a)).MeasuredWidth(), 7);
  EXPECT_EQ(RemeasureSequenceTexts(b, 48), 0x03) << "the font reference names the style";
  EXPECT_EQ(RemeasureSequenceTexts(c, 48), 0);
  EXPECT_EQ(TextEventHeaderRef(Events(c)).MeasuredWidth(), 7) << "another style: left alone";
  EXPECT_EQ(RemeasureSequenceTexts(c, 0x8000), 0x01) << "bit 15: every text";
  // Every text is drawn in the Plain Text style's font and size: measuring
  // that style's texts is measuring them all.
  TextEventHeaderRef(Events(c)).SetMeasuredWidth(7);
  EXPECT_EQ(RemeasureSequenceTexts(c, kPlainTextStyle), 0x01);
  EXPECT_NE(TextEventHeaderRef(Events(c)).MeasuredWidth(), 7);
  // The plain style grows: every text measures wider.
  const int16_t before = TextEventHeaderRef(Events(a)).MeasuredWidth();
  GetTextStyle(kPlainTextStyle).SetPointSize(20);
  ResetChangeNotices();
  // Both b and c carry style 44, whatever their font references say, so two sequences count. The
  // call for all texts then takes in a as well, which makes three.
  EXPECT_EQ(RemeasureTexts(44, true), 2);
  EXPECT_EQ(RemeasureAllTexts(), 3);
  EXPECT_GT(TextEventHeaderRef(Events(a)).MeasuredWidth(), before);
}

TEST_F(ScoreTextEventsTest, TheGlobalTextsAreMeasuredAgainButNotCounted) {
  int32_t a = 0;
  SeqWithText({.text = "forte"}, &a);
  ASSERT_NE(GetOrCreateObject(kGlobalObjectList, 16, 0), 0u);
  const std::vector<Cell> cells = TextEventCells({.kind = 60, .text = "Title", .style = 44});
  dirty();
  // The space is opened in front of the list's end marker. The address of the first event is
  // fetched only after the edit is closed, because an insertion can move the song's contents.
  ASSERT_EQ(InsertEventSpace(ListEndMarker(ListSpan(FirstEvent(kGlobalObjectList, 16))),
                             static_cast<int32_t>(cells.size())),
            0);
  EndSongEdit();
  const Ptr32 title = FirstEvent(kGlobalObjectList, 16);
  // The cells are written from the first event on, while the space was opened at the end marker.
  // These are the same place only because the object has just been created and holds no events.
  for (size_t i = 0; i < cells.size(); ++i) {
    host::Store32(title + i * kEventCellSize, 0, cells[i].word);
    host::Store16(title + i * kEventCellSize, 4, cells[i].data);
  }
  struct Case {
    int32_t style;
    bool measured;
  };
  for (const Case& c : {Case{48, false}, Case{44, true}, Case{kPlainTextStyle, true}, Case{-1, true}}) {
    TextEventHeaderRef(title).SetMeasuredWidth(7);
    // The result counts sequences. With the plain style or -1 that is the one holding "forte";
    // with 44 only the global title matches, so it is measured while the answer stays 0.
    EXPECT_EQ(RemeasureTexts(c.style, false), c.style == 44 || c.style == 48 ? 0 : 1) << c.style;
    EXPECT_EQ(TextEventHeaderRef(title).MeasuredWidth() != 7, c.measured) << c.style;
  }
  FontDescription font;
  ASSERT_TRUE(TextObjectFont(ListSpan(title), title, &font, kLayoutResolution));
  // The last round, with style -1, left a freshly measured width in the title, and this is checked
  // against a measure made by hand.
  EXPECT_EQ(TextEventHeaderRef(title).MeasuredWidth(), Width("Title", font));
}

TEST_F(ScoreTextEventsTest, GlobalTextOffsetsAreReset) {
  Ptr32 item = GetOrCreateObject(kGlobalObjectList, 16, 0);
  ASSERT_NE(item, 0u);
  std::vector<Cell> cells = TextEventCells({.kind = 60, .text = "Title", .horizontal = 120});
  std::vector<Cell> lyric = TextEventCells({.kind = 61, .text = "la", .horizontal = 40});
  std::vector<Cell> zero = TextEventCells({.kind = 60, .text = "x", .horizontal = 0});
  std::vector<Cell> other = TextEventCells({.kind = 60, .text = "Footer", .horizontal = -9999});
  // The texts follow each other as Title, the lyric, x and Footer, with offsets 120, 40, 0 and
  // -9999. The expected list below depends on this order.
  for (auto* more : {&lyric, &zero, &other}) cells.insert(cells.end(), more->begin(), more->end());
  Ptr32 list = FirstEvent(kGlobalObjectList, 16);
  Ptr32 end = ListEndMarker(ListSpan(list));
  ASSERT_NE(end, 0u);
  dirty();
  ASSERT_EQ(InsertEventSpace(end, static_cast<int32_t>(cells.size())), 0);
  EndSongEdit();
  list = FirstEvent(kGlobalObjectList, 16);
  for (size_t i = 0; i < cells.size(); ++i) {
    host::Store32(list + i * kEventCellSize, 0, cells[i].word);
    host::Store16(list + i * kEventCellSize, 4, cells[i].data);
  }
  // The result counts offsets that really changed: Title and Footer. The x already stands at 0 and
  // the lyric is passed over, so a second call finds nothing left to do.
  EXPECT_EQ(ResetGlobalTextOffsets(), 2);
  CellSpan span = ListSpan(list);
  std::vector<int> offsets;
  // The walk goes from event to event and steps over continuation cells, which hold header and
  // text data, so it reads one offset for each text.
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    offsets.push_back(TextEventHeaderRef(c).HorizontalOffset());
  EXPECT_EQ(offsets, (std::vector<int>{0, 40, 0, 0})) << "lyrics keep theirs";
  EXPECT_EQ(ResetGlobalTextOffsets(), 0);
}

}  // namespace
}  // namespace orvandel::testing
