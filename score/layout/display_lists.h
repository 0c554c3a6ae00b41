// Writing a staff's display list: the list being written (its handle and
// write position, kept as an offset so that growth can move the block),
// the allocation of objects with the block's growth, and the walks over a
// list that resuming needs.  A list is a run of DisplayObjects ended by a
// zero size word and a zero flags byte.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "score/layout/display_object.h"

namespace orvandel {

// Bytes kept free before a list block's end.
inline constexpr uint32_t kDisplayListMargin = 50;
// Bytes behind the last object that the terminator takes (size word and
// flags byte, rounded up).
inline constexpr uint32_t kDisplayListTerminator = 4;

// The list being written.
struct DisplayListWriter {
  Handle list = 0;
  uint32_t write = 0;  // offset of the terminator
};
DisplayListWriter& CurrentDisplayList();
// Makes a list current for writing at byte offset `write` (0 the start).
void BeginDisplayListWrite(Handle list, uint32_t write);
// Offset from the list's begin of an object address (0 for none).
uint32_t DisplayListOffsetOf(Ptr32 object);
Ptr32 DisplayListAt(uint32_t offset);

// A new object of `size` bytes at the write position: zero-filled with its
// size word set, the list terminated behind it.  When fewer than size + 50
// bytes would stay before the write limit (50 bytes before the block's
// end), the block first grows by 1024 bytes (8192 beyond 8192 bytes, or
// by size when larger); a lock is released for the growth and taken
// again.  0 when the list cannot grow: nothing is written.
Ptr32 AppendDisplayObject(uint16_t size);
// Writes the terminator at the write position (it always fits).
void TerminateDisplayList();

// Grows a score block by `bytes` (keeping the memory reserve) and re-bases
// the current score window's pointers: 0, or -1 after the one memory
// warning a pass allows.
int GrowScoreBlock(Handle handle, uint32_t bytes);

// The last checkpoint of a list whose position lies below `position`,
// following the checkpoint links from the first one; 0 for none.  Links
// are checked to stay inside the list and to move forward.
Ptr32 FindCheckpointBefore(Handle list, int32_t position);
// The first checkpoint of a list (0 none).
Ptr32 FirstCheckpoint(Handle list);
// Whether a list has objects (its first size word is not 0).
bool DisplayListEmpty(Handle list);
// The list's objects in order, bounded by the block (a damaged size word
// ends the walk): calls `visit` for each; stops when it answers false.
template <class F>
void ForEachDisplayObject(Handle list, F visit) {
  const Ptr32 begin = IsValidHandle(list) ? HandleData(list) : 0;
  if (!begin) return;
  const uint32_t size = GetHandleSize(list);
  uint32_t at = 0;
  while (at + 8 <= size) {
    DisplayObjectRef o(begin + at);
    const uint16_t n = o.Size();
    if (n < 8 || at + n > size) return;
    if (!visit(o)) return;
    at += n;
  }
}

}  // namespace orvandel
