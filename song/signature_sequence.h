// The song's signature sequence.
//
// PARTLY AN ENTRY POINT.  The signature work replaces this file.
// `InitSongSignatures` makes item 0 of the SignatureList an empty template
// sequence, as a new song needs; the 4/4 and C major events it also adds
// come with the signature event format.
#pragma once

namespace orvandel {

// Deletes the current song's signature item 0 and creates it again empty.
void InitSongSignatures();

}  // namespace orvandel
