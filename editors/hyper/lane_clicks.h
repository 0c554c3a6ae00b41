// The mouse in a controller lane.  A press picks the lane event under it
// (or starts at the press), then while the button is held the lane shows
// the drag as it will be; the release replaces the range dragged over by
// one event and draws the line tool's ramp to it.  Ctrl moves the lane
// events from the picked one on, Shift takes the value from the vertical
// movement, a short press on an event deletes it, a Shift+Ctrl double
// click deletes the whole lane; the velocity lane changes the selected
// notes' velocities.  Every press saves the sequence's undo image under
// "Hyper Draw" first.  Events are held by offset across the polls, never
// by address.  User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/hyper/lane_event.h"
#include "forms/form_tree.h"
#include "song/song_block.h"

namespace orvandel {

// The undo step of every edit in a lane.
inline constexpr const char* kHyperDrawUndo = "Hyper Draw";
// The picked event lies within this many pixels left and right of the
// press.
inline constexpr int kLanePickPixels = 6;

// The lane events of [from, to] whose values lie inside [low, high] get
// their selected bit; answers the one whose position distance to `near`
// plus value distance to `nearValue` is smallest (the value distance
// counted in ticks when the range is narrower than kLaneNarrowRange), 0
// when the box holds none.
inline constexpr int32_t kLaneNarrowRange = 0x10000;
Ptr32 PickLaneEvent(int32_t sequence, int32_t from, int32_t to, int32_t near, int nearValue, int low, int high,
                    const LaneEvent& lane);

// A press in the lane of `sequence` shown for `launch` (or 0) whose box
// is the walk's item box; the lane of a Launch lies one pixel inside its
// box, as DrawLaunchHyper draws it.  Answers 1.
int HyperClick(int32_t sequence, Ptr32 launch);
// The click routine of the lane item a hyper window offers: HyperClick
// for the window's sequence without a Launch.
int HyperItemClick(SpecItem* item, int x, int y, DataPtr data);
SpecItem* HyperLaneItem();

// What the last press did (tests read it).
struct HyperPressResult {
  bool wholeLaneDeleted = false;
  bool moved = false;
  bool deletedPicked = false;
  bool drawn = false;
  bool velocities = false;
  int picked = -1;      // the picked event's offset in the list, -1 none
  int value = -1;       // the value at the release
  int lineEvents = 0;   // events of the ramp
};
HyperPressResult& LastHyperPress();

}  // namespace orvandel
