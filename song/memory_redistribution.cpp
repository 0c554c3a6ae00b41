/*
 * Evens out the memory of the open songs in three passes: shrink each block to its song plus
 * slack, measure what is available, then grow each block by an equal share. Blocks are unlocked
 * meanwhile and may move, so the last pass locks them again and rebuilds whatever depends on their
 * address. A posted run goes through the deferred calls to the same function.
 */
#include "song/memory_redistribution.h"

#include "platform/alerts.h"
#include "platform/deferred_calls.h"
#include "song/edit_lock.h"
#include "song/engine_hooks.h"
#include "song/song_files.h"
#include "song/undo.h"

namespace orvandel {
namespace {

void RedistributeThroughRing(uintptr_t) { RedistributeSongMemory(); }

}  // namespace

bool PostRedistributeSongMemory() { return PostCall(RedistributeThroughRing, 0); }

bool CancelPostedRedistribution() { return CancelPostedCall(RedistributeThroughRing, 0); }

uint32_t GetTrueSongSize(const Document* document) {
  if (!document || !document->songHandle) return 0;
  Ptr32 block = HandleData(document->songHandle);
  uint32_t handleSize = GetHandleSize(document->songHandle);
  if (!block || handleSize < kSongFixedPartBytes || !IsSong(block)) {
    Alert(1, "[1][Illegal song in GetTrueSongSize][Exit]");
    return 0;
  }
  uint32_t recvec = SongHeaderRef(block).Recvec();
  uint32_t self = SongHeaderRef(block).SelfAddress();
  // Both are addresses of the block as it was last made valid.
  uint64_t used = uint64_t{recvec - self} + kFileSizeExtra;
  // The unsigned difference wraps when recvec lies below self, so that case is tested first.
  if (recvec < self || recvec - self < kSongFixedPartBytes || used > handleSize) {
    Alert(1, "[1][Illegal song in GetTrueSongSize][Exit]");
    return 0;
  }
  return static_cast<uint32_t>(used);
}

uint32_t SongMemoryShare(uint32_t maxMem, uint32_t documentCount) {
  if (documentCount == 0) documentCount = 1;
  // With 4000000 available and two documents the share is 1000000; the half million above 500000
  // is halved, which leaves 750000.
  int64_t share = int64_t{maxMem} / 2 / documentCount;
  if (share < kSongSlack) share = kSongSlack;
  if (share > 500000) share -= (share - 500000) / 2;
  return static_cast<uint32_t>(share);
}

void ReattachSongBlock(Ptr32 block, uint32_t size) {
  SetCurrentSong(block);
  if (!block || size < kSongFixedPartBytes || !IsSong(block)) return;
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  RelocateSong();
  ClearRecordArea();
  RefreshEngineCopies(block);
}

void RedistributeSongMemory() {
  CancelPostedRedistribution();
  auto& documents = OpenDocuments();
  Document* active = ActiveDocument();
  if (!active || documents.empty()) return;
  // The engine gets no song while the blocks can move; it gets the new address at the very end.
  EngineHooksTable().topSong(0);
  uint32_t count = 0;
  for (Document* doc : documents) {
    HUnlock(doc->songHandle);
    uint32_t size = GetTrueSongSize(doc);
    // A document whose size comes back as 0 is not shrunk, but still counts for a share.
    if (size) SetHandleSize(doc->songHandle, size + kSongSlack);
    ++count;
  }
  UnlockImages();
  uint32_t share = SongMemoryShare(MaxMem(nullptr), count);
  for (Document* doc : documents) {
    uint64_t wanted = uint64_t{GetHandleSize(doc->songHandle)} + share;
    if (wanted <= INT32_MAX) SetHandleSize(doc->songHandle, static_cast<uint32_t>(wanted));
  }
  ClearMemError();
  for (Document* doc : documents) {
    HLock(doc->songHandle);
    // Uses the size the handle really has, so a growth that was left out or failed still gives a
    // matching block end.
    ReattachSongBlock(HandleData(doc->songHandle), GetHandleSize(doc->songHandle));
  }
  RelocateImages();
  // The loop above left the last document's block as the current song.
  ActivateDocument(active, false);
  ActivateDocument(active, true);
  EngineHooksTable().topSong(CurrentSong());
}

}  // namespace orvandel
