#include "song/event_order.h"

namespace orvandel {

// Entry point: the ordering rule comes with the event-order work.
void RestoreEventOrder(SongListId, int32_t) {}

}  // namespace orvandel
