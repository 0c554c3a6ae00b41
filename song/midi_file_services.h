// What the Standard MIDI File import and export need from other parts of the song
// model that are still being built: the transport tempo, the program
// transfer after reading, the re-measuring of texts and the display name
// of an object.
//
// ENTRY POINTS.  Their owners replace these bodies; each says what it does
// now.
#pragma once

#include <cstdint>
#include <string>

namespace orvandel {

// Sets the current song's tempo (beats per minute x 10,000) as the
// transport's tempo setting does.  Now: stores it in the song header and in
// the first tempo event of the song's tempo list.
void SetImportedSongTempo(int32_t tempo);

// Gives each track's instrument of a folder the first program change (and
// bank) of the sequence its Launch plays (the program transfer of the note
// operations).  Now: does nothing.
void TransferImportedPrograms(int32_t folder);

// Measures every text event of the current song again after texts were
// added.  Now: does nothing (the score's measuring is not built yet).
void RemeasureImportedTexts();

// The name an object shows (its mark character first).  Now: the object's
// name field as stored; the display name of the mixer and transport work
// replaces it.
std::string ExportObjectDisplayName(int32_t object);

}  // namespace orvandel
