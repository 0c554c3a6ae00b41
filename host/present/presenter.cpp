#include "host/present/presenter.h"

namespace host::present {

bool StartDesktopPresenter(bool) { return false; }
void StopDesktopPresenter() {}
bool DesktopPresenterRunning() { return false; }

}  // namespace host::present
