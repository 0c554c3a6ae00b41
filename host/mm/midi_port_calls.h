// What the midiIn and midiOut calls (midi_in.cpp, midi_out.cpp) check and do
// alike: the device count and capability records, the open flags, and the
// headers with their flags.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "host/mm/midi_backend.h"
#include "host/mm/midi_out.h"
#include "host/mm/midi_types.h"
#include "host/mm/mm_errors.h"

namespace host {

// A header's flags: the calls and the threads that return headers change
// them atomically.
inline std::atomic_ref<DWORD> MidiHeaderFlags(MIDIHDR* header) { return std::atomic_ref<DWORD>(header->dwFlags); }

// A header is given with the size of its record.
inline bool ValidMidiHeader(const MIDIHDR* header, UINT size) { return header && size == sizeof(MIDIHDR); }

// The devices of one direction the calls offer: the backend's, at most
// kMaxMidiDevices.
inline UINT MidiDeviceCount(UINT backendCount) { return std::min(backendCount, kMaxMidiDevices); }

// midiInGetDevCaps and midiOutGetDevCaps over the current backend: its
// device count `count` and its capability record `read`, of which the
// first `size` bytes are copied.
template <class Caps>
MMRESULT GetMidiDevCaps(UINT device, Caps* caps, UINT size, UINT (MidiBackend::*count)(),
                        bool (MidiBackend::*read)(UINT, Caps*)) {
  if (!caps || size == 0) return MMSYSERR_INVALPARAM;
  MidiBackend& backend = CurrentMidiBackend();
  if (device >= MidiDeviceCount((backend.*count)())) return MMSYSERR_BADDEVICEID;
  Caps full;
  if (!(backend.*read)(device, &full)) return MMSYSERR_BADDEVICEID;
  std::memcpy(static_cast<void*>(caps), &full, std::min<size_t>(size, sizeof full));
  return MMSYSERR_NOERROR;
}

// The flags of midiInOpen and midiOutOpen: a callback type of
// CALLBACK_NULL or CALLBACK_FUNCTION (with a function), and no other flag
// than `extra`.  Window, thread and event callbacks are not supported.
inline MMRESULT CheckMidiOpenFlags(DWORD flags, DWORD extra, MIDICALLBACK callback) {
  if ((flags & ~(CALLBACK_TYPEMASK | extra)) != 0) return MMSYSERR_INVALFLAG;
  DWORD type = flags & CALLBACK_TYPEMASK;
  if (type != CALLBACK_NULL && type != CALLBACK_FUNCTION) {
    return type == CALLBACK_WINDOW || type == CALLBACK_THREAD || type == CALLBACK_EVENT ? MMSYSERR_NOTSUPPORTED
                                                                                        : MMSYSERR_INVALFLAG;
  }
  if (type == CALLBACK_FUNCTION && !callback) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

// The callback an open port calls: the function for CALLBACK_FUNCTION,
// none for CALLBACK_NULL.
inline MIDICALLBACK MidiOpenCallback(DWORD flags, MIDICALLBACK callback) {
  return (flags & CALLBACK_TYPEMASK) == CALLBACK_FUNCTION ? callback : nullptr;
}

// Prepares a header the caller has checked: nothing more for one prepared
// already; otherwise the backend's `ask()` may refuse, and MHDR_PREPARED is
// set when it does not.
template <class Ask>
MMRESULT PrepareMidiHeader(MIDIHDR* header, Ask ask) {
  if (MidiHeaderFlags(header).load(std::memory_order_acquire) & MHDR_PREPARED) return MMSYSERR_NOERROR;
  if (MMRESULT code = ask()) return code;
  MidiHeaderFlags(header).fetch_or(MHDR_PREPARED, std::memory_order_acq_rel);
  return MMSYSERR_NOERROR;
}

// midiInUnprepareHeader and midiOutUnprepareHeader once the handle is
// checked: MIDIERR_STILLPLAYING while the header is queued.
inline MMRESULT UnprepareMidiHeader(MIDIHDR* header, UINT size) {
  if (!ValidMidiHeader(header, size)) return MMSYSERR_INVALPARAM;
  if (MidiHeaderFlags(header).load(std::memory_order_acquire) & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  MidiHeaderFlags(header).fetch_and(~MHDR_PREPARED, std::memory_order_acq_rel);
  return MMSYSERR_NOERROR;
}

// A header goes into a port's queue: queued, not done.
inline void MarkMidiHeaderQueued(MIDIHDR* header) {
  MidiHeaderFlags(header).fetch_and(~MHDR_DONE, std::memory_order_acq_rel);
  MidiHeaderFlags(header).fetch_or(MHDR_INQUEUE, std::memory_order_acq_rel);
}

// A header comes back to its owner: done, no longer queued.
inline void MarkMidiHeaderDone(MIDIHDR* header) {
  MidiHeaderFlags(header).fetch_or(MHDR_DONE, std::memory_order_acq_rel);
  MidiHeaderFlags(header).fetch_and(~MHDR_INQUEUE, std::memory_order_acq_rel);
}

}  // namespace host
