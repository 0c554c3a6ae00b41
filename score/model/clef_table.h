// The clef table of the score (rows 0-28) and the clef in force while a
// staff is interpreted or drawn.  Steps count diatonic degrees from C of
// MIDI octave -1 (pitch 0 = step 0, pitch 60 = step 35).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/clef_names.h"

namespace orvandel {

inline constexpr int kFirstDrumClef = 10;
inline constexpr int kFirstNoClef = 19;
inline constexpr int kTablatureClef = 28;

enum ClefFamily : uint8_t {
  kClefFamilyF = 0,
  kClefFamilyG = 1,
  kClefFamilyC = 2,
  kClefFamilyDrum = 3,
  kClefFamilyTablature = 6,
  kClefFamilyNone = 0xFF,
};

// One 12-byte row: family, 1 (0xFF for no clef), sign line, top-line step,
// top-line pitch, line count, and the six bytes of the key-signature
// drawing (first sharp, sharp limit, first flat, flat limit in half staff
// spaces below the top line, then two zero bytes).
struct ClefRow {
  uint8_t family;
  uint8_t marker;
  uint8_t signLine;
  uint8_t topStep;
  uint8_t topPitch;
  uint8_t lines;
  int8_t signature[6];
};

// Row `clef`; a number beyond the table reads as the treble clef (2).
const ClefRow& ClefTableRow(int clef);
// (The clef count and the clefs' names are song/clef_names.h.)

// The clef in force: its number, top-line step and top-line pitch.
struct CurrentClef {
  uint8_t clef = 2;
  int topStep = 45;
  int topPitch = 77;
};
const CurrentClef& CurrentClefState();
void SetClef(int clef);

}  // namespace orvandel
