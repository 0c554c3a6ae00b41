// The text of 10,000 song positions in a song with 500 time signature
// changes, as a position field shows them (bar, beat, division, tick by
// the signature in force).  Reports p50, p99 and max per pass of 10,000
// positions; never fails on timing, exits 1 when a shown position does not
// type back to itself.
//   build/tests/position_format_benchmark [--quick]
#include <chrono>
#include <cstdio>
#include <vector>

#include "forms/positions.h"
#include "forms/value_display.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "tests/benchmarks/run_figures.h"

namespace orvandel {
namespace {

constexpr int kPositions = 10000;
constexpr int kSignatures = 500;
constexpr int32_t kBar1Ticks = 38400;

// A fresh current song with a signature change every four bars: 3/4, 5/8,
// 7/8 and 4/4 in turn.
class SignatureSong {
 public:
  SignatureSong() {
    const uint32_t size = 4 * 1024 * 1024;
    handle_ = NewHandleClear(size);
    HLock(handle_);
    const Ptr32 block = HandleData(handle_);
    SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
    SetCurrentSong(block);
    InitNewSongInBlock();
    static const int kNumerators[] = {3, 5, 7, 4};
    static const int kCodes[] = {2, 3, 3, 2};
    int32_t position = kPositionBar1;
    for (int i = 0; i < kSignatures; ++i) {
      position += 4 * 3840 * 256;
      if (AddTimeSignature(0, position, kNumerators[i % 4], kCodes[i % 4], 0, 0, false)) ++signatures_;
    }
    end_ = position + 8 * 3840 * 256;
  }
  ~SignatureSong() {
    SetCurrentSong(0);
    DisposeHandle(handle_);
  }
  SignatureSong(const SignatureSong&) = delete;
  SignatureSong& operator=(const SignatureSong&) = delete;
  int signatures() const { return signatures_; }
  int32_t end() const { return end_; }

 private:
  Handle handle_ = 0;
  int signatures_ = 0;
  int32_t end_ = 0;
};

int Run(bool quick) {
  SignatureSong song;
  if (song.signatures() != kSignatures) {
    std::fprintf(stderr, "only %d of %d signatures were added\n", song.signatures(), kSignatures);
    return 1;
  }
  // Positions spread over the whole song, each at a tick of its own.
  std::vector<int32_t> positions(kPositions);
  const int64_t span = int64_t{song.end()} - kPositionBar1;
  for (int i = 0; i < kPositions; ++i)
    positions[static_cast<size_t>(i)] =
        static_cast<int32_t>((kPositionBar1 + span * i / kPositions) & ~int64_t{0xFF});
  const int passes = quick ? 5 : 50;
  std::vector<double> ms;
  char text[32];
  size_t sink = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t p : positions) {
      FormatPosition(text, 0, p);
      sink += static_cast<unsigned char>(text[3]);
    }
    const auto end = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  // Every shown position types back to itself.
  int wrong = 0;
  for (int32_t p : positions) {
    FormatPosition(text, 0, p);
    for (char* c = text; *c; ++c)
      if (static_cast<unsigned char>(*c) == kHardSpace) *c = ' ';
    if (ParsePosition(text) + kBar1Ticks != p / 256) ++wrong;
  }
  std::printf("FormatPosition of %d positions, %d signature changes (target: under 5 ms a pass)\n", kPositions,
              kSignatures);
  Report("  a pass", ms);
  if (sink == 0 || wrong) {
    std::fprintf(stderr, "wrong result: %d positions do not type back\n", wrong);
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) { return orvandel::RunWithQuickFlag(argc, argv, orvandel::Run); }
