// Positions of a sequence as the editors' script commands read and write
// them: a bar (from 1) and a tick inside that bar.  User-interface thread
// only.
#pragma once

#include <cstdint>

namespace orvandel {

// Bar (from 1) and tick inside the bar of a position of a sequence.
void ScriptBarAndTick(int32_t position, int32_t sequence, long long* bar, long long* tick);

// The position of a bar (from 1) and tick of a sequence, within the
// positions a list holds.
int32_t ScriptPositionOf(int32_t sequence, long long bar, long long tick);

}  // namespace orvandel
