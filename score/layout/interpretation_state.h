// The state of one interpretation run (score/layout/interpretation.h),
// shared by the loop, the note values, the tuplet test and the beams.  It
// is valid only during a run.  User-interface thread only.
#pragma once

#include <cstdint>

#include "score/model/display_quantize.h"
#include "song/signature_state.h"

namespace orvandel {

// Position units: a whole note is 0xF0000, a quarter 0x3C000; the finest
// unit of the aligned-span table is a 128th note (7680).
inline constexpr int32_t kUnit128th = 7680;
inline constexpr int32_t k32nd = 30720;
inline constexpr int32_t kQuarter = 0x3C000;
inline constexpr int32_t kHalf = 0x78000;
inline constexpr int32_t kWhole = 0xF0000;
inline constexpr int32_t kTwoWholes = 0x1E0000;
inline constexpr int32_t kFar = 0x7F000000;

inline constexpr int kChordBufferSize = 128;
inline constexpr int kMaxAttachedSymbols = 8;
inline constexpr int kMaxBeamChords = 63;

// Pending signature bits.
inline constexpr uint8_t kPendingClef = 0x01;
inline constexpr uint8_t kPendingKey = 0x02;
inline constexpr uint8_t kPendingTime = 0x04;
inline constexpr uint8_t kPendingBarLine = 0x10;

struct ChordEntry {
  int32_t code = 0;  // note code with the naming bits; -1 a rest placeholder
  int32_t end = 0;
  uint8_t head = 0;  // 0x80: carried over from the previous slot
  int32_t offset = 0;
  uint8_t headKind = 0;
  int8_t sizeChange = 0;
};

struct SymbolEntry {
  uint8_t priority = 0;
  int32_t offset = 0;
  int16_t cell = 0;
};

struct BeamChord {
  uint32_t object = 0;  // list offset of the chord object
  int beams = 0;
  bool split = false;
  int stemMode = 0;
};

struct InterpretationState {
  // Slots, bars and beats (window positions).
  int32_t slot = 0, previousSlot = 0, nextSlot = 0;
  int32_t barStart = 0, barEnd = 0, beatStart = 0, beatEnd = 0;
  int beatIndex = 0;
  int32_t staffEnd = 0, endPosition = 0;
  int32_t earliestEnd = kFar, nextNoteStart = kFar, tieLimit = 0;
  bool split = false;
  // Signatures.
  uint8_t pending = 0;
  int pendingClef = 0;
  int32_t pendingClefEvent = -1;
  int32_t pendingClefPosition = 0;
  int key = 7, previousKey = 7;
  SignatureState sig;
  int32_t signatureStart = 0;  // window position of the time signature
  int32_t nextSignatureChange = kFar;
  int32_t barLength = kWhole, scoreBeat = kQuarter, signatureBeat = kQuarter;
  int numerator = 4, code = 2;
  // The chord being gathered.
  ChordEntry chord[kChordBufferSize];
  int chordCount = 0;
  SymbolEntry symbols[kMaxAttachedSymbols];
  int symbolCount = 0;
  int stemMode = 0;
  uint8_t beamState = 0;
  uint8_t accidentalSpace = 0;
  int16_t displacement = 0;
  bool interpretation = true, syncopation = false, noOverlap = true;
  int maxDots = 1;
  // Grids.
  DisplayGrids grids;
  int32_t mainGrid = 0, halfGrid = 0;
  // Tuplet.
  int tupletCount = 0, normalCount = 2;
  int32_t tupletUnit = 0, tupletStart = 0, tupletEnd = 0, tupletEvent = -1, tupletWindowLimit = kFar;
  uint8_t tupletBracket = 0;
  bool tupletFirstSlot = false;
  // The slot's value and spaces.
  uint8_t valueCode = 64;
  int32_t value = 0;
  int16_t spaceBefore = 0, spaceAfter = 0;
  int lyricLeft = 0, lyricRight = 0;
  uint8_t nextFlags = 0x61;
  // Checkpoints and reading.
  int32_t newestCheckpoint = -1;  // list offset
  uint32_t readOffset = 0;        // next event to read, from the first event
  uint32_t scanOffset = 0;        // where the next-note search stands
  int32_t scanFound = -1;         // offset of the note it found (-1 none yet)
  // Beams.
  BeamChord beam[kMaxBeamChords];
  int beamCount = 0, beamGroupStart = 0, beamSplit = -1, beamLimit = -1;
  int32_t beamBoundary = 0;
  // Stops.
  int stop = 0;
  int64_t spent = 0;
  int64_t budget = 0;
};
InterpretationState& Interp();

// Helpers over the state.
int32_t AlignedSpanTable(int32_t index);  // T[j]: 128 for 0, gcd(j, 128)
bool ChordHasNotes();                     // notes other than rest placeholders
bool ChordOnlyPlaceholder();

// Note values, ties and tuplets (score/model/note_values.cpp).
int32_t nextim();
void CarryTies();
int TupletTest(int32_t slot, int32_t windowEnd);
// Resets the nextim alert for a new refresh (it shows once per refresh).
void ResetNextimAlert();

// Beams and stems (score/model/beam_groups.cpp).
enum BeamMode : int { kBeamForget = 0, kBeamAdd = 1, kBeamClose = 2 };
void BeamGroup(int mode, uint32_t chord);
void CloseBeamGroup(int first, int end);
void LayoutChordStem(uint32_t chord, int stemMode);

}  // namespace orvandel
