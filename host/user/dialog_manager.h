// Dialog windows: dialogs made from templates (in the resources or in
// memory), the dialog class and its default procedure, modal loops, the
// dialog item calls and the dialog keyboard interface.
//
// A dialog is a window of the dialog class "#32770" (or of a class the
// template names, whose procedure calls DefDlgProcA) whose window extra
// bytes hold the dialog longs: DWL_MSGRESULT at 0, DWL_DLGPROC at 4 (the
// 32-bit value of the dialog procedure, as WndProcValue gives it) and
// DWL_USER at 8.  Creation: the window is made hidden with the template's
// styles, the template's font is created (DS_SETFONT; otherwise the system
// font) and its base units measured, every control is created at the pixel
// rectangle its dialog units give and receives WM_SETFONT, the dialog
// procedure gets WM_INITDIALOG (wParam: the first tab stop; when it answers
// non-zero that control takes the focus), and a template with WS_VISIBLE is
// shown last.
//
// Modal dialogs run their own loop: the owner (its top-level window) is
// disabled, messages go through IsDialogMessageA, WM_ENTERIDLE reaches the
// owner whenever the queue is empty (unless DS_NOIDLEMSG), and EndDialog
// ends the loop after the message being handled; the owner is enabled
// again and activated.  A WM_QUIT taken by the loop ends the dialog with 0
// and is posted again for the outer loop.
//
// User-interface thread only: engine threads never call anything here.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "host/types.h"
#include "host/user/dialog_template.h"
#include "host/user/messages.h"
#include "host/user/structs.h"

namespace host {

// A dialog procedure: answers non-zero when it handled the message (the
// result then is DWL_MSGRESULT, except for WM_INITDIALOG, WM_CTLCOLOR*,
// WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM and WM_QUERYDRAGICON, whose
// answer is the procedure's own value).
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// The dialog class.
inline constexpr const char* WC_DIALOG = "#32770";
// The window extra bytes a class of dialogs must reserve.
inline constexpr int DLGWINDOWEXTRA = 30;

// Dialog longs (GetWindowLongA / SetWindowLongA on dialogs).
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_DLGPROC = 4;
inline constexpr int DWL_USER = 8;
inline constexpr int DWLP_MSGRESULT = DWL_MSGRESULT;
inline constexpr int DWLP_DLGPROC = DWL_DLGPROC;
inline constexpr int DWLP_USER = DWL_USER;

// Command ids of the standard buttons (and MessageBox answers).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;

// Dialog messages.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr UINT DM_REPOSITION = WM_USER + 2;
inline constexpr WORD DC_HASDEFID = 0x534B;  // high word of a DM_GETDEFID answer

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Modal loop kinds in WM_ENTERIDLE.
inline constexpr WPARAM MSGF_DIALOGBOX = 0;

// WM_HELP carries a HELPINFO (its Addr32 in lParam).
inline constexpr int HELPINFO_WINDOW = 0x0001;
inline constexpr int HELPINFO_MENUITEM = 0x0002;
struct HELPINFO {
  UINT cbSize = sizeof(HELPINFO);
  int iContextType = HELPINFO_WINDOW;
  int iCtrlId = 0;
  HANDLE hItemHandle = 0;
  DWORD dwContextId = 0;
  POINT MousePos;
};
static_assert(sizeof(HELPINFO) == 28);

// ---- Making dialogs.

// From a template in the resources (RT_DIALOG), by name or MAKEINTRESOURCE id.
HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM initParam);
LRESULT DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM initParam);
inline HWND CreateDialogA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParamA(instance, templateName, owner, proc, 0);
}
inline LRESULT DialogBoxA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParamA(instance, templateName, owner, proc, 0);
}

// From template bytes in memory.  `templ` points into the 32-bit space (a
// pointer elsewhere is refused, ERROR_INVALID_PARAMETER); the template is
// read no further than the end of the block it lies in (or of the space).
HWND CreateDialogIndirectParamA(HINSTANCE instance, const void* templ, HWND owner, DLGPROC proc, LPARAM initParam);
LRESULT DialogBoxIndirectParamA(HINSTANCE instance, const void* templ, HWND owner, DLGPROC proc, LPARAM initParam);
inline HWND CreateDialogIndirectA(HINSTANCE instance, const void* templ, HWND owner, DLGPROC proc) {
  return CreateDialogIndirectParamA(instance, templ, owner, proc, 0);
}
inline LRESULT DialogBoxIndirectA(HINSTANCE instance, const void* templ, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParamA(instance, templ, owner, proc, 0);
}

