#include "editors/arrange/track_list_clicks.h"

namespace orvandel {

int ClickTrackNumber(SpecItem*, int, int, DataPtr) { return ++TrackListClickLog().number, 0; }
int ClickTrackSwitch(SpecItem*, int, int, DataPtr) { return ++TrackListClickLog().flagSwitch, 0; }
int ClickTrackIcon(SpecItem*, int, int, DataPtr) { return ++TrackListClickLog().icon, 0; }
int ClickInstrumentName(SpecItem*, int, int, DataPtr) { return ++TrackListClickLog().name, 0; }
int AppendTrackOnDoubleClick(SpecItem*, int, int, DataPtr) { return ++TrackListClickLog().append, 0; }

TrackListClickCalls& TrackListClickLog() {
  static TrackListClickCalls log;
  return log;
}

}  // namespace orvandel
