/*
 * Appends recorded cells at the write pointer of the playing song and cuts the result into takes.
 * Each append checks the area, writes its cells, then goes through RecPublish, which places an end
 * word and moves the write pointer onto it, so the next append overwrites that word.
 * NewTakeSequence turns the record sequence into a take where it lies and opens an empty one
 * behind it. Claimed numbers come from the slot pool, and status and counters are left in atomics
 * for other threads.
 */
#include "engine/record_area.h"

#include <array>
#include <atomic>
#include <cstring>

#include "engine/input_ring.h"
#include "engine/record_runs.h"
#include "host/mem/bytes.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/list_item.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// The end word takes 4 bytes, not a whole cell, so a note-on with its length cell needs 2 * 6 + 4
// = 16 bytes of room.
constexpr uint32_t kRecEndWordBytes = 4;
// Bounds the continuation cells one recorded run may bring.
constexpr int kRecMaxRunCells = 0x10000;

std::atomic<int32_t> recRecordObject{-1};
std::atomic<bool> recHold{false};
std::atomic<int16_t> recTakeStatus{0};
std::atomic<int16_t> recTakeCount{0};
std::atomic<int16_t> recPendingTakes{0};
std::atomic<host::Addr32> recPublishedEnd{0};
std::atomic<int32_t> recLatestPosition{0};
// Rests at -1, so the outermost entry into NewTakeSequence counts up to exactly 0.
std::atomic<int16_t> recTakeNesting{-1};
std::array<uint8_t, kTakeSettingsBytes> recTakeSettings{};
// Written by the tick when it claims, read by the recording side.
std::array<std::atomic<int32_t>, kPoolEntries + 1> recClaimedObjects{};

// The continuation bit is tested first because the low byte of a continuation cell may look like a
// note-on status; the mask 0xF0 ignores the channel.
bool RecIsNoteOnWord(uint32_t word) { return !(word & kContinuationBit) && (word & 0xF0) == 0x90; }

// The write pointer and limit when the record area is sound: recvec lies
// behind pseq's header, below the limit, and the limit inside the block.
struct RecArea {
  host::Addr32 write = 0;
  host::Addr32 limit = 0;
  bool sound = false;
  // Meaningful only when the area is sound: with the write pointer above the limit the unsigned
  // difference would wrap to a huge room.
  uint32_t Room() const { return limit - write; }
};

RecArea RecRecordAreaOf(SongPtr song) {
  SongHeaderRef h(song);
  RecArea a{h.Recvec(), h.BlockEnd(), false};
  host::Addr32 pseq = PseqOf(song);
  // A write pointer exactly at pseq + MSEQ is an empty record sequence, and one equal to the limit
  // is still sound with room 0.
  a.sound = a.limit <= BlockLimitOf(song) && pseq && a.write >= pseq + MSEQ && a.write <= a.limit &&
            InSongBlock(song, a.write, a.limit - a.write);
  return a;
}

// Stores recvec after the cells behind it were written; the release store
// of the published end orders the cells before it for readers outside the
// lock.
void RecPublish(SongPtr song, host::Addr32 end) {
  // The end word goes in before recvec moves, so recvec never points at a place without one.
  // Callers must have checked that these 4 bytes fit.
  EventCellRef(end).SetWord(kInputEndWord);
  SongHeaderRef(song).SetRecvec(end);
  recPublishedEnd.store(end, std::memory_order_release);
}

bool RecCanWrite(SongPtr* song, RecArea* area) {
  *song = PlayingSong();
  // The song is handed back even on failure, but the area is left untouched when this test fails.
  if (recHold.load(std::memory_order_relaxed) || !IsSong(*song)) return false;
  *area = RecRecordAreaOf(*song);
  return area->sound;
}

}  // namespace

int32_t RecordWindowRef::Start() const { return SongHeaderRef(a_).RecordWindowStart(); }
int32_t RecordWindowRef::End() const { return SongHeaderRef(a_).RecordWindowEnd(); }
void RecordWindowRef::Set(int32_t start, int32_t end) const {
  SongHeaderRef(a_).SetRecordWindowStart(start);
  SongHeaderRef(a_).SetRecordWindowEnd(end);
}

