// Memory moves inside a song block: `ins`, the one routine that inserts or
// removes bytes and keeps every pointer valid, and its wrappers.  The
// engine's pointers into the song move with it through the engine hooks
// (relocatePlayNodes, song/engine_hooks.h; RelocPlayTracks,
// engine/play_node_relocation.h).
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// The layout check of a song block: the block up to its real end lies in
// the address space, the NullObject lies on a slot boundary at or above the
// masterpointers, and recvec lies at or above the NullObject with room for
// the record area's tail below the block's real end.  `ins` and every scan
// over a song's items rely on it: a song that fails it is repaired
// (`clearrec` rebuilds recvec from pseq) or refused, never walked.
bool SongLayoutSound(SongPtr song);

// Where the bytes of an item must end: the lowest item address above it,
// else the end of the record area's end-marker cell at recvec.  0 when the
// song fails the layout check or the item does not lie between the
// NullObject and that cell; never beyond the block's real end.
Ptr32 ItemLimitIn(SongPtr song, Ptr32 item);

// Inserts (n > 0) or removes (n < 0) n bytes at `address` of the current
// song.  0 on success; -1 on failure, with nothing changed, an alert and the
// failure flag set.  Inserted bytes are not cleared.
int ins(Ptr32 address, int32_t n);

// The ins failure flag: set to 1 by every failing `ins`; cleared by readers.
int16_t InsFailureFlag();
void SetInsFailureFlag(int16_t value);

// Pointers into the current song that `ins` keeps valid besides the song's
// own slots: three event positions (event operations, editors, the MIDI
// file import) and one position of the score.  0 is none.
enum class RememberedPointer { kEventA, kEventB, kEventC, kScore };
Ptr32 GetRememberedPointer(RememberedPointer which);
void SetRememberedPointer(RememberedPointer which, Ptr32 value);

// True when n < block end - recvec - 256.
bool HasFreeSongMemory(int32_t n);
// True when the active song exists and recvec > block end - 1792.
bool IsTopSongMemoryLow();
// `ins` in its own lock, with the "Out of memory" alert on failure.
int InsertBytes(Ptr32 address, int32_t n);
int InsertEventSpace(Ptr32 address, int32_t count);
int DeleteBytes(Ptr32 address, int32_t n);
// The lowest value above `address` among all root slots and masterpointers
// of the current song; 0 when none.
Ptr32 NextObjectAddress(Ptr32 address);
// Moves an item to the highest place (below pseq's new place) or, with
// toFront, right after the NullObject.  0 moved or already there, 1 failed.
int MoveObjectToEnd(SongListId list, int32_t item, bool toFront);
// Where a word that points into the song goes when n bytes are inserted or
// removed at `address`: below it nothing changes; inside a removed range it
// goes to the range's start; above it moves by n.
Ptr32 RelocatedWord(Ptr32 word, Ptr32 address, int32_t n);

}  // namespace orvandel

namespace orvandel {
// NextObjectAddress in a given song.
Ptr32 NextObjectAddressIn(SongPtr song, Ptr32 address);
}  // namespace orvandel
