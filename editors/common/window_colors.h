// The user-interface colour scheme of the editor windows.
//
// ENTRY POINT.  The editor work replaces this with the colour scheme and
// header heights for the screen depth.
#pragma once

namespace orvandel {

void InitWindowColors();

}  // namespace orvandel
