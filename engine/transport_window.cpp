// ENTRY POINT: see transport_window.h.
#include "engine/transport_window.h"

namespace orvandel {

void LayoutTransportWindow() {}

}  // namespace orvandel
