// The `CurrentStaff`: one staff line of the current score window loaded
// for interpretation and its readers: the sequence and its events, where
// its positions lie in the window, its signature sequence, the stave entry
// of its style copy, its display list, pitch window and transposition.
// The fields the drawing adds (the staff's y, bar-line extents, bracket
// measures) are filled by the drawing code.  Valid until the next
// SelectStaff and until the song's memory moves.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "song/event_cells.h"

namespace orvandel {

struct CurrentStaffState {
  bool valid = false;
  int index = -1;
  Ptr32 line = 0;  // the StaffLine in the window's staff list
  int32_t sequence = 0;
  Ptr32 firstEvent = 0;
  CellSpan span;
  // Window position of an event = its position + eventToWindow.
  int32_t eventToWindow = 0;
  // Song position of an event of the signature sequence less this gives
  // the window position.
  int32_t signatureToWindow = 0;
  Ptr32 signatureFirst = 0;
  int32_t start = 0;  // the staff line's start and end (window positions)
  int32_t end = 0;
  Handle list = 0;
  // The stave entry.
  uint8_t staveFlags = 0;
  uint8_t clef = 2;
  uint8_t keyFlags = 0;
  uint8_t stemBeamTuplet = 0;
  uint8_t lowestPitch = 0;
  uint16_t channelMask = 0xFFFF;
  int staveTransposition = 0;
  int staveIndex = 0;
  int staffIndex = 0;
  // Pitch window (stave range less the line's transposition, 0-127) and
  // the total transposition (stave + line).
  int pitchLow = 0;
  int pitchHigh = 127;
  int transposition = 0;
  int staffSpace = 0;  // layout units
};
CurrentStaffState& CurrentStaff();

// Loads staff line `index` of the current score window: 1, or -1 when the
// window has no such line, the line's sequence is missing, a folder or an
// alias, or its style copy has no such stave.  The stave's display list is
// made when missing.  -1 selects none.
int SelectStaff(int index);
// SelectStaff that also locks the list: 1 when it locked it now (the
// caller unlocks), 2 when it was locked already, -1 as above.
int SelectStaffLocked(int index);

// Whether a cell is a note-on of the current staff: velocity above 0,
// pitch inside the pitch window, channel in the channel mask.
bool IsCurrentStaffNote(Ptr32 cell);

}  // namespace orvandel
