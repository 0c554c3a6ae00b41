// Figures for importing a large Standard MIDI File: a generated format 1
// file of about 24 MB (16 tracks of notes, controllers and pitch bends with
// running status, a conductor track) is built into a song several times and
// the times reported (p50, p99, max).  When the build found libsmf, the
// same file is read by it from memory and the ratio of the medians
// reported (below 1: ours is faster).  The reading of the file into
// cells (in the list's order, with the facts the import takes from them),
// most of an import, is timed apart too.  It checks that every note of
// the file arrived in the song and exits 1 when not.
//
//   midi_import_benchmark            24 MB, 9 runs
//   midi_import_benchmark --quick    24 MB, 3 runs (for CI)
//   midi_import_benchmark --mb N     a file of about N MB
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/midi_file_import.h"
#include "song/midi_file_reader.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/benchmarks/generated_midi_file.h"
#include "tests/benchmarks/run_figures.h"

#ifdef ORVANDEL_HAVE_LIBSMF
#include <smf.h>
#endif

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;

int alertsSeen = 0;
int CountAlert(int defaultButton, const std::string& text) {
  if (alertsSeen++ < 3) std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

size_t CountSongNotes() {
  size_t notes = 0;
  int32_t root = SongHeaderRef(CurrentSong()).RootFolder();
  Ptr32 list = SequenceRef(GetSeqPtr(root)).Events();
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    int32_t seq = GetLaunchSequence(c);
    if (seq <= 0) continue;
    Ptr32 events = SequenceRef(GetSeqPtr(seq)).Events();
    CellSpan s = ListSpan(events);
    for (Ptr32 e = SkipContinuations(s, events); !IsListEnd(s, e); e = NextEvent(s, e))
      notes += (CellStatus(e) & 0xF0) == 0x90;
  }
  return notes;
}

int Run(bool quick, size_t megabytes, bool withLibsmf) {
  InitMemory();
  SetAlertObserver(&CountAlert);
  GeneratedMidiFile file = GenerateMidiFile(megabytes << 20);
  std::printf("file: %.1f MB, %zu notes in 16 tracks\n", static_cast<double>(file.bytes.size()) / (1 << 20), file.notes);
  int runs = quick ? 3 : 10;
  std::vector<double> ours;
  bool ok = true;
  for (int i = 0; i < runs; ++i) {
    Handle song = 0;
    auto t0 = Clock::now();
    int r = BuildSongFromMidiBytes(&song, file.bytes.data(), static_cast<int64_t>(file.bytes.size()));
    auto t1 = Clock::now();
    ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (r != 0) {
      std::fprintf(stderr, "import failed: %d\n", r);
      return 1;
    }
    if (i == 0) {
      size_t notes = CountSongNotes();
      if (notes != file.notes) {
        std::fprintf(stderr, "notes in the song: %zu, in the file: %zu\n", notes, file.notes);
        ok = false;
      }
      std::printf("song block: %.1f MB\n", static_cast<double>(GetHandleSize(song)) / (1 << 20));
    }
    SetCurrentSong(0);
    DisposeHandle(song);
  }
  // The first import touches its block's memory for the first time; the
  // later ones find the memory of the block freed before.
  const std::vector<double> first(ours.begin(), ours.begin() + 1), warm(ours.begin() + 1, ours.end());
  Report("import, first", first);
  Report("import, warm", warm);
  // The file read alone (cells, paired note lengths, conductor changes),
  // without the song the import then builds of them.
  std::vector<double> reads;
  for (int i = 0; i < runs; ++i) {
    RunningStatusAnswer answer = RunningStatusAnswer::kUnasked;
    MidiFileImage image;
    auto t0 = Clock::now();
    ReadMidiFileImage(file.bytes.data(), static_cast<int64_t>(file.bytes.size()), answer, MidiReaderHooks{}, image);
    auto t1 = Clock::now();
    reads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (image.result != 0) {
      std::fprintf(stderr, "file read failed: %d\n", image.result);
      return 1;
    }
  }
  Report("file read (cells)", reads);
#ifdef ORVANDEL_HAVE_LIBSMF
  // libsmf's own delete is quadratic in the events of a track (minutes for
  // this file), so its songs are left to the end of the process and it runs
  // fewer times.
  std::vector<double> theirs;
  for (int i = 0; i < (quick ? 1 : 3) && withLibsmf; ++i) {
    auto t0 = Clock::now();
    smf_t* smf = smf_load_from_memory(file.bytes.data(), static_cast<int>(file.bytes.size()));
    auto t1 = Clock::now();
    if (!smf) {
      std::fprintf(stderr, "libsmf could not read the file\n");
      return 1;
    }
    theirs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  if (!theirs.empty()) {
    Report("libsmf load", theirs);
    std::printf("ratio (import / libsmf, p50): first %.3f, warm %.3f\n", Percentile(first, 0.5) / Percentile(theirs, 0.5),
                Percentile(warm, 0.5) / Percentile(theirs, 0.5));
  }
#else
  (void)withLibsmf;
  std::printf("libsmf not found at build time: no ratio\n");
#endif
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  bool quick = false;
  bool withLibsmf = true;
  size_t megabytes = 24;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    if (std::strcmp(argv[i], "--no-libsmf") == 0) withLibsmf = false;
    if (std::strcmp(argv[i], "--mb") == 0 && i + 1 < argc) megabytes = std::strtoul(argv[++i], nullptr, 10);
  }
  return orvandel::Run(quick, std::max<size_t>(megabytes, 1), withLibsmf);
}
