// Sending the initial settings of the root folder's instruments again:
// after a song is loaded or made the top song, and when the engine's reset
// asks for it, every track of the song's root folder has its instrument's
// program, bank, volume and pan sent once more, so the sound sources play
// the song as it was saved.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// The query flag of the command: with it set nothing is sent.
inline constexpr uint32_t kResendQuery = 0x100;

// For every track of the current song's root folder, sends the initial
// settings of its instrument (RefreshTrackInstrument).  With kResendQuery
// it only answers whether a song is open (1) or not (0); otherwise it
// answers the number of tracks it walked (none while the engine timer does
// not run: nothing would carry the settings out).  The track table is song data:
// a length that is no whole number of entries inside the folder's header
// walks nothing.
int32_t ResendRootInstruments(uint32_t flags = 0);

}  // namespace orvandel
