// Figures for measuring every text of a song again (RemeasureAllTexts, as
// loading and a style's font change do): 5,000 lyrics of a few syllables in
// ten sequences, each stored width checked against a fresh measure of its
// text afterwards (exit 1 when one differs or is 0).
//
//   remeasure_texts_benchmark            5,000 lyrics, 20 runs
//   remeasure_texts_benchmark --quick    5,000 lyrics, 5 runs (for CI)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_text.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "tests/benchmarks/run_figures.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLyrics = 5'000;
constexpr int kSequences = 10;

// The cells of a lyric at a position (the word's bits 8-30): four header
// cells, then its text.
std::vector<uint8_t> LyricBytes(uint32_t position, const char* text) {
  std::vector<uint8_t> b(24, 0);
  const uint32_t w = (position & 0x7FFFFF00u) | 0x70;
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(w >> (8 * i));
  b[5] = kTextKindLyric;
  b[9] = 0x80;
  b[15] = 0x81;
  b[21] = 0x80;
  uint8_t codes[kMaxTextCodes + 1];
  AppendTextCells(b, codes, PackEventText(text, codes, sizeof codes));
  return b;
}

bool FillSequence(int32_t n, int lyrics) {
  const char* syllables[] = {"Glo-", "ri-", "a", "in", "ex-", "cel-", "sis", "De-", "o"};
  std::vector<uint8_t> bytes;
  for (int i = 0; i < lyrics; ++i) {
    std::vector<uint8_t> one = LyricBytes(0x960000u + static_cast<uint32_t>(i) * 0x100, syllables[i % 9]);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  Ptr32 end = ListEndMarker(ListSpan(SeqEvents(n)));
  if (!end) return false;
  // The new cells stand where the end marker was, as far from the header.
  const uint32_t offset = end - GetSeqPtr(n);
  dirty();
  const int result = InsertEventSpace(end, static_cast<int32_t>(bytes.size() / kEventCellSize));
  EndSongEdit();
  if (result != 0) return false;
  std::memcpy(host::HostPtr(GetSeqPtr(n) + offset), bytes.data(), bytes.size());
  return true;
}

// Every lyric's stored width is its measure now, and not 0.
bool WidthsAgree(const std::vector<int32_t>& sequences) {
  for (int32_t n : sequences) {
    Ptr32 list = SeqEvents(n);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!TextEventHeaderRef::IsTextObject(span, c)) continue;
      const int16_t stored = TextEventHeaderRef(c).MeasuredWidth();
      if (!MeasureTextObject(span, c) || stored == 0 || TextEventHeaderRef(c).MeasuredWidth() != stored) return false;
    }
  }
  return true;
}

int Run(bool quick) {
  const uint32_t size = 4u << 20;
  Handle handle = NewHandleClear(size);
  HLock(handle);
  Ptr32 block = HandleData(handle);
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  SetCurrentSong(block);
  InitNewSongInBlock();
  std::vector<int32_t> sequences;
  for (int s = 0; s < kSequences; ++s) {
    const int32_t n = NewSequence();
    if (n <= 0 || !FillSequence(n, kLyrics / kSequences)) {
      std::fprintf(stderr, "could not build the song\n");
      return 1;
    }
    sequences.push_back(n);
  }
  const int runs = quick ? 5 : 20;
  std::vector<double> ms;
  int changed = 0;
  for (int r = 0; r < runs; ++r) {
    auto t0 = Clock::now();
    changed = RemeasureAllTexts();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  Report("remeasure 5000 lyrics", ms);
  const bool ok = changed == kSequences && WidthsAgree(sequences);
  std::printf("%d sequences measured, widths %s\n", changed, ok ? "agree" : "DIFFER");
  SetCurrentSong(0);
  DisposeHandle(handle);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) { return orvandel::RunWithQuickFlag(argc, argv, &orvandel::Run); }
