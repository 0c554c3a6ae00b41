#include "song/tempo_list_marks.h"

namespace orvandel {
namespace {

int tempoChangedMark = 0;

}  // namespace

void MarkTempoChanged(int mark) { tempoChangedMark = mark; }
int TempoChangedMark() { return tempoChangedMark; }
void ClearTempoChangedMark() { tempoChangedMark = 0; }

}  // namespace orvandel
