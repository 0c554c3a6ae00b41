// For the score benchmarks: a new song set up for notation (the root
// folder from 0, the global format loaded, the default styles made), a
// sequence from note cells given word by word, and a score window's data
// built as opening the window builds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/score_styles.h"
#include "score/window/score_window_core.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "tests/benchmarks/new_song_block.h"

namespace orvandel::bench {

inline constexpr int32_t kScoreBenchBar1 = 0x960000;
inline constexpr int32_t kScoreBenchTick = 256;
inline constexpr int kScoreBenchBarTicks = 3840;

// A new song in a new block of `blockSize` bytes, made current and set up
// for notation; 0 when it is no song.
inline SongPtr NewScoreSong(uint32_t blockSize) {
  SongPtr song = NewEmptySongBlock(blockSize);
  SequenceRef(GetSeqPtr(SongHeaderRef(song).RootFolder())).SetAbsoluteStart(0);
  LoadGlobalFormat();
  CreateDefaultStyles();
  return IsSong(song) ? song : 0;
}

// Appends a note at `tick` ticks after bar 1 on `key`, `length` ticks long
// (velocity 100): its cell and its length cell.
inline void AddNoteCells(std::vector<uint32_t>& words, std::vector<uint16_t>& data, int tick, int key, int length) {
  words.push_back(static_cast<uint32_t>(kScoreBenchBar1 + tick * kScoreBenchTick) | 0x90u);
  data.push_back(static_cast<uint16_t>((key << 8) | 100));
  words.push_back(MakeNoteLengthCell(length * kScoreBenchTick, 0x80));
  data.push_back(0);
}

// A new sequence `bars` bars long holding the cells (words and data, in
// position order); 0 when song memory ran out.
inline int32_t ScoreSequenceOf(const std::vector<uint32_t>& words, const std::vector<uint16_t>& data, int bars) {
  const int32_t n = NewSequence();
  if (n <= 0) return 0;
  const Ptr32 end = ListEndMarker(ListSpan(SequenceRef(GetSeqPtr(n)).Events()));
  const uint32_t offset = end - GetSeqPtr(n);
  dirty();
  if (InsertEventSpace(end, static_cast<int32_t>(words.size())) != 0) {
    EndSongEdit();
    return 0;
  }
  Ptr32 cell = GetSeqPtr(n) + offset;
  for (size_t i = 0; i < words.size(); ++i, cell += kEventCellSize) {
    host::Store32(cell, 0, words[i]);
    host::Store16(cell, 4, data[i]);
  }
  SequenceRef(GetSeqPtr(n)).SetLength(bars * kScoreBenchBarTicks * kScoreBenchTick);
  EndSongEdit();
  return n;
}

// The score window's data made and readied and its staff list built, as
// opening the window does.
inline void BuildScoreWindow(EditorWindowPtr w) {
  InitScoreWindowData(w);
  PrepareScoreWindow(w, true);
  BuildStaffList(w);
}

// The window `width` x `height` at horizontal zoom `zoomH` (in the page
// view with `pageView`), then built.
inline void BuildScoreWindow(EditorWindowPtr w, uint8_t zoomH, int16_t width, int16_t height, bool pageView) {
  EditorWindowRef ew(w);
  ew.SetZoomH(zoomH);
  if (pageView) ew.SetViewFlags(static_cast<uint16_t>(ew.ViewFlags() | kScoreViewPageView));
  ew.SetWidth(width);
  ew.SetHeight(height);
  BuildScoreWindow(w);
}

}  // namespace orvandel::bench
