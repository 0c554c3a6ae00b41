// The events a controller lane shows: the event definition built from a
// lane's two definition bytes, the matching of events, the value axis of a
// lane box, and the steps of the line tool.  Plain computations over
// values: no song memory is read here except through the cell views the
// callers pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "song/event_cell.h"
#include "song/event_cells.h"

namespace orvandel {

// Shown kinds of a lane besides controller numbers 0-127.
inline constexpr uint8_t kLaneChannelPressure = 129;
inline constexpr uint8_t kLanePitchBend = 130;
inline constexpr uint8_t kLaneProgram = 131;
inline constexpr uint8_t kLaneVelocity = 133;

// Channel byte bit: the lane's channel is given in bits 0-3.
inline constexpr uint8_t kLaneFixedChannel = 0x10;
// Definition channel bit: any channel matches.
inline constexpr uint8_t kLaneAnyChannel = 0x80;
// Definition number: any number matches.
inline constexpr uint8_t kLaneAnyNumber = 0x80;
// Data byte 2 bit: an event made by the line tool, not yet drawn as a ramp.
inline constexpr uint8_t kLaneLineMark = 0x80;
// Positions past this end every lane walk.
inline constexpr int32_t kLaneWalkLimit = 0x7F000000;

struct LaneEvent {
  uint8_t status = 0;    // kind nibble and channel
  uint8_t channel = 0;   // 0-15, bit 7 when any channel matches
  uint8_t number = 0;    // controller number, bit 7 when any number matches
  int colourIndex = 0;   // entry of the hyper colour table
  uint8_t kind = 0;      // the definition's shown kind
  bool fixedChannel = false;
};

// The event definition of a lane: `channelByte` and `kind` are the lane's
// two definition bytes; `instrumentChannel` (0-15) is the channel of the
// track's instrument, used when the lane gives no channel.  Only the
// channel's low four bits count, so the colour index stays inside the
// colour table whatever the byte holds.
LaneEvent MakeLaneEvent(uint8_t channelByte, uint8_t kind, uint8_t instrumentChannel);

// The hyper colour table: one colour per colour index, 0 meaning the
// default colour by controller.
inline constexpr int kLaneColourEntries = 130 * 16;
// The colour of a lane: the table's entry, else colour 11 for volume (7),
// 1 for pan (10), 2 for everything else.  `table` may be null (all
// defaults) and holds kLaneColourEntries entries otherwise.
int LaneColour(const LaneEvent& lane, const uint8_t* table);

// True when an event of status `status` and data word `data` (data byte 1
// in bits 8-14, data byte 2 in bits 0-7) belongs to the lane.  A note must
// have a velocity and must not be followed by the no-length cell
// (`nextWord` is the following cell's word).
bool EventMatchesLane(uint8_t status, uint16_t data, uint32_t nextWord, const LaneEvent& lane);
// The same for the event at `cell` of a list (its following cell is read
// for notes only when the span holds it).
bool EventMatchesLane(const CellSpan& span, Ptr32 cell, const LaneEvent& lane);
// The first lane event at or after `from` (a cell of the list `span`
// bounds; continuation cells skipped) positioned before `end` (limited to
// kLaneWalkLimit); 0 for none.
Ptr32 FindNextLaneEvent(const CellSpan& span, Ptr32 from, const LaneEvent& lane, int32_t end);
// Sets an event's data byte 2, keeping data byte 1 and the selected bit.
void SetLaneEventValue(Ptr32 event, int value);
// Sets an event's position (cut to whole ticks, 0 .. the last event
// position), keeping its status.
void SetLaneEventPosition(Ptr32 event, int32_t position);
// Clears the line mark of the first and the last event of every kind the
// list holds (controllers by number, channel pressure, pitch bend,
// programs, notes), on any channel, at most 1000 kinds.  Answers the kinds
// done.
int UnmarkLaneEnds(const CellSpan& span, Ptr32 events);

// The value an event shows: data byte 2 without the line mark.
inline int LaneValueOf(uint16_t data) { return data & 0x7F; }

// Value axis of a lane box (top `top`, height `height`): the y at which
// value v (0-127) stands, 3 pixels below the top for 127, 3 pixels above
// the bottom for 0.
int LaneYOfValue(int value, int top, int height);
// The value a lane draws at y (the inverse of LaneYOfValue, 0..127): what
// a press picks points by, so that a press on a point's handle finds it
// whatever the box's height.
int LaneValueDrawnAt(int y, int top, int height);
// The value of a mouse y in a lane box: (distance from the bottom + 4) *
// 127 / height, limited to 1..127 for the velocity lane and 0..127 else.
int LaneValueFromY(int y, int top, int height, bool velocityLane);
// The sustain pedal's snapping of a dragged value: above 80 it is down
// (127), below 48 up (0).
int SnapSustainValue(int value);

// True for lanes drawn as horizontal steps (program changes, notes, the
// sustain pedal unless the lane is drawn for a Launch of status 0x24).
bool LaneDrawsSteps(const LaneEvent& lane, uint8_t launchStatus);
// With join flag set: true when a segment between two points is drawn as a
// step because the next point lies more than a sixteenth note away and the
// values differ by more than 1.
bool LaneSegmentIsStep(int32_t fromPosition, int fromValue, int32_t toPosition, int toValue);
// True for the lanes with a dotted line at half height (pitch bend, pan,
// balance).
bool LaneHasMiddleLine(const LaneEvent& lane);
// The lane's label: the channel number (1-16, when fixed) and ":", then
// "Program", "C-Press", "Bender" or the controller number.
std::string LaneLabel(const LaneEvent& lane);

// One event the line tool inserts.
struct LanePoint {
  int32_t position = 0;
  int value = 0;
  friend bool operator==(const LanePoint&, const LanePoint&) = default;
};
// At most this many steps of the line tool.
inline constexpr int kLaneLineMaxSteps = 10000;
// The events of a line from `fromValue` at `from` to `toValue` at `to`
// (sorted positions relative to the sequence): one at each step where the
// value changes, positions cut to whole ticks.  Empty for program changes,
// the sustain pedal (unless for a Launch of status 0x24) and equal
// values.  Steps are computed in 64 bits.
std::vector<LanePoint> LaneLinePoints(const LaneEvent& lane, uint8_t launchStatus, int32_t from, int fromValue,
                                      int32_t to, int toValue);
// The step the line tool takes (before limiting the count), exposed for
// the edge cases of the halving rule.
int64_t LaneLineStep(const LaneEvent& lane, int32_t from, int fromValue, int32_t to, int toValue);

}  // namespace orvandel
