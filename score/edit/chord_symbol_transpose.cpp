#include "score/edit/chord_symbol_transpose.h"

namespace orvandel {

// Entry point: the score transposes its chord symbols.
void TransposeChordSymbol(Ptr32, int32_t) {}

}  // namespace orvandel