void SetRecordObjectNumber(int32_t number) { recRecordObject.store(number, std::memory_order_relaxed); }
int32_t RecordObjectNumber() { return recRecordObject.load(std::memory_order_relaxed); }
void SetRecordHold(bool on) { recHold.store(on, std::memory_order_relaxed); }
bool RecordHold() { return recHold.load(std::memory_order_relaxed); }
int16_t TakeStatus() { return recTakeStatus.load(std::memory_order_acquire); }
void SetTakeStatus(int16_t status) { recTakeStatus.store(status, std::memory_order_release); }
int16_t TakeStatusAndClear() { return recTakeStatus.exchange(0, std::memory_order_acq_rel); }
int16_t TakeCount() { return recTakeCount.load(std::memory_order_acquire); }
void SetTakeCount(int16_t count) { recTakeCount.store(count, std::memory_order_release); }
int16_t PendingTakes() { return recPendingTakes.load(std::memory_order_acquire); }
int16_t TakePendingTakes() { return recPendingTakes.exchange(0, std::memory_order_acq_rel); }
int32_t LatestRecordedPosition() { return recLatestPosition.load(std::memory_order_acquire); }
void RaiseLatestRecordedPosition(int32_t position) {
  int32_t seen = recLatestPosition.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, so the loop ends once another thread has gone further:
  // raising 300 to 500 while someone stores 700 leaves 700.
  while (position > seen && !recLatestPosition.compare_exchange_weak(seen, position, std::memory_order_acq_rel)) {
  }
}
host::Addr32 PublishedRecordEnd() { return recPublishedEnd.load(std::memory_order_acquire); }
void SetTakeSettings(const uint8_t* image) {
  if (image) std::memcpy(recTakeSettings.data(), image, recTakeSettings.size());
}

void ResetRecordArea() {
  recRecordObject.store(-1, std::memory_order_relaxed);
  recHold.store(false, std::memory_order_relaxed);
  recTakeStatus.store(0, std::memory_order_relaxed);
  recTakeCount.store(0, std::memory_order_relaxed);
  recPendingTakes.store(0, std::memory_order_relaxed);
  recPublishedEnd.store(0, std::memory_order_relaxed);
  recLatestPosition.store(0, std::memory_order_relaxed);
  recTakeNesting.store(-1, std::memory_order_relaxed);
  recTakeSettings.fill(0);
  for (auto& o : recClaimedObjects) o.store(0, std::memory_order_relaxed);
  ResetRecordRuns();
}

bool RecordInputCell(host::Addr32 event) {
  if (!event || !host::InSpace(event, kEventCellSize)) return false;
  EventCellRef from(event);
  return RecordInputCell(from.Word(), from.Data());
}

bool RecordInputCell(uint32_t word, uint16_t data) {
  // The low byte of the data is the velocity; a note-on with velocity 0 acts as a note-off and
  // gets no length cell.
  bool length = RecIsNoteOnWord(word) && (data & 0xFF) > 0;
  const RecordCell cells[2] = {{word, data}, {kProvisionalLengthWord, 0}};
  return AppendRecordCells(cells, length ? 2 : 1);
}

bool AppendRecordCells(const RecordCell* cells, int count) {
  SongPtr song = 0;
  RecArea area;
  if (!cells || count <= 0 || !RecCanWrite(&song, &area)) return false;
  // The product is formed in 64 bits, so a large count cannot wrap and pass the test.
  if (area.Room() < uint64_t{static_cast<uint32_t>(count)} * kEventCellSize + kRecEndWordBytes) return false;
  for (int k = 0; k < count; ++k) EventCellRef(area.write + static_cast<uint32_t>(k) * kEventCellSize).Set(cells[k].word, cells[k].data);
  RecPublish(song, area.write + static_cast<uint32_t>(count) * kEventCellSize);
  // A continuation cell carries no position, so a batch starting with one leaves the latest
  // position alone.
  if (!(cells[0].word & kContinuationBit)) RaiseLatestRecordedPosition(PositionOfWord(cells[0].word));
  return true;
}

int64_t RecordWriteOffset() {
  SongPtr song = 0;
  RecArea area;
  if (!RecCanWrite(&song, &area)) return -1;
  // The offset can be handed to TruncateRecordArea to undo later cells, but only until
  // NewTakeSequence moves pseq, since both measure from it.
  return int64_t{area.write} - PseqOf(song);
}

