// Routing of messages to the program's open native dialogs: the modeless
// property sheets and the builder dialogs (platform/dialog_builder.h keeps
// the open builders and offers them messages with IsDialogMessageAny).
//
// ENTRY POINT for the sheets.  The property-sheet work replaces
// RouteSheetMessage with its list of open sheets.  Until there are any, no
// message is taken.
#pragma once

#include "host/user/structs.h"
#include "platform/dialog_builder.h"

namespace orvandel {

// Offers a message to the open property sheets; true when one took it.
bool RouteSheetMessage(host::MSG* message);

}  // namespace orvandel
