// Inserting, deleting and compacting event cells.  Every size change runs
// through `ins` inside the song edit lock; addresses into the song are
// stale after any of these calls (hold offsets or item numbers across them).
#pragma once

#include <cstdint>

#include "song/event_cells.h"
#include "song/song_block.h"

namespace orvandel {

// Flags of InsertEventCells.
inline constexpr int kInsertNotify = 0x01;          // CN_EVENTS_REMOVED with the new cell
inline constexpr int kInsertKeepCells = 0x02;       // leave the cells behind the first one as they were
inline constexpr int kInsertNotifyNoEvent = 0x08;   // CN_EVENTS_REMOVED with value -1, no event

// The first cell of the events of a list item, 0 when the item does not
// exist or its event list does not lie inside the song.
Ptr32 ItemEventList(SongListId list, int32_t item);

// A walk over the events of a sequence that may change memory between its
// steps (deleting or copying the sequences its Launches play).  It holds
// its place as an offset from the sequence's header and looks the sequence
// up again at every step, so no address is kept across a move.
class SequenceEventWalk {
 public:
  explicit SequenceEventWalk(int32_t sequence) : sequence_(sequence) {}
  // The event at the walk's place (the first event, continuation cells
  // skipped, on the first call), moving the place past it; 0 at the list
  // end or when the sequence is gone.
  Ptr32 Next();
  // The event `Next` answered last, looked up again; 0 when gone.
  Ptr32 Current();
  // The next `Next` answers the last event again (at its present length).
  void Again() { offset_ = current_; }
  // The extent of the list at the last step.
  const CellSpan& span() const { return span_; }

 private:
  bool Look();  // header_, list_ and span_ as they stand now

  int32_t sequence_;
  uint32_t offset_ = 0;   // of the walk's place; 0 before the first event
  uint32_t current_ = 0;  // of the event answered last
  Ptr32 header_ = 0;
  Ptr32 list_ = 0;
  CellSpan span_{};
};

// Inserts n cells into the event list of a sequence header in front of the
// first cell whose word is not below key + 1 (a Launch key position | 0x20
// lands behind the events of that position whose status is at most 0x20; a
// plain position key in front of every event at that position).  The first
// cell gets word key & 0x7FFFFF00 and data 0; unless kInsertKeepCells the
// others get 0x80000000 and data 0.  Answers the first new cell, 0 when the
// header is 0, n <= 0, key >= 0x7F000000, the list is damaged or memory
// runs out.
Ptr32 InsertEventCells(Ptr32 header, int32_t n, uint32_t key, int flags);

// With a nonzero mask answers an existing event that FindEventMatch finds
// with (word & mask) == status and the data bytes; else inserts a new event
// of 1 + n cells in front of the first event not below the position.  A
// data argument with bit 0x8000 set gives 0.
Ptr32 FindOrInsertEvent(Ptr32 header, int32_t position, uint32_t status, uint32_t mask, int32_t data1,
                        int32_t data2, int32_t n);

// Inserts a copy of a template event at a position into a list item
// (created when missing); the new event is selected.  A template that is a
// continuation cell adds bytes to the one selected SysEx event of the item.
Ptr32 InsertEventCopy(SongListId list, int32_t item, int32_t position, Ptr32 templateEvent, bool notify);

// Flags of the deletes.
inline constexpr int kDeleteNotify = 0x01;
inline constexpr int kDeleteKeepCaches = 0x02;   // DeleteAllEvents: do not release score caches
inline constexpr int kDeleteEveryEvent = 0x04;   // DeleteSelectedEvents: every event, not only selected

// Marks the selected (or, with kDeleteEveryEvent, all) events deleted and
// compacts; whether anything was removed.
bool DeleteSelectedEvents(SongListId list, int32_t item, int flags);
bool DeleteAllEvents(SongListId list, int32_t item, int flags);
// Drops every deleted event (status 0) with its continuation cells in one
// pass and one `ins`; whether anything was dropped.
bool CompactSeq(SongListId list, int32_t item, bool notify);

}  // namespace orvandel
