// The X11 presenter: one desktop window of the virtual screen's size that
// shows the composed screen and feeds the desktop's input to the host.
// Built only when the X11 headers are found (ORVANDEL_HAVE_X11); the
// program reaches it through presenter.h.
#pragma once

namespace host::present {

// Opens the desktop window on $DISPLAY; false when there is no display or
// it cannot be used (then nothing is left open).  User-interface thread.
bool StartX11Presenter();
void StopX11Presenter();
bool X11PresenterRunning();

}  // namespace host::present
