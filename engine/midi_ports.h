// The engine's MIDI devices: opening every input and output device the
// user has not disabled (one WIN.INI key per device), recognising the ports
// of multi-port interfaces, keeping input buffers queued, the device
// callbacks, and the port names the object boxes show.
//
// The device tables hold one record per open device, in device order
// without gaps: port n of an object is output record n - 1, port 0 all
// ports.  The tables are built and freed on the user-interface thread while
// the timer chain is stopped (`OpenMidiPorts` starts it at its end,
// `CloseMidiPorts` stops it first); their counts are published last and
// cleared first, so the engine threads see either no ports or complete
// tables.
#pragma once

#include <cstdint>

#include "host/mm/midi_in.h"
#include "host/mm/midi_out.h"
#include "host/mm/midi_types.h"

namespace orvandel {

// The WIN.INI section of the device keys.
inline constexpr const char* kPortSection = "Orvandel";
// The manufacturer id our multi-port interface driver reports.
inline constexpr host::WORD kInterfaceDriverManufacturerId = 0x4F52;

// Input buffer headers of one input record.
inline constexpr int kInputHeaderCount = 100;
// What StartMidiInput (0, 0) queues on a device, and the most a member port
// of a multi-port interface gets.
inline constexpr int kDefaultInputBuffers = 3;
inline constexpr int kDefaultInputBufferBytes = 32768;
inline constexpr int kInterfaceInputBuffers = 2;
inline constexpr int kInterfaceInputBufferBytes = 1024;

// Interface flags of a device.
inline constexpr uint32_t kInterfaceMember = 0x01;
inline constexpr uint32_t kInterfaceAllPort = 0x02;

// One open input device.
struct MidiInPort {
  host::HMIDIIN handle = 0;
  host::MIDIINCAPS caps;
  host::MIDIHDR headers[kInputHeaderCount];  // dwUser: the buffer's memory handle, 0 none
  uint32_t interfaceFlags = 0;
  int index = 0;  // the record's place in the table: its parser state
};

// One open output device.
struct MidiOutPort {
  host::HMIDIOUT handle = 0;
  host::MIDIOUTCAPS caps;
  uint32_t interfaceFlags = 0;
};

// ---- User-interface thread ----

// The device name made into a key: every character that is not a letter or
// digit becomes '_', the text is cut after its last letter or digit ("_"
// when it has none); at most 99 characters of the name are used.
void SanitisePortName(const char* name, char* out, int size);
// The value of the key `format` (with one %s) names for the device: 0
// disabled, else enabled.  A missing key, or one not below 9999 as
// unsigned, is written as "1" and answers 1.
uint32_t PortEnabled(const char* keyFormat, const char* deviceName);

// 0, 1 (member of a multi-port interface) or 3 (member and its "all"
// port).
uint32_t InterfaceFlags(host::WORD manufacturer, host::WORD product, const char* name);

// Opens every enabled device, starts input, creates the SysEx header pool
// and starts the timer chain.  Does nothing when the ports are open.
void OpenMidiPorts();
// Stops the timer and input, closes every device, frees the tables and the
// header pool.
void CloseMidiPorts();
bool MidiPortsOpen();

// Queues `buffers` input buffers of `size` bytes on every open input device
// and starts it; 0 arguments mean 3 of 32768 bytes (interface members get
// at most 2 of at most 1024).  Answers false when the user gave up after a
// failed prepare or add (the devices after it are not started).
bool StartMidiInput(int buffers, int size);
// Resets every input device and frees its buffers.
void StopMidiInput();

// The open-error alert for a failed call on a device: true for "Retry".
// "No more warnings" gives up and answers every later open error with "give
// up" without an alert.
bool OfferMidiOpenError(bool input, const char* deviceName, const char* function, host::MMRESULT code);

// The idle poll's check: after an input error (a driver error or an event
// the full input ring dropped), "A MIDI In Error occured." once per run.
// Both flags are taken.
void ShowMidiInError();

// The name of output port `port` into `buffer`: "No driver" for port 0 or
// below (answers 1), the device name of an existing port (answers 1 when it
// is open, else 0); above the count nothing is written and 1 is answered.
int OutputPortName(char* buffer, int size, int port);
// The output records + 1 (the "all ports" entry).
int OutputPortCount();

// The records (tests and the object boxes); null out of range.
const MidiInPort* MidiInputRecord(int index);
const MidiOutPort* MidiOutputRecord(int index);
int MidiInputRecordCount();

// Tests: forgets the no-more-warnings and error-shown flags and the input
// error.
void ResetMidiPortWarnings();

// ---- Engine threads: no allocation, no blocking ----

// The output records kept.  Any thread.
int MidiOutputRecordCount();
// The handle of output port `port` (1 .. count), 0 for any other.  Any
// thread.
host::HMIDIOUT MidiOutputHandle(int port);
// Set by the input callback on a driver error (cleared by ShowMidiInError).
bool MidiInErrorPending();

// The input devices' callback: short messages and the bytes of long
// buffers go to `MidiInPortByte` of the device's record index in order; a returned buffer is queued again
// unless input is stopping; driver errors set the input-error flag.  Input
// callback thread.
void MidiInProc(host::HMIDIIN in, host::UINT message, host::DWORD_PTR instance, host::DWORD_PTR param1,
                host::DWORD_PTR param2);
// The output devices' callback: a long message the driver is done with
// (MOM_DONE) goes back to the SysEx header pool.  Output callback thread
// (and the thread of a midiOutReset).
void MidiOutProc(host::HMIDIOUT out, host::UINT message, host::DWORD_PTR instance, host::DWORD_PTR param1,
                 host::DWORD_PTR param2);

}  // namespace orvandel
