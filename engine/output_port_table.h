// TEMPORARY ENTRY POINT: the output device table and the SysEx header pool
// as output routing needs them, until the MIDI-ports work provides them.
//
// The output table holds one record per open output device, in device
// order (port n of an object is record n - 1): the device handle and its
// interface flags (bit 0 member of a multi-port interface, bit 1 that
// interface's "all" port).  Here the table is filled by `SetOutputPorts`
// (tests, benchmarks) or by `OpenOutputPortsForPlayback`, which opens
// every output device of the host.  The header pool lends 50 headers with
// 4096-byte buffers; a header is returned when its MOM_DONE comes (the
// output callback) or when sending it failed.
//
// The names `TakeSysExHeader`, `SendLongMessage`, `ReturnSysExHeader` and
// `FreeSysExHeaderCount` are those the ports work builds; this file goes
// when it lands.  Taking and returning never wait and never allocate
// (timer and output callback threads).
#pragma once

#include <cstdint>

#include "host/mm/midi_types.h"

namespace orvandel {

inline constexpr int kMaxOutputPorts = 64;
inline constexpr int kSysExHeaderCount = 50;
inline constexpr uint32_t kSysExBufferBytes = 4096;

struct OutputPortRecord {
  host::HMIDIOUT handle = 0;
  uint32_t interfaceFlags = 0;
};

// The open output ports (0 when none).  Any thread.
int OpenOutputPortCount();
// Record `index` (0-based); a record with no handle when out of range.
OutputPortRecord OutputPortAt(int index);
// Replaces the table (user-interface thread, the engine not playing).
void SetOutputPorts(const OutputPortRecord* records, int count);
// Opens every output device of the host with the header pool's callback
// and fills the table; answers the count.  CloseOutputPortsForPlayback
// closes them.  User-interface thread.
int OpenOutputPortsForPlayback();
void CloseOutputPortsForPlayback();

// A free header prepared for `handle`, or null.  Timer thread.
host::MIDIHDR* TakeSysExHeader(host::HMIDIOUT handle);
// Sends the header's dwBytesRecorded bytes (the used length) with
// midiOutLongMsg and restores the full buffer length; a refused send
// returns the header to the pool.  Timer thread.
void SendLongMessage(host::MIDIHDR* header);
// Back into the pool.  Output callback thread (or the timer thread).
void ReturnSysExHeader(host::MIDIHDR* header);
int FreeSysExHeaderCount();
// The output callback: returns a header with MOM_DONE.
void SysExOutputCallback(host::HANDLE port, host::UINT message, host::DWORD_PTR instance, host::DWORD_PTR param1,
                         host::DWORD_PTR param2);

}  // namespace orvandel
