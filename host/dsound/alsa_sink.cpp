/*
 * Plays the mixer's output through an ALSA device. Start negotiates the format, tells the mixer
 * the timing and starts two threads: the writer mixes, converts, captures and writes one period
 * after another, and the notifier delivers the mixer's notifications when wake_ is posted. Both
 * loops run while running_ is set. Without ORVANDEL_HAVE_ALSA the probe and Start refuse and the
 * rest does nothing.
 */
#include "host/dsound/alsa_sink.h"

#include <chrono>
#include <cstdio>

#include "host/dsound/mixer.h"
#include "host/dsound/wav_capture.h"
#include "host/kernel/clock.h"
#include "host/mm/realtime_threads.h"

#if ORVANDEL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace host {

AlsaSink::AlsaSink(std::string device, WavCapture* capture) : device_(std::move(device)), capture_(capture) {
  sem_init(&wake_, 0, 0);
}

AlsaSink::~AlsaSink() {
  // Both threads use wake_, so they must be joined before it is destroyed.
  Stop();
  sem_destroy(&wake_);
}

#if ORVANDEL_HAVE_ALSA

namespace {

// The library's own messages ("ALSA lib ... Unknown PCM default") stay off
// the terminal: what the program could not open it says itself, in one line.
void QuietAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void KeepAlsaQuiet() {
  static const bool installed = [] {
    snd_lib_error_set_handler(QuietAlsaMessage);
    return true;
  }();
  (void)installed;
}

}  // namespace

bool AlsaSink::CanOpen(const std::string& device, std::string* why) {
  KeepAlsaQuiet();
  snd_pcm_t* pcm = nullptr;
  // Non-blocking, so a device that is in use answers with an error at once instead of holding up
  // the probe.
  int err = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (err < 0) {
    if (why) *why = "the PCM device \"" + device + "\" cannot be opened: " + snd_strerror(err);
    return false;
  }
  snd_pcm_close(pcm);
  return true;
}

bool AlsaSink::Start(std::string* why) {
  if (running_.load()) return true;
  KeepAlsaQuiet();
  snd_pcm_t* pcm = nullptr;
  // Blocking mode: snd_pcm_writei waits for room in the device's buffer, and that wait paces
  // WriterLoop on a real device.
  int err = snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (err < 0) {
    if (why) *why = std::string("cannot open \"") + device_ + "\": " + snd_strerror(err);
    return false;
  }
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_malloc(&hw);
  // The calls ending in _near overwrite these with what the device grants, so the fields take them
  // only once the whole setup has succeeded.
  snd_pcm_uframes_t period = period_, buffer = bufferFrames_;
  unsigned rate = rate_;
  err = snd_pcm_hw_params_any(pcm, hw);
  if (err >= 0) err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (err >= 0) err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
  if (err >= 0) err = snd_pcm_hw_params_set_channels(pcm, hw, 2);
  if (err >= 0) err = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr);
  if (err >= 0) err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr);
  if (err >= 0) err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
  if (err >= 0) err = snd_pcm_hw_params(pcm, hw);
  snd_pcm_hw_params_free(hw);
  if (err >= 0) err = snd_pcm_prepare(pcm);
  if (err < 0) {
    if (why) *why = std::string("cannot set up \"") + device_ + "\": " + snd_strerror(err);
    snd_pcm_close(pcm);
    return false;
  }
  pcm_ = pcm;
  rate_ = rate;
  period_ = static_cast<uint32_t>(period);
  bufferFrames_ = static_cast<uint32_t>(buffer);
  mix_.assign(2 * static_cast<size_t>(period_), 0.0f);
  samples_.assign(2 * static_cast<size_t>(period_), 0);
  // WriterLoop reads startMicros back from the mixer, so the timing is set before the thread
  // starts. LatencyFrames needs the granted sizes: 256 + 768 = 1024 frames, about 21 ms at 48 kHz.
  MixerTiming timing;
  timing.running = true;
  timing.startMicros = ClockMicros();
  timing.rate = rate_;
  timing.latencyFrames = LatencyFrames();
  TheMixer().SetTiming(timing);
  // Set before the threads start, because each loop tests it on entry and would end at once.
  running_.store(true, std::memory_order_release);
  notifier_ = std::thread([this] { NotifierLoop(); });
  writer_ = std::thread([this] { WriterLoop(); });
  return true;
}

