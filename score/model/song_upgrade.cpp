#include "score/model/song_upgrade.h"

#include "forms/print_settings.h"
#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "score/model/score_styles.h"
#include "score/model/score_text_events.h"
#include "score/model/score_text_services.h"
#include "score/model/style_caches.h"
#include "score/model/text_event_record.h"
#include "song/default_objects.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_memory.h"

namespace orvandel {

namespace {

constexpr uint8_t kUpgradeMetaStatus = 0x70;
constexpr uint8_t kUpgradeTextKind = 60;
constexpr uint8_t kUpgradeLyricKind = 61;
constexpr int kUpgradeTextCells = TextEventHeaderRef::kLayoutCells;

bool IsUpgradeMeta(Ptr32 cell, uint8_t kind) {
  return (CellStatus(cell) & 0xF0) == kUpgradeMetaStatus && Data1OfWord(CellData(cell)) == kind;
}

// Inserts `n` empty continuation cells at `at` inside the sequence's
// events (the caller holds the edit lock); false without room.
bool InsertContinuationCells(Ptr32 at, int n) {
  if (n <= 0) return true;
  if (ins(at, n * static_cast<int32_t>(kEventCellSize)) != 0) return false;
  for (int i = 0; i < n; ++i) {
    const Ptr32 cell = at + static_cast<uint32_t>(i) * kEventCellSize;
    SetCellWord(cell, kContinuationBit);
    SetCellData(cell, 0);
  }
  return true;
}

// Every event of the kind in every sequence (not a folder), by offset so
// that insertions may move memory; `step` answers false to stop the walk.
template <typename Step>
void ForEachMetaEvent(uint8_t kind, Step step) {
  for (uint32_t slot = 0; slot < ListSize(kSequenceList); slot += 4) {
    const auto sequence = static_cast<int32_t>(slot);
    const Ptr32 header = GetSeqPtr(sequence);
    if (header == 0 || header == NullObjectOf(CurrentSong()) || SequenceRef(header).IsFolder()) continue;
    uint32_t offset = 0;
    for (;;) {
      const Ptr32 events = SeqEvents(sequence);
      if (events == 0) break;
      const CellSpan span = ListSpan(events);
      Ptr32 cell = events + offset;
      if (offset == 0) cell = SkipContinuations(span, cell);
      if (IsListEnd(span, cell)) break;
      const uint32_t at = cell - events;
      const bool match = IsUpgradeMeta(cell, kind);
      if (match && !step(sequence, at)) return;
      // The event may have grown: step from its place again.
      const Ptr32 again = SeqEvents(sequence);
      if (again == 0) break;
      const CellSpan now = ListSpan(again);
      const Ptr32 next = NextEvent(now, again + at);
      if (next <= again + at) break;
      offset = next - again;
    }
  }
}

}  // namespace

bool UpgradeTextEvent(int32_t sequence, uint32_t eventOffset) {
  Ptr32 events = SeqEvents(sequence);
  if (events == 0) return false;
  CellSpan span = ListSpan(events);
  Ptr32 event = events + eventOffset;
  if (IsListEnd(span, event) || !IsUpgradeMeta(event, kUpgradeTextKind)) return false;
  const int cells = CountEventCellsIn(span, event);
  dirty();
  // Two cells at least before the new one goes in 12 bytes from the start,
  // then four header cells in all: every byte written below is the event's.
  bool done = InsertContinuationCells(event + static_cast<uint32_t>(cells) * kEventCellSize, 2 - cells);
  const int before = cells < 2 ? 2 : cells;
  if (done) {
    event = SeqEvents(sequence) + eventOffset;
    done = InsertContinuationCells(event + 2 * kEventCellSize, 1);
  }
  if (done) {
    event = SeqEvents(sequence) + eventOffset;
    done = InsertContinuationCells(event + static_cast<uint32_t>(before + 1) * kEventCellSize,
                                   kUpgradeTextCells - (before + 1));
  }
  if (done) TextEventHeaderRef(SeqEvents(sequence) + eventOffset).ApplyFourCellLayout();
  EndSongEdit();
  return done;
}

void UpgradeSongForScore(int v) {
  if (!IsSong(CurrentSong())) return;
  if (v > kScoreNewestSongVersion)
    FormatAlert(1, "[1][This Song was created with|a newer ^P version.|% -> %][OK]", v, kScoreNewestSongVersion);
  if (v > kScoreNewestSongVersion - 1) return;
  if (v < 2) InitSongSignatures();
  if (v < 3) {
    EnsureDefaultTextStyles();
    ForEachMetaEvent(kUpgradeTextKind, [](int32_t sequence, uint32_t at) { return UpgradeTextEvent(sequence, at); });
  }
  if (v < 6) {
    ForEachMetaEvent(kUpgradeLyricKind, [](int32_t sequence, uint32_t at) {
      const Ptr32 events = SeqEvents(sequence);
      const Ptr32 event = events + at;
      // Only a lyric that has a third cell: its byte 3 is the cell's own.
      if (CountEventCellsIn(ListSpan(events), event) >= TextEventHeaderRef::kMarkCells)
        TextEventHeaderRef(event).SetLyricMark();
      return true;
    });
  }
  if (v < 7) NameFirstStyleAuto();
  if (v < 8) AssignDefaultStyle(0);
  RepairAllStyles();
  if (v < 9) ResetGlobalTextOffsets();
  if (v <= 10) UpgradeObjectStyles();
}

void AfterSongLoadScore() {
  if (!IsSong(CurrentSong())) return;
  UpgradeSongForScore(LoadedFileVersion() / 100);
  // The font list is this machine's: the indexes a song stored are read
  // again from the font names.
  RefreshFontIndexes();
  RepairAllStyles();
  ForEachStyleCache(kForgetStyleCaches);
  StyleToSeqAll(-1);
  InitPrintSettings();
}

}  // namespace orvandel
