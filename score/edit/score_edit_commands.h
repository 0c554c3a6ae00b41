// The score window's edit commands over every staff it shows: cut, copy,
// paste (at the song position or at the clipboard's own positions), clear,
// quantize and de-quantize, the note commands applied to every shown
// sequence, and the refresh that follows each of them.
//
// A score window may show several sequences of a folder, each on one or
// more staves; every command visits the shown staves in order and treats
// each sequence once.  Cut, copy and paste take the window's own sequence
// and the sequences whose launch is marked.  Several sequences share the
// clipboard in its append mode: one clipboard item per sequence, in staff
// order, pasted back item by item.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// Flag of ScorePaste: the events keep the positions the clipboard has.
inline constexpr int kScorePasteOwnPositions = 0x02;

// Each command works on the current score window; a negative answer is
// the failure of readying the window, else the number of sequences done.
int ScoreCut();
int ScoreCopy();
// Pastes at the song position snapped to the window's grid, or (flag 2)
// at the clipboard's own positions.
int ScorePaste(int flags);
// ScorePaste with flag 2; the event list uses it in a score window.
void ScorePasteAtOriginalPosition();
// Deletes the selected events (and the selected symbols of unselected
// notes) of every shown sequence and the selected signature events.
int ScoreClear();
// Quantizes every shown sequence with its own quantize value, or puts its
// notes back at their played positions (dequantize 1).
int ScoreQuantize(int dequantize);

// Moves every event of every clipboard sequence so that the earliest one
// lies at `position` (its tick bits); 0 moves them back by the offset last
// added.  Only for a clipboard that holds events of a song.  The offset is
// held so that no event leaves the position range, so moving back gives
// the clipboard exactly as it was.
void ShiftClipboard(int32_t position);
// The offset ShiftClipboard last added (0 after moving back).
int32_t ClipboardShift();

// Runs note command `type` (song/note_operations.h) on every shown
// sequence with one undo step, then posts the content notice for the
// current sequence.  Whether a score window was there to take it.
bool ForEachShownSequenceNotice(int type);

// The common Select All (mode 0) and Deselect All (1) in the current score
// window: ScoreSelectAll over the sequences it shows.  Whether a score
// window was there to take it.
bool ScoreSelectAllCommand(int mode);

// After a command: one periodic pass for the pending notices, the score
// window readied again when another one became current meanwhile, and the
// staff that was current made current again.
void RefreshScoreAfterEdit();

// The score window the commands act on: the current editor window (or the
// window the current sequence state names) when it is a score window,
// else 0.
EditorWindowPtr EditScoreWindow();

// Back to the start state (tests).
void ResetScoreEditCommandsForTesting();

}  // namespace orvandel
