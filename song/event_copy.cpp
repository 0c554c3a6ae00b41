#include "song/event_copy.h"

#include <cstring>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "song/arrangement_compile.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

bool copyFailed = false;
// How deep deep copies are nested (a copy of a folder copies the sequences
// its Launches play, which may be folders again).
int deepCopyDepth = 0;

constexpr char kNotEnoughMemory[] = "[1][Not enough Memory!|Couldn't copy these Events!][ABORT]";
constexpr char kPutIntoItself[] = "[3][An Object cannot be put|into itself!][Abort]";

// The cells of one event of a source list, copied out, with its first
// cell's position shifted.
struct SourceEvent {
  uint32_t word;  // the shifted first word
  std::vector<uint8_t> cells;
};

// Reads the events to copy out of the source song: the selected ones or,
// merged, all of them.  Answers false when the source list is unreadable.
bool ReadSource(SongPtr song, SongListId list, int32_t item, bool all, std::vector<SourceEvent>& out,
                int32_t& bytes, int32_t& firstSelected) {
  Ptr32 events = ListItemEvents(song, list, item);
  CellSpan span = ListSpanIn(song, events);
  if (!span.Holds(events)) return false;
  bytes = 0;
  firstSelected = kPositionBar1;
  bool haveFirst = false;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    bool selected = IsCellSelected(c);
    if (selected && !haveFirst) {
      firstSelected = PositionOfWord(CellWord(c));
      haveFirst = true;
    }
    if (!all && !selected) continue;
    Ptr32 end = NextEvent(span, c);
    SourceEvent e;
    e.word = CellWord(c);
    e.cells.assign(host::HostPtr(c), host::HostPtr(c) + (end - c));
    bytes += static_cast<int32_t>(end - c);
    out.push_back(std::move(e));
  }
  return true;
}

// Shifts the first cell of an event image the way ShiftEvent does.
void ShiftImage(std::vector<uint8_t>& cells, int32_t offset) {
  EventCellImageRef first(cells.data());
  first.SetWord(ShiftedWord(first.Word(), offset));
}

bool HasLaunchKind(const std::vector<SourceEvent>& events) {
  for (const SourceEvent& e : events) {
    if ((static_cast<uint8_t>(e.word) & 0xF0) == kStatusLaunch) return true;
  }
  return false;
}

}  // namespace

bool CopyFailed() { return copyFailed; }
void SetCopyFailed(bool failed) { copyFailed = failed; }

