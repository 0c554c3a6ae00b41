// The structural check of a song image read from a file, after it was
// relocated to its block.
//
// A song file is outside input: every address and size in it is the
// writer's claim.  The check accepts an image only when the program's own
// walks over it stay inside the image:
//   - the 36 root slots are ascending, on 4-byte steps, inside the
//     masterpointer area, the NullObject and pseq (root slots 34, 35) where
//     the slots say, each with a sound sequence header;
//   - the record area (recvec) lies behind pseq's header, with the end cell
//     and the insertion tail inside the bytes the file brought;
//   - every masterpointer is 0, the NullObject or an item on an even
//     address between the NullObject and pseq;
//   - every item's own size ends before the next item and is even (the
//     memory moves keep pseq and the items on even addresses);
//   - every sequence passes the sequence check's bounds (header, track
//     table, events ending with their end marker inside the item);
//   - a sample player object whose fixed part claims key records holds
//     one record a key from its first to its last key (both 0..127, the
//     first not after the last), ending inside the object;
//   - the root folder names an existing sequence.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Whether the relocated image at `song` holds a sound song.  `imageBytes`
// is how many bytes of the block the file filled (the rest of the block is
// not the file's).  The block end (+34) must be set.  Answers a short
// reason for a refusal in `reason` (a static string) when given.
bool SongImageSound(SongPtr song, uint32_t imageBytes, const char** reason = nullptr);

}  // namespace orvandel
