// The edits of a controller lane in song memory: the template event of a
// lane, the replacing of a range by one event and the line tool's run of
// events.  Positions are relative to the sequence.  User-interface thread:
// these insert and delete events.
#pragma once

#include <cstdint>

#include "editors/hyper/lane_event.h"
#include "platform/handle_memory.h"

namespace orvandel {

// A template event of a lane, kept in its own handle (two cells: the event
// and, for a note, its length cell, else an end word).
class LaneTemplate {
 public:
  explicit LaneTemplate(const LaneEvent& lane);
  ~LaneTemplate();
  LaneTemplate(const LaneTemplate&) = delete;
  LaneTemplate& operator=(const LaneTemplate&) = delete;

  // The event's first cell; 0 when memory ran out.
  Ptr32 Event() const;
  // Sets the template's value (data byte 2, line mark included).
  void SetValue(int valueByte) const;

 private:
  Handle handle_ = 0;
};

// The value the lane holds at a position: the value of its last event at
// or before it; -1 when no lane event lies there.
int LaneValueAt(int32_t sequence, const LaneEvent& lane, int32_t position);

// Deletes the lane events in [from, to) (for the velocity lane only the
// selected notes) and inserts one event of the value at `to`.  Events are
// marked deleted; the caller compacts.  Answers the inserted event's
// first cell, 0 when it could not be inserted.
Ptr32 ReplaceLaneRange(int32_t sequence, const LaneEvent& lane, int32_t from, int32_t to, int value);
// The same with the new event at `at` instead of the range's end.
Ptr32 ReplaceLaneRangeAt(int32_t sequence, const LaneEvent& lane, int32_t from, int32_t to, int value, int32_t at);

// Inserts the line tool's events from the lane's value at `from` to
// `toValue` at `to`, each with the line mark; stops at the first insert
// that fails (the song block is full).  Answers the events inserted.
int DrawLaneLine(int32_t sequence, const LaneEvent& lane, uint8_t launchStatus, int32_t from, int32_t to,
                 int toValue);
// The same from a given value at `from` (a drag's start, read before the
// range was replaced).
int DrawLaneLineFrom(int32_t sequence, const LaneEvent& lane, uint8_t launchStatus, int32_t from, int fromValue,
                     int32_t to, int toValue);

// Lane events still carrying the line mark become deleted events and the
// sequence is compacted.  Answers the events removed.
int PurgeMarkedEvents(int32_t sequence, const LaneEvent& lane);

// Selection of lane events.  Mode kSelectWholeLane covers the whole
// sequence; otherwise the lane events in [from, to) get their selected bit
// and the one nearest to `near` (when not negative) is answered in
// `nearest` (0 when the range holds none).  Answers the number of events
// newly selected.
inline constexpr int kSelectWholeLane = 20;
int SelectLaneEvents(int32_t sequence, int32_t from, int32_t to, int32_t near, const LaneEvent& lane, int mode,
                     Ptr32* nearest);

}  // namespace orvandel
