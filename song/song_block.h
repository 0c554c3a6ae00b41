// The song block: the header, the display header, the root slots and the
// lists they bound, the NullObject, the record sequence `pseq` and the
// record area; the construction of a new song.
//
// A song is the Addr32 of its block (see song_layout.h for every offset).
#pragma once

#include <cstdint>

#include "platform/song_pointers.h"
#include "song/song_layout.h"

namespace orvandel {

using Ptr32 = host::Addr32;

// True when `p` is not null and holds the song magic.
bool IsSong(Ptr32 p);
// IsSong of the current song.
bool SongValid();

// Fields of a song block.
Ptr32 ListStart(SongPtr song, SongListId list);  // root slot of the list
Ptr32 ListEnd(SongPtr song, SongListId list);    // root slot of the next list
Ptr32 NullObjectOf(SongPtr song);                // root slot +2024
Ptr32 PseqOf(SongPtr song);                      // root slot +2028
Ptr32 RecvecOf(SongPtr song);                    // +30
Ptr32 BlockEndOf(SongPtr song);                  // +34
// The real end of the memory block: block end + 64.
Ptr32 BlockLimitOf(SongPtr song);
// Whether [addr, addr + length) lies inside the song's memory block.
bool InSongBlock(SongPtr song, Ptr32 addr, uint32_t length);

// Builds an empty song in the current song's block (its block end must be
// set).  Alerts and repairs as it goes; returns nothing.
void NewSong();
// The transport defaults of a new song in the current song (tempo,
// signature, division, time code format, positions and locators, the
// record and click settings), then CopyStateToDisplayBlock.
void SetDefaultSongSettings();
// The defaults that follow NewSong.
void SetNewSongDefaults();
// Under the lock: NewSong, the defaults, the root folder and its length.
void InitNewSongInBlock();
// Resets the record area of the current song; answers `recvec`.
Ptr32 clearrec();
// clearrec between dirty and EndSongEdit.
void ClearRecordArea();
// When the current song fails the layout check (song_memory.h), alerts
// "[3][Damaged song!|(recvec outside the song)][BAD]" and rebuilds its
// record area (ClearRecordArea); answers whether the song passes the check
// afterwards.  A damaged NullObject slot is beyond this repair: such a
// song is left alone (no alert) and answers false.
bool RepairSongLayout();
// Copies +230..+381 of the current song's header to +612..+763.
void CopyStateToDisplayBlock();

}  // namespace orvandel
