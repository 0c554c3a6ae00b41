/*
 * Drops stored display list content that no longer matches the events, so that interpretation
 * builds it again. A list is either emptied or cut behind a checkpoint, and both ways also discard
 * the digests of the part removed. Clearing by position takes the nearest earlier checkpoint,
 * whereas trimming after an edit compares event digests to find how far the list still holds.
 * Folders are resolved to the plain sequences they launch. Freeing the lists of staves that no
 * other score window of the song shows is a separate path, which disposes of the handles
 * themselves.
 */
#include "score/layout/display_list_clearing.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/document_order.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "platform/window_updates.h"
#include "score/layout/display_lists.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_queries.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list.h"
#include "score/model/display_list_digests.h"
#include "score/model/score_style_record.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {

namespace {

// The stave entries of a sequence's style copy (none when the copy does
// not fit its header).
template <class F>
void ForEachStave(int32_t sequence, F visit) {
  // Missing sequences, the null object and folders are passed over silently, so callers may offer
  // any slot.
  const Ptr32 header = GetSeqPtr(sequence);
  if (!header || header == NullObjectOf(CurrentSong()) || IsFolder(sequence)) return;
  SequenceRef seq(header);
  const int32_t sevstart = seq.Sevstart();
  const int32_t length = seq.StyleCopyLength();
  if (length <= 0 || length > sevstart) return;
  // The style copy lies directly before the events: with events at offset 300 and a length of 200
  // it begins at header + 100. The length test above keeps this from pointing before the header.
  // The address is reused for each stave, so the visitor must not move song memory.
  const Ptr32 copy = header + static_cast<uint32_t>(sevstart - length);
  const int staves = StyleCopyStaveCount(copy, static_cast<uint32_t>(length));
  for (int i = 0; i < staves; ++i) visit(ScoreStyleRef::CopyStave(copy, i));
}

// Sequence numbers are byte offsets into a table of 4-byte slots, which is why loops over the
// slots pass n * 4.
int32_t SequenceSlots() { return static_cast<int32_t>(ListSize(kSequenceList) / 4); }

void ClearPlain(int32_t sequence, int32_t position) {
  ForEachStave(sequence, [&](StaveEntryRef entry) {
    // The truncation position just moves down, so an earlier cut still pending is not lost. It is
    // set even when the stave has no display list.
    if (entry.TruncationPosition() > position) entry.SetTruncationPosition(position);
    const Handle list = entry.DisplayList();
    if (!IsScoreDisplayList(list)) return;
    // A position of 0 or less, or a list without an earlier checkpoint, leaves nothing to resume
    // from, and the whole list is emptied.
    const Ptr32 checkpoint = position > 0 ? FindCheckpointBefore(list, position) : 0;
    if (checkpoint) {
      CutDisplayListBehind(list, checkpoint);
    } else {
      EmptyDisplayList(list);
    }
  });
}

// Walks a folder's launches in order, launched folders in turn (as deep
// as the song has sequence slots, so that a cycle ends), and calls
// `visit` (sequence, launch) for every launched plain sequence.
template <class F>
void WalkLaunches(int32_t folder, int depth, F& visit) {
  if (depth > SequenceSlots()) return;
  const Ptr32 events = SeqEvents(folder);
  if (!events) return;
  const CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    LaunchRef launch = LaunchRef::IfLaunch(c);
    if (!launch) continue;
    const int32_t launched = launch.Sequence();
    // Launches of nothing, of the folder itself or of a missing sequence are skipped. A sequence
    // launched twice is visited twice.
    if (launched <= 0 || launched == folder || GetSeqPtr(launched) == 0) continue;
    if (IsFolder(launched)) {
      WalkLaunches(launched, depth + 1, visit);
    } else {
      visit(launched, launch);
    }
  }
}

// Score windows gathered by the window walk.
std::vector<std::pair<EditorWindowPtr, SongPtr>>& WalkedScoreWindows() {
  // The window walk takes a plain function without a context argument, so the results are gathered
  // in this shared list. It must be cleared before each walk.
  static std::vector<std::pair<EditorWindowPtr, SongPtr>> windows;
  return windows;
}
void NoteScoreWindow(EditorWindowPtr window) {
  if (EditorWindowRef(window).Type() == WT_SCORE) WalkedScoreWindows().push_back({window, CurWindowSong()});
}

}  // namespace

