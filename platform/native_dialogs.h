// Routing of messages to the program's open native dialogs: the modeless
// property sheets and the builder dialogs.
//
// ENTRY POINT.  The dialog-builder and property-sheet work replace this
// with their lists of open dialogs.  Until there are any, no message is
// taken.
#pragma once

#include "host/user/structs.h"

namespace orvandel {

// Offers a message to the open property sheets; true when one took it.
bool RouteSheetMessage(host::MSG* message);
// Offers a message to the open builder dialogs; true when one took it.
bool IsDialogMessageAny(host::MSG* message);

}  // namespace orvandel
