// Chords on a five-line staff at zoom steps 3, 5 and 8: heads at the rows
// their staff positions give, stems and flags, ledger lines, dots,
// accidentals, the note regions of the hit walk and the rubber band, the
// XOR image of moved notes and the extent an open tuplet records.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "score/draw/chord_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/edit/hit_region_clicks.h"
#include "tests/score/draw/display_list_drawing_support.h"

namespace orvandel::testing {
namespace {

struct NoteSpec {
  int position;
  uint8_t accidental = kAccidentalHidden;
  uint8_t column = 0;
  uint8_t displaced = 0;
  uint8_t head = 2;  // the black head
};

class ChordDrawingTest : public DisplayListDrawingTest {
 protected:
  // A chord at position 100 (x 120): notes lowest first, events 8 bytes
  // apart from offset 8.
  DisplayObjectRef Chord(uint8_t value, uint8_t stem, std::vector<NoteSpec> notes) {
    DisplayObjectRef o =
        Add(kObjectChord, static_cast<uint16_t>(kChordObjectSize + kChordNoteSize * notes.size()), 100);
    o.SetNoteCount(static_cast<uint8_t>(notes.size()));
    o.SetChordValue(value);
    o.SetStemFlags(stem);
    for (size_t i = 0; i < notes.size(); ++i) {
      ChordNoteRef n = o.Note(static_cast<int>(i));
      n.SetEventOffset(static_cast<int32_t>(8 + 8 * i));
      n.SetStaffPosition(static_cast<int8_t>(notes[i].position));
      n.SetAccidental(notes[i].accidental);
      n.SetAccidentalColumn(notes[i].column);
      n.SetHeadDisplacement(notes[i].displaced);
      n.SetHeadKind(notes[i].head);
    }
    return o;
  }
  static int NoteY(int position) { return ScoreDraw().top - position * ScoreDraw().space / 2; }
  static int W() { return CurrentStaffMetrics().blackHeadWidth; }
  // Every pixel inked by `reference` is inked in `drawn`.
  static void ExpectCovers(const std::vector<host::COLORREF>& drawn, const std::vector<host::COLORREF>& reference) {
    int inked = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (reference[i] == 0x00FFFFFF) continue;
      ++inked;
      ASSERT_NE(drawn[i], 0x00FFFFFFu) << "pixel " << i % kWidth << "," << i / kWidth;
    }
    EXPECT_GT(inked, 0);
  }
  static constexpr int kX = 120;  // the chord x
};

TEST_F(ChordDrawingTest, HeadsLieAtTheRowsTheirStaffPositionsGive) {
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    UseZoomStep(step);
    for (int position : {-8, -7, -5, -4, -1, 0}) {
      SCOPED_TRACE(position);
      Clear();
      DrawGlyph(kX, NoteY(position), 0x202);
      std::vector<host::COLORREF> expected = Snapshot(kWidth, kHeight);
      // The glyph's ink is centred on the note's row.
      int first = kHeight, last = -1;
      for (int y = 0; y < kHeight; ++y)
        if (InkIn(kX, y, W(), 1)) {
          first = std::min(first, y);
          last = std::max(last, y);
        }
      EXPECT_LE(std::abs((first + last) / 2 - NoteY(position)), 1);
      Clear();
      write_ = list_;
      DrawChord(Chord(64, 0, {{position}}));
      EXPECT_EQ(Snapshot(kWidth, kHeight), expected);
    }
  }
}

