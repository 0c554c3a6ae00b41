/*
 * Holds the rules of a lane: which events belong to it, how values map to pixel rows and back, its
 * colour and label, and the points the line tool makes. MakeLaneEvent turns the channel and kind
 * bytes into a LaneEvent, and the other rules work from that. FindNextLaneEvent is the shared
 * walk; it steps over continuation cells and relies on ascending positions. Only
 * SetLaneEventValue, SetLaneEventPosition and UnmarkLaneEnds write to cells.
 */
#include "editors/hyper/lane_event.h"

#include <algorithm>
#include <cstdlib>

#include "song/event_cells.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr uint8_t kSustainController = 64;
constexpr uint8_t kLaneLaunchOwnSustain = 0x24;
constexpr int32_t kLaneSixteenth = 61440;

// Controller 64 is treated as a switch unless the Launch has status 0x24. The same lane can
// therefore draw steps and refuse the line tool for one Launch but not for another.
bool IsSustainLane(const LaneEvent& lane, uint8_t launchStatus) {
  return (lane.status & 0xF0) == 0xB0 && lane.number == kSustainController && launchStatus != kLaneLaunchOwnSustain;
}

// The low byte of a cell's first word holds the status, so a position can only use the bits above
// it: 1000 becomes 768.
int32_t CutLanePositionToTick(int64_t position) { return static_cast<int32_t>(position & ~int64_t{0xFF}); }

// The line's value at a position (the line's own rule, limited to 0..127).
int LaneLineValue(int64_t position, int32_t from, int32_t span, int fromValue, int difference) {
  return LineValueAt(static_cast<int32_t>(position), from, span, fromValue, difference, 0, 127);
}

}  // namespace

LaneEvent MakeLaneEvent(uint8_t channelByte, uint8_t kind, uint8_t instrumentChannel) {
  LaneEvent lane;
  lane.kind = kind;
  lane.fixedChannel = (channelByte & kLaneFixedChannel) != 0;
  // A fixed lane takes its channel from the definition byte, any other from the instrument.
  const uint8_t channel = static_cast<uint8_t>((lane.fixedChannel ? channelByte : instrumentChannel) & 0x0F);
  uint8_t nibble = 0xB0;
  uint8_t number = kind < 128 ? kind : 0;
  switch (kind) {
    case kLaneChannelPressure: nibble = 0xD0; number = kLaneAnyNumber; break;
    case kLanePitchBend: nibble = 0xE0; number = kLaneAnyNumber; break;
    case kLaneProgram: nibble = 0xC0; number = kLaneAnyNumber; break;
    case kLaneVelocity: nibble = 0x90; number = kLaneAnyNumber; break;
    default: break;
  }
  lane.status = static_cast<uint8_t>(nibble | channel);
  // Without a fixed channel the any-channel bit is set, and events then match by kind alone; the
  // instrument's channel still goes into the status and the colour index.
  lane.channel = static_cast<uint8_t>(lane.fixedChannel ? channel : (channel | kLaneAnyChannel));
  lane.number = number;
  // Each channel has its own block of 130 entries: controller 7 with channel bits 2 gives 7 + 2 *
  // 130 = 267.
  lane.colourIndex = (kind < 130 ? kind : kind - 10) + channel * 130;
  return lane;
}

int LaneColour(const LaneEvent& lane, const uint8_t* table) {
  // An entry of 0, an index outside the table or no table at all leads to the fixed colours below.
  if (table && lane.colourIndex >= 0 && lane.colourIndex < kLaneColourEntries && table[lane.colourIndex] != 0) {
    return table[lane.colourIndex];
  }
  if ((lane.status & 0xF0) == 0xB0 && lane.number == 7) return 11;
  if ((lane.status & 0xF0) == 0xB0 && lane.number == 10) return 1;
  return 2;
}

bool EventMatchesLane(uint8_t status, uint16_t data, uint32_t nextWord, const LaneEvent& lane) {
  const uint8_t number = static_cast<uint8_t>((data >> 8) & 0x7F);
  // Pressure, bender, program and velocity lanes carry the any-number bit, so data byte 1 is not
  // compared for them.
  if (number != lane.number && !(lane.number & kLaneAnyNumber)) return false;
  const bool statusMatches =
      status == lane.status || ((lane.channel & kLaneAnyChannel) && (status & 0xF0) == (lane.status & 0xF0));
  if (!statusMatches) return false;
  if ((status & 0xF0) == 0x90) {
    // A note with velocity 0 or without a length is not an event of the velocity lane, so the
    // walks, edits and selections pass it over.
    if (LaneValueOf(data) == 0) return false;
    if (nextWord == kNoLengthCell) return false;
  }
  return true;
}