void AlsaSink::NotifierLoop() {
  while (running_.load(std::memory_order_acquire)) {
    sem_wait(&wake_);
    TheMixer().DeliverNotifications();
  }
}

void AlsaSink::WriterLoop() {
  MakeThreadRealTime("the audio writer", kMidiInputThreadPriority - 5);
  auto* pcm = static_cast<snd_pcm_t*>(pcm_);
  const int64_t start = TheMixer().Timing().startMicros;
  int64_t frame = 0;
  while (running_.load(std::memory_order_acquire)) {
    TheMixer().Mix(mix_.data(), period_, frame, rate_);
    for (size_t i = 0; i < mix_.size(); ++i) samples_[i] = FloatToSample16(mix_[i]);
    if (capture_) capture_->Write(mix_.data(), period_);
    if (TheMixer().NotificationsPending()) sem_post(&wake_);
    snd_pcm_sframes_t left = period_;
    const int16_t* at = samples_.data();
    while (left > 0 && running_.load(std::memory_order_acquire)) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm, at, static_cast<snd_pcm_uframes_t>(left));
      // After an underrun or a suspend, snd_pcm_recover readies the device and the same samples
      // are tried again. If that fails, -ENODEV leads into the branch for a lost device below.
      if (n == -EPIPE || n == -ESTRPIPE) {
        xruns_.fetch_add(1, std::memory_order_relaxed);
        if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) n = -ENODEV;
        else continue;
      }
      if (n == -EAGAIN || n == -EINTR) continue;
      if (n < 0) {
        std::fprintf(stderr, "orvandel: audio: the ALSA device \"%s\" went away (%s); the program goes on silent\n",
                     device_.c_str(), snd_strerror(static_cast<int>(n)));
        // The writer cannot join itself, so the joins and the closing of the device are left to
        // Stop; the post lets the notifier see the cleared flag.
        running_.store(false, std::memory_order_release);
        MixerTiming stopped;
        TheMixer().SetTiming(stopped);
        sem_post(&wake_);
        return;
      }
      left -= n;
      at += 2 * n;
    }
    // With the default sizes the first three periods never sleep. After the fourth, frame is 1024
    // and due is start + (1024 - 768) * 1000000 / 48000, or 5333 microseconds after the start.
    frame += period_;
    // A device that takes frames at once (a file, null) is held to the
    // clock: never more than its buffer ahead.
    int64_t due = start + (frame - static_cast<int64_t>(bufferFrames_)) * 1'000'000 / rate_;
    int64_t now = ClockMicros();
    if (due > now) std::this_thread::sleep_for(std::chrono::microseconds(due - now));
  }
}

// The order matters: the writer is joined before its device is closed, and the notifier is woken
// only after the flag is clear, or it could wait for good. The joins do not depend on wasRunning,
// since a writer that lost its device has cleared the flag itself.
void AlsaSink::Stop() {
  const bool wasRunning = running_.exchange(false);
  if (writer_.joinable()) writer_.join();
  sem_post(&wake_);
  if (notifier_.joinable()) notifier_.join();
  if (wasRunning) TheMixer().SetTiming(MixerTiming{});
  if (pcm_) {
    auto* pcm = static_cast<snd_pcm_t*>(pcm_);
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    pcm_ = nullptr;
  }
}

#else

bool AlsaSink::CanOpen(const std::string&, std::string* why) {
  if (why) *why = "not built in";
  return false;
}
bool AlsaSink::Start(std::string* why) {
  if (why) *why = "not built in";
  return false;
}
void AlsaSink::Stop() {}
void AlsaSink::WriterLoop() {}
void AlsaSink::NotifierLoop() {}

#endif

}  // namespace host
