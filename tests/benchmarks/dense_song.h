// For the playback benchmarks: a dense song in a song block of its own (24
// tracks of sixteenth notes, each a thirty-second long, at 120 BPM, track t
// playing on port 1 + t % ports and channel t / ports), and the host time
// each of its notes is due at once the engine's clock reference is known.
#pragma once

#include <cstdint>

#include "engine/engine_clock.h"
#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "song/arrangement_compile.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/benchmarks/new_song_block.h"

namespace orvandel::bench {

inline constexpr int kDenseTracks = 24;
inline constexpr int32_t kDenseBar1 = 0x960000;
inline constexpr int32_t kDenseSixteenth = 240 * 256;
inline constexpr int32_t kDenseNoteLength = 120 * 256;
inline constexpr int32_t kDenseTempo = 1'200'000;
inline constexpr int kDenseFirstKey = 36;

// A sequence of `notes` sixteenth notes, each a thirty-second long, note
// i on key `keyOf(i)` at `velocity`.
template <typename KeyOf>
int32_t DenseSequenceOf(int notes, const KeyOf& keyOf, int velocity) {
  int32_t n = NewSequence();
  if (n <= 0) return 0;
  Ptr32 header = GetSeqPtr(n);
  Ptr32 end = ListEndMarker(ListSpan(SequenceRef(header).Events()));
  uint32_t offset = end - header;
  dirty();
  if (InsertEventSpace(end, 2 * notes) != 0) {
    EndSongEdit();
    return 0;
  }
  Ptr32 cell = GetSeqPtr(n) + offset;
  for (int i = 0; i < notes; ++i) {
    int32_t position = kDenseBar1 + i * kDenseSixteenth;
    host::Store32(cell, 0, static_cast<uint32_t>(position) | 0x90u);
    host::Store16(cell, 4, static_cast<uint16_t>((keyOf(i) & 0x7F) << 8 | (velocity & 0x7F)));
    host::Store32(cell + kEventCellSize, 0, MakeNoteLengthCell(kDenseNoteLength, 0x80));
    host::Store16(cell + kEventCellSize, 4, 0);
    cell += 2 * kEventCellSize;
  }
  SequenceRef(GetSeqPtr(n)).SetLength(notes * kDenseSixteenth);
  EndSongEdit();
  return n;
}

// The key of note i `key + i % 12`, at velocity 100.
inline int32_t DenseSequence(int notes, int key) {
  return DenseSequenceOf(notes, [key](int i) { return key + i % 12; }, 100);
}

// A new empty song in a new 8 MiB block, made current, at 120 BPM; 0 when
// it cannot be made.
inline SongPtr NewDenseSongBlock() {
  SongPtr song = NewEmptySongBlock(8 * 1024 * 1024);
  if (!IsSong(song)) return 0;
  SongHeaderRef(song).SetTempo(kDenseTempo);
  return song;
}

// Makes the song current (in a new 8 MiB block) with `notes` notes on each
// track; 0 when song memory ran out.  Track t's key range starts at
// kDenseFirstKey + t.
inline SongPtr MakeDenseSong(int notes, int ports) {
  SongPtr song = NewDenseSongBlock();
  if (!song) return 0;
  int32_t root = SongHeaderRef(song).RootFolder();
  while (TrackCount(GetSeqPtr(root)) < kDenseTracks) InsertTrack(root, -1, 0);
  for (int t = 0; t < kDenseTracks; ++t) {
    int32_t number = 64 + 4 * t;
    Ptr32 slot = AllocEnvironmentObject(0, -1, number, 0);
    if (!slot) return 0;
    InstrumentPartRef part(host::Load32(slot));
    part.SetChannel(static_cast<int8_t>(t / ports));  // one channel per track on its port
    part.SetPort(static_cast<uint8_t>(1 + t % ports));
    int32_t n = DenseSequence(notes, kDenseFirstKey + t);
    Ptr32 launch = n ? CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), n, t + 1, false) : 0;
    if (!launch) return 0;
    LaunchRef(launch).SetInstrument(number);
    // The track's own instrument too: a new song's tracks come with the
    // default instruments, and Launches follow their track's.
    SetTrackInstrument(root, t + 1, number);
  }
  CompileArrangement();
  SongHeaderRef(song).SetTempo(kDenseTempo);
  SongHeaderRef(song).SetTransportFlags(0x01);
  SyncPlayTables();
  return song;
}

// When the notes are due: the clock reference the engine took at its first
// playing tick and the clock's tempo.
struct DenseSchedule {
  int64_t refMicros = 0;
  int64_t refTicks = 0;  // the reference's position, in ticks after bar 1
  int32_t clockTempo = 1;

  static DenseSchedule Now() {
    ClockReference ref = CurrentClockReference();
    DenseSchedule s;
    s.refMicros = static_cast<int64_t>(uint64_t{ref.sample.high} << 32 | ref.sample.low);
    s.refTicks = (ref.position - kDenseBar1) / 256;
    s.clockTempo = ClockTempo();
    return s;
  }
  double MicrosPerTick() const { return 625e6 / clockTempo; }
  // Note i's on (or its off, a thirty-second later).
  double Due(int64_t i, bool on) const { return DueAt(i * 240 + (on ? 0 : 120)); }
  // The host time of a song position `ticks` after bar 1.
  double DueAt(int64_t ticks) const {
    return static_cast<double>(refMicros) + static_cast<double>(ticks - refTicks) * 625e6 / clockTempo;
  }
  // The notes due in `seconds` after the reference.
  int DueNotes(double seconds) const { return static_cast<int>(seconds * 1e6 / (240 * 625e6 / clockTempo)); }
};

}  // namespace orvandel::bench
