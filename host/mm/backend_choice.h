// The choice of a backend made once at start, shared by the MIDI backend
// (host/mm/midi_backend_choice.h) and the sound output
// (host/dsound/audio_output.h): an environment variable, else a win.ini
// value, else auto; auto takes JACK when a server answers, else ALSA, else
// the choice's fallback (the virtual ports, the null sink).  A backend named
// that is not available gives the fallback; one line says what was chosen
// and why.  Virtual time always takes the fallback.  The two choices differ
// only in their words.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// In the order of MidiBackendKind and AudioBackendKind.
enum class BackendChoiceKind : uint8_t { Fallback, Alsa, Jack, Auto };

struct BackendChoiceWords {
  const char* subject;      // starts the line: "MIDI backend"
  const char* variable;     // the environment variable: "ORVANDEL_MIDI"
  const char* names[4];     // the values, by kind: "virtual", "alsa", "jack", "auto"
  const char* fallbackUse;  // after a named backend that is not there: "using the virtual ports"
  const char* virtualTime;  // what virtual time uses: "the virtual ports"
  const char* alsaHas;      // why auto took ALSA: "the kernel has a sequencer"
};

// Whether a real backend can be had; `why` receives the reason when not.
// An empty function is a backend not built in.
struct BackendProbes {
  std::function<bool(std::string* why)> jack;
  std::function<bool(std::string* why)> alsa;
};

struct BackendChoiceDecision {
  BackendChoiceKind asked = BackendChoiceKind::Auto;
  std::string askedBy;  // the variable's name, "win.ini" or "" (the default)
  BackendChoiceKind chosen = BackendChoiceKind::Fallback;
  std::string line;     // what is said; empty when there is nothing to say
};

// The kind a value names (blanks around it and case do not matter).
std::optional<BackendChoiceKind> ParseBackendName(const BackendChoiceWords& words, std::string_view text);

// The decision for an environment value (null or empty: not set), a win.ini
// value (empty: missing) and the clock's mode.  Asks only the probes it
// needs, in the order auto tries them.
BackendChoiceDecision DecideBackend(const BackendChoiceWords& words, const char* environment,
                                    const std::string& setting, bool virtualTime, const BackendProbes& probes);

}  // namespace host
