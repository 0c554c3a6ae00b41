// What the list editing asks of the score's editing: clearing its
// selection, pasting at the clipboard's own positions, selecting events
// like the selected ones.
//
// ENTRY POINTS.  The score's editing work replaces this file; until then
// each call counts its requests (tests) and changes nothing.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Deletes the score's selected symbols and events.  Not built: counts.
void ScoreClear();
// Pastes the clipboard at the positions it was copied from.  Not built:
// counts.
void ScorePasteAtOriginalPosition();
// Selects the events similar to the selection (1: every attribute alike,
// 0: the kind alone).  Not built: counts.
void ScoreSelectEqual(int mode);

struct ScoreListCallCounts {
  int clear = 0;
  int pasteAtOriginal = 0;
  int selectEqual = 0;
};
const ScoreListCallCounts& ScoreListCalls();
void ResetScoreListCalls();

}  // namespace orvandel
