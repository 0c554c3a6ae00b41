// The notes a chord drag lets the user hear: the chord's note list (its
// selected notes first, then the others, each a copy of its two cells with
// the position cleared to the status bits, ended by an end word) and the
// copies sent to the engine while the drag moves.
//
// The copies the engine plays live in an owned buffer that stays unchanged
// until the engine has taken them: each slot is written only after the
// engine command list is empty (`WaitEngineIdle`).  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int kMaxDraggedNotes = 30;

// The chord's note list: up to 30 copies and an end word.
struct DraggedNoteList {
  host::Addr32 cells = 0;  // (30 x 2 + 1) cells in the 32-bit space
  int count = 0;           // copies in the list
  int others = 0;          // of which not selected (behind the selected ones)
};
// The list of the drag (owned here, made on first use); empties it.
DraggedNoteList& ClearDraggedNoteList();
DraggedNoteList& DraggedNotes();
// Appends a copy of the note (its first two cells; a missing length cell
// becomes an empty continuation cell); false when the list is full.
bool AppendDraggedNote(host::Addr32 note, bool selected);
// Lets only the selected copies play (`alone`), or all of them again.
void SetOtherNotesPlay(bool play);

// Mode 1: ends the notes sounding and plays the list's notes (the selected
// ones moved by the transposition with the change code); mode -1 only ends
// them.  The sequence gives the object the notes play through.
void PlayDraggedNotes(int mode, const DraggedNoteList& notes, int32_t sequence, int transposition, int code);

// What was sent (tests): the status, pitch and velocity of every copy
// posted since the last reset, in order (the first 256).
struct PlayedNote {
  uint8_t status = 0, key = 0, velocity = 0;
  bool operator==(const PlayedNote&) const = default;
};
int SentDraggedNotes(PlayedNote* out, int capacity);
int SoundingDraggedNotes();

// Tests: nothing sounding, the lists emptied.
void ResetDraggedNotesForTesting();

}  // namespace orvandel
