// The score window's own handling of the note commands of the Functions
// menu (note lengths, legato, voices, sustain): each runs on every
// sequence the window shows, with one undo step.
#pragma once

namespace orvandel {

// Runs note command `type` (0..8) in the current score window.  Answers
// whether a score window took it; without one the caller's own handling
// runs.
bool ScoreNoteCommand(int type);

}  // namespace orvandel
