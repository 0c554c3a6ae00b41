// The mixer records' view of what the engine sent: after a channel message
// goes out to a port, the port's `MidiMixerRecord` (GlobalObjectList items
// 28, 80, 84 and 88 for port indexes 0 to 3; higher ports use index 0)
// gets the channel's activity, program, bank, volume, pan and the values
// of its assignable controllers, with the bits that tell the mixer panel
// what to redraw.
//
// The timer thread writes, the user interface reads and clears; every byte
// is written through std::atomic_ref, the 16-bit bit fields byte by byte,
// so no write is torn.  A record that is missing or smaller than 192 bytes
// is left alone.  Timer thread; never allocates or waits.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/song_pointers.h"

namespace orvandel {

inline constexpr uint32_t kMixerRecordMinSize = 192;

// The record of a port in a song (0 when there is none usable).
host::Addr32 MixerRecordForPort(SongPtr song, int port);
// A channel message (status, data word at `event`) was sent to `port`;
// `event` is read with the cell after it when it is a bank controller.
void TrackSentMessage(int port, host::Addr32 event);
// A program the event player sends with a bank is recorded for the
// instrument's port.
void TrackProgramInMixer(int port, int channel, int program);

}  // namespace orvandel
