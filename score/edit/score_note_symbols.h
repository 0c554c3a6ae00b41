// The note-head and accent commands of the score (the Partbox uses them):
// a note head for every selected note, and one accent symbol per selected
// chord, attached to its lowest selected note, with the selection as it was
// before afterwards.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// The attribute codes of the value change (song/event_value_changes.h).
inline constexpr int kScoreCodeSymbol = 60;
inline constexpr int kScoreCodeNoteHead = 70;

// Sets the note head of every selected note of the shown sequences (undo
// "Note Heads").  The number of sequences changed.
int ScoreNoteHeads(int head);
// Attaches the symbol to the first selected note of each chord of the
// shown staves (undo "Accents"), then selects again what was selected.
// The number of sequences changed.
int ScoreAccents(int symbol);
// In every chord of the shown staves with more than one note, the notes
// after its first selected one are deselected.  The number deselected.
int SelectChordNotes();

}  // namespace orvandel