TEST_F(ChordDrawingTest, StemsStandAtTheRightSideAndReachTheirLength) {
  struct Case {
    const char* name;
    uint8_t value, stem;
    std::vector<NoteSpec> notes;
    int flags;
  };
  const Case cases[] = {
      {"quarter, stem up", 64, kStemUp | 1, {{-8}}, 0},
      {"quarter chord, stem up", 64, kStemUp | 1, {{-8}, {-4}}, 0},
      {"quarter, stem down", 64, 1, {{-1}}, 0},
      {"eighth, stem up", 56, kStemUp | 1, {{-7}}, 1},
      {"sixteenth, stem down", 48, 1, {{0}}, 2},
      {"fixed length 10, stem up", 64, kStemUp | 10, {{-2}}, 0},
      {"high note, stem down to the middle line", 64, 1, {{6}}, 0},
  };
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << step << " " << c.name);
      Clear();
      write_ = list_;
      DrawChord(Chord(c.value, c.stem, c.notes));
      int high = c.notes.back().position, low = c.notes.front().position;
      int length = ChordStemPixels(c.stem & 0x3F, high, low, 0);
      int code = c.stem & 0x3F;
      int halves = code == 1 ? high - low + 7 : code;
      EXPECT_EQ(length, std::max(halves, 7) * s / 2);
      bool up = c.stem & kStemUp;
      int x = up ? kX + W() - 1 : kX;
      int far = up ? std::min(80 + 2 * s, NoteY(low) - length) - (std::max(c.flags, 1) - 1) * s
                   : std::max(80 + 2 * s, NoteY(high) + length) + (std::max(c.flags, 1) - 1) * s;
      int from = up ? far : NoteY(high), to = up ? NoteY(low) : far;
      for (int y = std::max(from + 1, 0); y < to; ++y) {
        ASSERT_TRUE(Ink(x, y)) << "stem row " << y;
      }
      // Nothing beyond the stem's end in its column, unless a flag hangs there.
      if (c.flags == 0) {
        EXPECT_FALSE(Ink(x, up ? far - 2 : far + 2));
      }
      if (c.flags > 0) {
        // The flags stand beside the stem, on the right of it.
        EXPECT_GT(InkIn(x + 1, std::min(from, to), 3 * s, std::abs(to - from) + s), 0);
      }
    }
  }
}

TEST_F(ChordDrawingTest, WholeNotesAndStemCodeZeroHaveNoStem) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    struct Case {
      uint8_t value, stem;
      uint8_t head;
    };
    for (Case c : {Case{80, kStemUp | 1, 0}, Case{81, 1, 0}, Case{88, kStemUp | 1, 0}, Case{64, kStemUp, 2},
                   Case{56, 0, 2}}) {
      SCOPED_TRACE(::testing::Message() << int{c.value} << " stem " << int{c.stem});
      Clear();
      write_ = list_;
      DrawChord(Chord(c.value, c.stem, {{-4, kAccidentalHidden, 0, 0, c.head}}));
      int y = NoteY(-4);
      // Nothing above or below the head but its dots.
      EXPECT_EQ(InkIn(kX - s, 0, 3 * s, y - s), 0);
      EXPECT_EQ(InkIn(kX - s, y + s, 3 * s, kHeight - y - s), 0);
      EXPECT_GT(InkIn(kX, y - s / 2, 2 * s, s), 0);
    }
  }
}

TEST_F(ChordDrawingTest, LedgerLinesAreDrawnUpToTheOutermostHeads) {
  struct Case {
    int position;
    std::vector<int> ledgerRows;  // in staff spaces from the top line
  };
  const Case cases[] = {
      {-10, {5}},       // the C below a treble staff
      {-11, {5}},       // in the space below its ledger line
      {-12, {5, 6}},
      {-9, {}},         // just below the bottom line
      {2, {-1}},
      {3, {-1}},
      {4, {-1, -2}},
      {0, {}},
  };
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    int w = W(), wide = CurrentStaffMetrics().wideHeadWidth[2];
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << step << " position " << c.position);
      Clear();
      write_ = list_;
      DrawChord(Chord(64, kStemUp, {{c.position}}));
      // The line starts (W - w)/2 + 1 left of the chord x and is W long.
      int left = kX - 1 - (wide - w) / 2;
      for (int k = -4; k <= 8; ++k) {
        if (k >= 0 && k <= 4) continue;  // the staff's own lines are not drawn here
        bool expected = std::find(c.ledgerRows.begin(), c.ledgerRows.end(), k) != c.ledgerRows.end();
        EXPECT_EQ(Ink(left, 80 + k * s), expected) << "row " << k;
        if (expected) {
          EXPECT_TRUE(Ink(left + wide - 1, 80 + k * s));
          EXPECT_FALSE(Ink(left + wide + 1, 80 + k * s));
          EXPECT_FALSE(Ink(left - 1, 80 + k * s));
        }
      }
    }
  }
}

