// What the system MIDI backends (the ALSA sequencer and JACK) keep alike for
// their devices: the names in capability records, the open flag of an
// output, and an input device's sink with the check of what it delivers.
// Each backend adds its own port handle to these records.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "host/mm/midi_backend.h"
#include "host/mm/midi_event_check.h"
#include "host/mm/midi_types.h"

namespace host {

// A system port's capabilities: its name, no maker or product of its own,
// every channel.
void FillSystemOutputCaps(const std::string& name, MIDIOUTCAPS* caps);
void FillSystemInputCaps(const std::string& name, MIDIINCAPS* caps);

struct SystemOutputDevice {
  std::string name;
  std::atomic<bool> open{false};

  // MIDIERR_NODEVICE once the server has gone, MMSYSERR_ALLOCATED when the
  // device is open already.
  MMRESULT Open(bool serverGone);
  void Close() { open.store(false, std::memory_order_release); }
};

struct SystemInputDevice {
  std::string name;
  std::atomic<bool> open{false};
  std::mutex mutex;  // held by the input thread while it delivers
  std::atomic<MidiInputSink*> sink{nullptr};
  MidiEventCheck check;  // under the mutex

  // A fresh check: nothing received before the device was closed carries
  // over into what it receives now.
  MMRESULT Open(MidiInputSink* to, bool serverGone);
  // Once Close returns the sink is called no more.  On the input thread
  // itself (from within a delivery) it does not wait: that thread reads the
  // sink again before every delivery.
  void Close(bool onInputThread);
  // Input thread: checks one message and hands it to the sink; a message
  // the check refuses is counted as dropped.
  void Deliver(const BYTE* bytes, size_t count, int64_t micros);
};

}  // namespace host
