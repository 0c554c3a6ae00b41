#include "song/bank_numbers.h"

namespace orvandel {

// Entry point: the plain method only.
int32_t FindBankNumber(int, int32_t controller0Value) { return controller0Value & 0x7F; }

}  // namespace orvandel