TEST_F(ChordDrawingTest, DisplacedHeadsGetTheWideLedgerLine) {
  int s = UseZoomStep(5);
  int w = W(), wide = CurrentStaffMetrics().wideHeadWidth[2];
  // B3 and C4 with a down stem: the B's head moves left of the stem.
  const std::vector<NoteSpec> second = {{-11, kAccidentalHidden, 0, kHeadsDisplaced}, {-10}};
  DrawChord(Chord(64, 0, second));
  int plain = kX - (wide - w) / 2;
  int y = 80 + 5 * s;
  EXPECT_TRUE(Ink(plain - w, y));  // reaches over the displaced column
  EXPECT_FALSE(Ink(plain - w - 2, y));
  // The displaced head stands one head width left of the chord x.
  Clear();
  DrawGlyph(kX - w, NoteY(-11), 0x202);
  std::vector<host::COLORREF> head = Snapshot(kWidth, kHeight);
  Clear();
  write_ = list_;
  DrawChord(Chord(64, 0, second));
  // No ledger line below the lowest head.
  EXPECT_FALSE(Ink(plain - w, 80 + 6 * s));
  ExpectCovers(Snapshot(kWidth, kHeight), head);
}

TEST_F(ChordDrawingTest, DotsStandInSpacesRightOfTheHeads) {
  struct Case {
    int position, dotPosition;
    uint8_t stem;
  };
  const Case cases[] = {
      {-4, -3, kStemUp},  // on a line: the space above
      {-5, -5, kStemUp},  // in a space: that space
      {-6, -5, 0},
  };
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << step << " position " << c.position);
      Clear();
      DrawDots(kX + W(), NoteY(c.dotPosition), 1, 0);
      std::vector<host::COLORREF> dot = Snapshot(kWidth, kHeight);
      Clear();
      write_ = list_;
      DrawChord(Chord(65, c.stem, {{c.position}}));
      ExpectCovers(Snapshot(kWidth, kHeight), dot);
      // The other space next to the note's line holds no dot.
      if (c.position % 2 == 0) {
        int other = NoteY(c.dotPosition == c.position + 1 ? c.position - 1 : c.position + 1);
        EXPECT_EQ(InkIn(kX + W() + 1, other - s / 4, 2 * W(), s / 2), 0);
      }
    }
  }
}

TEST_F(ChordDrawingTest, AccidentalsStandInTheirColumnLeftOfTheChord) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    Clear();
    DrawGlyph(kX - s * 12 / 8, NoteY(-6), 0x401);
    DrawGlyph(kX - s * 4 / 8, NoteY(-2), 0x403);
    std::vector<host::COLORREF> signs = Snapshot(kWidth, kHeight);
    Clear();
    write_ = list_;
    DrawChord(Chord(64, 0, {{-6, 1, 12}, {-2, 3, 4}}));
    ExpectCovers(Snapshot(kWidth, kHeight), signs);
    // A hidden accidental draws nothing left of the chord.
    Clear();
    write_ = list_;
    DrawChord(Chord(64, 0, {{-6, kAccidentalHidden | 1, 12}}));
    EXPECT_EQ(InkIn(0, 0, kX - 1, kHeight), 0);
  }
}

TEST_F(ChordDrawingTest, AHitTestAtEachHeadFindsClickNoteWithItsEvent) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    sink_.regions.clear();
    write_ = list_;
    DisplayObjectRef chord = Chord(56, kStemUp | 1, {{-8}, {-7, kAccidentalHidden, 0, kHeadsDisplaced}, {-3}});
    {
      ScopedDrawingPass regions(kPassRegions);
      DrawDisplayObject(chord);
    }
    EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
    ASSERT_EQ(sink_.regions.size(), 3u);
    const int headX[] = {kX, kX + W(), kX};
    const int positions[] = {-8, -7, -3};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // The region that holds the head's centre.
      int cx = headX[i] + W() / 2, cy = NoteY(positions[i]);
      std::vector<const RecordedRegion*> hits;
      for (const RecordedRegion& r : sink_.regions)
        if (cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h) {
          hits.push_back(&r);
        }
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_EQ(As<RoutineItem>(hits[0]->descriptor)->click, &ClickNote);
      EXPECT_EQ(hits[0]->data, host::HostPtr(events_ + static_cast<uint32_t>(8 + 8 * i)));
      EXPECT_EQ(hits[0]->h, s);
      EXPECT_EQ(hits[0]->w, W());
    }
  }
}

