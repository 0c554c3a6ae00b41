// Lateness of the multimedia timer as the engine uses it: a one-shot event
// of 1 ms re-armed from its own callback, for a while, with a busy thread on
// every core.  Prints the lateness of the callbacks (p50, p99, max) and the
// priority the timer thread got.  It reports; it never fails on timing.
//
//   build/tests/mm_timer_benchmark [--seconds N] [--busy-threads N]
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "host/mm/mm_timer.h"

namespace {

int64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Chain {
  std::atomic<bool> running{false};
  std::atomic<unsigned> id{0};
  unsigned resolution = 1;
  int64_t due = 0;               // when the pending event should run
  std::vector<int64_t> lateness;  // reserved up front: the callback never allocates
  size_t count = 0;
  size_t overflow = 0;
};

void ChainTick(host::UINT, host::UINT, host::DWORD_PTR user, host::DWORD_PTR, host::DWORD_PTR) {
  auto* c = reinterpret_cast<Chain*>(user);
  int64_t now = MonotonicNanos();
  if (c->count < c->lateness.size()) c->lateness[c->count++] = now - c->due;
  else ++c->overflow;
  if (!c->running.load(std::memory_order_acquire)) return;
  c->due = MonotonicNanos() + 1'000'000;
  c->id.store(host::timeSetEvent(1, c->resolution, ChainTick, user, host::TIME_ONESHOT), std::memory_order_release);
}

double Micros(int64_t nanos) { return static_cast<double>(nanos) / 1000.0; }

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  unsigned busy = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--busy-threads") == 0) busy = static_cast<unsigned>(std::atoi(argv[i + 1]));
  }
  if (seconds <= 0) seconds = 10;

  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (unsigned i = 0; i < busy; ++i) {
    load.emplace_back([&stop] {
      volatile uint64_t x = 1;
      while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1442695040888963407ull;
    });
  }

  Chain chain;
  chain.lateness.assign(static_cast<size_t>(seconds * 1000 * 1.5) + 1000, 0);
  host::TIMECAPS caps;
  if (host::timeGetDevCaps(&caps, sizeof caps) != host::TIMERR_NOERROR) {
    std::fprintf(stderr, "timeGetDevCaps failed\n");
    return 2;
  }
  chain.resolution = std::max(caps.wPeriodMin, 1u);
  host::timeBeginPeriod(chain.resolution);
  chain.running = true;
  chain.due = MonotonicNanos() + 1'000'000;
  unsigned first = host::timeSetEvent(1, chain.resolution, ChainTick, reinterpret_cast<host::DWORD_PTR>(&chain),
                                      host::TIME_ONESHOT);
  if (!first) {
    std::fprintf(stderr, "timeSetEvent failed\n");
    return 2;
  }
  chain.id = first;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  chain.running = false;
  host::timeKillEvent(chain.id.load());
  // A callback that raced the kill may have set one more event.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  host::timeKillEvent(chain.id.load());
  host::timeEndPeriod(chain.resolution);
  stop = true;
  for (std::thread& t : load) t.join();

  std::vector<int64_t> late(chain.lateness.begin(), chain.lateness.begin() + static_cast<long>(chain.count));
  std::sort(late.begin(), late.end());
  auto at = [&](double q) {
    if (late.empty()) return int64_t{0};
    size_t i = static_cast<size_t>(q * static_cast<double>(late.size() - 1) + 0.5);
    return late[std::min(i, late.size() - 1)];
  };
  host::TimerThreadInfo info = host::TimerThreadState();
  std::printf("multimedia timer: 1 ms one-shot chain for %.1f s, %u busy threads\n", seconds, busy);
  std::printf("  callbacks   %zu (expected about %.0f)\n", late.size(), seconds * 1000);
  std::printf("  lateness    p50 %.1f us   p99 %.1f us   max %.1f us\n", Micros(at(0.5)), Micros(at(0.99)),
              Micros(late.empty() ? 0 : late.back()));
  std::printf("  p99 below 1 ms: %s\n", at(0.99) < 1'000'000 ? "yes" : "no");
  std::printf("  timer thread: %s\n", info.started ? info.description.c_str() : "(not started)");
  return 0;
}
