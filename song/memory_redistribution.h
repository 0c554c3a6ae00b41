// Sharing memory between the blocks of all open songs.
#pragma once

#include <cstdint>

#include "song/documents.h"
#include "song/song_block.h"

namespace orvandel {

// recvec - self address + 100 of a document's song; 0 without a document;
// 0 with an alert when the block holds no song.
uint32_t GetTrueSongSize(const Document* document);
// The share every song gets beyond its slack: half the available memory
// divided among the documents, at least 6000, above 500000 halved.
uint32_t SongMemoryShare(uint32_t maxMem, uint32_t documentCount);
// Resizes the blocks of all open songs so that each keeps 6000 bytes of
// slack and an equal share of the available memory.
void RedistributeSongMemory();
// The redistribution through the deferred calls (platform/deferred_calls.h):
// queues one (answers whether it was queued), and cancels a queued one (the
// redistribution does this itself, so that one posted before it ran does
// not run a second time).
bool PostRedistributeSongMemory();
bool CancelPostedRedistribution();
// Makes a resized block the current song again: block end, relocation,
// record area and engine copies.
void ReattachSongBlock(Ptr32 block, uint32_t size);

}  // namespace orvandel
