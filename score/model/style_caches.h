// The score's display lists of sequences: one list per stave of a
// sequence's style copy, its handle kept in the stave entry (a run-time
// value).  The score remembers every list it made in this run and disposes
// only those: a handle value read from a song file (the memory of an
// earlier run) is never disposed, only forgotten.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"

namespace orvandel {

inline constexpr uint32_t kDisplayListFirstSize = 500;
inline constexpr uint32_t kDisplayListSpare = 500;

// A new empty list (500 bytes, its first size word 0); 0 without memory.
Handle NewDisplayList();
// Whether the score made this list in this run and has not disposed it.
bool IsScoreDisplayList(Handle list);
void DisposeDisplayList(Handle list);
// The bytes a list uses: its objects up to the terminating size word 0 and
// its flags byte.
uint32_t DisplayListUsedBytes(Handle list);

// Disposes the lists of all staves of a sequence (called when a Launch that
// plays it is deleted, and before its style copy is rewritten).
void FreeStyleCaches(int32_t sequence);

enum StyleCacheMode : int {
  kForgetStyleCaches = 1,   // forget every handle (after loading)
  kDisposeStyleCaches = 2,  // dispose every list
  kShrinkStyleCaches = 3,   // shrink every list to its used size plus 500 bytes
};
// For every sequence of the current song with a style copy (a negative
// copy length is first set to 0).
void ForEachStyleCache(int mode);
// Disposes every list of the current song (before it is saved) and stores
// the printer setup into the song, freeing its handles (SavePrintSettings).
void FreeAllScoreCaches();

// Tests: how many lists the score holds.
int ScoreDisplayListCount();

}  // namespace orvandel
