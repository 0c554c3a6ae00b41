// Window device contexts before the drawing layer provides them: no DC.
#include "host/gdi/window_dc.h"

namespace host {

HDC CreateWindowDC(HWND, bool, const Region*) { return 0; }
int ReleaseWindowDC(HDC) { return 0; }

}  // namespace host
