#include "host/mm/midi_backend_choice.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "host/automation/script_commands.h"
#include "host/kernel/clock.h"
#include "host/kernel/profile.h"
#include "host/mm/alsa_midi.h"
#include "host/mm/jack_midi.h"
#include "host/mm/realtime_threads.h"
#include "host/mm/virtual_midi.h"

namespace host {
namespace {

std::string Lower(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  size_t last = text.find_last_not_of(" \t");
  std::string out;
  if (first == std::string_view::npos) return out;
  for (char c : text.substr(first, last - first + 1)) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

std::string Source(const std::string& askedBy) { return askedBy.empty() ? std::string("default") : askedBy; }

struct ChoiceState {
  std::mutex mutex;
  MidiBackendChoice choice;
  std::unique_ptr<MidiBackend> real;  // the opened real backend, kept for the process
};

ChoiceState& C() {
  static ChoiceState* state = new ChoiceState;
  return *state;
}

}  // namespace

const char* MidiBackendName(MidiBackendKind kind) {
  switch (kind) {
    case MidiBackendKind::Virtual: return "virtual";
    case MidiBackendKind::Alsa: return "alsa";
    case MidiBackendKind::Jack: return "jack";
    case MidiBackendKind::Auto: return "auto";
  }
  return "auto";
}

std::optional<MidiBackendKind> ParseMidiBackendName(std::string_view text) {
  std::string value = Lower(text);
  for (MidiBackendKind kind : {MidiBackendKind::Virtual, MidiBackendKind::Alsa, MidiBackendKind::Jack,
                               MidiBackendKind::Auto}) {
    if (value == MidiBackendName(kind)) return kind;
  }
  return std::nullopt;
}

MidiBackendDecision DecideMidiBackend(const char* environment, const std::string& setting, bool virtualTime,
                                      const MidiBackendProbes& probes) {
  MidiBackendDecision d;
  std::string value;
  if (environment && Lower(environment).size()) {
    value = environment;
    d.askedBy = kMidiBackendVariable;
  } else if (!Lower(setting).empty()) {
    value = setting;
    d.askedBy = "win.ini";
  }
  std::string prefix = "MIDI backend: ";
  if (!d.askedBy.empty()) {
    if (std::optional<MidiBackendKind> kind = ParseMidiBackendName(value)) {
      d.asked = *kind;
    } else {
      prefix += "\"" + value + "\" from " + d.askedBy + " names no backend (virtual, alsa, jack, auto); ";
      d.asked = MidiBackendKind::Auto;
    }
  }
  const std::string by = Source(d.askedBy);

  if (virtualTime) {
    d.chosen = MidiBackendKind::Virtual;
    if (d.asked != MidiBackendKind::Virtual && !d.askedBy.empty()) {
      d.line = prefix + "virtual time uses the virtual ports (" + MidiBackendName(d.asked) + " from " + by +
               " is not used)";
    }
    return d;
  }

  auto ask = [](const std::function<bool(std::string*)>& probe, std::string* why) {
    if (!probe) {
      *why = "not built in";
      return false;
    }
    return probe(why);
  };
  std::string jackWhy;
  std::string alsaWhy;
  switch (d.asked) {
    case MidiBackendKind::Virtual:
      d.chosen = MidiBackendKind::Virtual;
      d.line = prefix + "virtual (" + by + ")";
      break;
    case MidiBackendKind::Jack:
      if (ask(probes.jack, &jackWhy)) {
        d.chosen = MidiBackendKind::Jack;
        d.line = prefix + "jack (" + by + ")";
      } else {
        d.line = prefix + "jack from " + by + " is not available (" + jackWhy + "); using the virtual ports";
      }
      break;
    case MidiBackendKind::Alsa:
      if (ask(probes.alsa, &alsaWhy)) {
        d.chosen = MidiBackendKind::Alsa;
        d.line = prefix + "alsa (" + by + ")";
      } else {
        d.line = prefix + "alsa from " + by + " is not available (" + alsaWhy + "); using the virtual ports";
      }
      break;
    case MidiBackendKind::Auto:
      if (ask(probes.jack, &jackWhy)) {
        d.chosen = MidiBackendKind::Jack;
        d.line = prefix + "jack (auto from " + by + ": a JACK server answers)";
      } else if (ask(probes.alsa, &alsaWhy)) {
        d.chosen = MidiBackendKind::Alsa;
        d.line = prefix + "alsa (auto from " + by + ": " + jackWhy + "; the kernel has a sequencer)";
      } else {
        d.line = prefix + "virtual (auto from " + by + ": " + jackWhy + "; " + alsaWhy + ")";
      }
      break;
  }
  return d;
}

MidiBackendChoice ChooseMidiBackend() {
  ChoiceState& c = C();
  std::lock_guard lock(c.mutex);
  if (c.choice.made) return c.choice;

  char setting[64] = {};
  GetProfileString(kMidiBackendSection, kMidiBackendKey, "", setting, sizeof setting);
  MidiPortNames names = ReadMidiPortSettings();
  std::unique_ptr<MidiBackend> opened;
  MidiBackendProbes probes;
  probes.jack = [&](std::string* why) {
    JackMidiOptions options;
    options.ports = names;
    std::unique_ptr<JackMidiPorts> jack = OpenJackMidiBackend(options, why);
    if (!jack) return false;
    opened = std::move(jack);
    return true;
  };
  probes.alsa = [&](std::string* why) {
    AlsaMidiOptions options;
    options.ports = names;
    std::unique_ptr<AlsaMidiPorts> alsa = OpenAlsaMidiBackend(options, why);
    if (!alsa) return false;
    opened = std::move(alsa);
    return true;
  };
  MidiBackendDecision decision = DecideMidiBackend(std::getenv(kMidiBackendVariable), setting, IsVirtualClock(), probes);

  MidiBackend* backend = &VirtualMidiBackend();
  if (decision.chosen != MidiBackendKind::Virtual && opened && InstallMidiBackend(opened.get())) {
    backend = opened.get();
    c.real = std::move(opened);
  } else {
    if (decision.chosen != MidiBackendKind::Virtual) {
      decision.line += "; not installed while a port is open: using the virtual ports";
    }
    decision.chosen = MidiBackendKind::Virtual;
    InstallMidiBackend(nullptr);
  }
  if (!decision.line.empty()) {
    std::fprintf(stderr, "orvandel: %s\n", decision.line.c_str());
    std::fflush(stderr);
    automation::Log(decision.line);
  }
  if (c.real) LockProcessMemory();
  c.choice = MidiBackendChoice{decision, backend, true};
  return c.choice;
}

MidiBackendChoice CurrentMidiBackendChoice() {
  ChoiceState& c = C();
  std::lock_guard lock(c.mutex);
  return c.choice;
}

}  // namespace host
