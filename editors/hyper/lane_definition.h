// Where the lane definition of a sequence lives, and the event definition
// a lane is drawn and edited with.  Matrix, hyper and score windows keep
// their own two bytes (each such window shows its own lane of the
// sequence); every other window reads and writes the sequence header's.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/hyper/lane_event.h"
#include "host/mem/address_space.h"

namespace orvandel {

// Whether a window of this type keeps its own lane definition.
bool WindowKeepsLaneDefinition(uint16_t windowType);

// The address of the two definition bytes of a sequence header shown in an
// editor window (0 for none): the window's own for matrix, hyper and score
// windows, else the header's; 0 without a header.
host::Addr32 LaneDefinition(host::Addr32 sequenceHeader, uint32_t window);

// The channel (0-15) of the instrument a sequence plays through: the
// channel byte of an instrument, mapped instrument or patch list object
// (its low four bits), else channel 1 (0).
uint8_t SequenceInstrumentChannel(int32_t sequence);

// The event definition of a sequence's lane as the current window shows it
// (LaneDefinition with the current editor window); a sequence that does
// not exist gives the definition of two zero bytes.
LaneEvent LaneEventDefinition(int32_t sequence);

}  // namespace orvandel
