// The JACK MIDI backend: a MIDI output port per output device and a MIDI
// input port per input device, named as the virtual ports are (win.ini
// [HostMidi], virtual_midi.h), on the program's JACK client
// (host/mm/jack_client.h), which the JACK sink shares on the same server.
// The ports exist while the backend does; opening a device lets its
// messages through.
//
// Output: the sending thread (an engine thread, through midiOutShortMsg and
// midiOutLongMsg) puts each message with its host-clock time into a bounded
// lock-free queue; the process callback writes it at the frame of that time
// plus one period, so the spacing of the messages survives and every
// message has the same fixed latency of one period.  A SysEx goes as one
// event, whole.  A full queue, or a message larger than a port buffer can
// ever hold, sets the send-failure flag (midi_faults.h).  MOM_DONE comes as
// soon as a long message is in the queue.
//
// Input: the process callback copies each event with its frame time turned
// into host-clock time into a second queue; the input thread checks it
// (midi_event_check.h: malformed and oversized events are dropped and
// counted) and hands it to the device's port on that thread, never from the
// process callback.
//
// The host clock and JACK time are both CLOCK_MONOTONIC.
//
// When the server goes away the backend sets the MIDI error code
// kMidiErrorJackServerGone (midi_faults.h); its devices stay open and what
// they are sent goes nowhere.  The backend's service thread then asks twice
// a second for a server (on a thread of its own, so that no modal dialog
// holds it back), as does opening a device (which fails with
// MIDIERR_NODEVICE while none answers).  Once one answers
// the client comes back under the name it had, with the same ports, and the
// connections its ports had are made again as the ports at their other ends
// appear; what was queued for the old server is dropped.  Nothing changes
// for the port calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "host/mm/midi_backend.h"
#include "host/mm/realtime_threads.h"
#include "host/mm/virtual_midi.h"

namespace host {

struct JackMidiOptions {
  std::string clientName = "Orvandel";
  // The server to use; empty: $JACK_DEFAULT_SERVER, else the default one.
  std::string serverName;
  MidiPortNames ports;
};

class JackMidiPorts : public MidiBackend {
 public:
  // The name the server gave the client (the asked one unless taken).
  // Not from a JACK thread (the port names neither).
  virtual std::string ClientName() const = 0;
  // The full JACK name ("client:port") of a device's port ("" when none,
  // also while no server answers).
  virtual std::string OutputPortName(UINT device) const = 0;
  virtual std::string InputPortName(UINT device) const = 0;
  virtual uint32_t PeriodFrames() const = 0;
  virtual uint32_t SampleRate() const = 0;
  // The fixed output latency: one period.
  virtual int64_t LatencyMicros() const = 0;
  // Messages the process callback wrote after the frame they were due at
  // (the sending thread was more than a period late, or the server skipped
  // a cycle).
  virtual uint64_t LateMessages() const = 0;
  // Messages the process callback wrote into the port buffers (a reset's
  // note-offs and controllers included).
  virtual uint64_t WrittenMessages() const = 0;
  virtual bool ServerGone() const = 0;
  // How many times the client came back on a server after one went away.
  virtual uint64_t Reconnections() const = 0;
  virtual RealTimeInfo InputThreadInfo() const = 0;
  // The thread that delivers input to the ports.
  virtual std::thread::id InputThreadId() const = 0;
};

// Whether the backend was built in (libjack was found at build time).
bool JackMidiBuiltIn();

// Whether a JACK server answers under that name (empty: the default).  A
// client is opened and closed again; a server is never started.  `why`
// receives the reason when it does not answer.
bool JackServerAnswers(const std::string& serverName, std::string* why);

// Opens the client, registers its ports and activates it.  Null, with the
// reason in `why`, when the backend is not built in or no server answers.
std::unique_ptr<JackMidiPorts> OpenJackMidiBackend(const JackMidiOptions& options, std::string* why);

}  // namespace host
