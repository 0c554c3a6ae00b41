#include "host/dsound/jack_sink.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/dsound/mixer.h"
#include "host/dsound/wav_capture.h"
#include "host/kernel/clock.h"
#include "host/mm/jack_client.h"

#if defined(ORVANDEL_HAVE_JACK)
#include <jack/jack.h>
#endif

namespace host {
namespace {

// The mix buffer the process callback fills, in frames: a longer server
// period is mixed in pieces of this size.
constexpr uint32_t kJackSinkMixFrames = 4096;
// The capture ring, in frames (about 0.7 s at 48 kHz).
constexpr uint64_t kJackSinkRingFrames = uint64_t{1} << 15;
// The cycles after an xrun in which the frame count is held to the time
// anchor.
constexpr int kSettlingCycles = 64;

}  // namespace

JackSink::JackSink(std::string server, WavCapture* capture) : server_(std::move(server)), capture_(capture) {
  sem_init(&wake_, 0, 0);
}

JackSink::~JackSink() {
  Stop();
  sem_destroy(&wake_);
}

#if defined(ORVANDEL_HAVE_JACK)

std::string JackSink::PortName(int channel) const {
  // The ports of a client whose server went away are not asked.
  if (channel < 0 || channel > 1 || gone_.load(std::memory_order_acquire)) return "";
  void* port = ports_[channel].load(std::memory_order_acquire);
  return port ? jack_port_name(static_cast<jack_port_t*>(port)) : "";
}

bool JackSink::Start(std::string* why) {
  if (running_.load()) return true;
  // The program's client: the MIDI backend's when it runs on this server,
  // else one of the sink's own.
  std::string reason;
  shared_ = SharedJackClient::Open("orvandel-audio", server_, &reason);
  if (!shared_) {
    if (why) *why = reason;
    return false;
  }
  {
    std::lock_guard lock(linksMutex_);
    for (int c = 0; c < 2; ++c) {
      links_[c].clear();
      waiting_[c].clear();
    }
  }
  if (!JoinClient(why)) {
    ReleaseClient();
    return false;
  }
  mix_.assign(2 * static_cast<size_t>(kJackSinkMixFrames), 0.0f);
  ring_.assign(2 * static_cast<size_t>(kJackSinkRingFrames), 0.0f);
  ringWritten_.store(0);
  ringRead_.store(0);
  gone_.store(false);
  ready_.store(false);
  xrun_.store(false);
  counting_ = false;
  settling_ = 0;
  running_.store(true, std::memory_order_release);
  helper_ = std::thread([this] { HelperLoop(); });
  if (!shared_->Attach(this)) {
    if (why) *why = "the JACK client has no room for another part";
    Stop();
    return false;
  }
  auto* client = client_.load(std::memory_order_acquire);
  AnchorTiming(client);
  ready_.store(true, std::memory_order_release);
  ConnectPorts(client, false);
  return true;
}

bool JackSink::JoinClient(std::string* why) {
  auto* client = static_cast<jack_client_t*>(shared_->Client());
  if (!client) {
    if (why) *why = "the JACK client is closed";
    return false;
  }
  generation_ = shared_->Generation();
  const char* names[2] = {"out_left", "out_right"};
  void* ports[2] = {nullptr, nullptr};
  for (int c = 0; c < 2; ++c) {
    ports[c] = shared_->RegisterPort(names[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    if (!ports[c]) {
      if (why) *why = std::string("cannot register the port ") + names[c];
      // One registered is parked: the next try takes it back by its name.
      if (c == 1) shared_->ReleasePort(ports[0], generation_);
      return false;
    }
  }
  {
    std::lock_guard lock(linksMutex_);
    for (int c = 0; c < 2; ++c) names_[c] = jack_port_name(static_cast<jack_port_t*>(ports[c]));
  }
  for (int c = 0; c < 2; ++c) ports_[c].store(ports[c], std::memory_order_release);
  client_.store(client, std::memory_order_release);
  rate_.store(jack_get_sample_rate(client), std::memory_order_release);
  period_.store(jack_get_buffer_size(client), std::memory_order_release);
  // The clock offset from the closest of a few back-to-back readings.
  int64_t best = INT64_MAX;
  for (int i = 0; i < 8; ++i) {
    const int64_t a = ClockMicros();
    const int64_t j = static_cast<int64_t>(jack_get_time());
    const int64_t b = ClockMicros();
    if (b - a < best) {
      best = b - a;
      hostMinusJack_.store((a + b) / 2 - j, std::memory_order_release);
    }
  }
  return true;
}

// Frame 0 of the sink is JACK's frame now, at the host time now.
void JackSink::AnchorTiming(void* handle) {
  auto* client = static_cast<jack_client_t*>(handle);
  jack_latency_range_t range{};
  jack_port_get_latency_range(static_cast<jack_port_t*>(ports_[0].load(std::memory_order_acquire)),
                              JackPlaybackLatency, &range);
  latency_.store(period_.load() + range.max, std::memory_order_release);
  MixerTiming timing;
  timing.running = true;
  timing.startMicros = ClockMicros();
  jackFrame0_.store(jack_frame_time(client), std::memory_order_release);
  startMicros_.store(timing.startMicros, std::memory_order_release);
  timing.rate = rate_.load();
  timing.latencyFrames = latency_.load();
  TheMixer().SetTiming(timing);
}

// The first two physical playback ports, and after a server came back the
// ports ours were connected to that are there (the others wait for them).
void JackSink::ConnectPorts(void* handle, bool again) {
  auto* client = static_cast<jack_client_t*>(handle);
  std::string ours[2];
  {
    std::lock_guard lock(linksMutex_);
    ours[0] = names_[0];
    ours[1] = names_[1];
  }
  if (const char** physical = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                             JackPortIsPhysical | JackPortIsInput)) {
    for (int c = 0; c < 2 && physical[c]; ++c) shared_->ConnectPorts(ours[c], physical[c]);
    jack_free(physical);
  }
  if (!again) return;
  for (int c = 0; c < 2; ++c) {
    std::vector<std::string>& waiting = waiting_[c];
    for (size_t i = 0; i < waiting.size();) {
      if (!jack_port_by_name(client, waiting[i].c_str())) {
        ++i;
        continue;
      }
      // A port whose client is not active yet refuses: it is tried again.
      auto* port = static_cast<jack_port_t*>(ports_[c].load(std::memory_order_acquire));
      const bool made = port && (jack_port_connected_to(port, waiting[i].c_str()) ||
                                 shared_->ConnectPorts(ours[c], waiting[i]) == 0);
      if (!made) {
        ++i;
        continue;
      }
      waiting.erase(waiting.begin() + static_cast<long>(i));
    }
  }
}

// Parks the ports on a client that is still the live one (it keeps them for
// the next start, see SharedJackClient; those of a dead client are only
// forgotten) and lets the client go.
void JackSink::ReleaseClient() {
  for (std::atomic<void*>& slot : ports_) {
    void* port = slot.exchange(nullptr, std::memory_order_acq_rel);
    if (port && shared_) shared_->ReleasePort(port, generation_);
  }
  client_.store(nullptr, std::memory_order_release);
  shared_.reset();  // the last holder closes the client
}

int64_t JackSink::AnchorDriftFrames() const {
  const uint32_t n = std::min<uint32_t>(driftCount_.load(std::memory_order_acquire), kDriftCycles);
  if (n == 0) return 0;
  std::vector<int32_t> values(n);
  for (uint32_t i = 0; i < n; ++i) values[i] = drift_[i].load(std::memory_order_relaxed);
  std::nth_element(values.begin(), values.begin() + n / 2, values.end());
  return values[n / 2];
}

void JackSink::Xrun() {
  xruns_.fetch_add(1, std::memory_order_relaxed);
  xrun_.store(true, std::memory_order_release);
}

void JackSink::Process(uint32_t frames) {
  // After the server went away the ports are of a dead client (the client
  // may be a new one the MIDI backend opened again): they are not touched
  // until the helper thread has registered them on the live one.
  if (gone_.load(std::memory_order_acquire)) return;
  auto* left = static_cast<float*>(
      jack_port_get_buffer(static_cast<jack_port_t*>(ports_[0].load(std::memory_order_acquire)), frames));
  auto* right = static_cast<float*>(
      jack_port_get_buffer(static_cast<jack_port_t*>(ports_[1].load(std::memory_order_acquire)), frames));
  if (!ready_.load(std::memory_order_acquire)) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    return;
  }
  auto* client = static_cast<jack_client_t*>(client_.load(std::memory_order_acquire));
  const uint32_t rate = rate_.load(std::memory_order_relaxed);
  const uint32_t now = jack_last_frame_time(client);
  // The host time of the cycle's start, from JACK's estimate of it.
  jack_nframes_t cycleFrame = 0;
  jack_time_t cycleStart = 0, nextStart = 0;
  float periodUsecs = 0;
  const bool timed = jack_get_cycle_times(client, &cycleFrame, &cycleStart, &nextStart, &periodUsecs) == 0;
  const int64_t hostStart = static_cast<int64_t>(cycleStart) + hostMinusJack_.load(std::memory_order_relaxed);
  const int64_t since = hostStart - startMicros_.load(std::memory_order_relaxed);
  const int64_t anchored = (since * static_cast<int64_t>(rate) + (since >= 0 ? 500'000 : -500'000)) / 1'000'000;
  if (xrun_.exchange(false, std::memory_order_acq_rel)) settling_ = kSettlingCycles;
  if (!counting_) {
    counting_ = true;
    frame_ = static_cast<int32_t>(now - jackFrame0_.load(std::memory_order_acquire));
  } else {
    frame_ += static_cast<uint32_t>(now - lastJackFrame_);
  }
  if (settling_ > 0 && timed) {
    // JACK's frame counter and its clock part at an xrun, and its estimate
    // of the cycles' times settles over the next cycles: while it does, a
    // frame count more than half a millisecond off the time anchor is taken
    // again from the time.
    --settling_;
    const int64_t off = frame_ - anchored;
    if (off > int64_t{rate} / 2000 || off < -int64_t{rate} / 2000) frame_ = anchored;
  }
  lastJackFrame_ = now;
  if (timed) {
    const uint32_t n = driftCount_.load(std::memory_order_relaxed);
    const int64_t drift = std::clamp<int64_t>(frame_ - anchored, INT32_MIN, INT32_MAX);
    drift_[n % kDriftCycles].store(static_cast<int32_t>(drift), std::memory_order_relaxed);
    driftCount_.store(n + 1, std::memory_order_release);
  }
  uint32_t done = 0;
  while (done < frames) {
    const uint32_t n = std::min(frames - done, kJackSinkMixFrames);
    TheMixer().Mix(mix_.data(), n, frame_ + done, rate);
    for (uint32_t i = 0; i < n; ++i) {
      left[done + i] = mix_[2 * i];
      right[done + i] = mix_[2 * i + 1];
    }
    // The capture's copy; frames the helper thread has not taken in time
    // are dropped (counted), never waited for.
    const uint64_t written = ringWritten_.load(std::memory_order_relaxed);
    const uint64_t read = ringRead_.load(std::memory_order_acquire);
    if (written + n - read <= kJackSinkRingFrames) {
      for (uint32_t i = 0; i < n; ++i) {
        const size_t at = 2 * static_cast<size_t>((written + i) % kJackSinkRingFrames);
        ring_[at] = mix_[2 * i];
        ring_[at + 1] = mix_[2 * i + 1];
      }
      ringWritten_.store(written + n, std::memory_order_release);
    } else {
      ringDropped_.fetch_add(n, std::memory_order_relaxed);
    }
    done += n;
  }
  sem_post(&wake_);
}

// A JACK thread: no JACK calls; the helper thread says the line.
void JackSink::ServerWent() {
  gone_.store(true, std::memory_order_release);
  sem_post(&wake_);
}

// The notification thread: keeps the list of our ports' connections, which
// a server that comes back gets again.
void JackSink::PortConnected(uint32_t a, uint32_t b, bool connected) {
  if (gone_.load(std::memory_order_acquire)) return;
  auto* client = static_cast<jack_client_t*>(client_.load(std::memory_order_acquire));
  if (!client) return;
  jack_port_t* pa = jack_port_by_id(client, a);
  jack_port_t* pb = jack_port_by_id(client, b);
  if (!pa || !pb) return;
  const std::string na = jack_port_name(pa);
  const std::string nb = jack_port_name(pb);
  std::lock_guard lock(linksMutex_);
  for (int c = 0; c < 2; ++c) {
    if (names_[c].empty() || (na != names_[c] && nb != names_[c])) continue;
    const std::string other = na == names_[c] ? nb : na;
    std::vector<std::string>& links = links_[c];
    auto at = std::find(links.begin(), links.end(), other);
    if (connected && at == links.end()) links.push_back(other);
    if (!connected && at != links.end()) links.erase(at);
    return;
  }
}

// The helper thread, after the server went away: the shared client is
// opened again (unless the MIDI backend did it already) and the ports come
// back on it.  Nothing happens while no server answers.
void JackSink::Rejoin() {
  std::string why;
  if (shared_->Gone() && !shared_->Reopen(&why)) return;
  if (!shared_->Client()) return;
  if (ports_[0].load(std::memory_order_acquire) || ports_[1].load(std::memory_order_acquire)) {
    // The dead client's ports are only forgotten; the connections they had
    // wait for the new ones.
    for (std::atomic<void*>& slot : ports_) slot.store(nullptr, std::memory_order_release);
    std::lock_guard lock(linksMutex_);
    for (int c = 0; c < 2; ++c) {
      for (std::string& other : links_[c]) {
        if (std::find(waiting_[c].begin(), waiting_[c].end(), other) == waiting_[c].end())
          waiting_[c].push_back(std::move(other));
      }
      links_[c].clear();
      names_[c].clear();
    }
  }
  if (!JoinClient(&why)) return;
  auto* client = client_.load(std::memory_order_acquire);
  counting_ = false;  // the process callback leaves it alone while gone_
  settling_ = 0;
  xrun_.store(false, std::memory_order_relaxed);
  AnchorTiming(client);
  reconnections_.fetch_add(1, std::memory_order_acq_rel);
  ConnectPorts(client, true);
  gone_.store(false, std::memory_order_release);
  std::fprintf(stderr, "orvandel: audio: the JACK server answers again: the sound goes on at \"%s\"\n",
               PortName(0).c_str());
  std::fflush(stderr);
}

void JackSink::DrainCapture() {
  const uint64_t written = ringWritten_.load(std::memory_order_acquire);
  uint64_t read = ringRead_.load(std::memory_order_relaxed);
  while (read < written) {
    const uint64_t at = read % kJackSinkRingFrames;
    const uint32_t n = static_cast<uint32_t>(std::min(written - read, kJackSinkRingFrames - at));
    if (capture_) capture_->Write(ring_.data() + 2 * at, n);
    read += n;
    ringRead_.store(read, std::memory_order_release);
  }
}

void JackSink::HelperLoop() {
  bool said = false;
  auto nextTry = std::chrono::steady_clock::now();
  while (running_.load(std::memory_order_acquire)) {
    if (gone_.load(std::memory_order_acquire)) {
      // A tenth of a second at a time while no server answers.
      timespec until{};
      clock_gettime(CLOCK_REALTIME, &until);
      until.tv_nsec += 100'000'000;
      if (until.tv_nsec >= 1'000'000'000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1'000'000'000;
      }
      while (sem_timedwait(&wake_, &until) != 0 && errno == EINTR) {
      }
    } else {
      sem_wait(&wake_);
    }
    DrainCapture();
    if (gone_.load(std::memory_order_acquire)) {
      if (!said) {
        said = true;
        // The first try waits a little: the other clients of the process
        // hear that the server went away meanwhile (opening a client, even
        // one that fails, makes libjack free every client of the process
        // whose server went away, which their owners must have closed).
        nextTry = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        TheMixer().SetTiming(MixerTiming{});
        std::fprintf(stderr,
                     "orvandel: audio: the JACK server went away; the sound comes back as soon as a JACK "
                     "server answers again\n");
        std::fflush(stderr);
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= nextTry && running_.load(std::memory_order_acquire)) {
        nextTry = now + std::chrono::milliseconds(500);
        Rejoin();
        if (!gone_.load(std::memory_order_acquire)) said = false;
      }
      continue;
    }
    if (!waiting_[0].empty() || !waiting_[1].empty()) {
      if (std::chrono::steady_clock::now() >= nextTry) {
        nextTry = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        ConnectPorts(client_.load(std::memory_order_acquire), true);
      }
    }
    if (TheMixer().NotificationsPending()) TheMixer().DeliverNotifications();
  }
  DrainCapture();
}

void JackSink::Stop() {
  // No callback runs the sink once it has left the client.
  if (shared_) shared_->Detach(this);
  const bool wasRunning = running_.exchange(false);
  sem_post(&wake_);
  if (helper_.joinable()) helper_.join();
  if (wasRunning && ready_.load()) TheMixer().SetTiming(MixerTiming{});
  ready_.store(false);
  ReleaseClient();
}

#else

std::string JackSink::PortName(int) const { return ""; }
bool JackSink::Start(std::string* why) {
  if (why) *why = "not built in";
  return false;
}
void JackSink::Stop() {}
void JackSink::Process(uint32_t) {}
int64_t JackSink::AnchorDriftFrames() const { return 0; }
void JackSink::Xrun() {}
void JackSink::ServerWent() {}
void JackSink::PortConnected(uint32_t, uint32_t, bool) {}
bool JackSink::JoinClient(std::string*) { return false; }
void JackSink::AnchorTiming(void*) {}
void JackSink::ConnectPorts(void*, bool) {}
void JackSink::Rejoin() {}
void JackSink::ReleaseClient() {}
void JackSink::HelperLoop() {}
void JackSink::DrainCapture() {}

#endif

}  // namespace host
