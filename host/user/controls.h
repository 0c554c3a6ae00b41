// The built-in control classes: button, static, edit, list box, combo box,
// scroll bar and status bar, each a window procedure of the host registered
// under the platform's class name (looked up without regard to case), and
// the calls that go with them: the caret, the scroll bars of windows and
// controls, the common-controls entry points and the list-box hit test.
//
// The classes are registered the first time any class is looked up, with
// the platform's atoms for the ones dialog templates name by ordinal (0x80
// Button, 0x81 Edit, 0x82 Static, 0x83 ListBox, 0x84 ScrollBar, 0x85
// ComboBox), so CreateWindowEx also takes MAKEINTATOM(0x80) and so on.
//
// Controls tell their parent what happens with WM_COMMAND (wParam: the
// control id in the low word, the notification in the high word; lParam:
// the control), ask it for colours with WM_CTLCOLOR* (an answer of 0 keeps
// the system colours) and, when owner-drawn, send WM_MEASUREITEM and
// WM_DRAWITEM with the records of control_constants.h in the 32-bit space.
//
// User-interface thread only.
#pragma once

#include <string>

#include "host/types.h"
#include "host/user/control_constants.h"
#include "host/user/structs.h"

namespace host {

// ---- Classes.

// Registers the control classes once (idempotent; the window manager calls
// it whenever a class is looked up).
void RegisterControlClasses();
// The class name of a dialog template's ordinal class (0x80-0x85); null
// for any other atom.
const char* ControlClassNameForAtom(WORD atom);

// ---- Common controls.
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
// A status bar at the bottom of `parent` with `text` in its first part.
HWND CreateStatusWindowA(LONG style, const char* text, HWND parent, UINT id);
// The item of a list box under a screen point, -1 when none (outside the
// box or below the last item).  With `autoScroll`, a point above or below
// the box scrolls the list one item towards it (at most once per 100 ms).
int LBItemFromPt(HWND listBox, POINT screen, BOOL autoScroll);

// ---- Caret: one per program, owned by one window.  It is drawn by its
// owner's painting (the edit control draws it as part of WM_PAINT);
// showing, hiding and moving it invalidate the owner where it was and is.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* out);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);
// Where the caret is and whether it is on screen (for painting and tests).
struct CaretInfo {
  HWND owner = 0;
  RECT rect;  // owner's client coordinates
  bool visible = false;  // shown (hide count 0) and owned
};
CaretInfo CurrentCaret();
// Draws the caret into a DC of `hwnd` when `hwnd` owns it and it is shown.
void PaintCaret(HWND hwnd, HDC dc);

// ---- Scroll bars.  `bar` is SB_HORZ or SB_VERT for the bars of a window
// (WS_HSCROLL / WS_VSCROLL in its non-client area) or SB_CTL for a scroll
// bar control.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

}  // namespace host

namespace host::wm {

// The record a built-in control keeps in its window (Window::control).
// Each class derives its own.
struct ControlState {
  virtual ~ControlState() = default;
};

}  // namespace host::wm
