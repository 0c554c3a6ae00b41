// The names of the clefs a clef change event names (rows 0-28 of the
// score's clef table, score/model/clef_table.h): what the event list and
// the score show for a clef number.
#pragma once

namespace orvandel {

inline constexpr int kClefCount = 29;  // rows 0-27 and the tablature row 28

// The clef's name ("Bass-8" ... "T A B"); a number beyond the table reads
// as the treble clef (2).
const char* ClefName(int clef);

}  // namespace orvandel
