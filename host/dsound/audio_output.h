// The sound output of the program, chosen once at start as the MIDI
// backend is (host/mm/midi_backend_choice.h): the environment variable
// ORVANDEL_AUDIO, else the key "AudioBackend" of the program's win.ini
// section "Orvandel", else auto.  Values (any case): "null", "alsa",
// "jack", "auto".  auto takes JACK when a server answers (a server is never
// started), else ALSA when the kernel has a PCM device, else null.  A
// backend named that is not available gives one line on standard error and
// in the automation log, and null.  Virtual time always uses null.  The
// ALSA sink (host/dsound/alsa_sink.h) plays on the device of the key
// "AudioDevice" ("default" without it); the JACK sink (host/dsound/jack_sink.h)
// on the default JACK server (JACK_DEFAULT_SERVER names another).
//
// ORVANDEL_AUDIO_CAPTURE=PATH writes the mix to a WAV file from the start;
// the script commands audio-capture and audio-capture-stop start and end
// one.  Also registers "DSound.dll" (host/dsound/direct_sound.h).
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/mm/backend_choice.h"

namespace host {

enum class AudioBackendKind : uint8_t { Null, Alsa, Jack, Auto };

inline constexpr const char* kAudioBackendVariable = "ORVANDEL_AUDIO";
inline constexpr const char* kAudioCaptureVariable = "ORVANDEL_AUDIO_CAPTURE";
inline constexpr const char* kAudioBackendKey = "AudioBackend";
inline constexpr const char* kAudioDeviceKey = "AudioDevice";
inline constexpr uint32_t kAudioRate = 48000;
inline constexpr uint32_t kAudioPeriodFrames = 256;

const char* AudioBackendName(AudioBackendKind kind);
std::optional<AudioBackendKind> ParseAudioBackendName(std::string_view text);

// The probes of the choice (host/mm/backend_choice.h).
using AudioBackendProbes = BackendProbes;

struct AudioBackendDecision {
  AudioBackendKind asked = AudioBackendKind::Auto;
  std::string askedBy;  // "ORVANDEL_AUDIO", "win.ini" or "" (the default)
  AudioBackendKind chosen = AudioBackendKind::Null;
  std::string line;     // what is said; empty when nothing is
};

// The decision for an environment value (null or empty: not set), a
// win.ini value and the clock's mode; asks only the probes it needs.
AudioBackendDecision DecideAudioBackend(const char* environment, const std::string& setting, bool virtualTime,
                                        const AudioBackendProbes& probes);

// At program start: decides, says the line, starts the sink (and the
// capture of ORVANDEL_AUDIO_CAPTURE).  Later calls answer the first result.
AudioBackendDecision StartAudioOutput();
// Ends the sink and closes the capture (program exit, tests).
void StopAudioOutput();
// The running sink's name, rate, period and fixed latency in frames.
struct AudioOutputState {
  bool running = false;
  std::string sink;
  uint32_t rate = 0;
  uint32_t periodFrames = 0;
  uint32_t latencyFrames = 0;
  std::string ports[2];  // the JACK sink's output ports, left and right
};
AudioOutputState CurrentAudioOutput();

// Captures the mix into a WAV file from the next period on; false when the
// file cannot be made.  Stop closes it (its sizes written).
bool StartAudioCapture(const std::string& path);
void StopAudioCapture();

// Tests: starts a null sink now (stopping any sink), at the given rate and
// period; the mixer's timing starts at the current host time.
void StartNullAudioForTesting(uint32_t rate = kAudioRate, uint32_t periodFrames = kAudioPeriodFrames);

// Tests: starts the ALSA sink on `device` (stopping any sink); false with
// the reason when it cannot run (no sink runs then).
bool StartAlsaAudioForTesting(const std::string& device, std::string* why);
// Tests: starts the JACK sink on the server `server` (stopping any sink),
// whatever the clock; false with the reason when it cannot run (no sink
// runs then).
bool StartJackAudioForTesting(const std::string& server, std::string* why);
// The running sink's underruns.
uint64_t AudioSinkXruns();

// Registers the script commands audio-capture and audio-capture-stop.
void RegisterAudioScriptCommands();

}  // namespace host
