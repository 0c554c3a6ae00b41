// The tables interpretation reads: the clef table, the display
// quantization grids and names, the key transposition and the naming of
// pitches in keys.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/song_pointers.h"
#include "score/model/clef_table.h"
#include "score/model/display_quantize.h"
#include "score/model/global_format.h"
#include "score/model/key_naming.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {
namespace {

TEST(ClefTable, RowsAndTheBoundary) {
  struct Row {
    int clef;
    uint8_t family, marker, line, step, pitch, lines;
    const char* name;
  };
  // Clef 99 lies beyond the table and expects the row of clef 2. In the drum rows listed the line
  // count is the clef less 10 (18 gives 8), in the rows without a clef it is the clef less 19 (25
  // gives 6).
  const Row rows[] = {
      {0, kClefFamilyF, 1, 2, 26, 45, 5, "Bass-8"},      {2, kClefFamilyG, 1, 6, 45, 77, 5, "Treble"},
      {9, kClefFamilyC, 1, 8, 43, 74, 5, "Soprano"},     {10, kClefFamilyDrum, 1, 0, 33, 57, 0, "Drum.0"},
      {11, kClefFamilyDrum, 1, 0, 33, 57, 1, "Drum.1"},  {18, kClefFamilyDrum, 1, 7, 33, 57, 8, "Drum.8"},
      {25, kClefFamilyNone, 0xFF, 5, 33, 57, 6, "no clef.6"}, {27, kClefFamilyNone, 0xFF, 0, 33, 57, 8, "no clef.8"},
      {28, kClefFamilyTablature, 1, 5, 33, 57, 6, "T A B"},   {99, kClefFamilyG, 1, 6, 45, 77, 5, "Treble"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.clef);
    const ClefRow& c = ClefTableRow(r.clef);
    EXPECT_EQ(c.family, r.family);
    EXPECT_EQ(c.marker, r.marker);
    EXPECT_EQ(c.signLine, r.line);
    EXPECT_EQ(c.topStep, r.step);
    // Step and pitch must name the same note, counted in diatonic steps and in semitones: for the
    // treble clef, step 45 and pitch 77 are both F5, ten steps above middle C at step 35.
    EXPECT_EQ(c.topPitch, r.pitch);
    EXPECT_EQ(c.lines, r.lines);
    EXPECT_STREQ(ClefName(r.clef), r.name);
  }
  // The key-signature positions of the alto clef.
  EXPECT_EQ(ClefTableRow(7).signature[0], 1);
  EXPECT_EQ(ClefTableRow(7).signature[3], 2);
  SetClef(1);
  EXPECT_EQ(CurrentClefState().clef, 1);
  EXPECT_EQ(CurrentClefState().topStep, 33);
  EXPECT_EQ(CurrentClefState().topPitch, 57);
}

TEST(DisplayQuantize, GridsNamesAndDerivedValues) {
  struct Grid {
    int value, songIndex;
    int32_t main, triplet;  // ticks
  };
  // The song index matters in the rows with value 0. Index 7 expects the grids of value 11, which
  // is also its derived value, but index 4 expects 1920 and 640 although its derived value 3 has
  // 960 and 640, so the two mappings can't stand in for each other.
  const Grid grids[] = {
      {1, 7, 960, 0},   {2, 7, 960, 1280}, {3, 7, 960, 640}, {6, 7, 480, 640}, {11, 7, 240, 160},
      {16, 7, 120, 40}, {20, 7, 120, 40},  {0, 6, 960, 320}, {0, 7, 240, 160}, {0, 2, 960, 640},
      {0, 12, 240, 160}, {0, 4, 1920, 640},
  };
  for (const Grid& g : grids) {
    SCOPED_TRACE(::testing::Message() << g.value << " " << g.songIndex);
    const DisplayGrids d = DisplayGridsOf(g.value, g.songIndex);
    // Grids are held in position units of 256 to a tick, so 960 ticks become 245760.
    EXPECT_EQ(d.main, g.main * 256);
    EXPECT_EQ(d.triplet, g.triplet * 256);
    EXPECT_EQ(d.maxDots, 1);
    EXPECT_TRUE(d.interpretation && d.noOverlap && !d.syncopation);
  }
  EXPECT_STREQ(DisplayQuantizeName(0), "default");
  // The two numbers divide a whole note of 3840 ticks: 3840 / 4 is the main grid of 960, 3840 / 6
  // the triplet grid of 640.
  EXPECT_STREQ(DisplayQuantizeName(3), "4,6");
  EXPECT_STREQ(DisplayQuantizeName(24), "128,384");
  EXPECT_STREQ(DisplayQuantizeName(25), "???");
  EXPECT_STREQ(DisplayQuantizeName(40), "???");
  const int derived[][2] = {{2, 3}, {3, 3}, {4, 3}, {5, 7}, {6, 4}, {7, 11}, {8, 8}, {9, 15}, {10, 12}, {11, 19}, {12, 11}};
  for (const auto& d : derived) EXPECT_EQ(DerivedDisplayQuantize(d[0]), d[1]) << d[0];
}

class KeyNamingTest : public NotationFixture {};

TEST_F(KeyNamingTest, TransposedKeys) {
  struct Case {
    int key, semitones;
    uint8_t options;
    int expected;
  };
  // Key 7 is C major; each sharp adds one and each flat takes one away. Up two semitones gives D,
  // 7 + 2 = 9. Up one gives C sharp with seven sharps, 14, or with option 0x08 D flat with five
  // flats, 2. Option 0x01 leaves the key as it is, bit 0x10 is carried through (0x17 to 0x19), and
  // 14 semitones count as 2.
  const Case cases[] = {
      {7, 0, 0, 7},      {7, 2, 0, 9},     {7, 1, 0, 14},    {7, -1, 0, 12},   {9, -2, 0, 7},
      {7, 1, 0x08, 2},   {8, -8, 0x08, 12}, {7, 2, 0x01, 7}, {0x17, 2, 0, 0x19}, {7, 14, 0, 9},
  };
  for (const Case& c : cases) {
    // Set for every case, since the options live in the working format and would carry over from
    // the case before.
    WorkingFormat().SetNotationOptions(c.options);
    EXPECT_EQ(TransposeKeySignature(c.key, c.semitones), c.expected) << c.key << " " << c.semitones;
  }
}

TEST_F(KeyNamingTest, PitchNamesInKeys) {
  // The low byte runs from 0 for a double flat over 2 for a natural to 4 for a double sharp.
  auto code = [](int step, int accidental) { return step * 256 + accidental; };
  struct Case {
    int key, pitch, choice;
    int32_t expected;
  };
  // The same pitch changes step with key and choice: 61 in C major is C sharp (35, 3), with choice
  // 2 D flat (36, 1). With bit 0x10 pitch 63 turns from E flat into D sharp.
  const Case cases[] = {
      {7, 60, 0, code(35, 2)},  {7, 61, 0, code(35, 3)},  {7, 63, 0, code(37, 1)},  {8, 66, 0, code(38, 3)},
      {6, 70, 0, code(41, 1)},  {14, 65, 0, code(37, 3)}, {0, 59, 0, code(35, 1)},  {0, 64, 0, code(38, 1)},
      {7, 61, 2, code(36, 1)},  {7, 60, 4, code(34, 3)},  {7, 60, 1, code(35, 2)},  {7, 66, 4, code(37, 4)},
      {0x10 | 7, 63, 0, code(36, 3)}, {0, 57, 0, code(34, 0)}, {0x20, 57, 0, code(33, 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(NamePitch(c.key, 0, c.pitch, c.choice), c.expected) << c.key << " " << c.pitch << " " << c.choice;
}

TEST_F(KeyNamingTest, AccidentalsShownPerStepAndOctave) {
  SetKeyNaming(8, 0, false);  // G major: F sharp in the key
  // Key -1 names the pitches in the key set just above.
  const int32_t fSharp4 = NamePitch(-1, 0, 66, 0), f4 = NamePitch(-1, 0, 65, 0), f5 = NamePitch(-1, 0, 77, 0);
  EXPECT_TRUE(AccidentalAlreadyShown(fSharp4));
  EXPECT_FALSE(AccidentalAlreadyShown(f4));
  // There is one record per step and octave, and it starts out from the key. Recording F natural
  // therefore overwrites the F sharp of that octave, which then needs its sign again.
  RecordShownAccidental(f4);
  EXPECT_TRUE(AccidentalAlreadyShown(f4));
  EXPECT_FALSE(AccidentalAlreadyShown(f5)) << "another octave";
  EXPECT_FALSE(AccidentalAlreadyShown(fSharp4)) << "the record replaced";
  RecordShownAccidental(f5);
  EXPECT_TRUE(AccidentalAlreadyShown(f4) && AccidentalAlreadyShown(f5));
  EXPECT_FALSE(AccidentalAlreadyShown(f4 | 0x08)) << "a parenthesised accidental always shows";
  // A new bar falls back to the key signature, so the naturals recorded above no longer count.
  ResetBarAccidentals();
  EXPECT_TRUE(AccidentalAlreadyShown(fSharp4));
  EXPECT_FALSE(AccidentalAlreadyShown(f4));
}

class SequenceQuantizeTest : public NotationFixture {};

TEST_F(SequenceQuantizeTest, AValueOfZeroTakesTheDerivedOneAndKeepsIt) {
  const int32_t n = Staff(NoteAt(0, 72, 960), 1, 12, 0);
  SequenceRef seq(GetSeqPtr(n));
  // The low byte holds the quantize value, and zero there asks for a derived one. The read below
  // also writes it back: index 7 derives 11, leaving 0x540B.
  seq.SetScoreSetting(0x5400);
  EXPECT_EQ(DisplayQuantizeOf(n), DerivedDisplayQuantize(SongQuantizeIndex()));
  EXPECT_EQ(static_cast<uint16_t>(seq.ScoreSetting()), 0x5400 | DerivedDisplayQuantize(SongQuantizeIndex()))
      << "the upper byte kept";
  seq.SetScoreSetting(0x5409);
  EXPECT_EQ(DisplayQuantizeOf(n), 9);
  // A negative sequence number answers 0 and derives nothing.
  EXPECT_EQ(DisplayQuantizeOf(-4), 0);
}

TEST_F(SequenceQuantizeTest, TheSongsDivisionByteIsItsQuantizeIndex) {
  const int32_t n = Staff(NoteAt(0, 72, 960), 1, 12, 0);
  SequenceRef seq(GetSeqPtr(n));
  EXPECT_EQ(SongQuantizeIndex(), 7) << "a new song's division";
  SongHeaderRef(song).SetDivision(9);
  EXPECT_EQ(SongQuantizeIndex(), 9);
  // The low byte must be zero here, as a value already stored would be returned whatever the
  // division says.
  seq.SetScoreSetting(0);
  EXPECT_EQ(DisplayQuantizeOf(n), 15) << "index 9 derives value 15";
  SongHeaderRef(song).SetDivision(200);
  EXPECT_EQ(SongQuantizeIndex(), 200) << "read as stored";
  // The limit is applied where the grids are chosen, not where the index is read.
  const DisplayGrids clamped = DisplayGridsOf(0, SongQuantizeIndex());
  const DisplayGrids sixteenth = DisplayGridsOf(0, 7);
  EXPECT_EQ(clamped.main, sixteenth.main) << "an index above 11 acts as 7";
  EXPECT_EQ(clamped.triplet, sixteenth.triplet);
  {
    // The song still holds 200, so an answer of 7 can only be the fallback.
    CurrentSongScope none(0);
    EXPECT_EQ(SongQuantizeIndex(), 7) << "no current song";
  }
}

}  // namespace
}  // namespace orvandel::testing
