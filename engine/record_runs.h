// Keeping every recorded event whole in the record area, while SysEx
// arrives from several inputs at once.
//
// The record area is one run of cells: an event is its first cell and the
// continuation cells right behind it.  A received SysEx comes cell by cell
// over many ticks, and other inputs' events (and events from playing
// sequences) arrive in between.  So one SysEx at a time is written into the
// record area as its cells come (the open run); everything else that
// arrives meanwhile waits in a held list of its own, in arrival order (the
// SysEx of another input among it, one open SysEx per input), and follows
// the open run into the record area once that has ended.  A SysEx that
// loses cells - its input's next event comes before its end mark (the
// parser dropped the rest when the input ring ran full), the record area or
// the held list runs out of room, or a take is cut while it is still
// arriving - is taken out again: the record area never keeps a SysEx
// without its end mark.  Its remaining cells are ignored.
//
// Threads: the timer thread inside the playing song (the Sequencer Input),
// or the user-interface thread under the song edit lock (a take cut at the
// end of a pass); the edit lock orders the two.  Nothing here allocates or
// waits.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// The source of events from playing sequences (the inputs are 0..63 and
// the Physical Input's 0xFF, engine/input_ring.h).
inline constexpr uint8_t kPlaybackRecordSource = 0xFE;
// Cells the held list keeps.
inline constexpr int kHeldRecordCells = 8192;

// A first cell of `source` arrived (recorded or not): a SysEx of that
// source still open lost its end and is taken out.
void EndSourceRecordRun(uint8_t source);
// Records one received cell of `source`: a first cell (a SysEx start opens
// the source's SysEx) or a continuation cell of the source's open SysEx
// (others are ignored).  False when it was not kept.
bool RecordSourceCell(uint8_t source, uint32_t word, uint16_t data);
// Records an event run from a playing sequence as RecordEvent does
// (engine/record_area.h), held while a SysEx is open.
bool RecordPlaybackRun(host::Addr32 event, int32_t time);
// Before a take is cut: every SysEx still open is taken out and what was
// held is written into the record area.
void SettleRecordRuns();

// SysEx taken out and events dropped for want of room in the held list,
// since the reset.
int LeftOutRecordRuns();
// Back to rest (engine start, tests).
void ResetRecordRuns();

}  // namespace orvandel
