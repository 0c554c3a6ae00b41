// MIDI input ports: the midiIn calls over the current backend.
//
// The bytes a device receives are split as a driver does (midi_parse.h):
// short messages come as MIM_DATA (param1 status | data1 << 8 | data2 << 16,
// param2 the milliseconds since midiInStart); when the port was opened with
// MIDI_IO_STATUS, a message with more messages behind it from the same
// arrival comes as MIM_MOREDATA instead.  SysEx bytes fill the first queued
// buffer (dwBytesRecorded counts them); a buffer comes back with
// MIM_LONGDATA when the SysEx ends or the buffer is full, and the SysEx goes
// on in the next queued buffer.  SysEx bytes with no buffer queued are
// dropped and counted.  Real-time bytes inside a SysEx come as MIM_DATA at
// once.  A SysEx ended by another status comes back with MIM_LONGERROR; a
// stray data byte or a message cut short comes as MIM_ERROR.  Nothing is
// delivered before midiInStart or after midiInStop.
//
// Callbacks run on the backend's input thread (in virtual time on the thread
// that advances the clock, at the time the bytes arrive).  The callback may
// call midiInAddBuffer, midiInPrepareHeader and midiInUnprepareHeader.
// midiInStop and midiInReset return buffers on the calling thread before
// they return, after any delivery in progress on the port has ended;
// MIM_OPEN and MIM_CLOSE also come on the calling thread.
#pragma once

#include <cstddef>

#include "host/mm/midi_types.h"
#include "host/mm/mm_errors.h"

namespace host {

// Buffers that can be queued on one port at once.
inline constexpr size_t kMaxQueuedInputBuffers = 256;

UINT midiInGetNumDevs();
MMRESULT midiInGetDevCaps(UINT device, MIDIINCAPS* caps, UINT size);
inline MMRESULT midiInGetDevCapsA(UINT device, MIDIINCAPS* caps, UINT size) {
  return midiInGetDevCaps(device, caps, size);
}

// CALLBACK_NULL or CALLBACK_FUNCTION, optionally with MIDI_IO_STATUS.  The
// same errors as midiOutOpen.
MMRESULT midiInOpen(HMIDIIN* handle, UINT device, MIDICALLBACK callback, DWORD_PTR instance, DWORD flags);
// MIDIERR_STILLPLAYING while buffers are queued.
MMRESULT midiInClose(HMIDIIN handle);

MMRESULT midiInPrepareHeader(HMIDIIN handle, MIDIHDR* header, UINT size);
MMRESULT midiInUnprepareHeader(HMIDIIN handle, MIDIHDR* header, UINT size);
// Queues a prepared buffer (its dwBytesRecorded starts at 0).
// MIDIERR_UNPREPARED, MIDIERR_STILLPLAYING for a buffer already queued,
// MMSYSERR_NOMEM when the queue is full.
MMRESULT midiInAddBuffer(HMIDIIN handle, MIDIHDR* header, UINT size);

// Starts delivery; timestamps count from here.
MMRESULT midiInStart(HMIDIIN handle);
// Stops delivery; a buffer holding part of a SysEx comes back, empty
// buffers stay queued.
MMRESULT midiInStop(HMIDIIN handle);
// Stops delivery and returns every queued buffer with MIM_LONGDATA.
MMRESULT midiInReset(HMIDIIN handle);

// SysEx bytes the port dropped because no buffer was queued (tests).
size_t MidiInDroppedBytes(HMIDIIN handle);
// The device number of an open input handle, or -1.
int MidiInDevice(HMIDIIN handle);

}  // namespace host
