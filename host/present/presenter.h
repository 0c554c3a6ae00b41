// Showing the virtual screen on the user's desktop.  Without a desktop (or
// when the program runs headless) nothing is shown and the program runs as
// before; no other part of the program depends on how the screen is shown.
#pragma once

namespace host::present {

// Starts the desktop presenter when a display is available and `headless`
// is false; answers whether it started.  Call on the user-interface thread
// once the window system is up.
bool StartDesktopPresenter(bool headless);
// Closes the desktop window (idempotent).
void StopDesktopPresenter();
// Whether the presenter is showing the screen.
bool DesktopPresenterRunning();

}  // namespace host::present
