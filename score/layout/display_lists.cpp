/*
 * Keeps one current list with a byte offset for writing, and appends objects there while growing
 * the block when needed. BeginDisplayListWrite has to come first; each append then moves the
 * offset on and leaves a terminator behind the new object. The checkpoint searches and the empty
 * test take their own handle and don't touch the writer.
 */
#include "score/layout/display_lists.h"

#include <cstring>

#include "score/layout/score_block_pointers.h"

namespace orvandel {

namespace {

DisplayListWriter writer;

// For a 4096-byte block and a 22-byte object the step is 1024; for a 10000-byte block it is 8192.
uint32_t GrowthStep(uint32_t blockSize, uint32_t size) {
  const uint32_t step = blockSize <= 8192 ? 1024 : 8192;
  return size > step ? size : step;
}

}  // namespace

DisplayListWriter& CurrentDisplayList() { return writer; }

void BeginDisplayListWrite(Handle list, uint32_t write) {
  writer.list = list;
  writer.write = write;
}

// An address is valid only until the block moves, the offset beyond that. The result 0 stands both
// for the first object and for no object.
uint32_t DisplayListOffsetOf(Ptr32 object) {
  const Ptr32 begin = IsValidHandle(writer.list) ? HandleData(writer.list) : 0;
  return begin && object >= begin ? object - begin : 0;
}

Ptr32 DisplayListAt(uint32_t offset) {
  const Ptr32 begin = IsValidHandle(writer.list) ? HandleData(writer.list) : 0;
  return begin ? begin + offset : 0;
}

int GrowScoreBlock(Handle handle, uint32_t bytes) {
  const uint32_t old = GetHandleSize(handle);
  // The sum is formed in 64 bits so that a huge request can't wrap round and pass the limit.
  const bool ok = IsValidHandle(handle) && uint64_t{old} + bytes < 0x7FFFFFFFu &&
                  SetHandleSizeChecked(handle, old + bytes) == 1;
  RebaseScoreWindowPointers(false);
  if (!ok) {
    WarnNotEnoughMemory(bytes);
    return -1;
  }
  return 0;
}

Ptr32 AppendDisplayObject(uint16_t size) {
  if (!IsValidHandle(writer.list) || size < 8) return 0;
  // Checked again after each growth, as one step may not be enough. A 1024-byte block has its
  // limit at 974, so a 22-byte object fits up to write offset 902.
  for (;;) {
    const uint32_t blockSize = GetHandleSize(writer.list);
    const uint32_t limit = blockSize > kDisplayListMargin ? blockSize - kDisplayListMargin : 0;
    if (uint64_t{writer.write} + size + kDisplayListMargin <= limit) break;
    const bool locked = IsHandleLocked(writer.list) != 0;
    if (locked) HUnlock(writer.list);
    const int grown = GrowScoreBlock(writer.list, GrowthStep(blockSize, size));
    if (locked) HLock(writer.list);
    if (grown != 0) return 0;
  }
  // The address is taken only after the loop, because growth may have moved the block.
  const Ptr32 object = HandleData(writer.list) + writer.write;
  std::memset(host::HostPtr(object), 0, size + kDisplayListTerminator);
  DisplayObjectRef(object).SetSize(size);
  writer.write += size;
  return object;
}

void TerminateDisplayList() {
  if (!IsValidHandle(writer.list)) return;
  const uint32_t blockSize = GetHandleSize(writer.list);
  if (uint64_t{writer.write} + kDisplayListTerminator > blockSize) return;
  std::memset(host::HostPtr(HandleData(writer.list) + writer.write), 0, kDisplayListTerminator);
}

Ptr32 FirstCheckpoint(Handle list) {
  Ptr32 found = 0;
  ForEachDisplayObject(list, [&](DisplayObjectRef o) {
    if (o.Kind() == kObjectCheckpoint) {
      found = o.Address();
      return false;
    }
    return true;
  });
  return found;
}

Ptr32 FindCheckpointBefore(Handle list, int32_t position) {
  Ptr32 c = FirstCheckpoint(list);
  if (!c) return 0;
  const Ptr32 begin = HandleData(list);
  const uint32_t size = GetHandleSize(list);
  Ptr32 best = 0;
  while (c) {
    DisplayObjectRef o(c);
    if (o.Position() >= position) break;
    best = c;
    const int32_t link = o.CheckpointLink();
    if (link <= 0) break;
    // A link counts from its own checkpoint: one at offset 40 with link 300 leads to 340.
    const uint64_t next = uint64_t{c - begin} + static_cast<uint32_t>(link);
    if (next + kCheckpointObjectSize > size) break;
    c = begin + static_cast<uint32_t>(next);
    if (DisplayObjectRef(c).Kind() != kObjectCheckpoint) break;
  }
  return best;
}

bool DisplayListEmpty(Handle list) {
  const Ptr32 begin = IsValidHandle(list) ? HandleData(list) : 0;
  return !begin || GetHandleSize(list) < 2 || DisplayObjectRef(begin).Size() == 0;
}

}  // namespace orvandel
