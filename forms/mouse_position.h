// The mouse position in client coordinates of the current window.
#pragma once

namespace orvandel {

// Converts the last mouse screen position into client coordinates of the
// current window and stores them as the window mouse position (the input
// state); without a current window the screen position is stored unchanged.
void UpdateMousePosition();

}  // namespace orvandel
