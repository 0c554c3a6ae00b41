/*
 * Spells pitches as note codes, a diatonic step times 256 plus an accidental (0 double flat, 2
 * natural, 4 double sharp), and tracks which accidentals a bar already shows. All of it works on
 * one static state: SetKeyNaming builds the key's accidentals and a code for each pitch class, and
 * NamePitch reads them. The shown accidentals start from the key and change with each
 * RecordShownAccidental until the next reset.
 */
#include "score/model/key_naming.h"

#include "score/model/global_format.h"

namespace orvandel {

namespace {

KeyNamingState naming;

struct Degree {
  int degree;
  int change;
};
// Indexed by semitones above the tonic: the scale degree and its change from the key's own
// accidental. In C, 6 is F sharp and 10 is B flat.
constexpr Degree kDegrees[12] = {{0, 0}, {0, 1}, {1, 0}, {2, -1}, {2, 0}, {3, 0},
                                 {3, 1}, {4, 0}, {5, -1}, {5, 0}, {6, -1}, {6, 0}};

int Mod(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}
// Floor division for steps below 0 (a flat name of pitch 0).
int FloorDiv(int a, int m) { return (a - Mod(a, m)) / m; }

// Flooring keeps the accidental positive below step 0: code -254 is step -1 with accidental 2.
int StepOf(int32_t code) { return FloorDiv(code, 256); }
int AccidentalOf(int32_t code) { return Mod(code, 256); }

int32_t NameInKey(int pitch) {
  return naming.pitchClassCode[Mod(pitch, 12)] + kNoteCodeOctave * FloorDiv(pitch, 12);
}

}  // namespace

const KeyNamingState& KeyNaming() { return naming; }

void ResetBarAccidentals() {
  for (int s = 0; s < 7; ++s) {
    naming.shownAccidental[s] = static_cast<uint8_t>(naming.keyAccidental[s]);
    // All octaves count as showing the key's accidental, so notes that follow the signature need
    // no sign.
    naming.shownOctaves[s] = 0xFFFF;
  }
}

void SetKeyNaming(int key, int shift, bool forceC) {
  // Set on every call, so repeating a key makes previousKey equal to it.
  naming.previousKey = naming.key < 0 ? 7 : naming.key;
  if (forceC) key = 7;
  key &= 0x3F;
  if ((key & 15) > 14) key = (key & 0x30) | 7;
  const bool keyChanged = key != naming.key;
  if (keyChanged) {
    for (int s = 0; s < 7; ++s) naming.keyAccidental[s] = 1;
    // Starts from seven flats and raises one step per count, F first, then C, G, D, A, E, B. Count
    // 7 is therefore C major and 8 has F sharp.
    for (int i = 0; i < (key & 15); ++i) ++naming.keyAccidental[(4 * i + 10) % 7];
    naming.key = key;
  }
  if (keyChanged || shift != naming.shift) {
    naming.shift = shift;
    const int k = key & 15;
    // Seven flats has its tonic at -1, a C flat just below pitch 0, to match tonicStep 0.
    const int tonic = k > 0 ? (7 * k + 11) % 12 : -1;
    const int tonicStep = (4 * k) % 7;
    const bool noDoubles = (key & kKeyNoDoubleAccidentals) != 0;
    for (int p = 0; p < 12; ++p) {
      const int n = p - tonic + shift + 120;
      Degree d = kDegrees[Mod(n, 12)];
      if (key & kKeyMinorNaming) {
        if (Mod(n, 12) == 3) d = {1, 1};
        if (Mod(n, 12) == 8) d = {4, 1};
      }
      // Takes back the ten octaves added to n as 70 steps. In G major (key 8), pitch class 6 gives
      // n = 119, degree 6 and step 63 + 6 + 4 - 70 = 3, an F with the key's sharp.
      int step = 7 * FloorDiv(n, 12) + d.degree + tonicStep - 70;
      int accidental = naming.keyAccidental[Mod(step, 7)] + d.change;
      // Respells a double accidental as the neighbouring natural, such as B double flat as A.
      if (noDoubles && accidental == 0) {
        --step;
        accidental = 2;
      } else if (noDoubles && accidental == 4) {
        ++step;
        accidental = 2;
      }
      naming.pitchClassCode[p] = step * 256 + accidental;
    }
  }
  ResetBarAccidentals();
}

bool AccidentalAlreadyShown(int32_t noteCode) {
  const int byte = AccidentalOf(noteCode);
  if (byte & 0x38) return false;
  const int step = StepOf(noteCode);
  const int octave = FloorDiv(step, 7);
  const int s = Mod(step, 7);
  if (octave < 0 || octave > 15) return false;
  return naming.shownAccidental[s] == byte && (naming.shownOctaves[s] & (1u << octave)) != 0;
}

void RecordShownAccidental(int32_t noteCode) {
  const int step = StepOf(noteCode);
  const int octave = FloorDiv(step, 7);
  const int s = Mod(step, 7);
  const uint8_t accidental = static_cast<uint8_t>(AccidentalOf(noteCode) & 0x07);
  const uint16_t bit = octave >= 0 && octave <= 15 ? static_cast<uint16_t>(1u << octave) : 0;
  if (naming.shownAccidental[s] != accidental) {
    // A new accidental drops the step's other octaves: after F natural in G major, F sharp needs
    // its sign again everywhere.
    naming.shownAccidental[s] = accidental;
    naming.shownOctaves[s] = bit;
  } else {
    naming.shownOctaves[s] = static_cast<uint16_t>(naming.shownOctaves[s] | bit);
  }
}

int TransposeKeySignature(int key, int semitones) {
  const uint8_t options = WorkingFormat().NotationOptions();
  if (semitones == 0 || (options & 0x01)) return key;
  // Moves along the circle of fifths: C (7) up 2 semitones adds 10 * 5 % 12 = 2, giving 9, D
  // major.
  int c = (key & 15) + (Mod(120 - semitones, 12) * 5) % 12;
  if (c > 14) c -= 12;
  if (options & 0x08) {
    if (c == 0) c = 12;
    if (c == 14) c = 2;
  }
  return (key & ~15) | c;
}

int32_t NamePitch(int key, int transposition, int pitch, int choice) {
  // This also resets the bar's shown accidentals; a negative key keeps the current naming and
  // leaves them alone.
  if (key >= 0) SetKeyNaming(key, 0, false);
  pitch += transposition;
  const int32_t plain = NameInKey(pitch);
  if (choice == 0 || choice == 3 || choice < 0 || choice > 7) return plain;
  const bool sharper = choice >= 4;
  const int wanted = sharper ? choice - 3 : 3 - choice;
  int32_t found[4] = {plain, plain, plain, plain};
  int count = 0;
  // Names a pitch f semitones away and bends its accidental back. For C in C major, choice 2 first
  // finds C again, which is not distinct, then D double flat. Too few spellings give the plain
  // name.
  for (int f = 1; f <= 4 && count < wanted; ++f) {
    const int fs = sharper ? f : -f;
    const int32_t base = NameInKey(pitch - fs);
    const int accidental = AccidentalOf(base) + fs;
    if (accidental > 4 || accidental < 0) break;
    const int32_t name = base + fs;
    bool distinct = name != plain;
    for (int i = 0; i < count; ++i) distinct = distinct && found[i] != name;
    if (distinct) found[count++] = name;
  }
  return count >= wanted ? found[wanted - 1] : plain;
}

void ResetKeyNamingForTesting() { naming = KeyNamingState{}; }

}  // namespace orvandel
