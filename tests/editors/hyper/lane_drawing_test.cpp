// A controller lane on the screen of an arrange window: the value axis of
// a 36-pixel box, the lane's colour and handles, note velocities as beams
// to their ends, the background of notes and other controllers (only in
// lanes 30 pixels high or more), the label above or below, the dotted
// middle line, marked runs as one line, a drag shown replaced without a
// change to the song, and the in-place view of a Launch.
#include "editors/hyper/lane_drawing.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editors/hyper/lane_event.h"
#include "platform/colour_table.h"
#include "song/hyper_lane_definition.h"
#include "tests/editors/arrange/launch_box_support.h"

namespace orvandel::testing {
// Named, so that the unity build's batches keep each file's helpers apart.
namespace lane_drawing_cases {

class LaneDrawingTest : public ArrangeDrawingTest {
 protected:
  void SetUp() override {
    ArrangeDrawingTest::SetUp();
    Walk().drawing = 1;
    seq = Place(1, 1, 4, "L", 0);
    // The lane colours, none of them black or white.
    ColourEntryRef(11).Put(ColourTableEntry{0xE000, 0x1000, 0x1000});
    ColourEntryRef(1).Put(ColourTableEntry{0x1000, 0xC000, 0x1000});
    ColourEntryRef(2).Put(ColourTableEntry{0x1000, 0x8000, 0xE000});
  }
  // A sequence of its own, no Launch playing it.
  void Fresh() {
    seq = NewSequence();
    ASSERT_GT(seq, 0);
  }
  void Lane(uint8_t channelByte, uint8_t kind) {
    LaneDefinitionRef lane(LaneDefinitionRef::InSequenceHeader(GetSeqPtr(seq)));
    lane.SetChannelByte(channelByte);
    lane.SetKind(kind);
  }
  void AddCells(const std::vector<std::pair<uint32_t, uint16_t>>& cells) {
    dirty();
    Ptr32 first = SeqEvents(seq);
    const uint32_t at = first - GetSeqPtr(seq);
    ASSERT_EQ(InsertEventSpace(first, static_cast<int32_t>(cells.size())), 0);
    first = GetSeqPtr(seq) + at;
    for (size_t i = 0; i < cells.size(); ++i) {
      host::Store32(first + i * kEventCellSize, 0, cells[i].first);
      host::Store16(first + i * kEventCellSize, 4, cells[i].second);
    }
    EndSongEdit();
  }
  // A cell at a beat (of 960 ticks) after bar 1.
  static uint32_t At(int beat, uint8_t status) {
    return static_cast<uint32_t>(kBarOnePosition + (beat * 960 << 8)) | status;
  }
  static std::pair<uint32_t, uint16_t> Ctl(int beat, int number, int value, uint8_t channel = 0) {
    return {At(beat, static_cast<uint8_t>(0xB0 | channel)), static_cast<uint16_t>(number << 8 | value)};
  }
  static std::pair<uint32_t, uint16_t> NoteOn(int beat, int pitch, int velocity) {
    return {At(beat, 0x90), static_cast<uint16_t>(pitch << 8 | velocity)};
  }
  static std::pair<uint32_t, uint16_t> LengthOf(int beats) {
    return {MakeNoteLengthCell(beats * 960 << 8, 0x80), 0};
  }
  // The lane drawn in a box of the window (x, y, width, height).
  void Draw(int x, int y, int w, int h, int flags = kLaneDrawNormal) {
    DrawHyperLane(flags, seq, 0, x, y, w, h, 0, kLaneWalkLimit, 0);
  }
  static host::COLORREF Entry(int entry) { return ColourOfEntry(entry) & 0x00FFFFFF; }
  int InkIn(int x0, int y0, int w, int h, host::COLORREF ink) {
    int n = 0;
    for (int j = y0; j < y0 + h; ++j)
      for (int i = x0; i < x0 + w; ++i) n += Pixel(i, j) == ink;
    return n;
  }
  static constexpr int kBeat = kBarPixels / 4;
  int32_t seq = -1;
};

TEST_F(LaneDrawingTest, VolumeInAThirtySixPixelBoxStandsFromThreeToThirtyThree) {
  Lane(0x10, 7);
  AddCells({Ctl(0, 7, 127), Ctl(4, 7, 0)});
  Draw(0, 100, 400, 36);
  EXPECT_EQ(LastLaneDrawing().colour, 11) << "volume's default colour";
  const host::COLORREF ink = Entry(11);
  // The handles: 4 x 4 from (x - 1, y - 1), y = 103 for 127 and 133 for 0.
  const int x0 = BarX(1), x1 = BarX(1) + 4 * kBeat;
  EXPECT_EQ(InkIn(x0 - 1, 102, 4, 4, ink), 16);
  EXPECT_EQ(InkIn(x1 - 1, 132, 4, 4, ink), 16);
  EXPECT_NE(Pixel(x0 - 1, 101), ink) << "nothing above value 127's handle";
  EXPECT_NE(Pixel(x1 - 1, 136), ink) << "nothing below value 0's handle";
  // A bar apart with the values far from each other: a step along 127,
  // then down at the second point.
  EXPECT_EQ(Pixel(x0 + 20, 103), ink);
  EXPECT_EQ(Pixel(x1, 118), ink);
  // The box is filled with colour 6 where nothing is drawn.
  EXPECT_EQ(Pixel(x0 + 20, 120), StylePixel(kLaneBoxStyle));
  EXPECT_EQ(LastLaneDrawing().handles, 2);
}

TEST_F(LaneDrawingTest, NearPointsSlantFarOnesStepAndTheLaneTakesItsKindsColour) {
  struct Case {
    uint8_t kind;
    int colour;
    int32_t apart;  // position units
    int lines;
  };
  const Case cases[] = {{10, 1, 61440, 1}, {1, 2, 61440, 1}, {1, 2, 61440 + 256, 2}, {kLaneProgram, 2, 256, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.kind});
    Fresh();
    Lane(0x10, c.kind);
    const uint8_t status = c.kind == kLaneProgram ? 0xC0 : 0xB0;
    const uint16_t number = static_cast<uint16_t>((c.kind < 128 ? c.kind : 0) << 8);
    AddCells({{At(0, status), number}, {At(0, status) + static_cast<uint32_t>(c.apart), static_cast<uint16_t>(number | 127)}});
    EraseBox(0, 0, kWidth, kHeight);
    Draw(0, 100, 400, 36);
    EXPECT_EQ(LastLaneDrawing().colour, c.colour);
    EXPECT_EQ(LastLaneDrawing().lines, c.lines);
    EXPECT_EQ(Pixel(BarX(1), LaneYOfValue(0, 100, 36)), Entry(c.colour));
  }
}

TEST_F(LaneDrawingTest, VelocitiesAreBeamsToTheNotesEnds) {
  Lane(0x10, kLaneVelocity);
  AddCells({NoteOn(0, 60, 127), LengthOf(2), NoteOn(4, 62, 0), LengthOf(1), NoteOn(8, 64, 64), LengthOf(1)});
  Draw(0, 100, 400, 20);  // below 30 pixels: no background
  const host::COLORREF ink = Entry(2);
  const int y127 = LaneYOfValue(127, 100, 20), y64 = LaneYOfValue(64, 100, 20);
  // The first note: from its x to its end two beats later.
  EXPECT_EQ(Pixel(BarX(1) + 5, y127), ink);
  EXPECT_EQ(Pixel(BarX(1) + 2 * kBeat - 1, y127), ink);
  EXPECT_NE(Pixel(BarX(1) + 2 * kBeat + 3, y127), ink) << "the beam ends with the note";
  EXPECT_EQ(Pixel(BarX(1) + 8 * kBeat + 5, y64), ink);
  EXPECT_EQ(LastLaneDrawing().handles, 2) << "a note-on of velocity 0 is no lane point";
  EXPECT_EQ(LastLaneDrawing().notes, 0);
}

TEST_F(LaneDrawingTest, TheBackgroundShowsNotesAndOtherControllersInTallLanes) {
  Lane(0x10, 7);
  // Pitch 72 (4 rows down) and a note without a length; modulation 127
  // and 0 a pixel apart (the second hidden), volume of the lane itself.
  AddCells({NoteOn(0, 72, 100), LengthOf(1), Ctl(1, 1, 127), {At(1, 0xB0) + (80 << 8), static_cast<uint16_t>(1 << 8 | 0)},
            Ctl(2, 7, 64), NoteOn(4, 60, 100), {kNoLengthCell, 0}});
  struct Case {
    int h;
    int notes, dots;
  };
  for (const Case& c : {Case{36, 1, 1}, Case{29, 0, 0}}) {
    SCOPED_TRACE(c.h);
    EraseBox(0, 0, kWidth, kHeight);
    Draw(0, 100, 400, c.h);
    EXPECT_EQ(LastLaneDrawing().notes, c.notes);
    EXPECT_EQ(LastLaneDrawing().dots, c.dots);
  }
  EraseBox(0, 0, kWidth, kHeight);
  Draw(0, 100, 400, 36);
  // The note's mark: 4 rows below the area's top (y + 3).
  EXPECT_EQ(InkIn(BarX(1), 100 + 3 + 4, 5, 3, kBlack) > 0, true);
  // The modulation dot at value 127.
  EXPECT_EQ(Pixel(BarX(1) + kBeat, LaneYOfValue(127, 100, 36)), kBlack);
}

TEST_F(LaneDrawingTest, AtMostTwoNoteMarksInAGroupOfFiveColumns) {
  Lane(0x10, 7);
  // Four notes a tick apart: all in one column.
  AddCells({NoteOn(0, 72, 100), LengthOf(1), {At(0, 0x90) + 0x100, static_cast<uint16_t>(66 << 8 | 100)}, LengthOf(1),
            {At(0, 0x90) + 0x200, static_cast<uint16_t>(60 << 8 | 100)}, LengthOf(1),
            {At(0, 0x90) + 0x300, static_cast<uint16_t>(54 << 8 | 100)}, LengthOf(1)});
  Draw(0, 100, 400, 40);
  EXPECT_EQ(LastLaneDrawing().notes, 2);
}

TEST_F(LaneDrawingTest, TheLabelStandsAboveOrBelowByTheFirstValue) {
  struct Case {
    int first;
    bool below;
  };
  for (const Case& c : {Case{10, false}, Case{64, true}, Case{127, true}}) {
    SCOPED_TRACE(c.first);
    Fresh();
    Lane(0x12, 7);
    AddCells({Ctl(0, 7, c.first, 2)});
    EraseBox(0, 0, kWidth, kHeight);
    Draw(0, 100, 400, 60);
    EXPECT_TRUE(LastLaneDrawing().label);
    // The label's text "3:7" ink in the lane colour, left of the first
    // point (x 0 .. 8) in the top or the bottom third.
    const int top = InkIn(1, 103, 8, 18, Entry(11)), bottom = InkIn(1, 139, 8, 18, Entry(11));
    EXPECT_EQ(top > 0, !c.below) << top;
    EXPECT_EQ(bottom > 0, c.below) << bottom;
  }
}

TEST_F(LaneDrawingTest, PitchBendPanAndBalanceHaveADottedMiddleLine) {
  struct Case {
    uint8_t kind;
    uint8_t status;
    bool line;
  };
  for (const Case& c : {Case{kLanePitchBend, 0xE0, true}, Case{10, 0xB0, true}, Case{8, 0xB0, true},
                        Case{7, 0xB0, false}}) {
    SCOPED_TRACE(int{c.kind});
    Fresh();
    Lane(0x10, c.kind);
    AddCells({{At(0, c.status), static_cast<uint16_t>((c.kind < 128 ? c.kind : 0) << 8 | 20)}});
    EraseBox(0, 0, kWidth, kHeight);
    Draw(0, 100, 400, 40);
    EXPECT_EQ(LastLaneDrawing().middleLine, c.line);
    const int y = LaneYOfValue(64, 100, 40);
    const int inked = InkIn(200, y, 40, 1, Entry(LastLaneDrawing().colour));
    if (c.line) {
      EXPECT_GT(inked, 5) << "some of the row is drawn";
      EXPECT_LT(inked, 35) << "and some is not";
    } else {
      EXPECT_EQ(inked, 0);
      EXPECT_EQ(InkIn(200, y, 40, 1, StylePixel(kLaneBoxStyle)), 40);
    }
  }
}

TEST_F(LaneDrawingTest, AMarkedRunIsOneStraightLine) {
  Lane(0x10, 1);
  const uint16_t m = kLaneLineMark;
  AddCells({Ctl(0, 1, 0), {At(1, 0xB0), static_cast<uint16_t>(1 << 8 | 40 | m)},
            {At(2, 0xB0), static_cast<uint16_t>(1 << 8 | 90 | m)}, {At(3, 0xB0), static_cast<uint16_t>(1 << 8 | 127 | m)}});
  Draw(0, 100, 400, 36);
  EXPECT_EQ(LastLaneDrawing().lines, 1);
  EXPECT_EQ(LastLaneDrawing().handles, 2);
}

TEST_F(LaneDrawingTest, ADragIsShownReplacedWithoutChangingTheSong) {
  Lane(0x10, 7);
  AddCells({Ctl(0, 7, 100), Ctl(2, 7, 10), Ctl(4, 7, 100)});
  const std::vector<uint8_t> before = SongBytes();
  const int32_t from = kBarOnePosition + (960 << 8), to = kBarOnePosition + (3 * 960 << 8);
  EXPECT_EQ(DrawHyperLane(kLaneDrawNormal | kLaneFlagPreview, seq, 0, 0, 100, 400, 36, from, to, 120), 0);
  EXPECT_EQ(SongBytes(), before);
  // The point at beat 2 is gone, one of value 120 stands at beat 3.
  EXPECT_EQ(LastLaneDrawing().handles, 3);
  EXPECT_EQ(InkIn(BarX(1) + 3 * kBeat - 1, LaneYOfValue(120, 100, 36) - 1, 4, 4, Entry(11)), 16);
  EXPECT_EQ(InkIn(BarX(1) + 2 * kBeat - 1, LaneYOfValue(10, 100, 36) - 1, 4, 4, Entry(11)), 0);
}

TEST_F(LaneDrawingTest, TheInPlaceViewOfALaunchFramesItsLane) {
  Lane(0x10, 7);
  AddCells({Ctl(0, 7, 127)});
  Walk().w = 200;
  Walk().h = 40;
  const Ptr32 launch = LaunchOf(seq);
  ASSERT_NE(launch, 0u);
  DrawLaunchHyper(launch, 0, 200);
  EXPECT_EQ(Pixel(60, 200), kBlack) << "the top edge";
  EXPECT_EQ(Pixel(0, 230), kBlack) << "the left edge";
  EXPECT_EQ(Pixel(60, 201), StylePixel(kLaneBoxStyle)) << "the lane inside them";
  EXPECT_EQ(LastLaneDrawing().handles, 1);
  // The Launch plays the sequence at bar 1: its point at x of bar 1.
  EXPECT_EQ(InkIn(BarX(1) - 1, LaneYOfValue(127, 201, 39) - 1, 4, 4, Entry(11)), 16);
  // Nothing for an event that is no Launch.
  LastLaneDrawing() = LaneDrawStats{};
  DrawLaunchHyper(SeqEvents(seq), 0, 300);
  EXPECT_EQ(Pixel(60, 300), kWhite);
  EXPECT_EQ(LastLaneDrawing().handles, 0);
}

TEST_F(LaneDrawingTest, ALaunchLaterInTheSongShiftsTheLane) {
  const int32_t later = Place(2, 5, 2, "Later", 0);
  seq = later;
  Lane(0x10, 7);
  AddCells({Ctl(0, 7, 127)});
  Walk().w = 400;
  Walk().h = 40;
  DrawLaunchHyper(LaunchOf(later), 0, 200);
  EXPECT_EQ(InkIn(BarX(5) - 1, LaneYOfValue(127, 201, 39) - 1, 4, 4, Entry(11)), 16);
}

}  // namespace lane_drawing_cases
}  // namespace orvandel::testing