bool TruncateRecordArea(uint32_t offset) {
  // The hold flag is not consulted here, so cells can be dropped while recording is held.
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return false;
  RecArea area = RecRecordAreaOf(song);
  host::Addr32 pseq = PseqOf(song);
  if (!area.sound) return false;
  // Going through uint16_t keeps a start offset of 0x8000 or more positive instead of
  // sign-extending it.
  host::Addr32 first = pseq + static_cast<uint32_t>(static_cast<uint16_t>(SequenceRef(pseq).Sevstart()));
  // A 64-bit sum cannot wrap around to an address that passes the range test. An offset equal to
  // the current write pointer is accepted and just publishes the same end again.
  uint64_t to = uint64_t{pseq} + offset;
  if (to < first || to > area.write) return false;
  RecPublish(song, static_cast<host::Addr32>(to));
  return true;
}

bool RecordEvent(host::Addr32 event, int32_t time) {
  SongPtr song = 0;
  RecArea area;
  if (!event || !host::InSpace(event, kEventCellSize) || !RecCanWrite(&song, &area)) return false;
  EventCellRef from(event);
  uint32_t word = from.Word();
  bool continuation = (word & kContinuationBit) != 0;
  // Replaces the position and keeps the low byte: time 0x1234 with a word ending in 0x90 gives
  // 0x1290.
  if (time != 0 && !continuation) word = (static_cast<uint32_t>(time) & 0x7FFFFF00u) | (word & 0xFF);
  // A continuation cell right behind the event means the run brings its own data, so no
  // provisional length is added.
  bool ownCells = host::InSpace(event + kEventCellSize, kEventCellSize) && (from.Next().Word() & kContinuationBit);
  bool length = RecIsNoteOnWord(word) && !ownCells;
  uint32_t first = length ? 2 : 1;
  // Only the first cell, plus a provisional length if needed, must fit for the call to succeed;
  // continuation cells that no longer fit are left out below.
  if (area.Room() < first * kEventCellSize + kRecEndWordBytes) return false;
  EventCellRef to(area.write);
  to.Set(word, from.Data());
  if (length) to.Next().Set(kProvisionalLengthWord, 0);
  host::Addr32 end = area.write + first * kEventCellSize;
  // The continuation cells, each while it and the end word fit.
  if (!continuation) {
    host::Addr32 cell = event + kEventCellSize;
    for (int k = 0; k < kRecMaxRunCells && host::InSpace(cell, kEventCellSize); ++k, cell += kEventCellSize) {
      EventCellRef c(cell);
      if (!(c.Word() & kContinuationBit)) break;
      // `end` always leaves room for the end word, so this subtraction cannot wrap.
      if (area.limit - end < kEventCellSize + kRecEndWordBytes) break;
      EventCellRef(end).Set(c.Word(), c.Data());
      end += kEventCellSize;
    }
  }
  RecPublish(song, end);
  if (!continuation) RaiseLatestRecordedPosition(PositionOfWord(word));
  return true;
}

int32_t ClaimTakeNumber(bool claim) {
  SongPtr song = PlayingSong();
  int32_t object = RecordObjectNumber();
  // The pool holds numbers for one song only; a number from another song's pool must not be used
  // here.
  if (object <= 0 || !IsSong(song) || PoolSong() != song) return -1;
  if (!claim) {
    for (int i = 0; i < kPoolEntries && PoolEntry(i) != kPoolEnd; ++i) {
      // Without a claim the pool is only read: the first entry below kPoolClosed is answered with
      // its sign flipped.
      if (PoolEntry(i) < kPoolClosed) return -PoolEntry(i);
    }
    return -1;
  }
  int32_t number = GivePooledSlotToTake(SongHeaderRef(song).RecordTrack());
  if (number < 0) return -1;
  // The pool call returns the number, not its index, so the entry is looked up again to store the
  // object at the same index.
  for (int i = 0; i < kPoolEntries && PoolEntry(i) != kPoolEnd; ++i) {
    if (PoolEntry(i) == number) recClaimedObjects[static_cast<size_t>(i)].store(object, std::memory_order_release);
  }
  return number;
}

int32_t ClaimedTakeObject(int index) {
  // The upper bound is inclusive because the array has one element more than the pool has entries;
  // other indexes answer 0.
  return index >= 0 && index <= kPoolEntries ? recClaimedObjects[static_cast<size_t>(index)].load(std::memory_order_acquire)
                                             : 0;
}

