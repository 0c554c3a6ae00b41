// The SysEx header pool: the long-message headers the port handler sends
// SysEx through, each with a 4096-byte buffer, all created when the ports
// open so that nothing is allocated while the song plays.
//
// A header is always in exactly one of three hands: the pool's free list,
// the engine (taken, being filled), or the driver (sent, until its MOM_DONE
// gives it back through `MidiOutProc`).  The free list is a lock-free stack
// over the fixed table of headers with a generation count in its head, so a
// header popped and pushed again between another thread's read and its
// exchange is never lost or linked twice.  Every hand-over checks and moves
// the header's state with one atomic exchange: a header given back twice, or
// one that is not from the pool, is ignored instead of corrupting the list.
//
// The free list is pushed on the output callback thread (MOM_DONE), on the
// timer thread (a header not used, a send that failed) and on the
// user-interface thread (midiOutReset returning queued headers), and popped
// on the timer thread.
#pragma once

#include <cstdint>

#include "host/mm/midi_out.h"
#include "host/mm/midi_types.h"

namespace orvandel {

inline constexpr int kSysExHeaderCount = 50;
inline constexpr host::DWORD kSysExBufferBytes = 4096;

// ---- Engine threads: no allocation, no blocking ----

// Takes a free header prepared for `out`, its full buffer length set and
// its used length (dwBytesRecorded) 0; null when none is free.  A header
// still prepared for another handle is unprepared first; when preparing
// fails the header goes back to the pool and null is answered.  Timer
// thread.
host::MIDIHDR* TakeSysExHeader(host::HMIDIOUT out);
// Sends a taken header: its first dwBytesRecorded bytes (1 to 4096) as one
// long message on the handle it was taken for.  The header is no longer the
// caller's after the call, whatever the result: the driver gives it back
// when it is done, and a send that fails gives it back at once.
// MMSYSERR_INVALPARAM for a header that is not a taken one of the pool or a
// used length out of range.  Timer thread.
host::MMRESULT SendLongMessage(host::MIDIHDR* header);
// Gives back a taken header that was not sent.  Any thread.
void ReturnSysExHeader(host::MIDIHDR* header);
// The headers now free.  A caller that is the only one taking headers can
// count on taking at least this many.  Any thread.
int FreeSysExHeaderCount();
// A sent header the driver is done with (MOM_DONE) goes back to the pool;
// a header that is not a sent one of the pool is ignored.  Output callback
// thread (and whichever thread midiOutReset runs on).
void SysExHeaderDone(host::MIDIHDR* header);

// ---- User-interface thread, with the ports and the timer quiet ----

// Creates the pool's headers (at most kSysExHeaderCount; a failed
// allocation makes the pool smaller) and answers how many there are.
// Does nothing when the pool exists.
int CreateSysExHeaders();
// Unprepares every header that is prepared and frees the pool.  Called with
// the timer stopped and every output reset (no header in the driver), while
// the output handles are still open.
void DestroySysExHeaders();
// The headers the pool holds (free, taken or sent).
int SysExHeaderPoolSize();
// The handle a header of the pool is prepared for (0 none or not a header
// of the pool).  Tests.
host::HMIDIOUT SysExHeaderPreparedFor(const host::MIDIHDR* header);
// Tests: the pool allocates at most this many buffers (-1 no limit).
void SetSysExAllocationLimit(int limit);

}  // namespace orvandel
