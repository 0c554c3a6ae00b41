// What the Standard MIDI File import and export take from other parts of
// the program: the transport tempo, the program transfer after reading,
// the re-measuring of texts and the display name of an object.  Each calls
// its owner's routine.
#pragma once

#include <cstdint>
#include <string>

#include "song/sequence_facts.h"

namespace orvandel {

// Sets the current song's tempo (beats per minute x 10,000) as the
// transport's tempo setting does (the song header and the song's first
// tempo event).
void SetImportedSongTempo(int32_t tempo);

// Sets the current song's song end as the transport's song end field does
// (the root folder's length follows).
void SetImportedSongEnd(int32_t end);

// Gives each track's instrument of a folder the first program change (and
// bank) of the sequence its Launch plays (the program transfer of the note
// operations), and the drum icon to an instrument on channel 10.  The
// sequences `known` has facts of are read only as far as these require.
void TransferImportedPrograms(int32_t folder, const SequenceFactsTable* known = nullptr);

// Measures every text event of the current song again after texts were
// added (the score's RemeasureAllTexts, through the editor hooks).
void RemeasureImportedTexts();

// The name an object shows (its mark character first; an alias shows the
// name of the object its first cable leads to).
std::string ExportObjectDisplayName(int32_t object);

}  // namespace orvandel
