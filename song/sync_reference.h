// The sync reference check of a tempo list: re-establishes the tie between
// the positions, real times and tempos of every tempo event.
//
// A tempo event is three cells: the position with status 0x60 and data
// byte 1 0x7F, then its real time (FrameTime, bit 31 set) with a recording
// mark in the low byte of its data word (4: recorded, resolution still to
// be chosen; 2 once chosen), then its tempo (BPM x 10000, bit 31 set).
//
// The walk goes from the list's first tempo event, which keeps its time
// and tempo.  For each later event E with P the tempo event before it:
// P's tempo is derived from the real times when P is freshly recorded
// (mark 4, then 2) or when E is selected and the list was changed by moving
// events in time code (mark kValueTempoTime); E's real time then follows
// from P's real time, the ticks between them and P's tempo.  A derived
// tempo keeps the positions where they were: the real-time difference is
// raised to at least ticks / 64 first (E moves later), then the tempo is
// the one that plays those ticks in that time (90,000,000 for no time at
// all, at least 500).  A last event still marked 4 takes the tempo before
// it.
//
// The tempo list is song data (outside input): every walk stays inside the
// list's readable extent, values are computed in 64 bits and held in their
// 31-bit fields, and cells that are no tempo event are reported once and
// skipped.  User-interface thread only: the cells are rewritten under the
// edit lock, the alerts are shown after it was left.
#pragma once

#include <cstdint>

#include "song/song_layout.h"

namespace orvandel {

// The tempo a span without real time is given, and the lowest one derived.
inline constexpr int32_t kSyncReferenceTopTempo = 90'000'000;
inline constexpr int32_t kSyncReferenceLowestTempo = 500;

// The recording marks of a tempo event's real-time cell.
inline constexpr uint8_t kTempoMarkRecorded = 4;
inline constexpr uint8_t kTempoMarkResolved = 2;

// Checks the tempo list of (list, item) of the current song with the tempo
// list's changed mark.  For the song's own tempo list (kTempoList, item 0)
// also: the lowest tempo goes into the song header, the song's tempo-map
// flag is set so that the engine derives the song position anew from the
// current real time, and the song's real-time bounds are cached again.
// Shows "[1][Non Tempo-Event found|in Sync Reference][Exit]" once when the
// list holds other events, and, when a recorded tempo was resolved, asks
// "[1][Tempo Recording|Which tempo resolution?][Constant|Normal|High]" and
// thins the song's tempo changes at that density.  Answers 1 when a real
// time, tempo or mark was rewritten or the lowest tempo changed, else 0.
int CheckSyncReference(SongListId list, int32_t item, int mark);

}  // namespace orvandel
