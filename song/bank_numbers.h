// The bank number a bank-select controller stands for under the song's
// bank-select method.
//
// ENTRY POINT.  The bank-select work of the engine replaces this file; what
// is here answers for the plain method, where controller 0 carries the bank.
#pragma once

#include <cstdint>

namespace orvandel {

// The bank of a controller-0 value (0..127) under a bank-select method
// (`SongHeader` +350).  Answers the value itself yet (entry point).
int32_t FindBankNumber(int method, int32_t controller0Value);

}  // namespace orvandel
