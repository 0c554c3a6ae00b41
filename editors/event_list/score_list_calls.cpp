#include "editors/event_list/score_list_calls.h"

namespace orvandel {
namespace {

ScoreListCallCounts counts;

}  // namespace

void ScoreClear() { ++counts.clear; }
void ScorePasteAtOriginalPosition() { ++counts.pasteAtOriginal; }
void ScoreSelectEqual(int) { ++counts.selectEqual; }
const ScoreListCallCounts& ScoreListCalls() { return counts; }
void ResetScoreListCalls() { counts = {}; }

}  // namespace orvandel
