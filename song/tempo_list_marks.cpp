/*
 * Holds the one 16-bit mark that edits set and the check reads and clears; a later edit's value
 * replaces an earlier one.
 */
#include "song/tempo_list_marks.h"

#include <cstdint>

namespace orvandel {
namespace {

int16_t tempoChangedMark = kTempoListConsistent;

}  // namespace

void MarkTempoChanged(int mark) { tempoChangedMark = static_cast<int16_t>(mark); }
int TempoChangedMark() { return tempoChangedMark; }
bool TempoListMarked() { return tempoChangedMark != kTempoListConsistent; }
void ClearTempoChangedMark() { tempoChangedMark = kTempoListConsistent; }

}  // namespace orvandel
