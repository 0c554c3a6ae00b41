// Figures for gathering the score parameter boxes' state over a large
// selection: 10,000 selected notes of two velocities in one sequence, read
// by the per-sequence step of the gathering (classification, values and
// the differ mask), checked afterwards (exit 1 when the count, the set or
// the mask is wrong).
//
//   param_state_benchmark            10,000 notes, 50 runs
//   param_state_benchmark --quick    10,000 notes, 10 runs (for CI)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/handle_memory.h"
#include "score/partbox/score_param_state.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "tests/benchmarks/run_figures.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNotes = 10'000;

bool FillSequence(int32_t n) {
  std::vector<uint8_t> bytes;
  auto cell = [&](uint32_t word, uint16_t data) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    bytes.push_back(static_cast<uint8_t>(data));
    bytes.push_back(static_cast<uint8_t>(data >> 8));
  };
  for (int i = 0; i < kNotes; ++i) {
    // Selected notes (data bit 15), velocity 100 or 80.
    cell((0x960000u + static_cast<uint32_t>(i) * 0x7800u) | 0x90u,
         static_cast<uint16_t>(0x8000 | ((60 + i % 12) << 8) | (i % 2 ? 80 : 100)));
    cell(MakeNoteLengthCell(0x7000, 0x80), 0);
  }
  Ptr32 end = ListEndMarker(ListSpan(SeqEvents(n)));
  if (!end) return false;
  const uint32_t offset = end - GetSeqPtr(n);
  dirty();
  const int result = InsertEventSpace(end, static_cast<int32_t>(bytes.size() / kEventCellSize));
  EndSongEdit();
  if (result != 0) return false;
  std::memcpy(host::HostPtr(GetSeqPtr(n) + offset), bytes.data(), bytes.size());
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
  const int32_t n = NewSequence();
  if (n <= 0 || !FillSequence(n)) {
    std::fprintf(stderr, "could not build the song\n");
    return 1;
  }
  const int runs = quick ? 10 : 50;
  std::vector<double> ms;
  ScoreParamState state;
  for (int r = 0; r < runs; ++r) {
    state = ScoreParamState{};
    auto t0 = Clock::now();
    GatherSequenceParams(state, n);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  Report("gather 10000 notes", ms);
  const bool ok = state.eventCount == kNotes && state.Set() == 1 && state.Differs(kParamVelocity) &&
                  state.Differs(kParamPitch) && !state.Differs(kParamChannel) && !state.Differs(kParamLength);
  std::printf("%d events, set %d, differ mask 0x%08x: %s\n", state.eventCount, state.Set(), state.differ,
              ok ? "as built" : "WRONG");
  SetCurrentSong(0);
  DisposeHandle(handle);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) { return orvandel::RunWithQuickFlag(argc, argv, &orvandel::Run); }
