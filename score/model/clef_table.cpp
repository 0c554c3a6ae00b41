/*
 * Holds the fixed table of clefs and the one clef currently in force. ClefTableRow and SetClef
 * both pass the number through Bounded, so any number can be handed in. SetClef copies number, top
 * step and top pitch together, and readers get them through CurrentClefState until the next
 * SetClef.
 */
#include "score/model/clef_table.h"

#include <array>
#include <cstddef>

namespace orvandel {

namespace {

constexpr ClefRow Row(uint8_t family, uint8_t line, uint8_t step, uint8_t pitch, uint8_t lines,
                      std::array<int8_t, 4> key = {0, 0, 0, 0}) {
  return ClefRow{family,
                 static_cast<uint8_t>(family == kClefFamilyNone ? 0xFF : 1),
                 line,
                 step,
                 pitch,
                 lines,
                 {key[0], key[1], key[2], key[3], 0, 0}};
}

// A row's place is its clef number, so rows must not be reordered. Drum clef 10 + n and no-clef 19
// + n have n lines: clef 15 has 5. Top step and top pitch must agree: clef 4 lies an octave below
// clef 2, 7 steps (45 to 38) and 12 semitones (77 to 65).
constexpr std::array<ClefRow, kClefCount> kClefs = {
    Row(kClefFamilyF, 2, 26, 45, 5, {2, 1, 6, 3}),  Row(kClefFamilyF, 2, 33, 57, 5, {2, 1, 6, 3}),
    Row(kClefFamilyG, 6, 45, 77, 5, {0, -1, 4, 1}), Row(kClefFamilyG, 6, 52, 89, 5, {0, -1, 4, 1}),
    Row(kClefFamilyG, 6, 38, 65, 5, {0, -1, 4, 1}), Row(kClefFamilyC, 0, 35, 60, 5, {4, -1, 1, 1}),
    Row(kClefFamilyC, 2, 37, 64, 5, {6, 0, 3, 0}),  Row(kClefFamilyC, 4, 39, 67, 5, {1, 0, 5, 2}),
    Row(kClefFamilyC, 6, 41, 71, 5, {3, 1, 7, 1}),  Row(kClefFamilyC, 8, 43, 74, 5, {5, 2, 2, 2}),
    // Drum clefs: "Drum.0" ... "Drum.8", the line count in the name.
    Row(kClefFamilyDrum, 0, 33, 57, 0), Row(kClefFamilyDrum, 0, 33, 57, 1), Row(kClefFamilyDrum, 1, 33, 57, 2),
    Row(kClefFamilyDrum, 2, 33, 57, 3), Row(kClefFamilyDrum, 3, 33, 57, 4), Row(kClefFamilyDrum, 4, 33, 57, 5),
    Row(kClefFamilyDrum, 5, 33, 57, 6), Row(kClefFamilyDrum, 6, 33, 57, 7), Row(kClefFamilyDrum, 7, 33, 57, 8),
    // No clef: "no clef.0" ... "no clef.8".
    Row(kClefFamilyNone, 0, 33, 57, 0), Row(kClefFamilyNone, 0, 33, 57, 1), Row(kClefFamilyNone, 0, 33, 57, 2),
    Row(kClefFamilyNone, 0, 33, 57, 3), Row(kClefFamilyNone, 0, 33, 57, 4), Row(kClefFamilyNone, 0, 33, 57, 5),
    Row(kClefFamilyNone, 5, 33, 57, 6), Row(kClefFamilyNone, 0, 33, 57, 7), Row(kClefFamilyNone, 0, 33, 57, 8),
    Row(kClefFamilyTablature, 5, 33, 57, 6),
};

CurrentClef g_currentClef;

// Negative numbers fall back to row 2 as well, so the result is a valid index in every case.
int Bounded(int clef) { return clef >= 0 && clef < kClefCount ? clef : 2; }

}  // namespace

const ClefRow& ClefTableRow(int clef) { return kClefs[static_cast<std::size_t>(Bounded(clef))]; }

const CurrentClef& CurrentClefState() { return g_currentClef; }

void SetClef(int clef) {
  const int c = Bounded(clef);
  g_currentClef.clef = static_cast<uint8_t>(c);
  g_currentClef.topStep = kClefs[static_cast<std::size_t>(c)].topStep;
  g_currentClef.topPitch = kClefs[static_cast<std::size_t>(c)].topPitch;
}

}  // namespace orvandel
