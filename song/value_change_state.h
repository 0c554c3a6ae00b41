// The state of a running event value change, shared by the value-change
// driver and the score attribute changes.  Memory only; user-interface
// thread.
#pragma once

#include <cstdint>

#include "song/event_cells.h"

namespace orvandel {

struct ValueChangeState {
  bool clamp = false;         // Ctrl at the start of the pass: clamp each event
  bool absolute = false;      // the value replaces the field
  Ptr32 failing = 0;          // the cell that failed, with its correction
  int64_t correction = 0;
  int32_t count = 0;          // events changed in this pass
  int32_t difference = 0;     // the remaining (finally applied) difference
  int32_t firstSelected = 0;  // position of the first selected event
  int32_t trackLimit = 0x7FFF;
  int32_t sysexIndex = 0;
  bool single = false;        // ChangeEventValue: one event, no sequence parameters
  int32_t lowerLimit = 0x924000;
  int32_t upperLimit = 0x7EFFFFFF;
  bool illegalLaunch = false;
  bool resetOffsets = false;  // code 1 clears a moved note's quantize offset
  int32_t changeSequence = -1;
  int listKind = 0;           // 3 environment objects, 1 tempo list, 2 cycle list, 0 other
  SongListId list = 0;
  int32_t item = -1;
};

ValueChangeState& ChangeState();

// Applies a change to a value within [lo, hi]: the new value (relative:
// current + difference; absolute: the difference itself).  Out of range it
// is clamped when the clamp flag is set, else the change fails: `failing`
// and `correction` (limit - wanted value) are set and false answered.
bool RangedValue(Ptr32 event, int64_t current, int64_t difference, int64_t lo, int64_t hi, int64_t* out);
// Records a failure of `event` with a correction.
void FailChange(Ptr32 event, int64_t correction);

// The score attribute codes (52-81) on one event; answers the cell to
// continue from or 0 on failure.
Ptr32 ChangeScoreAttribute(Ptr32 event, int32_t difference, int code);

}  // namespace orvandel
