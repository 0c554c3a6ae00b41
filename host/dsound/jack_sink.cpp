#include "host/dsound/jack_sink.h"

#include <algorithm>
#include <cstdio>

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
  if (channel < 0 || channel > 1 || !ports_[channel] || gone_.load(std::memory_order_acquire)) return "";
  return jack_port_name(static_cast<jack_port_t*>(ports_[channel]));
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
  auto* client = static_cast<jack_client_t*>(shared_->Client());
  generation_ = shared_->Generation();
  client_ = client;
  const char* names[2] = {"out_left", "out_right"};
  for (int c = 0; c < 2; ++c) {
    ports_[c] = client ? shared_->RegisterPort(names[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput) : nullptr;
    if (!ports_[c]) {
      if (why) *why = std::string("cannot register the port ") + names[c];
      ReleaseClient();
      return false;
    }
  }
  rate_.store(jack_get_sample_rate(client), std::memory_order_release);
  period_.store(jack_get_buffer_size(client), std::memory_order_release);
  mix_.assign(2 * static_cast<size_t>(kJackSinkMixFrames), 0.0f);
  ring_.assign(2 * static_cast<size_t>(kJackSinkRingFrames), 0.0f);
  ringWritten_.store(0);
  ringRead_.store(0);
  gone_.store(false);
  ready_.store(false);
  counting_ = false;
  running_.store(true, std::memory_order_release);
  helper_ = std::thread([this] { HelperLoop(); });
  if (!shared_->Attach(this)) {
    if (why) *why = "the JACK client has no room for another part";
    Stop();
    return false;
  }
  jack_latency_range_t range{};
  jack_port_get_latency_range(static_cast<jack_port_t*>(ports_[0]), JackPlaybackLatency, &range);
  latency_.store(period_.load() + range.max, std::memory_order_release);
  // Frame 0 of the sink is JACK's frame now, at the host time now.
  MixerTiming timing;
  timing.running = true;
  timing.startMicros = ClockMicros();
  jackFrame0_.store(jack_frame_time(client), std::memory_order_release);
  timing.rate = rate_.load();
  timing.latencyFrames = latency_.load();
  TheMixer().SetTiming(timing);
  ready_.store(true, std::memory_order_release);
  if (const char** physical = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                             JackPortIsPhysical | JackPortIsInput)) {
    for (int c = 0; c < 2 && physical[c]; ++c) jack_connect(client, PortName(c).c_str(), physical[c]);
    jack_free(physical);
  }
  return true;
}

// Parks the ports on a client that is still the live one (it keeps them for
// the next start, see SharedJackClient; those of a dead client are only
// forgotten) and lets the client go.
void JackSink::ReleaseClient() {
  auto* client = static_cast<jack_client_t*>(client_);
  const bool live = client && shared_ && !shared_->Gone() && shared_->Generation() == generation_;
  for (void*& port : ports_) {
    if (live && port) shared_->ReleasePort(port);
    port = nullptr;
  }
  client_ = nullptr;
  shared_.reset();  // the last holder closes the client
}

void JackSink::Process(uint32_t frames) {
  // After the server went away the ports are of a dead client (the client
  // may be a new one the MIDI backend opened again): they are not touched.
  if (gone_.load(std::memory_order_acquire)) return;
  auto* left = static_cast<float*>(jack_port_get_buffer(static_cast<jack_port_t*>(ports_[0]), frames));
  auto* right = static_cast<float*>(jack_port_get_buffer(static_cast<jack_port_t*>(ports_[1]), frames));
  if (!ready_.load(std::memory_order_acquire)) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    return;
  }
  auto* client = static_cast<jack_client_t*>(client_);
  const uint32_t now = jack_last_frame_time(client);
  if (!counting_) {
    counting_ = true;
    frame_ = static_cast<int32_t>(now - jackFrame0_.load(std::memory_order_acquire));
  } else {
    frame_ += static_cast<uint32_t>(now - lastJackFrame_);
  }
  lastJackFrame_ = now;
  const uint32_t rate = rate_.load(std::memory_order_relaxed);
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
  while (running_.load(std::memory_order_acquire)) {
    sem_wait(&wake_);
    DrainCapture();
    if (gone_.load(std::memory_order_acquire)) {
      if (!said) {
        said = true;
        TheMixer().SetTiming(MixerTiming{});
        std::fprintf(stderr, "orvandel: audio: the JACK server went away; the program goes on silent\n");
        std::fflush(stderr);
      }
      continue;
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
void JackSink::ServerWent() {}
void JackSink::ReleaseClient() {}
void JackSink::HelperLoop() {}
void JackSink::DrainCapture() {}

#endif

}  // namespace host
