/*
 * Settles once per process which MIDI backend the port calls use. ChooseMidiBackend hands the
 * environment value, the profile setting and two probes to the shared decision code; a probe that
 * succeeds leaves its opened backend behind, so it need not be opened a second time. The result is
 * then installed, reported and stored under the state's lock, and later calls are answered from
 * there. It has to run before any port opens, since installing is refused while one is open.
 */
#include "host/mm/midi_backend_choice.h"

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

// The casts between the two enums below rely on equal values; a reordered enumerator in either one
// stops the build here instead of selecting the wrong backend.
static_assert(static_cast<int>(MidiBackendKind::Virtual) == static_cast<int>(BackendChoiceKind::Fallback) &&
              static_cast<int>(MidiBackendKind::Alsa) == static_cast<int>(BackendChoiceKind::Alsa) &&
              static_cast<int>(MidiBackendKind::Jack) == static_cast<int>(BackendChoiceKind::Jack) &&
              static_cast<int>(MidiBackendKind::Auto) == static_cast<int>(BackendChoiceKind::Auto));

const BackendChoiceWords kMidiChoiceWords = {
    "MIDI backend", kMidiBackendVariable, {"virtual", "alsa", "jack", "auto"}, "using the virtual ports",
    "the virtual ports", "the kernel has a sequencer"};

struct ChoiceState {
  std::mutex mutex;
  MidiBackendChoice choice;
  std::unique_ptr<MidiBackend> real;  // the opened real backend, kept for the process
};

ChoiceState& C() {
  // Allocated and never freed, so no destructor runs at exit and the installed backend stays valid
  // for threads still using it.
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
  std::optional<BackendChoiceKind> kind = ParseBackendName(kMidiChoiceWords, text);
  if (!kind) return std::nullopt;
  return static_cast<MidiBackendKind>(*kind);
}

MidiBackendDecision DecideMidiBackend(const char* environment, const std::string& setting, bool virtualTime,
                                      const MidiBackendProbes& probes) {
  BackendChoiceDecision d = DecideBackend(kMidiChoiceWords, environment, setting, virtualTime, probes);
  return MidiBackendDecision{static_cast<MidiBackendKind>(d.asked), std::move(d.askedBy),
                             static_cast<MidiBackendKind>(d.chosen), std::move(d.line)};
}

MidiBackendChoice ChooseMidiBackend() {
  ChoiceState& c = C();
  // Held through probing and installing, so a second caller waits and then gets the finished
  // choice.
  std::lock_guard lock(c.mutex);
  if (c.choice.made) return c.choice;

  char setting[64] = {};
  GetProfileString(kMidiBackendSection, kMidiBackendKey, "", setting, sizeof setting);
  MidiPortNames names = ReadMidiPortSettings();
  std::unique_ptr<MidiBackend> opened;
  MidiBackendProbes probes;
  // Both probes write to the local `opened` by reference, so they must not be called after this
  // function returns.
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
  // Installing can still be refused after a successful probe; `opened` then keeps the backend and
  // destroys it on return.
  if (decision.chosen != MidiBackendKind::Virtual && opened && InstallMidiBackend(opened.get())) {
    backend = opened.get();
    // Moving the pointer leaves the object in place, so the address just installed stays good.
    c.real = std::move(opened);
  } else {
    if (decision.chosen != MidiBackendKind::Virtual) {
      decision.line += "; not installed while a port is open: using the virtual ports";
    }
    // Only the outcome is rewritten; `asked` and `askedBy` still tell what was requested.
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
