// The score's change listener: drops the cached display lists of the
// sequences that the dispatched change notices name.
//
// ENTRY POINT.  The score's display-list work replaces this file.  Until
// then there are no display lists; tests observe the call.
#pragma once

#include <cstdint>

namespace orvandel {

void ScoreChangeListener(uint8_t* buffer);

using ScoreListenerObserver = void (*)(uint8_t* buffer);
ScoreListenerObserver SetScoreListenerObserver(ScoreListenerObserver observer);

}  // namespace orvandel
