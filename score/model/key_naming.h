// Naming pitches in a key: the key's accidental per scale step, the note
// code of each pitch class, and the accidentals already shown in the bar.
//
// A note code is a 16-bit value: diatonic step x 256 + accidental code
// (0 double flat, 1 flat, 2 natural, 3 sharp, 4 double sharp); each octave
// adds 7 x 256 = 1792.  Keys are 0-14 in their low 4 bits (7 = C major,
// 7 + k sharps, 7 - k flats) with two naming bits: 0x10 the minor forms
// (raised second and fifth), 0x20 no double flats and double sharps.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr int kNoteCodeOctave = 1792;
inline constexpr uint8_t kKeyMinorNaming = 0x10;
inline constexpr uint8_t kKeyNoDoubleAccidentals = 0x20;

struct KeyNamingState {
  int key = -1;          // the key the tables were built for (-1 none yet)
  int previousKey = 7;
  int shift = 0;
  int8_t keyAccidental[7] = {2, 2, 2, 2, 2, 2, 2};
  int32_t pitchClassCode[12] = {};
  uint8_t shownAccidental[7] = {2, 2, 2, 2, 2, 2, 2};
  uint16_t shownOctaves[7] = {};
};
const KeyNamingState& KeyNaming();

// Makes a key current (forceC: C major) and rebuilds the tables; the
// accidentals shown in the bar go back to the key's.
void SetKeyNaming(int key, int shift, bool forceC);
// Every step's shown accidental becomes the key's, in all octaves.
void ResetBarAccidentals();
// Whether a note's naming byte (accidental code with the bits 0x08-0x20)
// was already shown for its step in this octave of the bar.
bool AccidentalAlreadyShown(int32_t noteCode);
// Records an accidental shown: a different one for the step replaces the
// record (this octave only), the same one adds this octave.
void RecordShownAccidental(int32_t noteCode);

// The score's key transposition (TransposeKey of the score; the name
// TransposeKey is the pitch transposition of the launch walk).
// The key transposed by a number of semitones (unchanged for 0 or when the
// global format keeps keys untransposed); its naming bits stay.
int TransposeKeySignature(int key, int semitones);
// The note code of a pitch (plus a transposition) in a key (a key below 0
// keeps the current one); choice 0 or 3 the key's name, 4-7 the first to
// fourth sharper name, 2 and 1 the first and second flatter name.  A
// choice without such a name gives the key's name.
int32_t NamePitch(int key, int transposition, int pitch, int choice);

// Tests: back to no key.
void ResetKeyNamingForTesting();

}  // namespace orvandel