TEST_F(ChordDrawingTest, TheBandTakesExactlyTheHeadsInsideIt) {
  int s = UseZoomStep(5);
  DisplayObjectRef chord = Chord(64, 0, {{-8}, {-4}, {-2, kAccidentalHidden, 0, 0, 0x82}, {0}});
  // Around the two lower heads.
  ScoreDraw().band = {kX - 2, NoteY(-4) - s, kX + W() + 2, NoteY(-8) + s};
  {
    ScopedDrawingPass band(kPassBand);
    DrawDisplayObject(chord);
  }
  std::vector<DataPtr> expected = {host::HostPtr(events_ + 8), host::HostPtr(events_ + 16)};
  EXPECT_EQ(sink_.band, expected);
  // A note tied from the previous chord is not taken, even inside the band.
  sink_.band.clear();
  ScoreDraw().band = {0, 0, kWidth, kHeight};
  {
    ScopedDrawingPass band(kPassBand);
    DrawDisplayObject(chord);
  }
  EXPECT_EQ(sink_.band.size(), 3u);
  EXPECT_TRUE(sink_.regions.empty());
}

TEST_F(ChordDrawingTest, EveryNoteTakesPartInTheNearestObjectSearch) {
  int s = UseZoomStep(5);
  DisplayObjectRef chord = Chord(64, 0, {{-8}, {-2, kAccidentalHidden, 0, 0, 0x82}});
  {
    ScopedDrawingPass nearest(kPassNearest);
    DrawDisplayObject(chord);
  }
  ASSERT_EQ(sink_.nearest.size(), 2u);
  EXPECT_EQ(sink_.nearest[0].data, host::HostPtr(events_ + 8));
  EXPECT_EQ(sink_.nearest[1].data, host::HostPtr(events_ + 16));
  EXPECT_EQ(sink_.nearest[1].y, NoteY(-2) - s / 2);
  EXPECT_EQ(sink_.nearest[1].h, s);
  EXPECT_TRUE(sink_.regions.empty());
  EXPECT_TRUE(sink_.band.empty());
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(ChordDrawingTest, MovedNotesAreDrawnAtTheirNewPlaceOnly) {
  UseZoomStep(5);
  Select(16);
  DisplayObjectRef chord = Chord(64, 0, {{-8}, {-4}});
  ScoreDraw().newOffsets = DragOffsets{0, 0, 30, 2, 0};  // 30 positions later, a tone up
  Clear();
  DrawGlyph(kX + 30, NoteY(-3), 0x202);
  std::vector<host::COLORREF> expected = Snapshot(kWidth, kHeight);
  Clear();
  {
    ScopedDrawingPass move(kPassMoveFeedback);
    DrawChord(chord);
  }
  EXPECT_EQ(Snapshot(kWidth, kHeight), expected);
  // A semitone down moves a step down.
  ScoreDraw().newOffsets = DragOffsets{0, 0, 0, -1, 0};
  Clear();
  DrawGlyph(kX, NoteY(-5), 0x202);
  expected = Snapshot(kWidth, kHeight);
  Clear();
  {
    ScopedDrawingPass move(kPassMoveFeedback);
    DrawChord(chord);
  }
  EXPECT_EQ(Snapshot(kWidth, kHeight), expected);
}

TEST_F(ChordDrawingTest, AMovedNoteGetsTheLedgerLinesOfItsNewPlace) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    Select(8);
    write_ = list_;
    DisplayObjectRef chord = Chord(64, 0, {{-8}});
    // Seven semitones down: four steps, to two ledger lines below the staff.
    ScoreDraw().newOffsets = DragOffsets{0, 0, 40, -7, 0};
    Clear();
    {
      ScopedDrawingPass move(kPassMoveFeedback);
      DrawChord(chord);
    }
    int w = W(), wide = CurrentStaffMetrics().wideHeadWidth[2];
    int left = kX + 40 - (wide - w) / 2;
    EXPECT_TRUE(Ink(left, 80 + 5 * s));
    EXPECT_TRUE(Ink(left, 80 + 6 * s));
    EXPECT_FALSE(Ink(left, 80 + 7 * s));
    // None at the old place.
    EXPECT_FALSE(Ink(kX - (wide - w) / 2, 80 + 5 * s));
    ScoreDraw().newOffsets = DragOffsets{};
  }
}

