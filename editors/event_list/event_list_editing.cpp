#include "editors/event_list/event_list_editing.h"

namespace orvandel {

void PlaySelectedEvent(uint32_t, int) {}
bool EventPreviewDue() { return false; }
void ResetCreateState() {}

}  // namespace orvandel
