/*
 * Passes a note command to the walk over shown sequences.
 */
#include "score/edit/score_note_commands.h"

#include "score/edit/score_edit_commands.h"

namespace orvandel {

bool ScoreNoteCommand(int type) { return ForEachShownSequenceNotice(type); }

}  // namespace orvandel