bool EventMatchesLane(const CellSpan& span, Ptr32 cell, const LaneEvent& lane) {
  if (!span.Holds(cell)) return false;
  EventCellRef ref(cell);
  const uint8_t status = ref.Status();
  const Ptr32 next = cell + kEventCellSize;
  // The word after the cell matters only for notes. It is read only when the span holds it;
  // otherwise 0 stands in for it.
  const uint32_t nextWord = (status & 0xF0) == 0x90 && span.Holds(next) ? CellWord(next) : 0;
  return EventMatchesLane(status, ref.Data(), nextWord, lane);
}

Ptr32 FindNextLaneEvent(const CellSpan& span, Ptr32 from, const LaneEvent& lane, int32_t end) {
  // The end is exclusive and never beyond kLaneWalkLimit. `from` itself can be the answer, so a
  // caller goes on from NextEvent of the last find or it would get the same event again.
  end = std::min(end, kLaneWalkLimit);
  for (Ptr32 c = SkipContinuations(span, from); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (PositionOfWord(CellWord(c)) >= end) return 0;
    if (EventMatchesLane(span, c, lane)) return c;
  }
  return 0;
}

void SetLaneEventValue(Ptr32 event, int value) {
  EventCellRef cell(event);
  cell.SetData(static_cast<uint16_t>((cell.Data() & 0xFF00) | (value & 0xFF)));
}

void SetLaneEventPosition(Ptr32 event, int32_t position) {
  EventCellRef cell(event);
  // The cut low byte makes room for the status: position 1000 with status 0xB0 is stored as 768 +
  // 0xB0.
  position = std::clamp(position, 0, kMaxEventPosition) & ~0xFF;
  cell.SetWord(static_cast<uint32_t>(position) | cell.Status());
}

int UnmarkLaneEnds(const CellSpan& span, Ptr32 events) {
  // The kinds present, in the hyper order: controllers 0..127, pressure,
  // bender, program, notes.
  bool present[128 + 4] = {};
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    const uint8_t status = CellStatus(c);
    switch (status & 0xF0) {
      case 0xB0: present[Data1OfWord(CellData(c))] = true; break;
      case 0xD0: present[128] = true; break;
      case 0xE0: present[129] = true; break;
      case 0xC0: present[130] = true; break;
      case 0x90: present[131] = true; break;
      default: break;
    }
  }
  constexpr uint8_t kKindOfSlot[4] = {kLaneChannelPressure, kLanePitchBend, kLaneProgram, kLaneVelocity};
  int done = 0;
  for (int slot = 0; slot < 132 && done < 1000; ++slot) {
    if (!present[slot]) continue;
    const uint8_t kind = slot < 128 ? static_cast<uint8_t>(slot) : kKindOfSlot[slot - 128];
    // Channel byte 0 makes a lane of any channel, so the first and last events are found across
    // all channels together.
    const LaneEvent lane = MakeLaneEvent(0, kind, 0);
    Ptr32 first = FindNextLaneEvent(span, events, lane, kLaneWalkLimit);
    Ptr32 last = first;
    for (Ptr32 c = first; c; c = FindNextLaneEvent(span, NextEvent(span, c), lane, kLaneWalkLimit)) last = c;
    // With a single event first and last are the same cell, and clearing it twice does no harm.
    // Events between them keep their mark for PurgeMarkedEvents to remove.
    for (Ptr32 c : {first, last}) {
      if (c) SetCellData(c, static_cast<uint16_t>(CellData(c) & ~uint16_t{kLaneLineMark}));
    }
    ++done;
  }
  return done;
}

int LaneYOfValue(int value, int top, int height) {
  // Three pixels stay free above and below. With top 0 and height 40 the area is 34 rows: value
  // 127 lies at y 3, value 64 at 20 and value 0 at 37.
  const int area = height - 6;
  const int v = std::clamp(value, 0, 127);
  return top + 3 + area - area * v / 127;
}

int LaneValueDrawnAt(int y, int top, int height) {
  const int area = height - 6;
  if (area <= 0) return 0;
  // The row's smallest value: the first v whose row (area * v / 127) is it.
  const int64_t above = int64_t{top} + 3 + area - y;
  if (above <= 0) return 0;
  // Rounds up, to undo the rounding down in LaneYOfValue. With top 0, height 40 and y 20, `above`
  // is 17 and (17 * 127 + 33) / 34 gives 64, while 63 would still be drawn one row lower.
  const int64_t v = (above * 127 + area - 1) / area;
  return static_cast<int>(std::clamp<int64_t>(v, 0, 127));
}

