/*
 * Takes one input event at a time, records it when it lies inside the record window and plays it
 * through the record instrument. SequencerInputHandler picks the path: while the input ring is
 * draining, SeqInFromDrain applies the song's filter, tracks SysEx per input and echoes through
 * ThruEvent; otherwise SeqInFromPlayback records and plays without the filter. A guard flag lets
 * one event through at a time. What is remembered between events is held in atomics, so the query
 * functions can be called from another thread.
 */
#include "engine/sequencer_input.h"

#include <array>
#include <atomic>

#include "engine/event_player.h"
#include "engine/input_ring.h"
#include "engine/play_nodes.h"
#include "engine/playback_neighbours.h"
#include "engine/record_area.h"
#include "engine/record_runs.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint16_t kSeqInFilterNoThru = 0x0001;
constexpr uint16_t kSeqInFilterSysExThru = 0x0002;
constexpr uint16_t kSeqInFilterSysEx = 0x8000;
constexpr uint8_t kSeqInKindSysEx = 15;
constexpr uint8_t kSeqInNoSource = 0xFE;

// Set at rest, cleared while the handler runs.
std::atomic<bool> seqinGuard{true};
std::atomic<uint32_t> seqinLastWord{0};
std::atomic<uint16_t> seqinLastData{0};
// Per input: whether the continuation cells of its last SysEx start are
// recorded.  Each input keeps its own, so one input's events never end the
// recording of another's SysEx; the record runs (engine/record_runs.h) keep
// each SysEx whole in the record area.
std::array<std::atomic<bool>, 256> seqinSysExRecording{};
// The input of the last SysEx start handled.
std::atomic<uint8_t> seqinSysExSource{kSeqInNoSource};
// The position of the last first cell echoed (continuation cells carry
// none).
std::atomic<uint32_t> seqinThruTime{0};

void SeqInNoteLastInput(EventCellRef c) {
  seqinLastWord.store(c.Word(), std::memory_order_relaxed);
  seqinLastData.store(c.Data(), std::memory_order_relaxed);
}

// The current record instrument (SongHeader +122), 0 when it does not lie
// in the song.
host::Addr32 SeqInRecordInstrument(SongPtr song) {
  host::Addr32 object = SongHeaderRef(song).RecordInputObject();
  return InSongBlock(song, object, kObjectTypePart) ? object : 0;
}

// Uses the current event time instead of the position in the cell, both for the window test and
// for playing. A tempo event can be recorded but never reaches the instrument.
void SeqInFromPlayback(SongPtr song, host::Addr32 event) {
  EventCellRef c(event);
  SeqInNoteLastInput(c);
  uint32_t time = EventTime();
  if (RecordWindowRef(song).Contains(static_cast<int32_t>(time))) RecordPlaybackRun(event, static_cast<int32_t>(time));
  if (c.Status() == kStatusTempo) return;
  if (host::Addr32 instrument = SeqInRecordInstrument(song)) {
    PlayThroughInputNode(event, instrument, RecordObjectNumber(), time, false);
  }
}

void SeqInFromDrain(SongPtr song, host::Addr32 event) {
  EventCellRef c(event);
  uint32_t word = c.Word();
  uint16_t filter = InputFilterBits(SongHeaderRef(song).Field302());
  uint8_t source = DrainedEntrySource();
  uint8_t kind = 0;
  std::atomic<bool>& recording = seqinSysExRecording[source];
  // Continuation cells are taken as SysEx without reading a status. The window is not tested
  // again: they follow the decision made at their start, so a SysEx that runs past the window's
  // end stays whole.
  if (word & kContinuationBit) {
    if (filter & kSeqInFilterSysEx) return;
    if (recording.load(std::memory_order_relaxed)) RecordSourceCell(source, word, c.Data());
    kind = kSeqInKindSysEx;
  } else {
    SeqInNoteLastInput(c);
    // A first cell of this input: whatever SysEx it left open has ended.
    EndSourceRecordRun(source);
    // Comes before the returns below, so a filtered event also closes the input's earlier SysEx
    // and leaves the flag false.
    recording.store(false, std::memory_order_relaxed);
    uint8_t status = c.Status();
    kind = status >> 4;
    if (status == 0xF0) seqinSysExSource.store(source, std::memory_order_relaxed);
    // The controller number is in the high byte of the data: 0x7B00 gives 123 and is dropped,
    // 0x0740 gives 7 and goes on.
    if ((status & 0xF0) == 0xB0 && (c.Data() >> 8 & 0x7F) >= 120) return;
    // Status 0x90 gives kind 9 and tests bit 0x0200; 0xF0 gives 15, the same bit the continuation
    // cells test.
    if (filter & (1u << kind)) return;
    bool inside = RecordWindowRef(song).Contains(static_cast<int32_t>(word & 0x7FFFFF00u));
    if (inside) RecordSourceCell(source, word, c.Data());
    recording.store(inside, std::memory_order_relaxed);
  }
  if (filter & kSeqInFilterNoThru) return;
  if (kind == kSeqInKindSysEx && !(filter & kSeqInFilterSysExThru)) return;
  ThruEvent(event);
}

}  // namespace

