/*
 * Walks event lists to find the first event that passes a test on its status, selection, track,
 * played sequence or exact words. The status, selection and Launch searches hand a predicate to
 * FindFirst, which does the stepping from event to event; FindEventMatch and FindEventCopy run
 * their own loops because they also stop early on the event word. FindSeqLaunch builds on these to
 * get from a sequence to its Launch in the parent folder, and leaves that parent in foundParent
 * for FoundLaunchParent.
 */
#include "song/event_search.h"

#include "platform/alerts.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

// Belongs to the last FindSeqLaunch call only, so read it before the next one; -1 when that call
// found no Launch.
int32_t foundParent = -1;

// The first event from `from` for which pred(cell) holds.
template <class Pred>
Ptr32 FindFirst(Ptr32 from, Pred pred) {
  if (!from) return 0;
  CellSpan span = ListSpan(from);
  // `from` itself can be the answer, so a caller going on from a hit must pass NextEvent of that
  // hit or it gets the same event again.
  for (Ptr32 c = SkipContinuations(span, from); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (pred(c)) return c;
  }
  return 0;
}

bool IsLaunchKind(Ptr32 c) { return (CellStatus(c) & 0xF0) == kStatusLaunch; }

// The stored track word of a Launch-kind event: cell 2's second half, read
// only when the event has its third cell.
bool LaunchTrackIs(Ptr32 c, int16_t trackWord) {
  CellSpan span = ListSpan(c);
  if (CountEventCellsIn(span, c) < 3) return false;
  return LaunchRef(c).TrackWord() == trackWord;
}

bool LaunchHasSequence(Ptr32 c) {
  CellSpan span = ListSpan(c);
  // The cell count is tested first, so GetLaunchSequence runs only on an event that has its three
  // cells.
  return CountEventCellsIn(span, c) >= 3 && GetLaunchSequence(c) != -1;
}

}  // namespace

Ptr32 FindStatus(Ptr32 list, uint8_t status) {
  return FindFirst(list, [&](Ptr32 c) { return CellStatus(c) == status; });
}

Ptr32 FindStatusNibble(Ptr32 list, uint8_t nibble) {
  return FindFirst(list, [&](Ptr32 c) { return (CellStatus(c) & 0xF0) == (nibble & 0xF0); });
}

Ptr32 FindSelected(Ptr32 list, int32_t status) {
  bool any = (status & 0x8000) != 0;
  return FindFirst(list, [&](Ptr32 c) { return IsCellSelected(c) && (any || CellStatus(c) == (status & 0xFF)); });
}

Ptr32 FindSelectedNibble(Ptr32 list, uint8_t nibble) {
  return FindFirst(list, [&](Ptr32 c) { return IsCellSelected(c) && (CellStatus(c) & 0xF0) == (nibble & 0xF0); });
}

Ptr32 FindLaunch(Ptr32 list) { return FindStatus(list, kStatusLaunch); }
Ptr32 FindSelectedLaunch(Ptr32 list) { return FindSelected(list, kStatusLaunch); }
Ptr32 FindSelectedLaunchKind(Ptr32 list) { return FindSelectedNibble(list, kStatusLaunch); }

Ptr32 NextLaunch(Ptr32 from) {
  return FindFirst(from, [](Ptr32 c) { return IsLaunchKind(c) && LaunchHasSequence(c); });
}

Ptr32 NextSelectedLaunch(Ptr32 from) {
  return FindFirst(from, [](Ptr32 c) { return IsLaunchKind(c) && IsCellSelected(c) && LaunchHasSequence(c); });
}

Ptr32 FindLaunchOnTrack(Ptr32 from, int16_t trackWord) {
  return FindFirst(from, [&](Ptr32 c) { return IsLaunchKind(c) && LaunchTrackIs(c, trackWord); });
}

Ptr32 FindSelectedLaunchOnTrack(Ptr32 from, int16_t trackWord) {
  return FindFirst(from,
                   [&](Ptr32 c) { return IsLaunchKind(c) && IsCellSelected(c) && LaunchTrackIs(c, trackWord); });
}

Ptr32 FindLaunchOfSeq(Ptr32 list, int32_t sequence) {
  return FindFirst(list, [&](Ptr32 c) {
    return CellStatus(c) == kStatusLaunch && CountEventCellsIn(ListSpan(c), c) >= 3 && GetLaunchSequence(c) == sequence;
  });
}

Ptr32 FindLaunchPlaying(Ptr32 list, int32_t sequence) {
  // GetLaunchSequence can answer -1, so a search for -1 would find a Launch that plays no
  // sequence.
  if (sequence < 0) return 0;
  return FindLaunchOfSeq(list, sequence);
}

Ptr32 FindSeqLaunch(int32_t sequence) {
  foundParent = -1;
  // Sequence numbers are multiples of 4: 8 passes, 6 raises the alert. foundParent is already -1,
  // which covers each early return below.
  if (sequence < 0 || (sequence & 3)) {
    Alert(1, "[3][Illegal sequence number][CANCEL]");
    return 0;
  }
  Ptr32 header = GetSeqPtr(sequence);
  SongPtr song = CurrentSong();
  // Parent() is read from the header further down, so its MSEQ bytes must lie inside the song
  // block first.
  if (!header || header == NullObjectOf(song) || !InSongBlock(song, header, MSEQ)) return 0;
  // The parent of the last compile: none for the root folder and sequence 0.
  int32_t root = SongHeaderRef(song).RootFolder();
  if (sequence == 0 || sequence == root) return 0;
  int32_t parent = SequenceRef(header).Parent();
  if (parent < 0 || (parent & 3) || parent == sequence) return 0;
  Ptr32 launch = FindLaunchOfSeq(SeqEvents(parent), sequence);
  if (launch) foundParent = parent;
  return launch;
}

int32_t FoundLaunchParent() { return foundParent; }

Ptr32 FindEventMatch(Ptr32 list, uint32_t limit, uint32_t value, uint32_t mask, int32_t data1, int32_t data2) {
  if (limit > 0x7F000000u) limit = 0x7F000000u;
  if (!list) return 0;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint32_t word = CellWord(c);
    // Relies on the list's position order: the walk gives up at the first word at or above the
    // limit and does not look behind it.
    if (word >= limit) return 0;
    // `value` is compared unmasked, so it must have no bits outside `mask`: with mask 0xFF a value
    // of 0x190 matches nothing.
    if ((word & mask) != value) continue;
    uint16_t data = CellData(c);
    // The wanted byte is cut to 7 bits, so 0x85 looks for 5.
    if (data1 >= 0 && Data1OfWord(data) != (data1 & 0x7F)) continue;
    if (data2 >= 0 && Data2OfWord(data) != (data2 & 0xFF)) continue;
    return c;
  }
  return 0;
}

Ptr32 FindEventCopy(Ptr32 list, uint32_t word, uint16_t data) {
  if (!list) return 0;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint32_t w = CellWord(c);
    if (w > word) return 0;
    if (w == word && CellData(c) == data) return c;
  }
  return 0;
}

}  // namespace orvandel
