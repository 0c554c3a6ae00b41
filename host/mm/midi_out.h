// MIDI output ports: the midiOut calls over the current backend.
//
// Long messages: midiOutLongMsg hands the bytes to the device at once and
// returns; the header stays in the queue (MHDR_INQUEUE) until the device has
// sent it, then MOM_DONE comes (MHDR_DONE set, MHDR_INQUEUE cleared before
// the callback, so the callback may prepare, unprepare or send the header
// again).  MOM_DONE runs on the output callback thread; in virtual time on
// the thread that advances the clock, at the time the device is done (a
// source of the host clock).  midiOutReset returns every header still in the
// queue with MOM_DONE before it returns, on the calling thread; MOM_OPEN and
// MOM_CLOSE also come on the calling thread.
//
// midiOutShortMsg, midiOutLongMsg and midiOutPrepareHeader may be called on
// engine threads (the timer thread, the output callback thread): they take
// no memory and wait for nothing but the port's brief internal lock.
#pragma once

#include <cstddef>

#include "host/mm/midi_types.h"
#include "host/mm/mm_errors.h"

namespace host {

// Headers that can wait for their MOM_DONE on one port at once; one more
// answers MIDIERR_NOTREADY.
inline constexpr size_t kMaxQueuedOutputHeaders = 256;
// Devices the port calls can address; a backend's further devices are not
// listed.
inline constexpr UINT kMaxMidiDevices = 64;

UINT midiOutGetNumDevs();
// MMSYSERR_BADDEVICEID for a device out of range (and the mapper),
// MMSYSERR_INVALPARAM for a null record or a size of 0; copies at most
// `size` bytes of the record.
MMRESULT midiOutGetDevCaps(UINT device, MIDIOUTCAPS* caps, UINT size);
inline MMRESULT midiOutGetDevCapsA(UINT device, MIDIOUTCAPS* caps, UINT size) {
  return midiOutGetDevCaps(device, caps, size);
}

// Opens a device with CALLBACK_NULL or CALLBACK_FUNCTION (`callback` then
// receives MOM_OPEN, MOM_DONE and MOM_CLOSE with `instance`).
// MMSYSERR_ALLOCATED when the device is already open, MMSYSERR_BADDEVICEID,
// MMSYSERR_INVALPARAM (null handle pointer, function callback without a
// function), MMSYSERR_INVALFLAG, MMSYSERR_NOTSUPPORTED (window, thread and
// event callbacks), or what the device answers.
MMRESULT midiOutOpen(HMIDIOUT* handle, UINT device, MIDICALLBACK callback, DWORD_PTR instance, DWORD flags);
// MIDIERR_STILLPLAYING while headers are queued.
MMRESULT midiOutClose(HMIDIOUT handle);

// `message`: status | data1 << 8 | data2 << 16; a first byte below 0x80
// uses the port's running status.  MMSYSERR_INVALPARAM for SysEx bytes and
// for data without a status.
MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message);

// MMSYSERR_INVALPARAM for a null header, a size other than sizeof(MIDIHDR),
// no data or a length of 0 or above 65536.  Preparing a prepared header does
// nothing; unpreparing a queued one answers MIDIERR_STILLPLAYING.
MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR* header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header, UINT size);
// Sends the header's first dwBufferLength bytes.  MIDIERR_UNPREPARED,
// MIDIERR_STILLPLAYING for a header already queued, MIDIERR_NOTREADY when
// the queue is full.
MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR* header, UINT size);
// Resets the device (notes off) and returns every queued header.
MMRESULT midiOutReset(HMIDIOUT handle);

// The device number of an open output handle, or -1.
int MidiOutDevice(HMIDIOUT handle);

}  // namespace host