void CutDisplayListBehind(Handle list, Ptr32 checkpoint) {
  if (!IsScoreDisplayList(list) || !checkpoint) return;
  const Ptr32 begin = HandleData(list);
  // The checkpoint itself is kept and the terminator goes right behind it.
  const uint32_t at = checkpoint - begin + kCheckpointObjectSize;
  if (at + kDisplayListTerminator > GetHandleSize(list)) return;
  // The link must go, because the checkpoint it leads to lies in the part that is cut off.
  DisplayObjectRef(checkpoint).SetCheckpointLink(0);
  std::memset(host::HostPtr(begin + at), 0, kDisplayListTerminator);
  ForgetDigestsBehind(list, checkpoint - begin);
}

void EmptyDisplayList(Handle list) {
  if (!IsScoreDisplayList(list) || GetHandleSize(list) < kDisplayListTerminator) return;
  // Just the terminator is written at the start; the handle keeps its size and can be filled
  // again.
  std::memset(host::HostPtr(HandleData(list)), 0, kDisplayListTerminator);
  ForgetDisplayListDigests(list);
}

// A negative sequence means every slot of the song, and the position is then ignored. For a
// folder, the same position is passed unchanged to each sequence it launches.
void ClearDisplayLists(int32_t sequence, int32_t position) {
  if (!IsSong(CurrentSong())) return;
  if (sequence < 0) {
    for (int32_t n = 0; n < SequenceSlots(); ++n) {
      ForEachStave(n * 4, [](StaveEntryRef entry) {
        entry.SetTruncationPosition(0);
        EmptyDisplayList(entry.DisplayList());
      });
    }
    return;
  }
  if (GetSeqPtr(sequence) == 0) return;
  if (IsFolder(sequence)) {
    auto clear = [position](int32_t launched, LaunchRef) { ClearPlain(launched, position); };
    WalkLaunches(sequence, 0, clear);
  } else {
    ClearPlain(sequence, position);
  }
}

void ClearDisplayListsOfSequence(int32_t sequence) {
  if (GetSeqPtr(sequence) != 0 && !IsFolder(sequence)) ClearDisplayLists(sequence, 0);
}

void ClearDisplayListsOfInstrument(int16_t instrument) {
  if (!IsSong(CurrentSong())) return;
  for (int32_t n = 0; n < SequenceSlots(); ++n) {
    const Ptr32 header = GetSeqPtr(n * 4);
    if (!header || header == NullObjectOf(CurrentSong()) || IsFolder(n * 4)) continue;
    if (SequenceRef(header).Instrument() == instrument) ClearDisplayLists(n * 4, 0);
  }
}

void TrimDisplayListsAfterEdit(int32_t sequence) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (!header || IsFolder(sequence)) return;
  const Ptr32 first = header + static_cast<uint32_t>(SequenceRef(header).Sevstart());
  const CellSpan span = ListSpan(first);
  const Ptr32 marker = ListEndMarker(span);
  // The length includes the end marker's cell. Without a marker it is 0 and no stretch counts as
  // unchanged, so the lists are emptied.
  const uint32_t eventBytes = marker ? marker + kEventCellSize - first : 0;
  ForEachStave(sequence, [&](StaveEntryRef entry) {
    const Handle list = entry.DisplayList();
    if (!IsScoreDisplayList(list) || DisplayListEmpty(list)) return;
    const Ptr32 begin = HandleData(list);
    // The checkpoints kept so far: the last two whose stretches are
    // unchanged.
    Ptr32 keep = 0, previous = 0;
    bool changed = false;
    uint32_t from = 0;
    // Each checkpoint and the end object close a stretch of events that began at the previous
    // checkpoint. The stretch is digested again and compared with the stored value, and the walk
    // stops at the first difference. A stretch without a stored digest counts as changed.
    ForEachDisplayObject(list, [&](DisplayObjectRef o) {
      if (o.Kind() != kObjectCheckpoint && o.Kind() != kObjectEnd) return true;
      const uint32_t to = o.Kind() == kObjectEnd ? eventBytes : static_cast<uint32_t>(std::max(o.CheckpointEvent(), 0));
      uint64_t stored = 0;
      const bool known = StretchDigest(list, o.Address() - begin, &stored);
      // The bounds are tested before the digest is formed, since events may have been removed and
      // a stored offset can now lie past the end.
      const bool same = known && to <= eventBytes && from <= to && marker &&
                        DigestEventBytes(first + from, first + to) == stored;
      if (!same) {
        changed = true;
        return false;
      }
      if (o.Kind() == kObjectCheckpoint) {
        previous = keep;
        keep = o.Address();
        from = to;
      }
      return true;
    });
    if (!changed) {
      // Unchanged up to the newest checkpoint: what follows it is read again
      // when interpretation resumes there.
      if (keep) CutDisplayListBehind(list, keep);
      return;
    }
    // The cut falls one checkpoint earlier than the last one that matched. With checkpoints A, B
    // and C and a change between B and C, keep is B and the list is cut behind A. If just A
    // matched, there is no earlier one and the list is emptied.
    if (previous) {
      CutDisplayListBehind(list, previous);
    } else {
      EmptyDisplayList(list);
    }
  });
}

