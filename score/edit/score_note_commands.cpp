#include "score/edit/score_note_commands.h"

namespace orvandel {

bool ScoreNoteCommand(int) { return false; }

}  // namespace orvandel
