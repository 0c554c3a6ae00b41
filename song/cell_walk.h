// The walk over a list's events read in place, for the walks that run over
// every event of large lists again and again (a folder's Launches each time
// one is made): the cells of the span are read through one host pointer,
// each event handed over with its first word and its cell count.  It visits
// the events the loop `for (c = SkipContinuations(span, first);
// !IsListEnd(span, c); c = NextEvent(span, c))` visits, with the count
// CountEventCellsIn gives; nothing may move the list while it runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/mem/address_space.h"
#include "song/event_cell.h"
#include "song/event_cells.h"

namespace orvandel {

// f(event, first word, cells) for each event of the span from its start;
// f answers false to stop the walk.  False when the span cannot be read in
// place (empty, or not inside the space): nothing was visited.
template <class F>
bool ForEachEventInPlace(const CellSpan& span, F f) {
  if (span.end <= span.begin || (span.end - span.begin) % kEventCellSize != 0 ||
      !host::InSpace(span.begin, span.end - span.begin))
    return false;
  const uint8_t* cells = host::HostPtr(span.begin);
  const size_t count = (span.end - span.begin) / kEventCellSize;
  auto word = [cells](size_t i) { return EventCellConstImageRef(cells + i * kEventCellSize).Word(); };
  size_t i = 0;
  while (i < count && IsContinuationWord(word(i))) ++i;
  while (i < count) {
    const uint32_t first = word(i);
    if (IsEndWord(first)) return true;
    size_t next = i + 1;
    while (next < count && IsContinuationWord(word(next))) ++next;
    if (!f(span.begin + static_cast<uint32_t>(i * kEventCellSize), first, static_cast<int>(next - i))) return true;
    i = next;
  }
  return true;
}

}  // namespace orvandel
