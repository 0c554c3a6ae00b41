// Select equal and select similar over a song of 100,000 notes in four
// sequences taken as one selection (as a score window showing a folder of
// four parts does): one selected note extends to every note of its pitch
// (equal) or of its pitch class (similar).  Reports p50/p99/max per pass;
// never fails on timing, but exits 1 when a pass selects the wrong number
// of notes.
//   build/tests/select_equal_benchmark [--quick]
#include <chrono>
#include <cstdio>
#include <vector>

#include "score/edit/score_select_equal.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/sequences.h"
#include "tests/benchmarks/dense_song.h"
#include "tests/benchmarks/run_figures.h"

namespace {

constexpr int kSequences = 4;
constexpr int kNotesEach = 25000;

int Run(bool quick) {
  using namespace orvandel;
  const int runs = quick ? 5 : 50;
  if (!bench::NewDenseSongBlock()) return 1;
  std::vector<int32_t> sequences;
  for (int s = 0; s < kSequences; ++s) {
    // Keys 36 .. 59 in turn: two octaves, every pitch class twice.
    const int32_t n = bench::DenseSequenceOf(kNotesEach, [](int i) { return 36 + i % 24; }, 100);
    if (n <= 0) return 1;
    sequences.push_back(n);
  }
  struct Pass {
    const char* what;
    bool similar;
    int want;  // notes newly selected
  };
  // Note i has key 36 + i % 24; the selected first note is a C (36).
  int sameKey = 0, sameClass = 0;
  for (int i = 0; i < kNotesEach; ++i) {
    sameKey += i % 24 == 0;
    sameClass += i % 12 == 0;
  }
  const Pass passes[] = {
      {"select equal", false, kSequences * sameKey - 1},
      {"select similar", true, kSequences * sameClass - 1},
  };
  int failures = 0;
  for (const Pass& p : passes) {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
      std::vector<Ptr32> lists;
      for (int32_t n : sequences) {
        DeselectAll(SeqEvents(n));
        lists.push_back(SeqEvents(n));
      }
      SetCellSelected(SeqEvents(sequences[0]), true);
      const auto start = std::chrono::steady_clock::now();
      const int selected = SelectEqualInLists(lists, p.similar, false);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (selected != p.want) {
        std::fprintf(stderr, "%s selected %d, not %d\n", p.what, selected, p.want);
        ++failures;
        break;
      }
    }
    Report(p.what, ms);
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return orvandel::RunWithQuickFlag(argc, argv, Run); }
