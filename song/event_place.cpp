#include "song/event_place.h"

#include "host/mem/bytes.h"
#include "song/event_cell.h"

namespace orvandel {

Ptr32 FirstEventNotBefore(const CellSpan& span, int32_t position) {
  if (span.end <= span.begin || (span.end - span.begin) % kEventCellSize != 0) return span.begin;
  // One conversion for the whole span: every index read lies inside it.
  uint8_t* cells = host::HostPtr(span.begin);
  auto word = [cells](uint32_t index) { return EventCellImageRef(cells + size_t{index} * kEventCellSize).Word(); };
  uint32_t last = (span.end - span.begin) / kEventCellSize - 1;
  if (!IsEndWord(word(last))) return span.begin;
  // First cells hold words below 0x80000000, so a word is at or after the
  // position exactly when its position bits are.
  uint32_t floor = position <= 0 ? 0u : static_cast<uint32_t>(position) & 0x7FFFFF00u;

  // The answer lies in lo .. hi.  `hi` is a first cell, at or after the
  // position unless it is still the end marker; in a list in order every
  // first cell in front of `lo` lies before the position.
  uint32_t lo = 0;
  uint32_t hi = last;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    // The event that cell `mid` belongs to: back over its continuation
    // cells, no further than `lo`.
    uint32_t first = mid;
    while (first > lo && IsContinuationWord(word(first))) --first;
    uint32_t w = word(first);
    if (IsContinuationWord(w)) {
      // Cells lo .. mid all continue an event in front of `lo`.
      lo = mid + 1;
    } else if (w >= floor) {
      hi = first;
    } else {
      // That event and its continuation cells up to `mid` lie before it.
      lo = mid + 1;
    }
  }
  return span.begin + hi * kEventCellSize;
}

}  // namespace orvandel
