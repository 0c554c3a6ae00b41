#include "song/note_reach.h"

#include <algorithm>

#include "host/mem/address_space.h"
#include "song/event_cell.h"

namespace orvandel {
namespace {

// The first first cell at or after `cell` and before `end`; `end` when none.
Ptr32 FirstCellFrom(Ptr32 cell, Ptr32 end) {
  while (cell < end && IsContinuationWord(CellWord(cell))) cell += kEventCellSize;
  return std::min(cell, end);
}

}  // namespace

NoteReach MeasureNoteReach(const CellSpan& span) {
  NoteReach reach;
  reach.end = span.end;
  if (span.end <= span.begin || (span.end - span.begin) % kEventCellSize != 0 ||
      !host::InSpace(span.begin, span.end - span.begin)) {
    return reach;
  }
  // In place: lists run to millions of cells.
  const uint8_t* cells = host::HostPtr(span.begin);
  const uint32_t count = (span.end - span.begin) / kEventCellSize;
  int32_t longest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t word = EventCellConstImageRef(cells + size_t{i} * kEventCellSize).Word();
    if (IsContinuationWord(word)) continue;
    if (IsEndWord(word)) {
      reach.end = span.begin + i * kEventCellSize;
      break;
    }
    if ((word & 0xF0) != 0x90 || i + 1 >= count) continue;
    const uint32_t lengthWord = EventCellConstImageRef(cells + size_t{i + 1} * kEventCellSize).Word();
    if (!IsContinuationWord(lengthWord) || lengthWord == kNoLengthCell) continue;
    longest = std::max(longest, NoteLengthOfCell(lengthWord));
  }
  reach.longest = longest;
  return reach;
}

Ptr32 FirstEventFromPosition(const CellSpan& span, Ptr32 from, Ptr32 end, int32_t position) {
  if (!span.Holds(from)) return end;
  end = std::min(end, span.end);
  // The answer is the first event at or after `lo` that is at `position` or
  // later, and it lies no further than the first event at or after `hi`.
  Ptr32 lo = FirstCellFrom(from, end), hi = end;
  while (lo < hi) {
    const Ptr32 mid = lo + (hi - lo) / (2 * kEventCellSize) * kEventCellSize;
    const Ptr32 first = FirstCellFrom(mid, hi);
    if (first >= hi) {
      hi = mid;
    } else if (PositionOfWord(CellWord(first)) < position && !IsEndWord(CellWord(first))) {
      lo = FirstCellFrom(first + kEventCellSize, hi);
    } else {
      hi = mid;
    }
  }
  return FirstCellFrom(lo, end);
}

}  // namespace orvandel
