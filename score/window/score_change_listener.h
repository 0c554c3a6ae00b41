// The score's change listener: for every processed change notice, drops
// or cuts the cached display lists of the sequences the notice names (all
// of the song's for signature, style and text-style changes) and runs the
// score's countdown notices; when lists changed, every score window is
// marked to lay out again and a relayout is requested.  Called at the end
// of every notice pass.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

void ScoreChangeListener(uint8_t* buffer);

// Tests: sees every buffer the listener is given, before it works on it.
using ScoreListenerObserver = void (*)(uint8_t* buffer);
ScoreListenerObserver SetScoreListenerObserver(ScoreListenerObserver observer);

}  // namespace orvandel
