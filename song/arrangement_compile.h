// The arrangement compile: derives every sequence's parent, track,
// instrument and absolute start from the tree of folders and Launches.
//
// The compile is lazy: operations that move, re-track, copy or delete
// Launches set `CompileNeeded` to 1; loading a song sets it to 2 (compile
// and offer to delete unreached sequences).  The idle poll runs
// `RunPendingCompile`; operations that need fresh parents or starts call
// `CompileArrangement` themselves.
//
// The tree is outside input: the compile visits each sequence once (a
// sequence met twice is a circle, skipped after a throttled alert) and stops
// below 40 levels ("Too deep Structure!"), so it neither hangs nor
// overflows the stack.
#pragma once

#include <cstdint>

namespace orvandel {

// 0 compiled, 1 compile at the next idle poll, 2 compile with the sweep of
// unreached sequences.
int CompileNeeded();
void SetCompileNeeded(int value);

// Compiles the current song's arrangement (root folder and trash) and posts
// CN_ARRANGEMENT_COMPILED.
void CompileArrangement();
// Compiles `sequence` as if a Launch played it at `start` with the
// sequence itself as parent; clears CompileNeeded.
void CompileFrom(int32_t sequence, int32_t start);
void CompileRoot();
void CompileTrash();
// Compiles, then asks once whether to delete the sequences no Launch
// reaches; Delete removes them all.  Answers how many were deleted.
int32_t SweepUnusedSeqs();
// For a window showing one sequence: whether the last compile moved,
// re-parented or re-instrumented it.
bool SeqMovedByCompile(uint32_t window);
// The idle poll's step: 1 compiles, 2 sweeps; 0 does nothing.
void RunPendingCompile();

}  // namespace orvandel