// The outcomes, in order:
//   nothing recorded (the record sequence's first event is recvec): 0;
//   its first event beyond recvec: 99;
//   recvec closer than 592 bytes to the limit: 2;
//   no take number: 1, recording goes on into the same record sequence;
//   else the record sequence becomes the take under the claimed number and
//   a new one is built from the template 6 bytes behind recvec.
void NewTakeSequence(int32_t endPosition) {
  // The first caller raises -1 to 0 and works; a nested one gets 1, undoes its count and leaves.
  // Both paths must lower the counter again, or no later take would be made.
  if (recTakeNesting.fetch_add(1, std::memory_order_acq_rel) + 1 != 0) {
    recTakeNesting.fetch_sub(1, std::memory_order_acq_rel);
    return;
  }
  // A take holds whole events only: a SysEx still arriving stays out.
  SettleRecordRuns();
  // Read after the runs are settled, so the write pointer used below includes whatever settling
  // did to it.
  SongPtr song = PlayingSong();
  host::Addr32 pseq = IsSong(song) ? PseqOf(song) : 0;
  if (pseq && InSongBlock(song, pseq, MSEQ)) {
    SongHeaderRef h(song);
    SequenceRef take(pseq);
    host::Addr32 first = pseq + static_cast<uint32_t>(static_cast<uint16_t>(take.Sevstart()));
    host::Addr32 write = h.Recvec();
    host::Addr32 limit = h.BlockEnd();
    // The order matters: the inconsistent case is ruled out before `limit - write` is formed,
    // which could otherwise wrap, and the room is tested before a number is claimed, so a nearly
    // full area uses none up.
    if (first == write) {
      SetTakeStatus(kTakeNothingRecorded);
    } else if (first > write || limit > BlockLimitOf(song) || write > limit) {
      SetTakeStatus(kTakeAreaInconsistent);
    } else if (limit - write < kTakeHeadroom) {
      SetTakeStatus(kTakeAreaNearlyFull);
    } else if (int32_t number = ClaimTakeNumber(true); number < 0 || !SongListSlot(song, kSequenceList, number)) {
      SetTakeStatus(kTakeNoFreeNumber);
    } else {
      // No cells are copied: the list slot now refers to the old record sequence in place.
      ListSlotRef(SongListSlot(song, kSequenceList, number)).SetItem(pseq);
      // The size covers header and cells but not the end word at `write`.
      take.SetSize(write - pseq);
      take.SetLength(endPosition);
      // Read before the parameter copy and written back after it, so the take keeps its own style,
      // or 0 when it has no style copy.
      int16_t style = take.StyleCopyLength() != 0 ? take.ScoreStyle() : 0;
      take.CopyPlayParametersFrom(recTakeSettings.data());
      take.SetScoreStyle(style);
      take.SetScoreSetting(SequenceRef(SequenceTemplate()).ScoreSetting());
      host::Addr32 instrument = h.RecordInputObject();
      // The input object's colour goes into the high byte of the flags, and only when the object
      // lies inside the song block.
      if (InSongBlock(song, instrument, EnvObjectRef::kBytesThroughColorIndex)) {
        take.SetFlags(static_cast<uint16_t>(take.Flags() | EnvObjectRef(instrument).ColorIndex() << 8));
      }
      take.CopyQuantizeSettingsFrom(recTakeSettings.data());
      // The new record sequence behind the end word.
      host::Addr32 next = write + kEventCellSize;
      std::memcpy(host::HostPtr(next), host::HostPtr(SequenceTemplate()), MSEQ);
      SequenceRef fresh(next);
      fresh.SetLength(kSeqTemplateLength);
      fresh.SetInstrument(static_cast<int16_t>(RecordObjectNumber()));
      // Until the publish on the next step, recvec still lies before the new pseq and the area
      // counts as unsound, so nothing may append in between.
      SongBlockRef(song).SetPseq(next);
      RecPublish(song, next + MSEQ);
      // Both counters rise only for a finished take; the status is not written on this path.
      recTakeCount.fetch_add(1, std::memory_order_acq_rel);
      recPendingTakes.fetch_add(1, std::memory_order_acq_rel);
    }
  }
  recTakeNesting.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace orvandel
