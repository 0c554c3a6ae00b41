// The figure of a controller lane: the lines between its events and the
// handles on them, computed from the events before anything is drawn, so
// that the drawing pass only strokes what this answers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editors/hyper/lane_event.h"
#include "song/event_cells.h"

namespace orvandel {

struct LaneLine {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const LaneLine&, const LaneLine&) = default;
};

struct LaneFigure {
  std::vector<LaneLine> lines;
  // The top left corners of the 4 x 4 handles.
  std::vector<LaneLine> handles;  // x0, y0 used
  int firstValue = -1;            // the lane's first value; -1 when the lane has no event
};

// The box and the time axis a lane is figured in.
struct LaneBox {
  int top = 0;
  int height = 0;
  int32_t offset = 0;                    // added to every event position
  std::function<int(int32_t)> xOf;       // song position to pixel column
  bool join = true;                      // far points with different values join by a step
  uint8_t launchStatus = kStatusLaunch;  // status of the Launch the lane is drawn for
  // A drag shown before it is made: the lane events in [replaceFrom,
  // replaceTo) (positions of the sequence, before the offset) left out and
  // one point of replaceValue at replaceTo put in.
  bool replace = false;
  int32_t replaceFrom = 0, replaceTo = 0;
  int replaceValue = 0;
  // A velocity drag shown before it is made: the selected notes' values
  // changed by this (the caller keeps them inside 1..127).
  int selectedShift = 0;
  // Only what shows in [viewFrom, viewTo] (positions of the sequence): the
  // points inside, the last one before (its line leads in) and the first
  // one after; notes ending before the view are left out.
  bool limited = false;
  int32_t viewFrom = 0, viewTo = 0;
};

// The lines and handles of the lane events of a list: a step at the
// point's value for programs, notes (to the note's end) and the sustain
// pedal; otherwise a slant to the next point, or a step when the points
// lie far apart.  A run of events with the line mark is one slant to the
// last event of the run.  With `replace` set, the range is figured as
// replaced; selected notes are figured with `selectedShift` added.
LaneFigure FigureLane(const CellSpan& span, Ptr32 events, const LaneEvent& lane, const LaneBox& box);

}  // namespace orvandel
