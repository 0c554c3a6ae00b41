// The ALSA sequencer backend: one sequencer client named after the program
// with an output port per output device and an input port per input device,
// named as the virtual ports are (win.ini [HostMidi], virtual_midi.h).
// Other programs see them (`aconnect -l`) and users connect them there; the
// ports exist while the backend does, and opening a device lets its
// messages through.
//
// Output: each short message and each long message goes out at once as a
// direct event to the port's subscribers, a SysEx whole as one event; a
// long message made of other bytes goes as the events they encode.  A write
// the sequencer refuses (its pool full, the event too large) sets the
// send-failure flag (midi_faults.h).  MOM_DONE comes as soon as a long
// message is handed on.
//
// Input: the input thread reads the events sent to the input ports, turns
// them into bytes again (SysEx in the pieces they came in), checks them
// (midi_event_check.h: malformed and oversized ones are dropped and
// counted) and hands them to the device's port with the host-clock time
// (CLOCK_MONOTONIC) they were read at.  Events that are no MIDI messages
// (the sequencer's own notices) are ignored.
//
// When the sequencer goes away (the device fails) the backend sets the MIDI
// error code, closes its devices and refuses to open them again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "host/mm/midi_backend.h"
#include "host/mm/realtime_threads.h"
#include "host/mm/virtual_midi.h"

namespace host {

struct AlsaMidiOptions {
  std::string clientName = "Orvandel";
  MidiPortNames ports;
};

class AlsaMidiPorts : public MidiBackend {
 public:
  virtual int ClientId() const = 0;
  // The sequencer port number of a device's port (-1 when none).
  virtual int OutputPort(UINT device) const = 0;
  virtual int InputPort(UINT device) const = 0;
  virtual bool SequencerGone() const = 0;
  virtual RealTimeInfo InputThreadInfo() const = 0;
  // The thread that delivers input to the ports.
  virtual std::thread::id InputThreadId() const = 0;
};

// Whether the backend was built in (alsa-lib was found at build time).
bool AlsaMidiBuiltIn();

// Whether the kernel has a sequencer this process can open.  `why` receives
// the reason when it has not.
bool AlsaSequencerAvailable(std::string* why);

// Opens the client and creates its ports.  Null, with the reason in `why`,
// when the backend is not built in or there is no sequencer.
std::unique_ptr<AlsaMidiPorts> OpenAlsaMidiBackend(const AlsaMidiOptions& options, std::string* why);

}  // namespace host
