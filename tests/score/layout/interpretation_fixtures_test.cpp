// A table of fixture staves, one to three bars each, and the display list
// interpretation makes of each, written as compact text: one line per
// chord, rest, tuplet, signature and bar line (kind, flags, position in
// ticks, value code, stem, head and beam bytes, then per note its staff
// position, shown accidental and column, displaced head and head kind;
// with `full` also the spaces before and after and the displacement).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/song_pointers.h"
#include "score/model/display_quantize.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_header.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {
namespace {

Cell MetaCell(int tick, uint8_t kind, uint8_t data2, int voice = 0) {
  // The tick is scaled to the cell's own units and the low seven bits are filled by OR, so the
  // scaled position must leave them clear and voice must stay within 0 to 15. The second word
  // packs the kind above its value: MetaCell(3840, 80, 1) gives 80 * 256 + 1 = 0x5001.
  // ClefKeyAndTimeChanges expects that cell back as clef 1 at 3840, while on the drum staff of
  // DrumClef the same event at 2880 must leave no clef line.
  return {static_cast<uint32_t>(kBar1 + tick * kTicks) | 0x70u | static_cast<uint32_t>(voice),
          static_cast<uint16_t>((kind << 8) | data2)};
}

struct Fixture {
  // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
  // but letters, digits and underscores, as gtest demands.
  const char* name;
  // Written into the sequence before setup runs. Clef changes therefore travel in here as meta
  // cells, while key, time and bar line changes are made by setup through the song's signature
  // functions.
  std::vector<Cell> cells;
  // Counted in units of 3840 ticks whatever the time signature says. EighthsIn34 has one bar here,
  // so its 3/4 bar ends at 2880 and the text goes on with a quarter rest up to "end 3840".
  int bars;
  // Signatures, stave settings and options, run after the sequence exists.
  std::function<void(NotationFixture&, int32_t)> setup;
  // Compared as a whole, so one changed digit fails the test. In these texts flags 69 stand on the
  // first slot of a bar and 40 on the later ones. The two beam digits count the beams to the left
  // and to the right: in SixteenthSplitsEighthSpan the sixteenth at 1200 has bm21, two beams back
  // to its neighbour and one on to the eighth at 1440, which closes the group with bm10.
  const char* expected;
  int32_t style = 12;
  // With 11 both straight and triplet values can come out. Three notes 320 ticks apart become a
  // 3:2 tuplet, but two of them do not: in TwoNotesAreNoTriplet the second note, at 320, is shown
  // at 240 and held by a tie to 960. The triplet-only entry passes 0 and sets the song's division
  // in its setup.
  int quantize = 11;
  // Adds the spacing and displacement values to the text. They depend on symbol widths, so the two
  // entries about spacing ask for them and the others stay unaffected by such changes.
  bool full = false;
  // When set, the staff is shown in a one-track folder through a launch
  // with this transposition instead of on its own.
  bool throughLaunch = false;
  // Semitones, read only when throughLaunch is set. With 2, the note 60 is shown at -9, the place
  // of 62, and 66 becomes 68, written as A flat at -5. The same notes on a stave transposed by 2
  // get a key two steps sharper and show 68 as G sharp at -6.
  int8_t launchTranspose = 0;
  // The staff line interpreted (1: the second stave of a two-stave style).
  int line = 0;
  // Every object of the list, not only the slots and signatures.
  bool allObjects = false;
};

// The code is the power of two of the lower number: (3, 2) is 3/4, (6, 3) is 6/8 and (2, 1) is
// 2/2. The "time" line of the compact text does not tell the metre, so it has to show in the beams
// and bars: six eighths are beamed in pairs under 3/4 and in threes under 6/8, though both bars
// last 2880 ticks.
void SetTime(int numerator, int code, int tick = 0) { AddTimeSignature(0, At(tick), numerator, code, 0, 0, false); }


// The signatures every fresh staff starts with in 4/4 C major, treble clef.
#define FRESH_STAFF "clef 0 c2\nkey 0 7>7\ntime 0\n"

// The table is built on the first call, whether that comes from the suite's range, the name
// generator or a test, and the same object is answered from then on, so an index means the same
// entry everywhere. The cells are computed during that first call, outside any particular test,
// and so must not depend on an open song; work that needs one belongs in setup, which is stored
// here and run later by the test.
const std::vector<Fixture>& Fixtures() {
  // Value codes in the texts go up by 8 for each doubling and by 1 for a dot: v48 is a sixteenth
  // of 240 ticks, v56 an eighth, v64 a quarter, v72 a half, v80 a whole, and v65 a dotted quarter
  // of 1440. A rest filling its bar is v80 even in 3/4. Accidentals a1, a2, a3 and a4 are flat,
  // natural, sharp and double sharp, and key 7 is C major, with 8 one sharp and 6 one flat.
  static const std::vector<Fixture> fixtures = {
      {"Quarters", NoteLine(0, 960, 4, 960, {72, 74, 76, 77}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v64 st01 hd00 bm00 [-3]\n"
       "chord 40 960 v64 st01 hd00 bm00 [-2]\n"
       "chord 40 1920 v64 st01 hd00 bm00 [-1]\n"
       "chord 40 2880 v64 st01 hd00 bm00 [0]\n"
       "end 3840\n"},
      {"EighthsIn44", NoteLine(0, 480, 8, 480, {72, 74, 76}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 480 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 960 v56 st01 hd00 bm11 [-1]\n"
       "chord 40 1440 v56 st01 hd00 bm10 [-3]\n"
       "chord 40 1920 v56 st01 hd00 bm01 [-2]\n"
       "chord 40 2400 v56 st01 hd00 bm11 [-1]\n"
       "chord 40 2880 v56 st01 hd00 bm11 [-3]\n"
       "chord 40 3360 v56 st01 hd00 bm10 [-2]\n"
       "end 3840\n"},
      {"EighthsIn34", NoteLine(0, 480, 6, 480, {72, 74, 76}), 1, [](NotationFixture&, int32_t) { SetTime(3, 2); },
       "clef 0 c2\n"
       "key 0 7>7\n"
       "time 0\n"
       "chord 69 0 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 480 v56 st01 hd00 bm10 [-2]\n"
       "chord 40 960 v56 st01 hd00 bm01 [-1]\n"
       "chord 40 1440 v56 st01 hd00 bm10 [-3]\n"
       "chord 40 1920 v56 st01 hd00 bm01 [-2]\n"
       "chord 40 2400 v56 st01 hd00 bm10 [-1]\n"
       "rest 69 2880 v64\n"
       "end 3840\n"},
      {"EighthsIn68", NoteLine(0, 480, 6, 480, {72, 74, 76}), 1, [](NotationFixture&, int32_t) { SetTime(6, 3); },
       "clef 0 c2\n"
       "key 0 7>7\n"
       "time 0\n"
       "chord 69 0 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 480 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 960 v56 st01 hd00 bm10 [-1]\n"
       "chord 40 1440 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 1920 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 2400 v56 st01 hd00 bm10 [-1]\n"
       "rest 69 2880 v64\n"
       "end 3840\n"},
      {"EighthsIn22", NoteLine(0, 480, 8, 480, {72, 74, 76}), 1, [](NotationFixture&, int32_t) { SetTime(2, 1); },
       "clef 0 c2\n"
       "key 0 7>7\n"
       "time 0\n"
       "chord 69 0 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 480 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 960 v56 st01 hd00 bm11 [-1]\n"
       "chord 40 1440 v56 st01 hd00 bm10 [-3]\n"
       "chord 40 1920 v56 st01 hd00 bm01 [-2]\n"
       "chord 40 2400 v56 st01 hd00 bm11 [-1]\n"
       "chord 40 2880 v56 st01 hd00 bm11 [-3]\n"
       "chord 40 3360 v56 st01 hd00 bm10 [-2]\n"
       "end 3840\n"},
      {"SixteenthRun", NoteLine(0, 240, 16, 240, {72, 74, 76}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v48 st01 hd00 bm02 [-3]\n"
       "chord 40 240 v48 st01 hd00 bm22 [-2]\n"
       "chord 40 480 v48 st01 hd00 bm22 [-1]\n"
       "chord 40 720 v48 st01 hd00 bm20 [-3]\n"
       "chord 40 960 v48 st01 hd00 bm02 [-2]\n"
       "chord 40 1200 v48 st01 hd00 bm22 [-1]\n"
       "chord 40 1440 v48 st01 hd00 bm22 [-3]\n"
       "chord 40 1680 v48 st01 hd00 bm20 [-2]\n"
       "chord 40 1920 v48 st01 hd00 bm02 [-1]\n"
       "chord 40 2160 v48 st01 hd00 bm22 [-3]\n"
       "chord 40 2400 v48 st01 hd00 bm22 [-2]\n"
       "chord 40 2640 v48 st01 hd00 bm20 [-1]\n"
       "chord 40 2880 v48 st01 hd00 bm02 [-3]\n"
       "chord 40 3120 v48 st01 hd00 bm22 [-2]\n"
       "chord 40 3360 v48 st01 hd00 bm22 [-1]\n"
       "chord 40 3600 v48 st01 hd00 bm20 [-3]\n"
       "end 3840\n"},
      {"EighthsOffTheHalfNoteLine", NoteLine(480, 480, 7, 480, {72, 74, 76}), 1, nullptr, FRESH_STAFF
       "rest 69 0 v56\n"
       "chord 40 480 v56 st01 hd00 bm00 [-3]\n"
       "chord 40 960 v56 st01 hd00 bm01 [-2]\n"
       "chord 40 1440 v56 st01 hd00 bm10 [-1]\n"
       "chord 40 1920 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 2400 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 2880 v56 st01 hd00 bm11 [-1]\n"
       "chord 40 3360 v56 st01 hd00 bm10 [-3]\n"
       "end 3840\n"},
      {"SixteenthSplitsEighthSpan", Join({NoteLine(0, 480, 2, 480, {72}), NoteLine(960, 240, 2, 240, {74}), NoteLine(1440, 480, 1, 480, {76})}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 480 v56 st01 hd00 bm10 [-3]\n"
       "chord 40 960 v48 st01 hd00 bm02 [-2]\n"
       "chord 40 1200 v48 st01 hd00 bm21 [-2]\n"
       "chord 40 1440 v56 st01 hd00 bm10 [-1]\n"
       "rest 40 1920 v72\n"
       "end 3840\n"},
      {"TripletsGeneralMode", NoteLine(0, 320, 6, 320, {72, 74, 76}), 1, nullptr, FRESH_STAFF
       "tuplet 0..960 3:2\n"
       "chord 69 0 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 320 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 640 v56 st01 hd00 bm10 [-1]\n"
       "tuplet 960..1920 3:2\n"
       "chord 40 960 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 1280 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 1600 v56 st01 hd00 bm10 [-1]\n"
       "rest 40 1920 v72\n"
       "end 3840\n"},
      {"TripletsTripletOnlyMode", NoteLine(0, 320, 3, 320, {72, 74, 76}), 1,
       [](NotationFixture&, int32_t) { SongHeaderRef(CurrentSong()).SetDivision(6); }, FRESH_STAFF
       "tuplet 0..960 3:2\n"
       "chord 69 0 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 320 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 640 v56 st01 hd00 bm10 [-1]\n"
       "rest 40 960 v64\n"
       "rest 40 1920 v72\n"
       "end 3840\n", 12, 0},
      {"TwoNotesAreNoTriplet", NoteLine(0, 320, 2, 320, {72, 74}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v48 st01 hd00 bm02 [-3]\n"
       "chord 40 240 v48 st01 hd00 bm21 [-2]\n"
       "chord 40 480 v56 st01 hd00 bm10 [-2 h130]\n"
       "rest 40 960 v64\n"
       "rest 40 1920 v72\n"
       "end 3840\n"},
      {"NearTripletOnTheStraightGrid", Join({NoteAt(0, 72, 240), NoteAt(240, 74, 240), NoteAt(480, 76, 480)}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v48 st01 hd00 bm02 [-3]\n"
       "chord 40 240 v48 st01 hd00 bm21 [-2]\n"
       "chord 40 480 v56 st01 hd00 bm10 [-1]\n"
       "rest 40 960 v64\n"
       "rest 40 1920 v72\n"
       "end 3840\n"},
      {"DottedValues", Join({NoteAt(0, 72, 1440), NoteAt(1440, 74, 480), NoteAt(1920, 76, 720), NoteAt(2640, 77, 240), NoteAt(2880, 79, 960)}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v65 st01 hd00 bm00 [-3]\n"
       "chord 40 1440 v56 st01 hd00 bm00 [-2]\n"
       "chord 40 1920 v57 st01 hd00 bm01 [-1]\n"
       "chord 40 2640 v48 st01 hd00 bm20 [0]\n"
       "chord 40 2880 v64 st01 hd00 bm00 [1]\n"
       "end 3840\n"},
      {"SyncopationSplit", Join({NoteAt(0, 72, 480), NoteAt(480, 74, 960), NoteAt(1440, 76, 480), NoteAt(1920, 77, 1920)}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v56 st01 hd00 bm01 [-3]\n"
       "chord 40 480 v56 st01 hd00 bm11 [-2]\n"
       "chord 40 960 v56 st01 hd00 bm11 [-2 h130]\n"
       "chord 40 1440 v56 st01 hd00 bm10 [-1]\n"
       "chord 40 1920 v72 st01 hd00 bm00 [0 h1]\n"
       "end 3840\n"},
      {"SyncopationForced", Join({NoteAt(0, 72, 480), NoteAt(480, 74, 960, {Attribute(0x81, 0, 0, 0, 0x01)}), NoteAt(1440, 76, 480), NoteAt(1920, 77, 1920)}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v56 st01 hd00 bm00 [-3]\n"
       "chord 40 480 v64 st01 hd00 bm00 [-2]\n"
       "chord 40 1440 v56 st01 hd00 bm00 [-1]\n"
       "chord 40 1920 v72 st01 hd00 bm00 [0 h1]\n"
       "end 3840\n"},
      {"TiesOverBeatAndBar", Join({NoteAt(480, 72, 4800), NoteAt(5280, 74, 2400)}), 2, nullptr, FRESH_STAFF
       "rest 69 0 v56\n"
       "chord 40 480 v56 st01 hd00 bm00 [-3]\n"
       "chord 40 960 v73 st01 hd00 bm00 [-3 h129]\n"
       "chord 69 3840 v65 st01 hd00 bm00 [-3 h130]\n"
       "chord 40 5280 v56 st01 hd00 bm00 [-2]\n"
       "chord 40 5760 v72 st01 hd00 bm00 [-2 h129]\n"
       "end 7680\n"},
      {"RestValues", Join({NoteAt(240, 72, 240), NoteAt(3600, 74, 240)}), 2, nullptr, FRESH_STAFF
       "rest 69 0 v48\n"
       "chord 40 240 v48 st01 hd00 bm00 [-3]\n"
       "rest 40 480 v56\n"
       "rest 40 960 v64\n"
       "rest 40 1920 v64\n"
       "rest 40 2880 v57\n"
       "chord 40 3600 v48 st01 hd00 bm00 [-2]\n"
       "rest 69 3840 v80\n"
       "end 7680\n"},
      {"WholeBarRestIn34", NoteAt(2880, 72, 960), 2, [](NotationFixture&, int32_t) { SetTime(3, 2); },
       "clef 0 c2\n"
       "key 0 7>7\n"
       "time 0\n"
       "rest 69 0 v80\n"
       "chord 69 2880 v64 st01 hd00 bm00 [-3]\n"
       "rest 40 3840 v64\n"
       "rest 40 4800 v64\n"
       "rest 69 5760 v64\n"
       "rest 40 6720 v64\n"
       "end 7680\n"},
      {"ChordsWithSeconds", Join({NoteAt(0, 72, 960), NoteAt(0, 74, 960), NoteAt(0, 76, 960), NoteAt(960, 60, 960), NoteAt(960, 62, 960), NoteAt(1920, 64, 1920), NoteAt(1920, 65, 1920)}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v64 st01 hd01 bm00 [-3] [-2 >] [-1]\n"
       "chord 40 960 v64 st41 hd01 bm00 [-10] [-9 >]\n"
       "chord 40 1920 v72 st41 hd01 bm00 [-8 h1] [-7 > h1]\n"
       "end 3840\n"},
      {"AccidentalsInGMajor", NoteLine(0, 480, 8, 480, {65, 66, 77, 78, 65, 66, 77, 65}), 1,
       [](NotationFixture&, int32_t) { AddKeySignature(0, At(0), 8, false); },
       "clef 0 c2\n"
       "key 0 7>8\n"
       "time 0\n"
       "chord 69 0 v56 st01 hd00 bm01 [-7 a2 c11]\n"
       "chord 40 480 v56 st01 hd00 bm11 [-7 a3 c12]\n"
       "chord 40 960 v56 st01 hd00 bm11 [0 a2 c11]\n"
       "chord 40 1440 v56 st01 hd00 bm10 [0 a3 c12]\n"
       "chord 40 1920 v56 st01 hd00 bm01 [-7 a2 c11]\n"
       "chord 40 2400 v56 st01 hd00 bm11 [-7 a3 c12]\n"
       "chord 40 2880 v56 st01 hd00 bm11 [0 a2 c11]\n"
       "chord 40 3360 v56 st01 hd00 bm10 [-7 a2 c11]\n"
       "end 3840\n"},
      {"AccidentalsInFMajorThroughTheBar", Join({NoteLine(0, 960, 4, 960, {70, 71, 71, 83}), NoteLine(3840, 960, 4, 960, {71, 70, 59, 71})}), 2,
       [](NotationFixture&, int32_t) { AddKeySignature(0, At(0), 6, false); },
       "clef 0 c2\n"
       "key 0 7>6\n"
       "time 0\n"
       "chord 69 0 v64 st01 hd00 bm00 [-4]\n"
       "chord 40 960 v64 st01 hd00 bm00 [-4 a2 c11]\n"
       "chord 40 1920 v64 st01 hd00 bm00 [-4]\n"
       "chord 40 2880 v64 st01 hd00 bm00 [3 a2 c11]\n"
       "chord 69 3840 v64 st01 hd00 bm00 [-4 a2 c11]\n"
       "chord 40 4800 v64 st01 hd00 bm00 [-4 a1 c11]\n"
       "chord 40 5760 v64 st41 hd00 bm00 [-11 a2 c11]\n"
       "chord 40 6720 v64 st01 hd00 bm00 [-4 a2 c11]\n"
       "end 7680\n"},
      {"AccidentalsKeptOverBarLines", Join({NoteLine(0, 1920, 2, 1920, {73, 73}), NoteLine(3840, 1920, 2, 1920, {73, 72})}), 2,
       [](NotationFixture&, int32_t) { WorkingFormat().SetNotationOptions(0x40); }, FRESH_STAFF
       "chord 69 0 v72 st01 hd00 bm00 [-3 a3 c12 h1]\n"
       "chord 40 1920 v72 st01 hd00 bm00 [-3 h1]\n"
       "chord 69 3840 v72 st01 hd00 bm00 [-3 h1]\n"
       "chord 40 5760 v72 st01 hd00 bm00 [-3 a2 c11 h1]\n"
       "end 7680\n"},
      {"ParenthesisedForcedHidden", Join({NoteAt(0, 72, 960, {Attribute(0x82, 0x10, 0, 0)}), NoteAt(960, 73, 960, {Attribute(0x82, 0x08, 0, 0)}),
                                          NoteAt(1920, 75, 960, {Attribute(0x82, 0x20, 0, 0)}), NoteAt(2880, 73, 960)}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v64 st01 hd00 bm00 [-3 a2 c11]\n"
       "chord 40 960 v64 st01 hd00 bm00 [-3 a11 c25]\n"
       "chord 40 1920 v64 st01 hd00 bm00 [-1]\n"
       "chord 40 2880 v64 st01 hd00 bm00 [-3]\n"
       "end 3840\n"},
      {"EnharmonicChoices", Join({NoteAt(0, 73, 960, {Attribute(0x82, 2, 0, 0)}), NoteAt(960, 72, 960, {Attribute(0x82, 4, 0, 0)}),
                                  NoteAt(1920, 72, 960, {Attribute(0x82, 1, 0, 0)}), NoteAt(2880, 66, 960, {Attribute(0x82, 4, 0, 0)})}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v64 st01 hd00 bm00 [-2 a1 c11]\n"
       "chord 40 960 v64 st01 hd00 bm00 [-4 a3 c12]\n"
       "chord 40 1920 v64 st01 hd00 bm00 [-3]\n"
       "chord 40 2880 v64 st41 hd00 bm00 [-8 a4 c12]\n"
       "end 3840\n"},
      {"ClefKeyAndTimeChanges", Join({NoteAt(0, 72, 3840), {MetaCell(3840, 80, 1)}, NoteAt(3840, 50, 2880)}), 2,
       [](NotationFixture&, int32_t) { AddKeySignature(0, At(3840), 9, false); SetTime(3, 2, 3840); }, FRESH_STAFF
       "chord 69 0 v80 st00 hd00 bm00 [-3 h0]\n"
       "clef 3840 c1\n"
       "key 3840 7>9\n"
       "time 3840\n"
       "chord 69 3840 v73 st01 hd00 bm00 [-4 h1]\n"
       "rest 69 6720 v64\n"
       "end 7680\n"},
      {"BarLineKinds", NoteLine(0, 3840, 4, 3840, {72}), 4,
       [](NotationFixture&, int32_t) { SetBarLineEvent(0, At(3840), 1, false); SetBarLineEvent(0, At(7680), 2, false); SetBarLineEvent(0, At(11520), 4, false); }, FRESH_STAFF
       "chord 69 0 v80 st00 hd00 bm00 [-3 h0]\n"
       "barline 3840 w36,36,36 n2\n"
       "chord 69 3840 v80 st00 hd00 bm00 [-3 h0]\n"
       "barline 7680 w0,108,108 n3\n"
       "chord 69 7680 v80 st00 hd00 bm00 [-3 h0]\n"
       "barline 11520 w108,36,108 n4\n"
       "chord 69 11520 v80 st00 hd00 bm00 [-3 h0]\n"
       "end 15360\n"},
      {"BarLineKindsFinal", NoteLine(0, 3840, 4, 3840, {72}), 4,
       [](NotationFixture&, int32_t) { SetBarLineEvent(0, At(3840), 6, false); SetBarLineEvent(0, At(7680), 8, false); SetBarLineEvent(0, At(11520), 16, false); }, FRESH_STAFF
       "chord 69 0 v80 st00 hd00 bm00 [-3 h0]\n"
       "barline 3840 w108,108,192 n2\n"
       "chord 69 3840 v80 st00 hd00 bm00 [-3 h0]\n"
       "barline 7680 w0,60,60 n3\n"
       "chord 69 7680 v80 st00 hd00 bm00 [-3 h0]\n"
       "barline 11520 w0,0,0 n4\n"
       "chord 69 11520 v80 st00 hd00 bm00 [-3 h0]\n"
       "end 15360\n"},
      {"DrumClef", Join({NoteAt(0, 36, 960), NoteAt(960, 38, 960, {Attribute(0x82, 0x10, 0, 0)}), NoteAt(1920, 42, 960), {MetaCell(2880, 80, 1)}, NoteAt(2880, 49, 960)}), 1,
       [](NotationFixture& f, int32_t n) { f.Stave(n).SetClef(15); },
       "clef 0 c15\n"
       "time 0\n"
       "chord 69 0 v64 st41 hd00 bm00 [-12]\n"
       "chord 40 960 v64 st41 hd00 bm00 [-11 a2 c11]\n"
       "chord 40 1920 v64 st41 hd00 bm00 [-9]\n"
       "chord 40 2880 v64 st41 hd00 bm00 [-5]\n"
       "end 3840\n"},
      {"TransposingStave", Join({NoteAt(0, 60, 1920), NoteAt(1920, 66, 1920)}), 1,
       [](NotationFixture& f, int32_t n) { f.Stave(n).SetTranspose(2); },
       "clef 0 c2\n"
       "key 0 7>9\n"
       "time 0\n"
       "chord 69 0 v72 st41 hd00 bm00 [-9 h1]\n"
       "chord 40 1920 v72 st41 hd00 bm00 [-6 a3 c12 h1]\n"
       "end 3840\n"},
      // The launch moves the notes up a whole tone; unlike the stave's own
      // transposition it leaves the key signature in C.
      {"TransposingLaunch", Join({NoteAt(0, 60, 1920), NoteAt(1920, 66, 1920)}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v72 st41 hd00 bm00 [-9 h1]\n"
       "chord 40 1920 v72 st41 hd00 bm00 [-5 a1 c11 h1]\n"
       "end 3840\n", 12, 11, false, true, 2},
      // A repeat ending is drawn over the first stave of a system only.
      {"RepeatEndingOnTheFirstStave", Join({NoteAt(0, 72, 3840), NoteAt(3840, 50, 3840)}), 2,
       [](NotationFixture&, int32_t) { SetBarLineEvent(0, At(3840), -1, false); },
       "bar# 0 n1\nclef 0 c2\nkey 0 7>7\ntime 0\n"
       "chord 69 0 v80 st00 hd00 bm00 [-3 h0]\n"
       "ending 3840..3840\n"
       "check 3840 clef2 key7\n"
       "bar# 3840 n2\nrest 69 3840 v80\nbar# 7680 n3\nend 7680\n", 4, 11, false, false, 0, 0, true},
      {"NoRepeatEndingOnTheSecondStave", Join({NoteAt(0, 72, 3840), NoteAt(3840, 50, 3840)}), 2,
       [](NotationFixture&, int32_t) { SetBarLineEvent(0, At(3840), -1, false); },
       "bar# 0 n1\nclef 0 c1\nkey 0 7>7\ntime 0\n"
       "rest 69 0 v80\n"
       "check 3840 clef1 key7\n"
       "bar# 3840 n2\nchord 69 3840 v80 st00 hd00 bm00 [-4 h0]\nbar# 7680 n3\nend 7680\n", 4, 11, false, false, 0, 1, true},
      {"AttachedSymbolsAndTheNinthDropped",
       NoteAt(0, 72, 3840, {Attribute(0xC5, 0, 0, 0), Attribute(0xC5, 3, 0, 0), Attribute(0xC5, 5, 0, 0), Attribute(0xC5, 9, 0, 0), Attribute(0xC5, 14, 0, 0),
                            Attribute(0xC5, 15, 0, 0), Attribute(0xC5, 22, 0, 0), Attribute(0xC5, 24, 0, 0), Attribute(0xC5, 25, 0, 0)}), 1, nullptr, FRESH_STAFF
       "chord 69 0 v80 st00 hd00 bm00 [-3 h0] s18 s30 s24 s54 s36 s42 s12 s48\n"
       "end 3840\n"},
      {"Displacement", Join({NoteAt(0, 72, 1920, {Attribute(0x83, 16, 0, 0)}), NoteAt(1920, 74, 1920, {Attribute(0x83, 0xF0, 0xFF, 0)})}), 1, nullptr,
       "clef 0 c2 x0 w304 ev-1\n"
       "key 0 7>7 x342 w0,0 ev24 at0\n"
       "time 0 x342 w190 ev0 at0\n"
       "chord 69 0 v72 st01 hd00 bm00 sp28,190 dx76 [-3 h1 e0]\n"
       "chord 40 1920 v72 st01 hd00 bm00 sp104,114 dx-76 [-2 h1 e18]\n"
       "end 3840\n", 12, 11, true},
      {"LyricsWidenSlots", Join({NoteAt(0, 72, 1920), {MetaCell(0, 61, 0), {0x80000000u | (0x8000u << 16), 0xFF9C}, {0x81000000u, 0}, {0x80000000u | 1600u, 0}},
                                 NoteAt(1920, 74, 1920)}), 1, nullptr,
       "clef 0 c2 x0 w304 ev-1\n"
       "key 0 7>7 x342 w0,0 ev24 at0\n"
       "time 0 x342 w190 ev0 at0\n"
       "chord 69 0 v72 st01 hd00 bm00 sp828,800 dx0 [-3 h1 e0]\n"
       "chord 40 1920 v72 st01 hd00 bm00 sp28,190 dx0 [-2 h1 e36]\n"
       "end 3840\n", 12, 11, true},
  };
  // The pieces of a split note must add up to its length. In TiesOverBeatAndBar the note at 480
  // lasts 4800 ticks and is written as an eighth (480), a dotted half (2880) up to the bar line at
  // 3840, and a dotted quarter (1440) ending at 5280. The pieces after the first add 128 to their
  // head kind, so a half head h1 becomes h129 and a black head, otherwise not printed, becomes
  // h130.
  return fixtures;
}
#undef FRESH_STAFF

// The parameter is an index into Fixtures(), not the entry itself, so gtest can print it as a
// plain number and the entries need not be copied. Each index runs as a test of its own, with a
// new fixture object and its own SetUp and TearDown.
class FixtureTable : public NotationFixture, public ::testing::WithParamInterface<size_t> {};

TEST_P(FixtureTable, ListMatches) {
  const Fixture& f = Fixtures()[GetParam()];
  SCOPED_TRACE(f.name);
  // The sequence has to exist first, because setup receives its number and several entries change
  // its stave through it. Signatures and options must in turn be in place before Interpret makes
  // the list.
  const int32_t n = Staff(f.cells, f.bars, f.style, f.quantize);
  if (f.setup) f.setup(*this, n);
  int32_t shown = n;
  if (f.throughLaunch) {
    // The staff is wrapped in a folder of one track and the folder is shown in its place, so the
    // notes are reached through the launch and take on its transposition. The sequence itself
    // keeps its pitches.
    shown = NewFolder(1);
    LaunchRef launch(CreateSeqOnTrack(shown, SongHeaderRef(song).StartOffset(), n, 1, false));
    // A failed creation answers 0, and the transposition below would then be written through an
    // empty reference, so the test stops here.
    ASSERT_TRUE(launch);
    launch.SetTranspose(f.launchTranspose);
    // The folder gets the length of the staff inside it, four quarters for each bar, so that its
    // text can close at the same "end" position as that of a staff shown on its own.
    SetSeqLength(GetSeqPtr(shown), f.bars * 4 * kQ);
  }
  // Both flags are turned round, as Interpret takes what to leave out and the table says what to
  // add. An entry with neither set passes true twice and gets the short text of slots and
  // signatures; the repeat ending entries set allObjects, which brings in the "bar#", "ending" and
  // "check" lines.
  EXPECT_EQ(Interpret(shown, f.line, !f.full, !f.allObjects), f.expected);
}

// The range runs from 0 up to but not including the size, so a new table entry becomes a test
// without being registered anywhere else. Naming tests after their entries, as in
// Staves/FixtureTable.ListMatches/Quarters, keeps a filter valid when rows are inserted and the
// indexes behind them move.
INSTANTIATE_TEST_SUITE_P(Staves, FixtureTable, ::testing::Range<size_t>(0, Fixtures().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(Fixtures()[info.param].name); });

}  // namespace
}  // namespace orvandel::testing
