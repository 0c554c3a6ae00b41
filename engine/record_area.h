// The record area: where the engine writes what it records, behind the
// record sequence `pseq` from `recvec` (SongHeader +30) up to the block end
// (+34), and how a pass is cut into takes.
//
// Threads: the timer thread writes the record area (inside the song, from
// the sequencer input and the node rebuild); the user interface reads it
// only under the song edit lock, which keeps the tick out.  A cell is
// written only when it, the end word behind it and, for a note-on, its
// provisional length cell all fit below the limit; `recvec` is stored after
// the cells (and published to `PublishedRecordEnd` for readers outside the
// lock).  The flags and counters the idle poll reads are atomic.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/song_pointers.h"

namespace orvandel {

// The provisional length cell a recorded note-on gets; the recording side
// replaces it with the real length when the note-off arrives.
inline constexpr uint32_t kProvisionalLengthWord = 0xFFFF1081u;
// Room a take needs below the limit: the take is not made closer to it.
inline constexpr uint32_t kTakeHeadroom = 592;
// A take's parameter part is the image of header +60 .. +123.
inline constexpr uint32_t kTakeSettingsBytes = 64;

// Take status for the idle poll.
inline constexpr int16_t kTakeNothingRecorded = 0;
inline constexpr int16_t kTakeNoFreeNumber = 1;
inline constexpr int16_t kTakeAreaNearlyFull = 2;
inline constexpr int16_t kTakeAreaInconsistent = 99;

// The record window (the first and last position recorded), as the engine
// reads it: a façade of the song header view's record-window fields.
class RecordWindowRef {
 public:
  explicit RecordWindowRef(host::Addr32 header) : a_(header) {}
  int32_t Start() const;
  int32_t End() const;
  void Set(int32_t start, int32_t end) const;
  bool Contains(int32_t position) const { return position >= Start() && position <= End(); }

 private:
  host::Addr32 a_;
};

// ---- Engine state (any thread) ----
// The object number of the current record instrument (kept by the
// recording side); 0 or negative: none.
void SetRecordObjectNumber(int32_t number);
int32_t RecordObjectNumber();
// While set nothing is written into the record area.
void SetRecordHold(bool hold);
bool RecordHold();
int16_t TakeStatus();
void SetTakeStatus(int16_t status);
// The take status, cleared in the same atomic step (the idle poll's read:
// a status the engine sets again afterwards waits for the next poll).
int16_t TakeStatusAndClear();
// Takes made since recording was prepared, and since the idle poll last
// took them.
int16_t TakeCount();
void SetTakeCount(int16_t count);
int16_t PendingTakes();
int16_t TakePendingTakes();
// The furthest song position a recording pass reached: raised by every
// cell recorded and by the end of a pass; 0 at rest.
int32_t LatestRecordedPosition();
void RaiseLatestRecordedPosition(int32_t position);
// The record area's end as last published by the engine (0 before).
host::Addr32 PublishedRecordEnd();
// The parameter part (+60 .. +123 image) every new take receives.  The
// recording side sets it on the user-interface thread under the edit lock
// (the engine reads it inside the song only).
void SetTakeSettings(const uint8_t* image);

// Back to rest: no record object, hold clear, status and counters 0, the
// take settings cleared (engine start, tests).
void ResetRecordArea();

// ---- Timer thread, inside the playing song ----
// Appends an event run (its first cell and the continuation cells that
// follow it) at `recvec`, the first cell stamped with `time` (low 8 bits
// cleared) when `time` is non-zero.  A note-on without cells of its own
// gets a provisional length cell.  False when nothing was written.
bool RecordEvent(host::Addr32 event, int32_t time);
// Appends one received cell unchanged (a note-on with velocity > 0 gets a
// provisional length cell).  False when nothing was written.
bool RecordInputCell(host::Addr32 event);
bool RecordInputCell(uint32_t word, uint16_t data);

// One cell as the record area holds it.
struct RecordCell {
  uint32_t word = 0;
  uint16_t data = 0;
};
// Appends `count` cells as they are, all of them or (when they do not fit
// with the end word behind them) none.  False when nothing was written.
bool AppendRecordCells(const RecordCell* cells, int count);
// Where the next cell goes, as a distance from the record sequence (pseq);
// -1 when the record area cannot be written.
int64_t RecordWriteOffset();
// Moves the write pointer back to `offset` from the record sequence,
// dropping the cells behind it, when that lies between the record
// sequence's first event and the write pointer.  Whether it moved.
bool TruncateRecordArea(uint32_t offset);

// A reserved sequence number for a take, or -1 (no record object, no song,
// no free number).  With `claim` the pool entry becomes used and the record
// object number and track are stored beside it.  The pool (song/slot_pool)
// is changed on the user-interface side only under the edit lock, so the
// tick, its only claimer, never meets a change half made.
int32_t ClaimTakeNumber(bool claim);
// The record object number stored beside pool entry `index` at its claim.
int32_t ClaimedTakeObject(int index);

// Closes the record sequence as a take ending at `endPosition` and opens a
// new, empty record sequence behind it (see the source for the outcomes
// and the take status each leaves).  Only the outermost call works.  Timer
// thread inside the song, or the user-interface thread under the edit
// lock.
void NewTakeSequence(int32_t endPosition);

}  // namespace orvandel
