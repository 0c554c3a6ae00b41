// Pointers into the relocatable blocks of the current score window: the
// staff list's and the page layout's begin, end and cursor.  A block may
// move whenever it grows, so every growth re-bases the pointers held into
// it.  User-interface thread only.
#pragma once

#include "platform/handle_memory.h"

namespace orvandel {

// Begin, end (begin + block size) and cursor of one block, all addresses
// in the 32-bit space (0 when the block is missing or empty).
struct BlockPointers {
  Ptr32 begin = 0;
  Ptr32 end = 0;
  Ptr32 cursor = 0;
};

// After the block of `handle` moved or changed size: begin becomes the
// block's data, end begin + its size, and the cursor keeps its offset from
// the old begin when it lay within the old block (end included) and that
// offset still lies within the new one; otherwise the cursor goes to begin.
// A missing block (or one without data) sets all three to 0.
void RebaseBlockPointers(Handle handle, BlockPointers* pointers);

// The blocks of the current score window and the pointers into them.
struct ScoreWindowBlocks {
  Handle staffList = 0;
  BlockPointers staff;
  Handle layout = 0;
  BlockPointers page;
};
ScoreWindowBlocks& CurrentScoreWindowBlocks();
// Makes the two blocks the current window's (0 for none); the cursors start
// at the blocks' starts.
void SetCurrentScoreWindowBlocks(Handle staffList, Handle layout);

// Re-bases the staff-list and page-layout pointers of the current score
// window; `reset` first sets both cursors to their block starts.  Each
// block is locked for the work and left in the lock state it was found in.
void RebaseScoreWindowPointers(bool reset);

}  // namespace orvandel
