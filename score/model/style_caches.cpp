/*
 * Keeps the set of display-list handles made in this run and forgets, disposes or shrinks the
 * lists whose handles lie in the sequences' style copies. NewDisplayList enters a handle in the
 * set and DisposeDisplayList takes it out; the other functions ask the set before they touch a
 * list's memory. FreeStyleCaches handles one sequence and ForEachStyleCache the whole song, both
 * reaching the stave entries through ForEachCopyStave.
 */
#include "score/model/style_caches.h"

#include <algorithm>
#include <unordered_set>

#include "forms/print_settings.h"
#include "host/mem/bytes.h"
#include "platform/song_pointers.h"
#include "score/model/display_list_digests.h"
#include "score/model/score_style_record.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

std::unordered_set<Handle>& ScoreLists() {
  static std::unordered_set<Handle> lists;
  return lists;
}

// Calls `f` with every stave entry of a sequence header's style copy, the
// count bounded by the copy's length and the header.
template <class F>
void ForEachCopyStave(Ptr32 header, F f) {
  SequenceRef seq(header);
  int32_t length = seq.StyleCopyLength();
  int32_t sevstart = seq.Sevstart();
  int32_t head = static_cast<int32_t>(kStyleHeaderSize - kStyleCopiedFrom);
  // The copy ends at Sevstart, so its start is Sevstart less its length. An odd length, one
  // shorter than the head or one reaching below MSEQ counts as no copy.
  if (length < head || length % 2 || length > sevstart - static_cast<int32_t>(MSEQ)) return;
  host::Addr32 copy = header + static_cast<uint32_t>(sevstart - length);
  int count = ScoreStyleRef(copy - kStyleCopiedFrom).StaveCount();
  int fit = (length - head) / static_cast<int32_t>(kStaveEntrySize);
  count = std::min({count, fit, kMaxStaves});
  for (int i = 0; i < count; ++i) f(ScoreStyleRef::CopyStave(copy, i));
}

void ForgetList(StaveEntryRef stave) {
  stave.SetDisplayList(0);
  stave.ClearListWord();
}

void DisposeStaveList(StaveEntryRef stave) {
  // The entry is cleared even when the set does not know the handle, so no stave keeps the value
  // of a disposed list.
  Handle list = stave.DisplayList();
  if (IsScoreDisplayList(list)) DisposeDisplayList(list);
  ForgetList(stave);
}

void ShrinkStaveList(StaveEntryRef stave) {
  Handle list = stave.DisplayList();
  if (!IsScoreDisplayList(list)) return;
  // A new list uses 3 bytes, so 3 + 500 = 503 are wanted and its 500 bytes stay as they are: the
  // handle is never enlarged here.
  uint32_t wanted = DisplayListUsedBytes(list) + kDisplayListSpare;
  if (wanted < GetHandleSize(list)) SetHandleSize(list, wanted);
}

}  // namespace

Handle NewDisplayList() {
  Handle list = NewHandleClear(kDisplayListFirstSize);
  if (list) ScoreLists().insert(list);
  return list;
}

bool IsScoreDisplayList(Handle list) { return list && ScoreLists().count(list) != 0; }

void DisposeDisplayList(Handle list) {
  if (!IsScoreDisplayList(list)) return;
  // The handle leaves the set before its memory goes; a second call with the same value then does
  // nothing.
  ScoreLists().erase(list);
  ForgetDisplayListDigests(list);
  DisposeHandle(list);
}

uint32_t DisplayListUsedBytes(Handle list) {
  if (!IsScoreDisplayList(list)) return 0;
  uint32_t size = GetHandleSize(list);
  const uint8_t* bytes = HandleBytes(list);
  uint32_t at = 0;
  while (at + 2 <= size) {
    uint16_t objectSize = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    // Objects of 10 and 6 bytes followed by a size word 0 give 16 + 3 = 19.
    if (objectSize == 0) return std::min(size, at + 3);  // the size word 0 and its flags byte
    // A broken chain of sizes ends the walk, and the whole handle counts as used, so
    // ShrinkStaveList cuts nothing off it.
    if (objectSize < 3 || at + objectSize > size) break;
    at += objectSize;
  }
  return size;
}

void FreeStyleCaches(int32_t sequence) {
  Ptr32 header = GetSeqPtr(sequence);
  if (!header || header == NullObjectOf(CurrentSong())) return;
  ForEachCopyStave(header, DisposeStaveList);
}

void ForEachStyleCache(int mode) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  for (uint32_t off = 0; off < ListSize(kSequenceList); off += 4) {
    Ptr32 header = GetSeqPtr(static_cast<int32_t>(off));
    if (!header || header == NullObjectOf(song)) continue;
    SequenceRef seq(header);
    // This repair is made in every mode, before the copy is looked at.
    if (seq.StyleCopyLength() < 0) seq.SetStyleCopyLength(0);
    if (mode == kForgetStyleCaches) ForEachCopyStave(header, ForgetList);
    else if (mode == kDisposeStyleCaches) ForEachCopyStave(header, DisposeStaveList);
    else if (mode == kShrinkStyleCaches) ForEachCopyStave(header, ShrinkStaveList);
  }
}

void FreeAllScoreCaches() {
  ForEachStyleCache(kDisposeStyleCaches);
  SavePrintSettings();
}

int ScoreDisplayListCount() { return static_cast<int>(ScoreLists().size()); }

}  // namespace orvandel