// Goes through unsigned so the right shift brings in no sign bits. 0x0180 becomes 0x8001; the cast
// cuts off what the left shift pushed above bit 15.
uint16_t InputFilterBits(int16_t field302) {
  auto v = static_cast<uint16_t>(field302);
  return static_cast<uint16_t>(v << 8 | v >> 8);
}

void SequencerInputHandler(host::Addr32 event, host::Addr32) {
  // An event that arrives while another is being handled is dropped, not queued. Past this
  // exchange there must be no early return, or the guard would stay cleared and later events would
  // be lost until a reset.
  if (!seqinGuard.exchange(false, std::memory_order_acq_rel)) return;
  ClearCycleJumpOption();
  SongPtr song = PlayingSong();
  if (IsSong(song) && event && host::InSpace(event, 2 * kEventCellSize)) {
    if (InputRingDraining()) {
      SeqInFromDrain(song, event);
    } else {
      SeqInFromPlayback(song, event);
    }
  }
  seqinGuard.store(true, std::memory_order_release);
}

void ThruEvent(host::Addr32 event) {
  SongPtr song = PlayingSong();
  host::Addr32 copy = InputScratch(InputScratchBuffer::kThru);
  if (!IsSong(song) || !copy || !event || !host::InSpace(event, 2 * kEventCellSize)) return;
  host::Addr32 instrument = SeqInRecordInstrument(song);
  if (!instrument) return;
  EventCellRef from(event);
  EventCellRef to(copy);
  if (copy != event) {
    to.Set(from.Word(), from.Data());
    to.Next().Set(from.Next().Word(), from.Next().Data());
  }
  if (!(from.Word() & kContinuationBit)) seqinThruTime.store(from.Word() & 0x7FFFFF00u, std::memory_order_relaxed);
  PlayThroughInputNode(copy, instrument, RecordObjectNumber(), seqinThruTime.load(std::memory_order_relaxed), true);
}

InputEventCell LastInputEvent() {
  return InputEventCell{seqinLastWord.load(std::memory_order_relaxed), seqinLastData.load(std::memory_order_relaxed)};
}

bool SysExRecording() {
  // The source is noted before the filter runs, so a start that was filtered out or lay outside
  // the window answers false.
  uint8_t source = seqinSysExSource.load(std::memory_order_relaxed);
  return source != kSeqInNoSource && seqinSysExRecording[source].load(std::memory_order_relaxed);
}
// Clears the flag of every input; continuation cells still arriving are not recorded until a first
// cell inside the window sets their input's flag again.
void ClearSysExRecording() {
  for (std::atomic<bool>& recording : seqinSysExRecording) recording.store(false, std::memory_order_relaxed);
}

void ResetSequencerInput() {
  seqinGuard.store(true, std::memory_order_relaxed);
  seqinLastWord.store(0, std::memory_order_relaxed);
  seqinLastData.store(0, std::memory_order_relaxed);
  ClearSysExRecording();
  seqinSysExSource.store(kSeqInNoSource, std::memory_order_relaxed);
  seqinThruTime.store(0, std::memory_order_relaxed);
}

}  // namespace orvandel
