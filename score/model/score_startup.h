// The score's start-up step: the pitch tables, the table of powers of two
// dividing a length, and the glyph indexes of the symbol sets.  Runs once
// from the engine start (the song model's hook); the tables are read-only
// afterwards.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Splash status "Initializing Score Fonts"; the tables, the palette's
// groups (the Partbox's, through score/model/score_hooks.h) and the
// symbol-set indexes.  The text font list comes with its own work.
void InitScoreFonts();

// For pitches 0-127 (clamped): pitch mod 12, pitch / 12, pitch mod 7,
// pitch / 7.
int PitchMod12(int pitch);
int PitchDiv12(int pitch);
int PitchMod7(int pitch);
int PitchDiv7(int pitch);
// T[j] = gcd(j, 128) for j = 1..128, T[0] = 128 (j clamped to 0-128).
int PowerOfTwoDivisor(int j);

}  // namespace orvandel