TEST_F(ChordDrawingTest, TheMovePassDrawsAChordAtTheOldAndTheNewOffsets) {
  UseZoomStep(5);
  Select(8);
  DisplayObjectRef chord = Chord(64, 0, {{-8}});
  ScoreDraw().oldOffsets = DragOffsets{0, 0, 10, 0, 0};
  ScoreDraw().newOffsets = DragOffsets{0, 0, 40, 0, 0};
  DrawGlyph(kX + 10, NoteY(-8), 0x202);
  DrawGlyph(kX + 40, NoteY(-8), 0x202);
  std::vector<host::COLORREF> expected = Snapshot(kWidth, kHeight);
  Clear();
  {
    ScopedDrawingPass move(kPassMoveFeedback);
    DrawDisplayObject(chord);
  }
  EXPECT_EQ(Snapshot(kWidth, kHeight), expected);
  // The offsets are back as they were.
  EXPECT_EQ(ScoreDraw().oldOffsets.time, 10);
  EXPECT_EQ(ScoreDraw().newOffsets.time, 40);
}

TEST_F(ChordDrawingTest, AChordInATupletRecordsItsHeadXAndItsStemEnd) {
  int s = UseZoomStep(5);
  DisplayObjectRef tuplet = Add(kObjectTuplet, kTupletObjectSize, 0);
  tuplet.SetEndPosition(1000);
  tuplet.SetTupletCount(3);
  DrawDisplayObject(tuplet);
  DisplayObjectRef chord = Chord(64, kStemUp | 1, {{-8}});
  {
    ScopedDrawingPass regions(kPassRegions);
    DrawDisplayObject(chord);
  }
  ASSERT_EQ(ScoreTuplet().members, 1);
  EXPECT_EQ(ScoreTuplet().x[0], kX);
  // The stem's end lies inside the staff: the bracket side is the staff's top.
  int stemEnd = std::min(80 + 2 * s, NoteY(-8) - 7 * s / 2);
  ASSERT_GT(stemEnd, 80);
  EXPECT_EQ(ScoreTuplet().y[0], 80 - s);
  // A chord reaching above the staff records its own top.
  write_ = list_;
  DisplayObjectRef high = Chord(64, kStemUp | 1, {{-2}});
  high.SetPosition(200);
  DrawChord(high);
  ASSERT_EQ(ScoreTuplet().members, 2);
  EXPECT_EQ(ScoreTuplet().x[1], TestX(200));
  EXPECT_EQ(ScoreTuplet().y[1], std::min(80 + 2 * s, NoteY(-2) - 7 * s / 2) - s);
}

TEST_F(ChordDrawingTest, AChordBeyondTheVisibleEndClosesTheTupletOverTheVisibleMembers) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    write_ = list_;
    DisplayObjectRef tuplet = Add(kObjectTuplet, kTupletObjectSize, 0);
    tuplet.SetEndPosition(1000);
    tuplet.SetTupletCount(3);
    std::vector<DisplayObjectRef> chords;
    for (int32_t at : {100, 200, 300}) {
      DisplayObjectRef c = Chord(64, 1, {{-2}});
      c.SetPosition(at);
      chords.push_back(c);
    }
    ScoreDraw().visibleEnd = 250;
    Clear();
    ResetBeamState();
    DrawDisplayObject(tuplet);
    DrawDisplayObject(chords[0]);
    DrawDisplayObject(chords[1]);
    EXPECT_EQ(ScoreTuplet().members, 2);
    DrawDisplayObject(chords[2]);
    EXPECT_EQ(ScoreTuplet().open, 0);
    // The bracket spans the two visible chords, above the staff.
    EXPECT_GT(InkIn(TestX(100), 0, TestX(200) + W() - TestX(100), 80 - s / 2), 0);
    EXPECT_EQ(InkIn(TestX(200) + W() + 2, 0, kWidth - TestX(200) - W() - 2, 80 - s / 2), 0);
    ScoreDraw().visibleEnd = 400;
  }
}

}  // namespace
}  // namespace orvandel::testing