int ForEachSequenceInFolder(int32_t folder, bool onlyMarked, SequenceRoutine routine) {
  if (!routine || GetSeqPtr(folder) == 0 || !IsFolder(folder)) return 0;
  int count = 0;
  auto each = [&](int32_t launched, LaunchRef launch) {
    // The mark is the top bit of the data word, which makes the signed value negative: 0x8000 is
    // marked, 0x7FFF is not.
    if (onlyMarked && static_cast<int16_t>(launch.Cell(0).Data()) >= 0) return;
    routine(launched);
    ++count;
  };
  WalkLaunches(folder, 0, each);
  return count;
}

// Returns the number of display lists freed. The optional sequence and the other score windows of
// the same song form the set of views whose staves are kept.
int InvalidateLinkedScoreCaches(EditorWindowPtr window, int32_t sequence, int16_t selection) {
  if (!IsEditorWindow(window) || EditorWindowRef(window).Type() != WT_SCORE) return 0;
  ScoreWindowRef w(window);
  if (!IsValidHandle(w.StaffList()) || w.StaffCount() <= 0) return 0;
  WalkedScoreWindows().clear();
  ForEachEditorWindow(NoteScoreWindow);
  SongPtr song = CurrentSong();
  // The window's own song is taken from the walk; the current song serves when the window was not
  // met there.
  for (const auto& [other, otherSong] : WalkedScoreWindows())
    if (other == window) song = otherSong;
  std::vector<std::pair<int32_t, int16_t>> shown;
  if (sequence > 0) shown.push_back({sequence, selection});
  for (const auto& [other, otherSong] : WalkedScoreWindows()) {
    if (other == window || otherSong != song) continue;
    shown.push_back({EditorWindowRef(other).Sequence(), ScoreWindowRef(other).InstrumentSelection()});
  }
  // The staff list handle and the count are read after this call, so that they describe the
  // prepared window.
  PrepareScoreWindow(window, false);
  const Handle lines = w.StaffList();
  const int count = std::min<int>(w.StaffCount(), static_cast<int>(GetHandleSize(lines) / kStaffLineSize));
  int freed = 0;
  for (int i = 0; i < count; ++i) {
    StaffLineRef line = StaffLineRef::At(HandleData(lines), i);
    const int32_t seq = line.Sequence();
    // One view that shows the line is enough to keep its list. A line whose sequence is missing is
    // never kept, but the header test below then skips it.
    bool keep = false;
    if (GetSeqPtr(seq) != 0)
      for (const auto& [s, sel] : shown) keep = keep || StaffVisibleUnder(seq, s, sel, true);
    if (keep) continue;
    // The stave of this line.
    const Ptr32 header = GetSeqPtr(seq);
    if (!header || IsFolder(seq)) continue;
    int index = 0;
    ForEachStave(seq, [&](StaveEntryRef entry) {
      // The line names its stave by number, so the visits are counted until that number is
      // reached.
      if (index++ != line.StaveIndex()) return;
      const Handle list = entry.DisplayList();
      if (IsScoreDisplayList(list)) {
        DisposeDisplayList(list);
        // The entry must not go on naming a disposed handle. A later line for the same stave also
        // finds no list here, so nothing is freed or counted twice.
        entry.SetDisplayList(0);
        entry.ClearListWord();
        ++freed;
      }
    });
  }
  return freed;
}

}  // namespace orvandel
