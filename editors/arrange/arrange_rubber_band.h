// The rubber band of the arrange window's content: every Launch whose box
// the band reaches or leaves while the button is down has its selection
// flipped at once (and is redrawn), so the band selects what it covers
// and adds to (Shift) or flips (Shift on selected Launches) the
// selection that stood before.  With Alt or the magnifier tool the band
// zooms instead (Alt pressed while the band is dragged zooms at the
// release too).  Holds the song and the folder across `uperiodic`, never
// addresses.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/rubber_band.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// What the band changed (tests and the benchmark read it).  The events
// are held by their offsets in the folder's event list (-1 none), never by
// address, across the band's `uperiodic` passes.
struct BandSelection {
  int32_t folder = -1;
  int changed = 0;        // events flipped since the band began (99: one was deselected)
  int passChanged = 0;    // events flipped by the last pass
  int64_t first = -1, second = -1, last = -1;
  // The event at an offset of the folder (0 when none or out of the list).
  Ptr32 EventAt(int64_t offset) const;
};
BandSelection& ArrangeBandSelection();

// The band in the current arrange window until the buttons are released;
// at the end CN_SELECTION names the one or two Launches flipped, or none
// when more were (or one was deselected).  Answers the number flipped.
int ArrangeRubberBand(uint8_t tool);

// One pass of the band (the per-pass routine TrackRubberBand calls): every
// Launch of the folder shown whose box lies inside the band `b.current`
// but not `b.previous`, or the other way round, has its selected bit
// inverted and is redrawn; the parameter box follows.
void ArrangeBandPass(RubberBandState& b);

// Whether a box (window client coordinates) and a band overlap.
bool BoxMeetsBand(int x, int y, int w, int h, const BandRect& band);

}  // namespace orvandel
