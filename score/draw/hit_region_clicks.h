// ENTRY POINT.  The click routines of the score's hit regions, called by
// the form engine with the clicked region (item, x, y, data).  Selection,
// dragging, the event-list opening and the tools' insertion come with the
// score's editing; until then a click on a region is taken and does
// nothing (answers 0, so the form walk goes on).
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

int ClickNote(SpecItem* item, int x, int y, DataPtr data);
int ClickAttachedSymbol(SpecItem* item, int x, int y, DataPtr data);
int ClickScoreSymbol(SpecItem* item, int x, int y, DataPtr data);
int ClickSequenceBox(SpecItem* item, int x, int y, DataPtr data);
int ClickStaffLines(SpecItem* item, int x, int y, DataPtr data);

}  // namespace orvandel
