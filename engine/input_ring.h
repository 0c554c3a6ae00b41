// The MIDI input ring between the input callback and the engine tick.
//
// ENTRY POINT.  The MIDI-input work replaces this with the ring and the
// parser.  What is here is the start-up's reset, and `MidiInByte`, which the
// input callback feeds every received byte to: it hands the byte to a test
// observer and does nothing else until the parser exists.
#pragma once

#include <cstdint>

namespace orvandel {

void ResetInputRing();

// One received byte, in arrival order.  MIDI input callback thread: no
// allocation, no blocking.
void MidiInByte(uint8_t byte);

// Tests: receives every byte MidiInByte is given (null for none).  Called
// on the input callback thread.
using MidiInByteObserver = void (*)(uint8_t byte);
MidiInByteObserver SetMidiInByteObserver(MidiInByteObserver observer);

}  // namespace orvandel
