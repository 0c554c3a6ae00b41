// The clicks of the arrange window's content items: a Launch box and the
// empty area of a row (or below the last row).
//
// ENTRY POINTS: the arrange mouse tools replace them; each says what it
// does now.  User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

// ENTRY POINT.  A click on a Launch box (data: the Launch's first cell):
// now only counted.
int ClickLaunch(SpecItem* item, int x, int y, DataPtr data);
// ENTRY POINT.  A click on the empty area of a row (data: the row's track
// entry, or none below the rows): now only counted.
int ClickEmptyArea(SpecItem* item, int x, int y, DataPtr data);

struct ContentClickCalls {
  int launch = 0;
  int emptyArea = 0;
  DataPtr lastData = nullptr;
};
ContentClickCalls& ContentClickLog();

}  // namespace orvandel
