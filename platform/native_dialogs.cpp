// ENTRY POINT: see native_dialogs.h.
#include "platform/native_dialogs.h"

namespace orvandel {

bool RouteSheetMessage(host::MSG*) { return false; }

}  // namespace orvandel
