#include "editors/common/shown_events.h"

namespace orvandel {

// Entry point: no window filters event kinds yet.
int DeselectShownEvents() { return 0; }

}  // namespace orvandel
