// The monitor ring: what the engine played, for the track activity meters.
//
// 80 entries of 8 bytes: the launch of the node that played (0 for the
// root nodes and the input node), one byte not used, status, data byte 1
// and data byte 2 as sent.  The timer thread is the only writer
// (`WriteMonitorEntry`); the user-interface thread reads the entries from
// its read position up to the write position and then moves its read
// position there.  Positions count entries from the start of the run and
// grow without wrapping to 0 (an entry's slot is its position modulo 80),
// so the writer sees how many entries are unread: when the ring is full a
// new entry is dropped and counted rather than overwriting one unread.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr uint32_t kMonitorRingEntries = 80;

struct MonitorEntry {
  host::Addr32 launch = 0;
  uint8_t unused = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  friend bool operator==(const MonitorEntry&, const MonitorEntry&) = default;
};

// Writes one entry (timer thread).
void WriteMonitorEntry(host::Addr32 launch, uint8_t status, uint8_t data1, uint8_t data2);
// The entry at a position (user-interface thread; meaningful for positions
// from the read position up to the write position).
MonitorEntry MonitorRingEntry(uint32_t position);
// Entries dropped because the ring was full.
uint32_t MonitorRingDropped();

// The engine's write position (read once per pass of the periodic service).
uint32_t MonitorRingWritePosition();
// The meters have read up to this position.
void SetMonitorRingReadPosition(uint32_t position);
uint32_t MonitorRingReadPosition();
// The end of what the coming update pass reads: the write position taken
// once at the start of the pass (the pass's readers stop there however
// much the engine writes meanwhile); and that end as last taken.
// User-interface thread.
uint32_t TakeMonitorRingPassEnd();
uint32_t MonitorRingPassEnd();
// Called when a song edit lock ends: the entries not yet read are
// discarded (the read position moves up to the write position).
// User-interface thread.
void ResetMonitorRing();

}  // namespace orvandel
