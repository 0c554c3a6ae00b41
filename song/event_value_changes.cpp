#include "song/event_value_changes.h"

namespace orvandel {

// Entry point: the value changes come with their own work.
void ChangeSeqEvents(int32_t, int, int32_t) {}

}  // namespace orvandel
