/*
 * Keeps begin, end and cursor addresses for the current score window's staff list and layout
 * blocks in step with blocks that can move. Setting new blocks clears the old pointers and
 * re-bases both with a reset; later calls can keep the cursors' offsets.
 */
#include "score/layout/score_block_pointers.h"

namespace orvandel {

void RebaseBlockPointers(Handle handle, BlockPointers* pointers) {
  if (pointers == nullptr) return;
  const Ptr32 data = IsValidHandle(handle) ? HandleData(handle) : 0;
  if (data == 0) {
    *pointers = BlockPointers{};
    return;
  }
  const uint32_t size = GetHandleSize(handle);
  const BlockPointers old = *pointers;
  Ptr32 cursor = data;
  if (old.begin != 0 && old.cursor >= old.begin && old.cursor <= old.end) {
    // With the old begin at 1000 and the cursor at 1040, a block now at 5000 gets its cursor at
    // 5040, or at 5000 if it has shrunk to 30 bytes.
    const uint32_t offset = old.cursor - old.begin;
    if (offset <= size) cursor = data + offset;
  }
  pointers->begin = data;
  pointers->end = data + size;
  pointers->cursor = cursor;
}

ScoreWindowBlocks& CurrentScoreWindowBlocks() {
  static ScoreWindowBlocks blocks;
  return blocks;
}

void SetCurrentScoreWindowBlocks(Handle staffList, Handle layout) {
  ScoreWindowBlocks& b = CurrentScoreWindowBlocks();
  b.staffList = staffList;
  b.layout = layout;
  b.staff = BlockPointers{};
  b.page = BlockPointers{};
  RebaseScoreWindowPointers(true);
}

namespace {

void ScorePointersRebaseLocked(Handle handle, BlockPointers* pointers, bool reset) {
  if (!IsValidHandle(handle)) {
    *pointers = BlockPointers{};
    return;
  }
  // The state is read before locking, so a block that the caller had already locked stays locked
  // afterwards.
  const uint8_t state = GetHandleState(handle);
  HLock(handle);
  if (reset) pointers->cursor = pointers->begin;
  RebaseBlockPointers(handle, pointers);
  HSetState(handle, state);
}

}  // namespace

void RebaseScoreWindowPointers(bool reset) {
  ScoreWindowBlocks& b = CurrentScoreWindowBlocks();
  ScorePointersRebaseLocked(b.staffList, &b.staff, reset);
  ScorePointersRebaseLocked(b.layout, &b.page, reset);
}

}  // namespace orvandel
