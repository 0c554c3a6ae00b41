// The score window's own handling of the note commands of the Functions
// menu (note lengths, legato, voices, sustain).
//
// ENTRY POINT.  The score's work replaces this file; until then the score
// window leaves the commands to the handling every other window uses.
#pragma once

namespace orvandel {

// Runs note command `type` (0..8) in the current score window.  Answers
// whether the score handled it; false for now, so the caller's own
// handling runs (entry point).
bool ScoreNoteCommand(int type);

}  // namespace orvandel
