/*
 * Turns a clef number into display text by indexing a constant table; the returned pointer refers
 * to a string literal, so callers must not free it.
 */
#include "song/clef_names.h"

#include <array>
#include <cstddef>

namespace orvandel {

namespace {

constexpr std::array<const char*, kClefCount> kClefNames = {
    "Bass-8",    "Bass",      "Treble",    "Treble+8",  "Treble-8",  "Bariton",   "Tenor",     "Alto",
    "Mezzosop.", "Soprano",   "Drum.0",    "Drum.1",    "Drum.2",    "Drum.3",    "Drum.4",    "Drum.5",
    "Drum.6",    "Drum.7",    "Drum.8",    "no clef.0", "no clef.1", "no clef.2", "no clef.3", "no clef.4",
    "no clef.5", "no clef.6", "no clef.7", "no clef.8", "T A B",
};

}  // namespace

const char* ClefName(int clef) {
  // The range check keeps the index inside the table: -1 and 29 both become 2, "Treble".
  const int c = clef >= 0 && clef < kClefCount ? clef : 2;
  return kClefNames[static_cast<std::size_t>(c)];
}

}  // namespace orvandel
