#include "engine/record_runs.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/record_area.h"
#include "platform/song_pointers.h"
#include "song/event_cell.h"
#include "song/event_cells.h"

namespace orvandel {
namespace {

constexpr uint8_t kSysExStatus = 0xF0;
// Bit 7 of a continuation cell's byte 4 (the low byte of its data word):
// the SysEx ends with this cell.
constexpr uint16_t kSysExEndMark = 0x0080;

// What a held cell is: the first cell of a complete event and the cells
// that belong to it, or a cell of a SysEx still arriving.
enum class HeldKind : uint8_t { kEvent, kEventMore, kSysExStart, kSysExCell };
struct HeldTag {
  uint8_t source = 0;
  HeldKind kind = HeldKind::kEvent;
};

// Where a source's open SysEx is: in the record area (the open run) or in
// the held list.
enum class SourceRun : uint8_t { kNone, kOpen, kHeld };

// The held list: the cells and, beside them, whose they are (kept apart so
// that a held event's cells lie together, as the record area takes them).
std::array<RecordCell, kHeldRecordCells> heldCells;
std::array<HeldTag, kHeldRecordCells> heldTags;
int heldCount = 0;
std::array<SourceRun, 256> sourceRuns{};

// The SysEx being written into the record area: its source, the song, the
// distance of its first cell from the record sequence (the record area
// moves with it under `ins`) and its bytes so far.
struct OpenRun {
  int source = -1;
  SongPtr song = 0;
  uint32_t start = 0;
  uint32_t bytes = 0;
};
OpenRun openRun;

std::atomic<int> leftOut{0};

bool RunOpen() { return openRun.source >= 0; }
bool IsEndCell(uint16_t data) { return (data & kSysExEndMark) != 0; }

void CountLeftOut() { leftOut.fetch_add(1, std::memory_order_relaxed); }

// The open run's cells reach up to the write pointer: nothing else was
// written behind them and the record area was not made anew.
bool OpenRunIntact() {
  if (!RunOpen() || PlayingSong() != openRun.song) return false;
  int64_t write = RecordWriteOffset();
  return write >= 0 && write == int64_t{openRun.start} + openRun.bytes;
}

// The run ends; its source's arriving SysEx, when that was the run, with it.
void CloseOpenRun() {
  if (RunOpen() && sourceRuns[static_cast<size_t>(openRun.source)] == SourceRun::kOpen)
    sourceRuns[static_cast<size_t>(openRun.source)] = SourceRun::kNone;
  openRun = OpenRun{};
}

// The open SysEx lost cells: its cells leave the record area.
void TakeOutOpenRun() {
  if (!RunOpen()) return;
  if (OpenRunIntact()) TruncateRecordArea(openRun.start);
  CloseOpenRun();
  CountLeftOut();
}

// Writes a SysEx start and makes it the open run (`arriving`: the SysEx
// its source is sending now).
bool OpenRunWith(uint8_t source, RecordCell first, bool arriving) {
  int64_t write = RecordWriteOffset();
  if (write < 0 || !AppendRecordCells(&first, 1)) return false;
  openRun = OpenRun{source, PlayingSong(), static_cast<uint32_t>(write), kEventCellSize};
  if (arriving) sourceRuns[source] = SourceRun::kOpen;
  return true;
}

// One more cell of the open run; the end mark closes it, a cell that does
// not fit takes it out.
void AppendToOpenRun(RecordCell cell) {
  if (!OpenRunIntact() || !AppendRecordCells(&cell, 1)) {
    TakeOutOpenRun();
    return;
  }
  openRun.bytes += kEventCellSize;
  if (IsEndCell(cell.data)) CloseOpenRun();
}

bool Hold(const RecordCell* cells, const HeldTag* tags, int count) {
  if (count <= 0 || count > kHeldRecordCells - heldCount) return false;
  std::copy(cells, cells + count, heldCells.begin() + heldCount);
  std::copy(tags, tags + count, heldTags.begin() + heldCount);
  heldCount += count;
  return true;
}

// Removes the SysEx a source is sending from the held list: its held start
// (the source's last) and the cells of the source behind it.  A SysEx of
// the source held whole before it stays.
void DropArrivingHeldSysEx(uint8_t source) {
  int from = heldCount;
  for (int r = heldCount - 1; r >= 0; --r) {
    const HeldTag& t = heldTags[static_cast<size_t>(r)];
    if (t.source == source && t.kind == HeldKind::kSysExStart) {
      from = r;
      break;
    }
  }
  int w = from;
  for (int r = from; r < heldCount; ++r) {
    const HeldTag& t = heldTags[static_cast<size_t>(r)];
    bool sysEx = t.kind == HeldKind::kSysExStart || t.kind == HeldKind::kSysExCell;
    if (sysEx && t.source == source) continue;
    heldCells[static_cast<size_t>(w)] = heldCells[static_cast<size_t>(r)];
    heldTags[static_cast<size_t>(w)] = t;
    ++w;
  }
  heldCount = w;
  sourceRuns[source] = SourceRun::kNone;
}

// Writes what was held, in the order it came, once no run is open.  A held
// SysEx opens the run again: its own cells follow it, the rest waits once
// more; when that run ends within the pass, what waited goes first.  A run
// still open at the end is the SysEx its source is sending now.
void FlushHeld() {
  bool again = true;
  while (again && !RunOpen() && heldCount > 0) {
    again = false;
    int w = 0;
    int r = 0;
    while (r < heldCount) {
      const size_t at = static_cast<size_t>(r);
      const HeldTag tag = heldTags[at];
      if (RunOpen()) {
        if (tag.kind == HeldKind::kSysExCell && tag.source == openRun.source) {
          AppendToOpenRun(heldCells[at]);
          ++r;
          if (!RunOpen() && w > 0) {
            // What waited behind the run goes first, then the rest.
            std::copy(heldCells.begin() + r, heldCells.begin() + heldCount, heldCells.begin() + w);
            std::copy(heldTags.begin() + r, heldTags.begin() + heldCount, heldTags.begin() + w);
            heldCount = w + (heldCount - r);
            again = true;
            break;
          }
          continue;
        }
        heldCells[static_cast<size_t>(w)] = heldCells[at];
        heldTags[static_cast<size_t>(w)] = tag;
        ++w;
        ++r;
        continue;
      }
      switch (tag.kind) {
        case HeldKind::kEvent: {
          int n = 1;
          while (r + n < heldCount && heldTags[static_cast<size_t>(r + n)].kind == HeldKind::kEventMore) ++n;
          if (!AppendRecordCells(&heldCells[at], n)) CountLeftOut();
          r += n;
          break;
        }
        case HeldKind::kSysExStart:
          if (!OpenRunWith(tag.source, heldCells[at], false)) CountLeftOut();
          ++r;
          break;
        default:
          ++r;  // a cell whose SysEx is gone
          break;
      }
    }
    if (!again) heldCount = w;
  }
  if (RunOpen() && sourceRuns[static_cast<size_t>(openRun.source)] == SourceRun::kHeld)
    sourceRuns[static_cast<size_t>(openRun.source)] = SourceRun::kOpen;
}

}  // namespace

void EndSourceRecordRun(uint8_t source) {
  switch (sourceRuns[source]) {
    case SourceRun::kOpen:
      if (openRun.source == source) {
        TakeOutOpenRun();
        FlushHeld();
      }
      sourceRuns[source] = SourceRun::kNone;
      break;
    case SourceRun::kHeld:
      DropArrivingHeldSysEx(source);
      CountLeftOut();
      break;
    case SourceRun::kNone:
      break;
  }
}

bool RecordSourceCell(uint8_t source, uint32_t word, uint16_t data) {
  const RecordCell cell{word, data};
  if (!(word & kContinuationBit)) {
    if (StatusOfWord(word) == kSysExStatus) {
      if (!RunOpen()) {
        if (OpenRunWith(source, cell, true)) return true;
        CountLeftOut();
        return false;
      }
      const HeldTag tag{source, HeldKind::kSysExStart};
      if (!Hold(&cell, &tag, 1)) {
        CountLeftOut();
        return false;
      }
      sourceRuns[source] = SourceRun::kHeld;
      return true;
    }
    if (!RunOpen()) return RecordInputCell(word, data);
    // A note-on waits with the provisional length the record area gives it.
    bool length = StatusOfWord(word) >> 4 == 0x9 && (data & 0xFF) > 0;
    const RecordCell cells[2] = {cell, {kProvisionalLengthWord, 0}};
    const HeldTag tags[2] = {{source, HeldKind::kEvent}, {source, HeldKind::kEventMore}};
    if (Hold(cells, tags, length ? 2 : 1)) return true;
    CountLeftOut();
    return false;
  }
  switch (sourceRuns[source]) {
    case SourceRun::kOpen: {
      if (openRun.source != source) return false;
      AppendToOpenRun(cell);
      bool kept = RunOpen() || IsEndCell(data);
      if (!RunOpen()) FlushHeld();
      return kept;
    }
    case SourceRun::kHeld: {
      const HeldTag tag{source, HeldKind::kSysExCell};
      if (Hold(&cell, &tag, 1)) {
        // Held whole: the flush writes it; the source's next SysEx is new.
        if (IsEndCell(data)) sourceRuns[source] = SourceRun::kNone;
        return true;
      }
      DropArrivingHeldSysEx(source);
      CountLeftOut();
      return false;
    }
    case SourceRun::kNone:
      break;
  }
  return false;
}

bool RecordPlaybackRun(host::Addr32 event, int32_t time) {
  if (!RunOpen()) return RecordEvent(event, time);
  if (!event || !host::InSpace(event, kEventCellSize)) return false;
  // The cells RecordEvent would write, held: the first stamped with the
  // time, a note-on without cells of its own with a provisional length,
  // then the continuation cells that follow it.
  EventCellRef from(event);
  uint32_t word = from.Word();
  bool continuation = (word & kContinuationBit) != 0;
  if (time != 0 && !continuation) word = (static_cast<uint32_t>(time) & 0x7FFFFF00u) | (word & 0xFF);
  bool ownCells = host::InSpace(event + kEventCellSize, kEventCellSize) && (from.Next().Word() & kContinuationBit);
  bool length = !continuation && StatusOfWord(word) >> 4 == 0x9 && !ownCells;
  int room = kHeldRecordCells - heldCount;
  int n = 0;
  auto put = [&](uint32_t w, uint16_t d) {
    if (n >= room) return false;
    size_t at = static_cast<size_t>(heldCount + n);
    heldCells[at] = RecordCell{w, d};
    heldTags[at] = HeldTag{kPlaybackRecordSource, n == 0 ? HeldKind::kEvent : HeldKind::kEventMore};
    ++n;
    return true;
  };
  bool fits = put(word, from.Data());
  if (fits && length) fits = put(kProvisionalLengthWord, 0);
  if (fits && !continuation) {
    for (host::Addr32 cell = event + kEventCellSize; host::InSpace(cell, kEventCellSize); cell += kEventCellSize) {
      EventCellRef c(cell);
      if (!(c.Word() & kContinuationBit)) break;
      if (!put(c.Word(), c.Data())) {
        fits = false;
        break;
      }
    }
  }
  if (!fits) {
    CountLeftOut();
    return false;
  }
  heldCount += n;
  return true;
}

void SettleRecordRuns() {
  while (RunOpen() || heldCount > 0) {
    TakeOutOpenRun();
    FlushHeld();
  }
  sourceRuns.fill(SourceRun::kNone);
}

int LeftOutRecordRuns() { return leftOut.load(std::memory_order_relaxed); }

void ResetRecordRuns() {
  heldCount = 0;
  sourceRuns.fill(SourceRun::kNone);
  openRun = OpenRun{};
  leftOut.store(0, std::memory_order_relaxed);
}

}  // namespace orvandel
