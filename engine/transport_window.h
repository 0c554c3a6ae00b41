// The transport window.
//
// ENTRY POINT.  The transport-window work replaces this with the window's
// forms.  What is here is the start-up's layout step and the redraw
// request of the free-memory field (counted, for tests).
#pragma once

namespace orvandel {

void LayoutTransportWindow();
// The free-memory field shows something else now (the measured time-code
// frequency toggled): redraw it.  User-interface thread.
void RedrawTransportMemoryField();
int TransportMemoryFieldRedraws();

}  // namespace orvandel