int LaneValueFromY(int y, int top, int height, bool velocityLane) {
  if (height <= 0) return velocityLane ? 1 : 0;
  const int64_t fromBottom = int64_t{top} + height - y;
  // This is not the inverse of LaneYOfValue: it uses the full height and adds 4 pixels. With top 0
  // and height 40, y 4 already gives 127 and y 20 gives 76.
  int64_t v = (fromBottom + 4) * 127 / height;
  // The velocity lane stops at 1, because EventMatchesLane would no longer find a note of velocity
  // 0.
  if (v <= 0) return velocityLane ? 1 : 0;
  return static_cast<int>(std::min<int64_t>(v, 127));
}

int SnapSustainValue(int value) {
  // Values from 48 to 80 are left as they are; 81 becomes 127 and 47 becomes 0.
  if (value > 80) return 127;
  if (value < 48) return 0;
  return value;
}

bool LaneDrawsSteps(const LaneEvent& lane, uint8_t launchStatus) {
  const uint8_t nibble = lane.status & 0xF0;
  return nibble == 0xC0 || nibble == 0x90 || IsSustainLane(lane, launchStatus);
}

bool LaneSegmentIsStep(int32_t fromPosition, int fromValue, int32_t toPosition, int toValue) {
  // Both conditions must hold: a change from 20 to 90 over exactly 61440 is no step, over 61696 it
  // is one, and a change by 1 is none at any distance.
  return int64_t{toPosition} - fromPosition > kLaneSixteenth && std::abs(toValue - fromValue) > 1;
}

bool LaneHasMiddleLine(const LaneEvent& lane) {
  const uint8_t nibble = lane.status & 0xF0;
  // Pitch bend and controllers 8 and 10, balance and pan, have their centre at 64.
  return nibble == 0xE0 || (nibble == 0xB0 && (lane.number == 10 || lane.number == 8));
}

std::string LaneLabel(const LaneEvent& lane) {
  std::string label;
  // Only a fixed channel is shown, counted from 1: controller 7 with channel bits 2 reads "3:7".
  if (lane.fixedChannel) label = std::to_string((lane.status & 0x0F) + 1) + ":";
  switch (lane.status & 0xF0) {
    case 0xC0: return label + "Program";
    case 0xD0: return label + "C-Press";
    case 0xE0: return label + "Bender";
    default: return label + std::to_string(lane.number & 0x7F);
  }
}

int64_t LaneLineStep(const LaneEvent& lane, int32_t from, int fromValue, int32_t to, int toValue) {
  const bool fine = (lane.status & 0xF0) == 0xB0 && lane.number >= 7 && lane.number <= 10;
  const int64_t minimum = fine ? 3840 : 30720;
  const int64_t span = int64_t{to} - from;
  const int difference = toValue - fromValue;
  if (difference == 0 || span <= 0) return minimum;
  // Aims at one event for each unit of value, but no closer than the minimum: a span of 96000 with
  // a change of 10 gives 9600 in a fine lane and 30720 in others.
  int64_t step = std::max<int64_t>(minimum, std::llabs(span / difference));
  for (int threshold : {3, 6}) {
    const int change = std::abs(LaneLineValue(from + step, from, static_cast<int32_t>(span), fromValue, difference) -
                                fromValue);
    // A first change of 3 or more halves the step, and if it is still 6 or more the step is halved
    // again: 30720 can go to 15360 and then 7680. Steps of 3840 or less stay.
    if (change >= threshold && step > 3840) step /= 2;
  }
  return step;
}

std::vector<LanePoint> LaneLinePoints(const LaneEvent& lane, uint8_t launchStatus, int32_t from, int fromValue,
                                      int32_t to, int toValue) {
  std::vector<LanePoint> points;
  // Program and switch lanes have no useful values in between, so they get no points.
  if ((lane.status & 0xF0) == 0xC0 || IsSustainLane(lane, launchStatus)) return points;
  from = std::max(from, 0);
  fromValue = std::clamp(fromValue, 0, 127);
  toValue = std::clamp(toValue, 0, 127);
  if (fromValue == toValue || to <= from) return points;
  const int64_t step = LaneLineStep(lane, from, fromValue, to, toValue);
  const int32_t span = static_cast<int32_t>(int64_t{to} - from);
  const int difference = toValue - fromValue;
  int previous = fromValue;
  int steps = 0;
  // Starts one step after `from` and stops before `to`, so neither end is among the points. The
  // 64-bit position cannot wrap when `to` is near the 32-bit limit.
  for (int64_t position = int64_t{from} + step; position < to && steps < kLaneLineMaxSteps;
       position += step, ++steps) {
    const int value = LaneLineValue(position, from, span, fromValue, difference);
    // A point that repeats the previous value would add an event without changing anything. The
    // value belongs to the uncut position; only the stored position is cut.
    if (value == previous) continue;
    points.push_back({CutLanePositionToTick(position), value});
    previous = value;
  }
  return points;
}

}  // namespace orvandel
