// The Sequencer Input object (type 14): received MIDI reaches the song
// here.  Its handler filters an event, writes it into the record area when
// it falls inside the record window and plays it through the current
// record instrument (MIDI thru).
//
// Two paths: an event from a playing sequence or from the Physical Input's
// cables outside the drain is recorded at the current event time and
// played through the input node, unfiltered; an event the input drain
// delivers (a received cell) is filtered by the song's input filter
// (SongHeader +302, bytes exchanged: bit n status nibble n, bit 15 SysEx
// and its continuation cells, bit 0 no thru, bit 1 SysEx thru allowed),
// channel mode messages (controllers 120..127) are dropped, and it is
// echoed in single-cell SysEx mode.
//
// Everything here runs on the timer thread inside the playing song and
// never allocates, waits or shows an alert.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

void SequencerInputHandler(host::Addr32 event, host::Addr32 object);
// Plays a copy of an input event (two cells) through the record instrument
// with the input node, at the event's position, in single-cell SysEx mode.
void ThruEvent(host::Addr32 event);

// The song's input filter with its bytes exchanged.
uint16_t InputFilterBits(int16_t field302);

// The first cell of the last event handled (the MIDI activity display).
// Any thread.
struct InputEventCell {
  uint32_t word = 0;
  uint16_t data = 0;
};
InputEventCell LastInputEvent();
// Whether the continuation cells of the last SysEx start are recorded.
bool SysExRecording();
// Ends the recording of the last SysEx's continuation cells (the end of a
// recording pass).  Any thread.
void ClearSysExRecording();

// Back to rest (engine start, tests).
void ResetSequencerInput();

}  // namespace orvandel
