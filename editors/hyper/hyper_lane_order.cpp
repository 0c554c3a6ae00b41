/*
 * Resolves a sequence number to its event list and has UnmarkLaneEnds work on it; a negative
 * number or missing list gives 0.
 */
#include "editors/hyper/hyper_lane_order.h"

#include "editors/hyper/lane_event.h"
#include "song/event_cells.h"
#include "song/sequences.h"

namespace orvandel {

int SortHyperLanes(int32_t sequence) {
  if (sequence < 0) return 0;
  Ptr32 events = SeqEvents(sequence);
  if (!events) return 0;
  return UnmarkLaneEnds(ListSpan(events), events);
}

}  // namespace orvandel
