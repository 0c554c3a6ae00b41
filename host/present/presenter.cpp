#include "host/present/presenter.h"

#ifdef ORVANDEL_HAVE_X11
#include "host/present/x11_presenter.h"
#endif

namespace host::present {

#ifdef ORVANDEL_HAVE_X11

bool StartDesktopPresenter(bool headless) { return !headless && StartX11Presenter(); }
void StopDesktopPresenter() { StopX11Presenter(); }
bool DesktopPresenterRunning() { return X11PresenterRunning(); }

#else

// Built without a desktop presenter: the program always runs headless.
bool StartDesktopPresenter(bool) { return false; }
void StopDesktopPresenter() {}
bool DesktopPresenterRunning() { return false; }

#endif

}  // namespace host::present
