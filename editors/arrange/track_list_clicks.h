// The clicks of the arrange track list's items: the number (select and
// drag the track), the switch (the track's flag), the icon (the icon
// list), the name (select, open, program list) and the append item below
// the rows (a double click appends a track).
//
// ENTRY POINTS: the arrange mouse work replaces them; each is only counted
// now.  Their data is the row's track entry, the walk's tag the row.
// User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

int ClickTrackNumber(SpecItem* item, int x, int y, DataPtr data);
int ClickTrackSwitch(SpecItem* item, int x, int y, DataPtr data);
int ClickTrackIcon(SpecItem* item, int x, int y, DataPtr data);
int ClickInstrumentName(SpecItem* item, int x, int y, DataPtr data);
int AppendTrackOnDoubleClick(SpecItem* item, int x, int y, DataPtr data);

struct TrackListClickCalls {
  int number = 0, flagSwitch = 0, icon = 0, name = 0, append = 0;
};
TrackListClickCalls& TrackListClickLog();

}  // namespace orvandel
