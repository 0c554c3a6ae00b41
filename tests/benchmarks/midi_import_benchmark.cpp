// Figures for importing a large Standard MIDI File: a generated format 1
// file of about 24 MB (16 tracks of notes, controllers and pitch bends with
// running status, a conductor track) is built into a song several times and
// the times reported (p50, p99, max; the first import apart from the warm
// ones).  When the build found libsmf, the
// same file is read by it from memory and the ratio of the medians
// reported (below 1: ours is faster).  It checks that every note of the
// file arrived in the song and exits 1 when not.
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
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/midi_file_import.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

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

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

struct GeneratedFile {
  std::vector<uint8_t> bytes;
  size_t notes = 0;
};

// 16 tracks, one channel each: notes (note-on, then note-on velocity 0),
// a controller every 8 notes and a pitch bend every 16, all with running
// status where the format allows it.
GeneratedFile Generate(size_t targetBytes) {
  GeneratedFile f;
  std::vector<uint8_t>& b = f.bytes;
  const char* head = "MThd";
  b.insert(b.end(), head, head + 4);
  Put32(b, 6);
  b.insert(b.end(), {0, 1, 0, 17, 0x01, 0xE0});  // format 1, 17 tracks, 480
  std::vector<uint8_t> conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,
                                    0x00, 0xFF, 0x2F, 0x00};
  b.insert(b.end(), {'M', 'T', 'r', 'k'});
  Put32(b, static_cast<uint32_t>(conductor.size()));
  b.insert(b.end(), conductor.begin(), conductor.end());
  size_t perTrack = targetBytes / 16;
  for (int ch = 0; ch < 16; ++ch) {
    std::vector<uint8_t> t;
    t.reserve(perTrack + 64);
    uint8_t status = 0;
    auto event = [&](uint8_t delta, uint8_t s, std::initializer_list<uint8_t> data) {
      t.push_back(delta);
      if (s != status) t.push_back(s);
      status = s;
      t.insert(t.end(), data);
    };
    for (size_t n = 0; t.size() < perTrack; ++n) {
      uint8_t key = static_cast<uint8_t>(36 + (n * 7 + static_cast<size_t>(ch)) % 60);
      if (n % 8 == 0) event(0, static_cast<uint8_t>(0xB0 | ch), {7, static_cast<uint8_t>(n & 0x7F)});
      if (n % 16 == 0) event(0, static_cast<uint8_t>(0xE0 | ch), {0, static_cast<uint8_t>(n & 0x7F)});
      event(0, static_cast<uint8_t>(0x90 | ch), {key, 100});
      event(1, static_cast<uint8_t>(0x90 | ch), {key, 0});
      ++f.notes;
    }
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    Put32(b, static_cast<uint32_t>(t.size()));
    b.insert(b.end(), t.begin(), t.end());
  }
  return f;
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

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void Report(const char* what, const std::vector<double>& ms) {
  std::printf("%-22s p50 %8.2f ms  p99 %8.2f ms  max %8.2f ms  (%zu runs)\n", what, Percentile(ms, 0.5),
              Percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()), ms.size());
}

int Run(bool quick, size_t megabytes, bool withLibsmf) {
  InitMemory();
  SetAlertObserver(&CountAlert);
  GeneratedFile file = Generate(megabytes << 20);
  std::printf("file: %.1f MB, %zu notes in 16 tracks\n", static_cast<double>(file.bytes.size()) / (1 << 20), file.notes);
  int runs = quick ? 3 : 9;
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
  Report("import", ours);
  // The first import touches the song block's memory for the first time;
  // the later ones reuse it.
  std::printf("%-22s %8.2f ms\n", "import, first", ours.front());
  std::vector<double> warm(ours.begin() + 1, ours.end());
  if (!warm.empty()) Report("import, warm", warm);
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
    std::printf("ratio (import / libsmf, p50): %.3f\n", Percentile(ours, 0.5) / Percentile(theirs, 0.5));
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
