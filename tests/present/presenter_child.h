// A small program of the presenter test, run in a process of its own: a
// frame window with a painted client area and an owned tool window, shown
// on the desktop by the presenter.  It writes what its windows receive to
// stdout, one line each:
//   ready X Y                    the presenter runs; X Y: the frame's client origin
//   lbuttondown X Y TITLE        (and rbuttondown) client coordinates
//   wheel DELTA, keydown VK, char C
//   shot                         after the character 's', once everything queued is done:
//                                the host's screen is in DIR/host.png
//   close TITLE                  WM_CLOSE arrived (the frame then ends the program)
// It ends with exit code 3 when the presenter does not start and 4 when
// nothing closes it within 30 seconds.
#pragma once

namespace host::present::testing_support {

int RunPresenterChild(const char* dir);

}  // namespace host::present::testing_support
