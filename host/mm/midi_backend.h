// What a MIDI backend provides to the port calls (midi_out.h, midi_in.h):
// the devices with their capabilities, opening and closing them, sending
// bytes, and input bytes as they arrive.  The port calls keep the handles,
// the headers and their flags, the callbacks and the threads that run them;
// a backend only moves bytes.  The virtual backend (virtual_midi.h) is the
// default; the ALSA sequencer and JACK implement the same interface.
//
// Device numbers run from 0 to the count - 1 in the order the backend lists
// them; the list is fixed while any port is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/mm/midi_types.h"
#include "host/mm/mm_errors.h"

namespace host {

// Where an open input device delivers what it receives.  The backend calls
// Receive on its input thread (in virtual time: on the thread that advances
// the clock) with the bytes in the order they arrived and the host-clock
// time they arrived at; bytes of one call arrived at the same time.
// Receive never allocates and never blocks for long.
class MidiInputSink {
 public:
  virtual void Receive(const BYTE* bytes, size_t count, int64_t micros) = 0;

 protected:
  ~MidiInputSink() = default;
};

class MidiBackend {
 public:
  virtual ~MidiBackend() = default;

  virtual UINT OutputCount() = 0;
  virtual UINT InputCount() = 0;
  // False for a device number out of range.
  virtual bool OutputCaps(UINT device, MIDIOUTCAPS* caps) = 0;
  virtual bool InputCaps(UINT device, MIDIINCAPS* caps) = 0;

  // Output.  Open answers MMSYSERR_NOERROR or the reason it failed; the port
  // calls never open a device twice.
  virtual MMRESULT OpenOutput(UINT device) = 0;
  virtual void CloseOutput(UINT device) = 0;
  // Asked when a header is prepared for an open device (a chance to refuse).
  virtual MMRESULT PrepareOutputHeader(UINT device) { (void)device; return MMSYSERR_NOERROR; }
  // Sends one short message (1 to 3 bytes) or one long message at host time
  // `micros`.  Called on engine threads: no allocation, no long waits; the
  // bytes need not outlive the call.
  virtual void SendShort(UINT device, const BYTE* bytes, size_t count, int64_t micros) = 0;
  virtual void SendLong(UINT device, const BYTE* bytes, size_t count, int64_t micros) = 0;
  // The device is reset (midiOutReset): notes off, pending output dropped.
  virtual void ResetOutput(UINT device, int64_t micros) = 0;
  // Microseconds the device takes to send `count` bytes of a long message;
  // its MOM_DONE follows that long after the previous long message is out.
  virtual int64_t LongMessageMicros(UINT device, size_t count) = 0;

  // Input.  The sink stays valid until CloseInput returns; after that the
  // backend calls it no more.
  virtual MMRESULT OpenInput(UINT device, MidiInputSink* sink) = 0;
  virtual void CloseInput(UINT device) = 0;
  // Asked when a header is prepared for, or a buffer added to, an open
  // input device.
  virtual MMRESULT PrepareInputHeader(UINT device) { (void)device; return MMSYSERR_NOERROR; }
  virtual MMRESULT AddInputBuffer(UINT device) { (void)device; return MMSYSERR_NOERROR; }

  // User-interface thread, from the idle poll: a backend whose server went
  // away opens its ports again here once a server answers.  Cheap when
  // there is nothing to do.
  virtual void Service() {}
};

// The backend the port calls use: the virtual backend unless another was
// installed.  InstallMidiBackend takes effect for devices opened afterwards;
// it answers false (and changes nothing) while any port is open.  A null
// backend goes back to the virtual one.  The backend must outlive its use.
MidiBackend& CurrentMidiBackend();
bool InstallMidiBackend(MidiBackend* backend);

// User-interface thread: the installed backend's Service.
void ServiceMidiBackend();

// For the port calls: whether any MIDI port is open (midi_out.cpp and
// midi_in.cpp count their open ports here).
void CountOpenMidiPort(int delta);
bool AnyMidiPortOpen();

// For backends: a device name in a capability record's name field, cut to
// the field, the rest of the field zero.
void CopyPortName(const std::string& name, char (&out)[MAXPNAMELEN]);

}  // namespace host
