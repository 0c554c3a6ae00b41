// ENTRY POINT: see hit_region_clicks.h.
#include "score/draw/hit_region_clicks.h"

namespace orvandel {

int ClickNote(SpecItem*, int, int, DataPtr) { return 0; }
int ClickAttachedSymbol(SpecItem*, int, int, DataPtr) { return 0; }
int ClickScoreSymbol(SpecItem*, int, int, DataPtr) { return 0; }
int ClickSequenceBox(SpecItem*, int, int, DataPtr) { return 0; }
int ClickStaffLines(SpecItem*, int, int, DataPtr) { return 0; }

}  // namespace orvandel
