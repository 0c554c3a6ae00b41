// Which MIDI backend the port calls use, chosen once when the program
// starts: the environment variable ORVANDEL_MIDI, else the key
// "MidiBackend" of the program's win.ini section "Orvandel", else auto.
// Values (any case): "virtual", "alsa", "jack", "auto".
//
// auto takes JACK when a JACK server answers (a server is never started),
// else the ALSA sequencer when the kernel has one, else the virtual ports.
// A backend asked for by name that is not available (no server, no
// sequencer, not built in) gives the virtual ports.  Either way one line
// says what was chosen and why, on standard error and in the automation
// log.  Virtual time always uses the virtual ports (a line says so only
// when another backend was asked for).  With a real backend the process's
// memory is locked where the system allows it (realtime_threads.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/mm/backend_choice.h"
#include "host/mm/midi_backend.h"

namespace host {

enum class MidiBackendKind : uint8_t { Virtual, Alsa, Jack, Auto };

inline constexpr const char* kMidiBackendVariable = "ORVANDEL_MIDI";
inline constexpr const char* kMidiBackendSection = "Orvandel";
inline constexpr const char* kMidiBackendKey = "MidiBackend";

// "virtual", "alsa", "jack" or "auto".
const char* MidiBackendName(MidiBackendKind kind);
// The kind a value names (blanks around it and case do not matter).
std::optional<MidiBackendKind> ParseMidiBackendName(std::string_view text);

// Whether a real backend can be had; `why` receives the reason when not.
// The program's probes open the backend (and keep it for the choice).
using MidiBackendProbes = BackendProbes;

struct MidiBackendDecision {
  MidiBackendKind asked = MidiBackendKind::Auto;
  std::string askedBy;  // "ORVANDEL_MIDI", "win.ini" or "" (the default)
  MidiBackendKind chosen = MidiBackendKind::Virtual;
  std::string line;     // what is said; empty when there is nothing to say
};

// The decision for an environment value (null or empty: not set), a win.ini
// value (empty: missing) and the clock's mode.  Asks only the probes it
// needs, in the order auto tries them.
MidiBackendDecision DecideMidiBackend(const char* environment, const std::string& setting, bool virtualTime,
                                      const MidiBackendProbes& probes);

struct MidiBackendChoice {
  MidiBackendDecision decision;
  MidiBackend* backend = nullptr;  // the installed backend (the virtual one included)
  bool made = false;
};

// At program start: decides, opens and installs the backend, says the line
// and locks memory for a real backend.  Runs once; later calls answer the
// first result.  User-interface thread, before any port is open.
MidiBackendChoice ChooseMidiBackend();
// The choice made so far (`made` false before ChooseMidiBackend).
MidiBackendChoice CurrentMidiBackendChoice();

}  // namespace host
