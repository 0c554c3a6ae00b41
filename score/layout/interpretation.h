// Interpretation: turns the events of one staff of a score window into
// the staff's display list, one chord or rest object per time slot plus
// bar, signature, symbol, text, tuplet and checkpoint objects.  A run
// starts at the last checkpoint before the position asked for and stops
// behind a checkpoint (when the pixel budget ran out or the position was
// reached) or at the staff's end, so that a later run continues there.
// Events come from song files: every offset, length and count read from
// them is bounded.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "score/layout/display_object.h"

namespace orvandel {

// InterpretStaff's answer when the staff list is complete up to the end
// asked for, and when the staff could not be selected (the caller leaves
// that staff out).
inline constexpr int32_t kInterpretFinished = 0x7F000000;
inline constexpr int32_t kInterpretNoStaff = INT32_MIN;
// Bytes written between two checkpoints at least.
inline constexpr uint32_t kCheckpointDistance = 500;

// Interprets staff line `staff` of the current score window (-1: the
// CurrentStaff as selected) up to `endPosition` (limited to the staff's
// end) or until the objects written take `pixelBudget` pixels (0: no
// budget).  Answers the position at which the budget ran out,
// kInterpretFinished, or kInterpretNoStaff.
int32_t InterpretStaff(int staff, int32_t endPosition, int pixelBudget);

// The first object of the current staff's list whose position lies above
// `position` (0 none); makes current the clef and key in force there and
// fills the staff's signature state.
struct StaffStateOffsets {
  int32_t clef = -1;  // list offsets of the last clef, key and time objects seen
  int32_t key = -1;
  int32_t time = -1;
};
Ptr32 StaffStateAt(int32_t position);
const StaffStateOffsets& LastStaffStateOffsets();

// The widths of a key object (layout units, for the current staff), from
// its previous and new key; and a time signature's width.
void KeySignatureWidths(DisplayObjectRef key);
int TimeSignatureWidth(Ptr32 timeSignature);

// The priority of an attached symbol (row of the attached-symbol table;
// rows beyond it count 0).
int AttachedSymbolPriority(int symbol);

// Starts a new refresh: the nextim alert may show once more.
void BeginInterpretationRefresh();

}  // namespace orvandel