int32_t CopyEvents(SongPtr sourceSong, SongListId sourceList, int32_t sourceItem, SongListId targetList,
                   int32_t targetItem, int32_t timeOffset, uint32_t flags) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return kCopyError;
  if (!sourceSong) sourceSong = song;
  if (!IsSong(sourceSong)) return kCopyError;
  bool merged = (flags & kCopyMerged) != 0;

  // 1. What there is to copy (read out now: the source may move).
  std::vector<SourceEvent> source;
  int32_t bytes = 0;
  int32_t firstSelected = kPositionBar1;
  if (!ReadSource(sourceSong, sourceList, sourceItem, merged, source, bytes, firstSelected)) bytes = 0;
  if (bytes <= 0 && !(flags & kCopyAllowEmpty)) return kCopyNothing;
  for (SourceEvent& e : source) {
    ShiftImage(e.cells, timeOffset);
    e.word = EventCellImageRef(e.cells.data()).Word();
  }

  // 2. Launches cannot be put into a folder they play.
  bool targetExists = targetItem >= 0 && CurSeqEmpty(targetList, targetItem) < kSlotFree;
  if (sourceSong == song && sourceList == kSequenceList && targetList == kSequenceList && targetExists &&
      sourceItem >= 0 &&
      checkseqmember(kSequenceList, sourceItem, targetItem) != 0) {
    AlertUnlessQuiet(1, kPutIntoItself);
    return kCopyNothing;
  }

  // 3. A new target gets a copy of the source's header.
  bool created = false;
  if (!targetExists) {
    int32_t made = CopyObjectToList(sourceSong, sourceList, sourceItem, targetList, targetItem, 0);
    if (made < 0) return kCopyError;
    targetItem = made;
    created = true;
  }
  if (bytes <= 0) return targetItem;

  // 4. Room for the cells.
  dirty();
  FirstEvent(targetList, targetItem);
  Ptr32 header = GetOrCreateObject(targetList, targetItem, 0);
  int32_t shiftedFirst = PositionOfWord(ShiftedWord(static_cast<uint32_t>(firstSelected), timeOffset));
  Ptr32 events = header ? ItemEventList(targetList, targetItem) : 0;
  int32_t oldBytes = events ? ListBytes(events) : 0;
  uint32_t key = merged ? 0u : static_cast<uint32_t>(shiftedFirst);
  Ptr32 at = events ? InsertEventCells(header, bytes / static_cast<int32_t>(kEventCellSize), key,
                                       kInsertKeepCells)
                    : 0;
  if (!at) {
    if (created) seqdelete(targetList, targetItem);
    EndSongEdit();
    copyFailed = true;
    AlertUnlessQuiet(1, kNotEnoughMemory);
    return kCopyError;
  }
  header = GetItem(targetList, targetItem);
  events = ItemEventList(targetList, targetItem);

  // 5. Write the cells.
  if (!merged) {
    uint32_t write = at - events;
    for (const SourceEvent& e : source) {
      std::memcpy(host::HostPtr(events + write), e.cells.data(), e.cells.size());
      write += static_cast<uint32_t>(e.cells.size());
    }
  } else {
    // The old events lie around the inserted space: merge them with the
    // source by time into the list's place.
    uint32_t gap = at - events;
    std::vector<uint8_t> old(host::HostPtr(events), host::HostPtr(events + gap));
    old.insert(old.end(), host::HostPtr(at + static_cast<uint32_t>(bytes)),
               host::HostPtr(events + static_cast<uint32_t>(bytes + oldBytes)));
    std::vector<uint8_t> image;
    image.reserve(static_cast<size_t>(bytes + oldBytes));
    size_t o = 0;
    for (const SourceEvent& e : source) {
      // Every old event (with its continuation cells) whose word is below
      // the shifted source word goes first.
      while (o < old.size()) {
        uint32_t w = EventCellImageRef(old.data() + o).Word();
        if (IsContinuationWord(w) || w < e.word) {
          image.insert(image.end(), old.begin() + static_cast<ptrdiff_t>(o),
                       old.begin() + static_cast<ptrdiff_t>(o + kEventCellSize));
          o += kEventCellSize;
          // Continuation cells stay with the event before them.
          while (o < old.size() && IsContinuationWord(EventCellImageRef(old.data() + o).Word())) {
            image.insert(image.end(), old.begin() + static_cast<ptrdiff_t>(o),
                         old.begin() + static_cast<ptrdiff_t>(o + kEventCellSize));
            o += kEventCellSize;
          }
        } else {
          break;
        }
      }
      image.insert(image.end(), e.cells.begin(), e.cells.end());
    }
    image.insert(image.end(), old.begin() + static_cast<ptrdiff_t>(o), old.end());
    if (image.size() != static_cast<size_t>(bytes + oldBytes)) {
      AlertUnlessQuiet(1, "[3][Copy Events: Buffer mismatch][ABORT]");
    } else {
      std::memcpy(host::HostPtr(events), image.data(), image.size());
    }
  }

  // 6. Deep copy of the sequences behind copied Launches.
  if ((flags & (kCopyDeep | kCopyDeepSelected)) && HasLaunchKind(source) && targetList == kSequenceList) {
    bool visitFailed;
    {
      CurrentSongScope scope(sourceSong);
      // Marks are kept from an enclosing deep copy only: a copy that is not
      // nested in one starts from fresh marks whatever its flags say.
      if (!(flags & kCopyKeepVisited) || deepCopyDepth == 0) MarkAllUnvisited(sourceList);
      visitFailed = VisitSeqOrAlert(GetSongItem(sourceSong, sourceList, sourceItem)) != 0;
    }
    if (visitFailed) {
      copyFailed = true;
    } else {
      bool all = merged && !(flags & kCopyDeepSelected);
      if (!CopyLaunchSequences(sourceSong, targetItem, all, flags)) copyFailed = true;
    }
  }

  // 7. Time order, compile.
  RestoreEventOrder(targetList, targetItem);
  EndSongEdit();
  SetCompileNeeded(1);
  return targetItem;
}

int CopyEvents(SongPtr sourceSong, SongListId sourceList, int32_t sourceItem, SongListId targetList,
               int32_t targetItem, uint32_t flags) {
  int32_t result = CopyEvents(sourceSong, sourceList, sourceItem, targetList, targetItem, 0, flags);
  return result == kCopyError ? -1 : 0;
}

bool CopyLaunchSequences(SongPtr sourceSong, int32_t targetItem, bool all, uint32_t flags) {
  if (!sourceSong) sourceSong = CurrentSong();
  if (CheckNestingDepth(deepCopyDepth + 1) != 0) return false;
  ++deepCopyDepth;
  bool ok = true;
  SequenceEventWalk walk(targetItem);
  while (Ptr32 c = walk.Next()) {
    if ((CellStatus(c) & 0xF0) != kStatusLaunch || CountEventCellsIn(walk.span(), c) < 3) continue;
    if (!all && !IsCellSelected(c)) continue;
    LaunchRef launch(c);
    launch.SetMute(launch.Mute() & 1);
    int32_t played = launch.Sequence();
    if (!ok || CellStatus(c) != kStatusLaunch || played < 0 || (played & 3)) continue;
    int32_t slot = (flags & kCopyIntoRememberedSlots) ? static_cast<int16_t>(launch.CopiedFrom()) : -1;
    int32_t copy = CopyObjectToList(sourceSong, kSequenceList, played, kSequenceList, slot,
                                    (flags & (kCopyIntoRememberedSlots | kCopyDeepPassOn)) | 1);
    if (copy > kMaxLaunchSequence) {
      // A Launch holds the number in 16 bits: such a copy cannot be played.
      DeleteSequence(copy);
      copy = -1;
    }
    c = walk.Current();
    if (!c) {
      ok = false;
      break;
    }
    if (copy < 0) {
      MarkEventDeleted(c);
      ok = false;
      continue;
    }
    LaunchRef(c).SetSequence(copy);
    LaunchRef(c).SetCopiedFrom(static_cast<uint16_t>(played));
  }
  --deepCopyDepth;
  SetCompileNeeded(1);
  return ok;
}

}  // namespace orvandel
