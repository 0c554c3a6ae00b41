// The transport window.
//
// ENTRY POINT.  The transport-window work replaces this with the window's
// forms.  What is here is the start-up's layout step.
#pragma once

namespace orvandel {

void LayoutTransportWindow();

}  // namespace orvandel
