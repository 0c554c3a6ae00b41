// The movie layer's cost on a 1280 x 720, 30 fps MPEG-4 movie with a key
// frame every 2 s (made here with the ffmpeg tool, 20 s or as long as the
// play asked for): exact seeks to random frames (p50, p99, max; the aim:
// p99 under 150 ms); playing it on frame by frame at its size; and playing
// it through the filter graph in real time for `--play` seconds (60 by
// default), a frame asked for at each frame time as the video window's
// timer asks: CPU per second of movie (the decoding thread's too; the aim:
// under 25% of one core), frames dropped (the aim: 0), the gap between the
// frame shown and the song's time sampled every 100 ms (the aim: p99 under
// one frame, 33 ms) and the frame queue's memory.  It reports; it never
// fails on timing.
//
//   build/tests/movie_seek_benchmark [--seeks N] [--play SECONDS]
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/dshow/filter_graph.h"
#include "host/dshow/movie_source.h"
#include "host/kernel/clock.h"
#include "run_figures.h"

namespace {

int64_t MovieBenchNanos(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  int seeks = 200;
  int play = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seeks") == 0) seeks = std::max(10, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--play") == 0) play = std::clamp(std::atoi(argv[i + 1]), 1, 600);
  }
  if (!host::MovieDecodingBuiltIn()) {
    std::printf("movie seeks: built without movie decoding\n");
    return 0;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orvandel-movie-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "hd.avi").string();
  const std::string make = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1280x720:r=30:d=" +
                           std::to_string(std::max(20, play + 1)) + " "
                           "-c:v mpeg4 -q:v 4 -g 60 \"" + path + "\"";
  if (std::system(make.c_str()) != 0) {
    std::printf("movie seeks: the ffmpeg tool could not make the movie\n");
    std::filesystem::remove_all(dir);
    return 0;
  }
  std::unique_ptr<host::MovieSource> source;
  if (host::OpenMovieSource(path, &source) != host::MovieOpenResult::kOk) {
    std::printf("movie seeks: the movie did not open\n");
    std::filesystem::remove_all(dir);
    return 1;
  }
  host::MovieFrame frame;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(0, 599);
  std::vector<double> ms;
  for (int i = 0; i < seeks; ++i) {
    const int k = pick(random);
    const int64_t t = static_cast<int64_t>((k + 0.5) * 1e6 / 30.0);
    const int64_t start = MovieBenchNanos(CLOCK_MONOTONIC);
    source->FrameAt(t, 1280, 720, &frame);
    ms.push_back(static_cast<double>(MovieBenchNanos(CLOCK_MONOTONIC) - start) / 1e6);
  }
  orvandel::Report("exact seek", ms);
  // Playing on: every frame of 10 s in order, at the movie's size.
  source->FrameAt(0, 1280, 720, &frame);
  const int64_t cpu0 = MovieBenchNanos(CLOCK_PROCESS_CPUTIME_ID);
  std::vector<double> perFrame;
  for (int k = 1; k < 300; ++k) {
    const int64_t start = MovieBenchNanos(CLOCK_MONOTONIC);
    source->FrameAt(static_cast<int64_t>((k + 0.5) * 1e6 / 30.0), 1280, 720, &frame);
    perFrame.push_back(static_cast<double>(MovieBenchNanos(CLOCK_MONOTONIC) - start) / 1e6);
  }
  const double cpuSeconds = static_cast<double>(MovieBenchNanos(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / 1e9;
  orvandel::Report("next frame", perFrame);
  std::printf("%-22s %.1f%% of one core per second of movie\n", "playing on", 100.0 * cpuSeconds / (299.0 / 30.0));
  std::printf("%-22s %zu bytes (one frame of 1280 x 720 held)\n", "frame memory", frame.pixels.size() * 4);
  source.reset();

  // Played through the filter graph in real time.
  host::HRESULT created = host::E_FAIL;
  std::unique_ptr<host::FilterGraph> graph = host::CoCreateFilterGraph(&created);
  if (!graph || graph->RenderFile(path) != host::S_OK) {
    std::printf("movie play: the graph did not render the movie\n");
    std::filesystem::remove_all(dir);
    return 1;
  }
  graph->CurrentFrame(&frame);  // cued: the queue fills
  const int64_t playCpu0 = MovieBenchNanos(CLOCK_PROCESS_CPUTIME_ID);
  const int64_t start = host::ClockMicros();
  graph->Run(start);
  std::vector<double> gaps;
  int64_t nextSample = start;
  for (int64_t k = 1;; ++k) {
    const int64_t due = start + k * 1'000'000 / 30;
    if (due - start > static_cast<int64_t>(play) * 1'000'000) break;
    const int64_t now = host::ClockMicros();
    if (due > now) ::usleep(static_cast<useconds_t>(due - now));
    graph->CurrentFrame(&frame);
    const int64_t songTime = host::ClockMicros() - start;
    if (host::ClockMicros() >= nextSample) {
      gaps.push_back(static_cast<double>(songTime - frame.timeMicros) / 1000.0);
      nextSample += 100'000;
    }
  }
  const double playCpu = static_cast<double>(MovieBenchNanos(CLOCK_PROCESS_CPUTIME_ID) - playCpu0) / 1e9;
  graph->Stop();
  std::printf("%-22s %.1f%% of one core per second of movie (%d s)\n", "playing in real time",
              100.0 * playCpu / static_cast<double>(play), play);
  std::printf("%-22s %llu\n", "frames dropped", static_cast<unsigned long long>(graph->Frames()->Dropped()));
  orvandel::Report("movie behind song", gaps);
  std::printf("%-22s %zu bytes (at most %d frames queued)\n", "frame queue memory", graph->Frames()->Bytes(),
              host::kQueuedFrames);
  graph.reset();
  std::filesystem::remove_all(dir);
  return 0;
}
