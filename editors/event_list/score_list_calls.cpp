/*
 * Adds each request to one shared record; ScoreListCalls hands out that record itself, so a held
 * reference sees later calls and resets.
 */
#include "editors/event_list/score_list_calls.h"

namespace orvandel {
namespace {

ScoreListCallCounts scoreListCounts;

}  // namespace

void ScoreClear() { ++scoreListCounts.clear; }
void ScorePasteAtOriginalPosition() { ++scoreListCounts.pasteAtOriginal; }
void ScoreSelectEqual(int) { ++scoreListCounts.selectEqual; }
const ScoreListCallCounts& ScoreListCalls() { return scoreListCounts; }
void ResetScoreListCalls() { scoreListCounts = {}; }

}  // namespace orvandel
