/*
 * Fills the capability records of system ports and carries out the open, close and delivery steps
 * of their devices. An output is just an atomic flag, while an input also has a sink and a check,
 * which its mutex keeps steady during a delivery.
 */
#include "host/mm/system_midi_devices.h"

#include "host/mm/midi_faults.h"

namespace host {

void FillSystemOutputCaps(const std::string& name, MIDIOUTCAPS* caps) {
  *caps = MIDIOUTCAPS{};
  caps->wMid = MM_UNMAPPED;
  caps->wPid = MM_PID_UNMAPPED;
  caps->vDriverVersion = 0x0100;
  CopyPortName(name, caps->szPname);
  caps->wTechnology = MOD_MIDIPORT;
  caps->wChannelMask = 0xFFFF;
}

void FillSystemInputCaps(const std::string& name, MIDIINCAPS* caps) {
  *caps = MIDIINCAPS{};
  caps->wMid = MM_UNMAPPED;
  caps->wPid = MM_PID_UNMAPPED;
  caps->vDriverVersion = 0x0100;
  CopyPortName(name, caps->szPname);
}

MMRESULT SystemOutputDevice::Open(bool serverGone) {
  if (serverGone) return MIDIERR_NODEVICE;
  // The exchange tests and sets in one step, so of two threads opening at once one gets
  // MMSYSERR_ALLOCATED.
  if (open.exchange(true, std::memory_order_acq_rel)) return MMSYSERR_ALLOCATED;
  return MMSYSERR_NOERROR;
}

MMRESULT SystemInputDevice::Open(MidiInputSink* to, bool serverGone) {
  if (serverGone) return MIDIERR_NODEVICE;
  std::lock_guard lock(mutex);
  if (open.load(std::memory_order_acquire)) return MMSYSERR_ALLOCATED;
  check.Reset();
  sink.store(to, std::memory_order_release);
  open.store(true, std::memory_order_release);
  return MMSYSERR_NOERROR;
}

void SystemInputDevice::Close(bool onInputThread) {
  open.store(false, std::memory_order_release);
  // Within a delivery this thread already holds the mutex, and locking it again would deadlock.
  if (onInputThread) {
    sink.store(nullptr, std::memory_order_release);
    return;
  }
  std::lock_guard lock(mutex);  // waits for a delivery in progress
  sink.store(nullptr, std::memory_order_release);
}

void SystemInputDevice::Deliver(const BYTE* bytes, size_t count, int64_t micros) {
  std::lock_guard lock(mutex);
  MidiInputSink* to = sink.load(std::memory_order_acquire);
  // Close clears the flag before it waits, so a delivery that gets the mutex first still stops
  // here.
  if (!to || !open.load(std::memory_order_acquire)) return;
  if (!check.Take(bytes, count)) {
    CountDroppedMidiInput();
    return;
  }
  to->Receive(bytes, count, micros);
}

}  // namespace host
