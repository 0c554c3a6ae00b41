/*
 * Keeps one process-wide flag for tempo changes; marking it twice needs only one clear.
 */
#include "editors/tempo_list_marks.h"

namespace orvandel {
namespace {

int tempoChangedMark = 0;

}  // namespace

void MarkTempoChanged() { tempoChangedMark = 1; }
int TempoChangedMark() { return tempoChangedMark; }
void ClearTempoChangedMark() { tempoChangedMark = 0; }

}  // namespace orvandel