// The host's own entry points for template bytes anywhere in host memory
// (resources, templates built by the host): the same as the calls above.
HWND CreateDialogFromBytes(HINSTANCE instance, std::span<const uint8_t> templ, HWND owner, DLGPROC proc,
                           LPARAM initParam);
LRESULT DialogBoxFromBytes(HINSTANCE instance, std::span<const uint8_t> templ, HWND owner, DLGPROC proc,
                           LPARAM initParam);

// Ends a modal dialog with `result` once the current message is handled
// (the dialog is hidden and its owner enabled at once).  On a modeless
// dialog it records the result and hides the dialog.
BOOL EndDialog(HWND dialog, LRESULT result);

// The default procedure of dialogs (the dialog class's procedure; classes
// of custom dialogs call it for what they leave to the default).
LRESULT DefDlgProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Dialog items.  (GetDlgItem and GetDlgCtrlID are window calls.)

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// `translated` (may be null) tells whether the text was a number that fits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears every other button of first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);

// The next (or previous) WS_TABSTOP control, visible and enabled, after
// `control`, wrapping around; `control` 0 starts at the first one.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control of the WS_GROUP run `control` belongs to,
// wrapping inside the run, skipping hidden and disabled controls.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Dialog units of the dialog's font to pixels (in place).
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system font: MAKELONG(x, y).
LONG GetDialogBaseUnits();

// Offers a message to the dialog's keyboard interface: Tab and Shift+Tab,
// arrows inside groups, Enter (default or focused push button), Escape
// (IDCANCEL), mnemonics with '&' (with or without Alt), F1 (WM_HELP).
// Answers TRUE when the message was for the dialog or one of its
// descendants; it has then been handled (translated and dispatched when no
// dialog key took it).
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
inline BOOL IsDialogMessage(HWND dialog, MSG* msg) { return IsDialogMessageA(dialog, msg); }

// Whether a window is a dialog made by these calls.
bool IsDialogWindow(HWND hwnd);
// Whether a modal dialog loop is running (any dialog).
bool InModalDialogLoop();
// Cancels every dialog whose modal loop runs, the innermost first, as its
// Escape does (IDCANCEL); one that takes no cancel is ended with IDCANCEL.
// Answers how many were asked.  The loops end as their callers return.
int CancelModalDialogs();

}  // namespace host

namespace host::wm {

struct Window;

// The dialog manager's record of a dialog window (Window::dialog).
struct DialogState {
  LONG msgResult = 0;      // DWL_MSGRESULT
  LONG procValue = 0;      // DWL_DLGPROC (WndProcValue of the dialog procedure)
  LONG user = 0;           // DWL_USER
  HFONT font = 0;          // the template's font (0: the system font)
  bool ownsFont = false;   // created for this dialog; deleted with it
  DialogBaseUnits units;   // of the font
  bool modal = false;
  bool ended = false;
  LRESULT result = 0;
  HWND modalOwner = 0;     // the owner disabled by the modal loop
  bool ownerDisabledByUs = false;
  WORD defId = 0;          // DM_SETDEFID (0: none set)
  bool hasDefId = false;
  HWND savedFocus = 0;     // the control to give the focus back to
  bool child = false;      // WS_CHILD dialog (a page or pane)
};

// The record of a dialog window, or null.
std::shared_ptr<DialogState> DialogOf(HWND hwnd);

// The dialog longs for GetWindowLongA / SetWindowLongA: true when `index`
// is one of DWL_MSGRESULT, DWL_DLGPROC, DWL_USER and the window is a
// dialog.  Setting DWL_DLGPROC to a value that stands for no procedure
// fails (false from SetDialogLong with *ok false).
bool GetDialogLong(const Window& w, int index, LONG* out);
bool SetDialogLong(Window& w, int index, LONG value, LONG* old, bool* ok);

}  // namespace host::wm
