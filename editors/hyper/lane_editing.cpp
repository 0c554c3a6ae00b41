/*
 * Changes and selects the events of one lane in song memory. The walks go through
 * FindNextLaneEvent, so the lane's matching rule decides which cells are touched, and existing
 * cells are changed between dirty() and EndSongEdit() or under a QuietSongEdit. New events are
 * copied from a LaneTemplate, which keeps its cells in a separate handle. Replacing a range only
 * marks events deleted and leaves compacting to the caller, while PurgeMarkedEvents compacts by
 * itself.
 */
#include "editors/hyper/lane_editing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/quiet_song_edit.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

LaneTemplate::LaneTemplate(const LaneEvent& lane) : handle_(NewHandleClear(2 * kEventCellSize)) {
  const Ptr32 event = Event();
  if (!event) return;
  const bool note = (lane.status & 0xF0) == 0x90;
  // A velocity lane has no note number of its own, so its template takes note 60. The value byte
  // stays 0 until SetValue is called.
  const uint8_t number = note ? 60 : static_cast<uint8_t>(lane.number & 0x7F);
  EventCellRef(event).Set(lane.status, static_cast<uint16_t>(number << 8));
  EventCellRef(event).Next().Set(note ? kDefaultNoteLengthCell : 0x7F000000u, 0);
}

LaneTemplate::~LaneTemplate() {
  if (handle_) DisposeHandle(handle_);
}

Ptr32 LaneTemplate::Event() const { return handle_ ? HandleData(handle_) : 0; }

void LaneTemplate::SetValue(int valueByte) const {
  if (Ptr32 event = Event()) SetLaneEventValue(event, valueByte);
}

int LaneValueAt(int32_t sequence, const LaneEvent& lane, int32_t position) {
  const Ptr32 events = SeqEvents(sequence);
  if (!events) return -1;
  const CellSpan span = ListSpan(events);
  int value = -1;
  for (Ptr32 c = FindNextLaneEvent(span, events, lane, kLaneWalkLimit); c;
       c = FindNextLaneEvent(span, NextEvent(span, c), lane, kLaneWalkLimit)) {
    // With events of value 20 at 0, 50 at 3840 and 90 at 7680, position 5000 gives 50: the walk
    // stops at 7680 and keeps the last value read.
    if (PositionOfWord(CellWord(c)) > position) break;
    value = LaneValueOf(CellData(c));
  }
  return value;
}

Ptr32 ReplaceLaneRange(int32_t sequence, const LaneEvent& lane, int32_t from, int32_t to, int value) {
  return ReplaceLaneRangeAt(sequence, lane, from, to, value, to);
}

Ptr32 ReplaceLaneRangeAt(int32_t sequence, const LaneEvent& lane, int32_t from, int32_t to, int value, int32_t at) {
  const Ptr32 events = SeqEvents(sequence);
  if (!events) return 0;
  const bool velocity = (lane.status & 0xF0) == 0x90;
  const CellSpan span = ListSpan(events);
  // The engine reads the cells while it plays: they are marked inside the
  // edit lock.
  dirty();
  for (Ptr32 c = FindNextLaneEvent(span, events, lane, to); c; c = FindNextLaneEvent(span, NextEvent(span, c), lane, to)) {
    if (PositionOfWord(CellWord(c)) < from) continue;
    if (velocity && !IsCellSelected(c)) continue;
    MarkEventDeleted(c);
  }
  // The edit is closed before the template is made and inserted. The deletion marks stay even when
  // one of these fails, so an answer of 0 does not mean that the sequence is unchanged.
  EndSongEdit();
  LaneTemplate templ(lane);
  if (!templ.Event()) return 0;
  templ.SetValue(std::clamp(value, 0, 127));
  return InsertEventCopy(kSequenceList, sequence, std::max(at, 0), templ.Event(), false);
}

int DrawLaneLine(int32_t sequence, const LaneEvent& lane, uint8_t launchStatus, int32_t from, int32_t to,
                 int toValue) {
  return DrawLaneLineFrom(sequence, lane, launchStatus, from, LaneValueAt(sequence, lane, from), to, toValue);
}

int DrawLaneLineFrom(int32_t sequence, const LaneEvent& lane, uint8_t launchStatus, int32_t from, int fromValue,
                     int32_t to, int toValue) {
  // A negative value means that the lane has no event at or before `from`, so the line has nowhere
  // to start.
  if (fromValue < 0) return 0;
  const std::vector<LanePoint> points = LaneLinePoints(lane, launchStatus, from, fromValue, to, toValue);
  if (points.empty()) return 0;
  LaneTemplate templ(lane);
  if (!templ.Event()) return 0;
  int inserted = 0;
  for (const LanePoint& p : points) {
    // One template serves all points in turn. The mark lets PurgeMarkedEvents find the events
    // later; those that UnmarkLaneEnds has cleared by then are kept.
    templ.SetValue(p.value | kLaneLineMark);
    if (!InsertEventCopy(kSequenceList, sequence, p.position, templ.Event(), false)) break;
    ++inserted;
  }
  return inserted;
}

int PurgeMarkedEvents(int32_t sequence, const LaneEvent& lane) {
  const Ptr32 events = SeqEvents(sequence);
  if (!events) return 0;
  const CellSpan span = ListSpan(events);
  int removed = 0;
  dirty();  // the engine reads the cells while it plays
  for (Ptr32 c = FindNextLaneEvent(span, events, lane, kLaneWalkLimit); c;
       c = FindNextLaneEvent(span, NextEvent(span, c), lane, kLaneWalkLimit)) {
    if (!(CellData(c) & kLaneLineMark)) continue;
    MarkEventDeleted(c);
    ++removed;
  }
  EndSongEdit();
  // Compacting waits until the walk is over, because it would move cells the walk still steps
  // through.
  if (removed) CompactSeq(kSequenceList, sequence, false);
  return removed;
}

int SelectLaneEvents(int32_t sequence, int32_t from, int32_t to, int32_t near, const LaneEvent& lane, int mode,
                     Ptr32* nearest) {
  if (nearest) *nearest = 0;
  const Ptr32 events = SeqEvents(sequence);
  if (!events) return 0;
  if (mode == kSelectWholeLane) {
    from = 0;
    to = kLaneWalkLimit;
  }
  const CellSpan span = ListSpan(events);
  QuietSongEdit edit;  // the engine reads the cells while it plays
  int selected = 0;
  Ptr32 best = 0;
  int64_t bestDistance = INT64_MAX;
  for (Ptr32 c = FindNextLaneEvent(span, events, lane, to); c; c = FindNextLaneEvent(span, NextEvent(span, c), lane, to)) {
    const int32_t position = PositionOfWord(CellWord(c));
    if (position < from) continue;
    // An event that was already selected is not counted, but it can still be the nearest one.
    if (!IsCellSelected(c)) {
      SetCellSelected(c, true);
      ++selected;
    }
    if (near >= 0) {
      const int64_t distance = std::llabs(int64_t{position} - near);
      // On a tie the earlier event wins: with `near` at 1024 and events at 768 and 1280, both 256
      // away, the one at 768 is answered.
      if (distance < bestDistance) {
        bestDistance = distance;
        best = c;
      }
    }
  }
  if (nearest) *nearest = best;
  return selected;
}

}  // namespace orvandel
