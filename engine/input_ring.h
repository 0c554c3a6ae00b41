// The MIDI input ring between the input callback and the engine tick.
//
// ENTRY POINT.  The MIDI-input work replaces this with the ring and the
// parser.  What is here is the start-up's reset.
#pragma once

namespace orvandel {

void ResetInputRing();

}  // namespace orvandel
