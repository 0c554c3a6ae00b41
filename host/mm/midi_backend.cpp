/*
 * Keeps the process-wide pointer to the installed MIDI backend and the count of open ports. The
 * port calls fetch the backend through CurrentMidiBackend and report each open or close as a
 * delta; a replacement is accepted only while the count is zero. A null pointer stands for the
 * virtual backend.
 */
#include "host/mm/midi_backend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "host/mm/virtual_midi.h"

namespace host {
namespace {

struct BackendState {
  std::mutex mutex;  // held by InstallMidiBackend against ports opening meanwhile
  std::atomic<MidiBackend*> installed{nullptr};
  std::atomic<int> openPorts{0};
};

BackendState& B() {
  static BackendState state;
  return state;
}

}  // namespace

MidiBackend& CurrentMidiBackend() {
  MidiBackend* backend = B().installed.load(std::memory_order_acquire);
  return backend ? *backend : VirtualMidiBackend();
}

bool InstallMidiBackend(MidiBackend* backend) {
  std::lock_guard lock(B().mutex);
  if (B().openPorts.load(std::memory_order_acquire) != 0) return false;
  B().installed.store(backend, std::memory_order_release);
  return true;
}

void ServiceMidiBackend() { CurrentMidiBackend().Service(); }

void CountOpenMidiPort(int delta) {
  std::lock_guard lock(B().mutex);
  B().openPorts.fetch_add(delta, std::memory_order_acq_rel);
}

bool AnyMidiPortOpen() { return B().openPorts.load(std::memory_order_acquire) != 0; }

void CopyPortName(const std::string& name, char (&out)[MAXPNAMELEN]) {
  std::memset(out, 0, sizeof out);
  // Copies at most one byte less than the field, so the zero fill leaves a terminator: with
  // MAXPNAMELEN 32, a 40-character name keeps 31.
  std::memcpy(out, name.data(), std::min(name.size(), sizeof out - 1));
}

}  // namespace host
