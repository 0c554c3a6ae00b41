// The virtual MIDI backend: the default backend and the one every test uses.
//
// Its ports are named by one setting read when the backend is first used:
// win.ini, section "HostMidi", keys "In" and "Out", each a list of port
// names separated by '|' (at most 64 ports each, names cut to 31
// characters; an empty value means no ports).  Without the keys there are
// two ports each way, "MIDI In 1", "MIDI In 2", "MIDI Out 1", "MIDI Out 2".
// The real backends read the same setting for the names of the ports they
// create.
//
// Every output device keeps a capture log of what was sent to it (short and
// long messages and resets, with the host-clock time in microseconds); every
// input device takes injected bytes at given host-clock times and delivers
// them, when the device is open, on the backend's input thread (in virtual
// time: on the thread that advances the clock, at their time, through
// AddClockSource).  Tests and scripts also set each device's manufacturer
// and product ids and make calls fail with a chosen code.
//
// A long message keeps its device busy for as long as its bytes take on the
// wire (320 µs a byte, 31250 baud, unless changed): its MOM_DONE comes then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/mm/midi_backend.h"

namespace host {

MidiBackend& VirtualMidiBackend();

enum class MidiDirection : uint8_t { In, Out };
// The calls a test can make fail: opening the device, preparing a header
// for it, adding an input buffer.
enum class MidiCall : uint8_t { Open, Prepare, AddBuffer };

struct MidiPortNames {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

inline constexpr size_t kMaxVirtualMidiPorts = 64;

// The port names the setting asks for (the defaults without it).
MidiPortNames ReadMidiPortSettings();

// Replaces the virtual devices with these (ids back to unmapped, failures,
// captures and pending input forgotten).  False, changing nothing, while any
// port is open or when a list is longer than kMaxVirtualMidiPorts.
bool ConfigureVirtualMidi(const MidiPortNames& names);
// The same with the names read from the setting again.
bool ReloadVirtualMidiSettings();

// Sets the manufacturer and product id a device reports.  False for a
// device that does not exist.
bool SetVirtualMidiIds(MidiDirection direction, UINT device, WORD manufacturer, WORD product);
// The next `tries` calls of that kind on that device answer `code` (a
// MMSYSERR or MIDIERR code); the call after them succeeds.  Tries of 0
// removes the failure.  False for a device that does not exist or a call
// the direction does not have (AddBuffer on output).
bool FailVirtualMidiCall(MidiDirection direction, UINT device, MidiCall call, MMRESULT code, int tries);

// Microseconds a byte of a long message takes on the wire (0: done at once;
// then a header re-sent from its own MOM_DONE goes round without time
// passing).
void SetVirtualMidiWireMicrosPerByte(int64_t micros);

struct CapturedMidi {
  enum class Kind : uint8_t { Short, Long, Reset };
  int64_t micros = 0;
  Kind kind = Kind::Short;
  std::vector<BYTE> bytes;  // empty for a reset
  friend bool operator==(const CapturedMidi&, const CapturedMidi&) = default;
};

// The capture log of an output device in the order sent (empty for a device
// that does not exist).  It holds 16384 entries and 1 MiB of bytes; what
// does not fit is counted, not kept.
std::vector<CapturedMidi> VirtualMidiCapture(UINT device);
// Empties the log and sets its origin (the time scripts count from) to now.
void ClearVirtualMidiCapture(UINT device);
int64_t VirtualMidiCaptureOrigin(UINT device);
size_t VirtualMidiCaptureDropped(UINT device);

// Injects bytes into an input device, arriving at host-clock time
// `atMicros` (a time already past arrives at once).  Bytes injected for the
// same time arrive in the order injected.  False when the device does not
// exist or its queue (2048 pieces of up to 256 bytes) is full.
bool InjectVirtualMidiInput(UINT device, int64_t atMicros, const std::vector<BYTE>& bytes);
// Injected bytes not yet arrived (tests).
size_t PendingVirtualMidiInput(UINT device);

}  // namespace host
