/*
 * Chooses the audio backend, runs its sink and keeps the capture of the mix. StartAudioOutput
 * reads the settings, probes the backends, opens a capture if the environment names one and starts
 * the chosen sink, with the null sink as the fallback. The sink, the decision and the started flag
 * are shared under one mutex; the capture is lent to each sink by pointer. The test entry points
 * put another sink in the same place, and two script commands start and stop the capture.
 */
#include "host/dsound/audio_output.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "host/automation/script_commands.h"
#include "host/dsound/alsa_sink.h"
#include "host/dsound/direct_sound.h"
#include "host/dsound/jack_sink.h"
#include "host/dsound/null_sink.h"
#include "host/dsound/wav_capture.h"
#include "host/kernel/clock.h"
#include "host/kernel/profile.h"
#include "host/mm/jack_midi.h"

namespace host {
namespace {

// The functions below cast between the two enums by value, so a kind added or reordered in just
// one of them must fail the build here.
static_assert(static_cast<int>(AudioBackendKind::Null) == static_cast<int>(BackendChoiceKind::Fallback) &&
              static_cast<int>(AudioBackendKind::Alsa) == static_cast<int>(BackendChoiceKind::Alsa) &&
              static_cast<int>(AudioBackendKind::Jack) == static_cast<int>(BackendChoiceKind::Jack) &&
              static_cast<int>(AudioBackendKind::Auto) == static_cast<int>(BackendChoiceKind::Auto));

const BackendChoiceWords kAudioChoiceWords = {
    "audio backend", kAudioBackendVariable, {"null", "alsa", "jack", "auto"}, "the program goes on silent",
    "the null sink", "the kernel has a PCM device"};

// The capture belongs here rather than to a sink, so it can be opened before a sink exists and
// stays valid while sinks are replaced.
struct AudioOutputGlobals {
  std::mutex mutex;
  bool started = false;
  AudioBackendDecision decision;
  std::unique_ptr<AudioSink> sink;
  WavCapture capture;
};

// Allocated once and never deleted, so a thread or a static destructor that runs late in the
// program's exit still finds a valid object.
AudioOutputGlobals& AudioGlobals() {
  static auto* g = new AudioOutputGlobals;
  return *g;
}

void AudioSay(const std::string& line) {
  if (line.empty()) return;
  std::fprintf(stderr, "orvandel: %s\n", line.c_str());
  std::fflush(stderr);
  automation::Log(line);
}

}  // namespace

const char* AudioBackendName(AudioBackendKind kind) {
  switch (kind) {
    case AudioBackendKind::Null: return "null";
    case AudioBackendKind::Alsa: return "alsa";
    case AudioBackendKind::Jack: return "jack";
    case AudioBackendKind::Auto: return "auto";
  }
  // Reached only by a value outside the enum.
  return "auto";
}

std::optional<AudioBackendKind> ParseAudioBackendName(std::string_view text) {
  std::optional<BackendChoiceKind> kind = ParseBackendName(kAudioChoiceWords, text);
  if (!kind) return std::nullopt;
  return static_cast<AudioBackendKind>(*kind);
}

AudioBackendDecision DecideAudioBackend(const char* environment, const std::string& setting, bool virtualTime,
                                        const AudioBackendProbes& probes) {
  BackendChoiceDecision d = DecideBackend(kAudioChoiceWords, environment, setting, virtualTime, probes);
  return AudioBackendDecision{static_cast<AudioBackendKind>(d.asked), std::move(d.askedBy),
                              static_cast<AudioBackendKind>(d.chosen), std::move(d.line)};
}

// Later calls return the first decision and change nothing until StopAudioOutput clears started.
// The decision records the choice, not the outcome: if the chosen sink fails to start, it still
// names that backend, and CurrentAudioOutput names the sink in use.
AudioBackendDecision StartAudioOutput() {
  AudioOutputGlobals& g = AudioGlobals();
  std::lock_guard lock(g.mutex);
  if (g.started) return g.decision;
  g.started = true;
  RegisterDirectSoundLibrary();
  char setting[64] = {};
  GetProfileString("Orvandel", kAudioBackendKey, "", setting, sizeof setting);
  char device[256] = {};
  GetProfileString("Orvandel", kAudioDeviceKey, "default", device, sizeof device);
  // The default passed above covers a missing key; this covers a key that is present but empty.
  const std::string alsaDevice = device[0] ? device : "default";
  AudioBackendProbes probes;
  probes.jack = [](std::string* why) {
    if (!JackMidiBuiltIn()) {
      *why = "this build has no JACK audio sink";
      return false;
    }
    return JackServerAnswers("", why);
  };
  // The probe tries the same device that the sink opens later. It holds alsaDevice by reference,
  // so it must not outlive this call.
  probes.alsa = [&](std::string* why) { return AlsaSink::CanOpen(alsaDevice, why); };
  g.decision = DecideAudioBackend(std::getenv(kAudioBackendVariable), setting, IsVirtualClock(), probes);
  AudioSay(g.decision.line);
  // Opened before any sink starts, so that the file holds the mix from the first period. A failure
  // is only reported, and the sound starts without a capture.
  if (const char* path = std::getenv(kAudioCaptureVariable); path && *path) {
    if (!g.capture.Open(path, kAudioRate)) AudioSay(std::string("audio capture: cannot write ") + path);
  }
  std::string why;
  // At most one of the two blocks runs, as both test the same decision: a JACK sink that fails is
  // not followed by an attempt at ALSA. The reset after a failure is what leads to the null sink
  // below.
  if (g.decision.chosen == AudioBackendKind::Jack) {
    g.sink = std::make_unique<JackSink>("", &g.capture);
    if (!g.sink->Start(&why)) {
      AudioSay("audio: the jack sink stopped (" + why + "); the program goes on silent");
      g.sink.reset();
    }
  }
  if (g.decision.chosen == AudioBackendKind::Alsa) {
    g.sink = std::make_unique<AlsaSink>(alsaDevice, &g.capture);
    if (!g.sink->Start(&why)) {
      AudioSay("audio: the alsa sink stopped (" + why + "); the program goes on silent");
      g.sink.reset();
    }
  }
  // Reached when the null backend was chosen and when the chosen sink did not start.
  if (!g.sink) {
    g.sink = std::make_unique<NullSink>(kAudioRate, kAudioPeriodFrames, &g.capture);
    g.sink->Start(&why);
  }
  return g.decision;
}

void StopAudioOutput() {
  AudioOutputGlobals& g = AudioGlobals();
  std::lock_guard lock(g.mutex);
  // The sink writes into the capture from its own thread, so it is stopped before the capture is
  // closed. Clearing started lets the next StartAudioOutput read the settings and probe again.
  if (g.sink) g.sink->Stop();
  g.sink.reset();
  g.capture.Close();
  g.started = false;
}

AudioOutputState CurrentAudioOutput() {
  AudioOutputGlobals& g = AudioGlobals();
  std::lock_guard lock(g.mutex);
  AudioOutputState s;
  // Without a sink the caller gets the state's default values.
  if (!g.sink) return s;
  s.running = true;
  s.sink = g.sink->Name();
  s.rate = g.sink->Rate();
  s.periodFrames = g.sink->PeriodFrames();
  s.latencyFrames = g.sink->LatencyFrames();
  s.ports[0] = g.sink->PortName(0);
  s.ports[1] = g.sink->PortName(1);
  return s;
}

bool StartAudioCapture(const std::string& path) {
  AudioOutputGlobals& g = AudioGlobals();
  // The file must carry the rate the sink really mixes at, which can differ from kAudioRate when
  // the device granted another one. The mutex is held only to read that rate, not while the file
  // is opened.
  uint32_t rate = kAudioRate;
  {
    std::lock_guard lock(g.mutex);
    if (g.sink) rate = g.sink->Rate();
  }
  return g.capture.Open(path, rate);
}

void StopAudioCapture() { AudioGlobals().capture.Close(); }

void StartNullAudioForTesting(uint32_t rate, uint32_t periodFrames) {
  AudioOutputGlobals& g = AudioGlobals();
  std::lock_guard lock(g.mutex);
  // The old sink is stopped before the new one starts, so that two never mix at once.
  if (g.sink) g.sink->Stop();
  RegisterDirectSoundLibrary();
  g.sink = std::make_unique<NullSink>(rate, periodFrames, &g.capture);
  std::string why;
  g.sink->Start(&why);
  // Makes a later StartAudioOutput return early and leave this sink in place.
  g.started = true;
}

namespace {

// Tests: stops any sink and starts `sink` in its place; none runs when it
// cannot start.
bool StartSinkForTesting(std::unique_ptr<AudioSink> sink, std::string* why) {
  AudioOutputGlobals& g = AudioGlobals();
  std::lock_guard lock(g.mutex);
  if (g.sink) g.sink->Stop();
  // Destroyed before the new sink starts, since both may want the same device and some devices can
  // be opened only once.
  g.sink.reset();
  RegisterDirectSoundLibrary();
  if (!sink->Start(why)) return false;
  g.sink = std::move(sink);
  g.started = true;
  return true;
}

}  // namespace

bool StartAlsaAudioForTesting(const std::string& device, std::string* why) {
  return StartSinkForTesting(std::make_unique<AlsaSink>(device, &AudioGlobals().capture), why);
}

bool StartJackAudioForTesting(const std::string& server, std::string* why) {
  return StartSinkForTesting(std::make_unique<JackSink>(server, &AudioGlobals().capture), why);
}

uint64_t AudioSinkXruns() {
  AudioOutputGlobals& g = AudioGlobals();
  std::lock_guard lock(g.mutex);
  // The count belongs to the current sink, so it starts afresh when the sink is replaced.
  return g.sink ? g.sink->Xruns() : 0;
}

void RegisterAudioScriptCommands() {
  automation::ScriptCommand start;
  start.name = "audio-capture";
  // Exactly one argument is required, so the handler can read args[0] unchecked. It returns an
  // empty string on success and the error text otherwise.
  start.minArgs = start.maxArgs = 1;
  start.run = [](const automation::ScriptStep& step, HWND) -> std::string {
    return StartAudioCapture(step.args[0]) ? std::string() : "cannot write the audio capture " + step.args[0];
  };
  start.usage = "audio-capture PATH";
  start.help = "write the audio mix to the WAV file PATH from now on";
  start.section = "Audio";
  automation::RegisterScriptCommand(std::move(start));
  automation::ScriptCommand stop;
  stop.name = "audio-capture-stop";
  stop.run = [](const automation::ScriptStep&, HWND) -> std::string {
    StopAudioCapture();
    return {};
  };
  stop.usage = "audio-capture-stop";
  stop.help = "end the audio capture (its file is complete from then on)";
  stop.section = "Audio";
  automation::RegisterScriptCommand(std::move(stop));
}

}  // namespace host
