/*
 * Reduces the shift to less than an octave, sign kept (-14 becomes -2), before transposing within
 * the event's list.
 */
#include "score/edit/chord_symbol_transpose.h"

#include "song/event_cells.h"
#include "song/event_text.h"

namespace orvandel {

void TransposeChordSymbol(Ptr32 event, int32_t semitones) {
  if (!event) return;
  TransposeChordSymbol(ListSpan(event), event, static_cast<int>(semitones % 12));
}

}  // namespace orvandel
