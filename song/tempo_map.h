// The tempo map: finding the tempo event in force at a position or at a
// real time in a song's tempo list, and converting positions to FrameTime
// and back through it.
//
// A tempo event is three cells: position | 0x60 with data byte 1 = 0x7F,
// then 0x80000000 | its FrameTime, then 0x80000000 | its tempo.  Lookups
// answer a `TempoEvent` value: the event's fields, and its first cell
// (0 for the default tempo event at bar 1, FrameTime 0, with the song's
// tempo).  Walks stay inside the list's readable extent, so a damaged list
// ends a walk rather than reading past the song.  Nothing here allocates;
// the engine threads may use these with a song they are inside.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/song_pointers.h"

namespace orvandel {

struct TempoEvent {
  host::Addr32 cell = 0;      // first cell in the tempo list; 0 = the default event
  int32_t position = 0;       // with the low 8 bits cleared
  int32_t frameTime = 0;      // second cell, 31 bits
  int32_t tempo = 0;          // third cell, 31 bits
  friend bool operator==(const TempoEvent&, const TempoEvent&) = default;
};

// The default tempo event of a song: bar 1, FrameTime 0, the song's tempo
// (SongHeader +282; 120 BPM without a song).
TempoEvent DefaultTempoEvent(SongPtr song);
// Whether the event at `cell` is a tempo event (status exactly 0x60, data
// byte 1 & 0x7F = 0x7F) with both continuation cells readable.
bool IsTempoEventCell(host::Addr32 cell);

// The last event whose first word lies below `position` (signed), or the
// list's first cell when its first word is at or above it; a position of
// 0x7F000000 or more is taken as 0x7EFFFFFF.
host::Addr32 FindEventAtPosition(host::Addr32 events, int32_t position);
// The tempo event in force at a FrameTime in a list of tempo events.
TempoEvent FindTempoEventAtTime(host::Addr32 events, int32_t frameTime, SongPtr song);
// The tempo event in force at a position in the song's tempo list.
TempoEvent TempoAt(int32_t position, SongPtr song);

// The current song's tempo event at a position (the 120 BPM default
// without a song), its tempo (also kept as the last tempo), and the
// FrameTime of a position.  User-interface thread.
TempoEvent TempoEventAt(int32_t position);
int32_t TempoAtPosition(int32_t position);
int32_t LastTempo();
uint32_t PositionToTime(int32_t position);

// The position of a FrameTime through a song's tempo list: for the playing
// song a time outside its real-time range gives 0xF0000 or 0x7EF10000;
// otherwise limited to 1 .. 0x7F0000 ticks (0x7F0000 or more gives
// 0x7F000000), shifted left by 8.  RealTimeToPos uses the current song.
int32_t RealTimeToPosition(int32_t frameTime, SongPtr song);
int32_t RealTimeToPos(int32_t frameTime);

// The lowest and highest FrameTime of the playing song, set when it is
// made the top song (INT32_MIN and INT32_MAX until then).  Any thread.
void SetRealTimeRange(int32_t lowest, int32_t highest);
int32_t LowestRealTime();
int32_t HighestRealTime();

}  // namespace orvandel
