// The staff the score works on: one staff line of the current score window
// loaded into the `CurrentStaff` state that interpretation, drawing and
// editing read (its sequence and events, where its positions lie in the
// window, its signature sequence, its stave entry, its display list, pitch
// window and transposition, and the measures of its size).  Every index,
// count and number comes from the window's staff list or the song and is
// bounded before use.  User-interface thread only; valid until the next
// SelectStaff and until the song's memory moves.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/handle_memory.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_style_record.h"
#include "song/event_cells.h"

namespace orvandel {

inline constexpr int kSelectNoStaff = -1;
inline constexpr int kSelectGlobalTexts = -2;
// The global text events are drawn at this staff size.
inline constexpr int kGlobalTextStaffSize = 8;
// The item of the song's GlobalObjectList that holds the global text events.
inline constexpr int32_t kGlobalTextItem = 16;
// Display lists are written up to this many bytes before their end.
inline constexpr uint32_t kDisplayListWriteReserve = 50;

struct CurrentStaffState {
  // The staff's events and its display list are both loaded: the staff can
  // be interpreted.  False for none, the global texts, a folder line and a
  // line whose sequence is an alias or waits for its style.
  bool valid = false;
  int index = kSelectNoStaff;
  // The staff line in the window's staff list (interpretation writes the
  // clef and key in force back to it), 0 without one.
  Ptr32 line = 0;
  // Copies of the staff line and of its stave entry (in the 32-bit space;
  // 0 until the first selection).
  host::Addr32 lineCopy = 0;
  host::Addr32 entryCopy = 0;
  int32_t sequence = -1;
  Ptr32 firstEvent = 0;
  CellSpan span;  // the event list from firstEvent
  int32_t absoluteStart = 0;  // the sequence's
  int32_t offset = 0;  // the sequence's absolute start less the window sequence's
  // Window position of an event = its position + eventToWindow.
  int32_t eventToWindow = 0;
  // Song position of an event of the signature sequence less this gives
  // the window position.
  int32_t signatureToWindow = 0;
  Ptr32 signatureFirst = 0;  // the first event of the signature sequence
  int32_t start = 0;  // the staff line's start and end (window positions)
  int32_t end = 0;
  int32_t topY = 0;  // pixels
  bool folder = false;
  // The style copy and the stave entry inside it.
  Ptr32 styleCopy = 0;
  Ptr32 staveEntry = 0;
  // The display list: its handle, begin, write position (its terminating
  // size word) and write limit.
  Handle list = 0;
  Ptr32 listBegin = 0;
  Ptr32 listWrite = 0;
  Ptr32 listLimit = 0;
  // The stave entry as interpretation reads it.
  uint8_t staveFlags = 0;
  uint8_t clef = 2;  // the line's clef, bounded to the clef table
  uint8_t keyFlags = 0;
  uint8_t stemBeamTuplet = 0;
  uint8_t staveLowestPitch = 0;  // the entry's byte, before the transposition
  // The channels the stave shows: its stored mask, else its channel, else
  // (channel 0xFF) every channel no other stave of the copy names.
  uint16_t channelMask = 0xFFFF;
  int staveTransposition = 0;
  int staveIndex = 0;
  int staffIndex = 0;
  // Pitch window: the stave's range less the line's transposition, 0-127.
  int pitchLow = 0;
  int pitchHigh = 127;
  int transposition = 0;  // stave + staff line, semitones
  int staffSpace = 0;     // layout units
  int bracketMeasure = 0;  // layout units
  int braceMeasure = 0;
  int restOffsetPixels = 0;
  int lineCount = 5;
  int extentTop = 0;     // pixels from the staff's top line
  int extentHeight = 0;  // pixels
  int barLineMode = 0;   // 0 new stave, 4 further voice; +1 joined above, +2 joined below
};
const CurrentStaffState& CurrentStaff();
StaffLineRef CurrentStaffLine();
StaveEntryRef CurrentStaveEntry();
// Loads a staff made without a score window (its events, list and stave
// fields filled by the caller), keeping the copies of the last selection;
// the interpretation fuzz target works on such a staff.
void LoadCurrentStaff(const CurrentStaffState& state);

// Loads staff line `index` of the current score window: 1 done, -1 for an
// index outside the list, a line whose sequence is missing, whose stave is
// not in its sequence's style copy or a display list that cannot be made.
// kSelectNoStaff selects none (1); kSelectGlobalTexts the song's global
// text events at staff size 8 (1, or -1 without them).  A folder line only
// copies the staff line.  Only a selection marked `valid` can be
// interpreted.
int SelectStaff(int index);
// SelectStaff that also locks the staff's display list: 1 when it locked it
// now (the caller unlocks it), 2 when it was locked already, negative when
// the line is not usable.  A selection without a list (none, the global
// texts, a folder line) answers 2: nothing to unlock.
int SelectStaffLocked(int index);

// Whether a cell is a note-on of the current staff: velocity above 0,
// pitch inside the pitch window, channel in the channel mask.
bool IsCurrentStaffNote(Ptr32 cell);

}  // namespace orvandel
