// Property sheets: a dialog holding a row of tabs, one child dialog per page,
// and the OK, Cancel and Apply buttons, with the platform's records,
// notifications and sheet messages.
//
// Records.  A page record (PROPSHEETPAGEA) is 40 bytes of 32-bit fields, as
// on the 32-bit platform; a caller may extend it with fields of its own and
// say so in dwSize.  The sheet copies every page record, dwSize bytes, into
// a block of the 32-bit space; the page's dialog procedure receives that
// copy's address as the WM_INITDIALOG lParam (and may keep it, for example
// in DWL_USER, for the sheet's life).  The header (PROPSHEETHEADERA) is
// passed to PropertySheetA only and uses host pointers.  A header's page
// array (ppsp) is walked by each record's dwSize, so records longer than 40
// bytes follow each other at their own size.
//
// Pages are made when first shown (PSN_SETACTIVE follows their
// WM_INITDIALOG).  Switching pages: PSN_KILLACTIVE to the page being left
// (a TRUE result keeps it), then the new page is made if needed, gets
// PSN_SETACTIVE (-1 refuses it) and is shown.  OK: PSN_KILLACTIVE to the
// current page, PSN_APPLY (lParam TRUE) to every page made, in page order
// (PSNRET_INVALID_NOCHANGEPAGE stops there, PSNRET_INVALID also switches to
// that page), then the sheet closes.  Apply: the same with lParam FALSE;
// the sheet stays.  Cancel: PSN_QUERYCANCEL to the current page (TRUE
// keeps the sheet open), then PSN_RESET to every page made.  Results of
// notifications are read from the page's DWL_MSGRESULT (set to 0 before
// each notification, so a result never outlives its message).
//
// A modal sheet (PropertySheetA without PSH_MODELESS) runs its own loop
// with the owner disabled and answers 1 when changes were applied (OK, or
// Apply earlier), 0 when cancelled without an Apply, -1 on a bad request.
// A modeless sheet answers its window at once; after OK or Cancel it stays
// on screen with no current page (PSM_GETCURRENTPAGEHWND answers 0) until
// the program destroys it.
//
// Keys: PSM_ISDIALOGMESSAGE (and PropSheetIsDialogMessage) takes Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp to switch pages and hands
// the rest to the sheet's dialog keyboard interface.  A click on a tab
// switches to its page.
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "host/mem/address_space.h"
#include "host/types.h"
#include "host/user/messages.h"
#include "host/user/structs.h"

namespace host {

// ---- Header flags.
inline constexpr DWORD PSH_DEFAULT = 0x00000000;
inline constexpr DWORD PSH_PROPTITLE = 0x00000001;
inline constexpr DWORD PSH_USEHICON = 0x00000002;
inline constexpr DWORD PSH_USEICONID = 0x00000004;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
inline constexpr DWORD PSH_WIZARDHASFINISH = 0x00000010;
inline constexpr DWORD PSH_WIZARD = 0x00000020;
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x00000040;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_USECALLBACK = 0x00000100;
inline constexpr DWORD PSH_HASHELP = 0x00000200;
inline constexpr DWORD PSH_MODELESS = 0x00000400;
inline constexpr DWORD PSH_RTLREADING = 0x00000800;

// ---- Page flags.
inline constexpr DWORD PSP_DEFAULT = 0x00000000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x00000001;
inline constexpr DWORD PSP_USEHICON = 0x00000002;
inline constexpr DWORD PSP_USEICONID = 0x00000004;
inline constexpr DWORD PSP_USETITLE = 0x00000008;
inline constexpr DWORD PSP_RTLREADING = 0x00000010;
inline constexpr DWORD PSP_HASHELP = 0x00000020;
inline constexpr DWORD PSP_USEREFPARENT = 0x00000040;
inline constexpr DWORD PSP_USECALLBACK = 0x00000080;
inline constexpr DWORD PSP_PREMATURE = 0x00000400;

// ---- Notifications (WM_NOTIFY to a page; lParam: the Addr32 of a PSHNOTIFY).
inline constexpr UINT PSN_FIRST = 0u - 200u;
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr UINT PSN_HELP = PSN_FIRST - 5;
inline constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;
inline constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;
inline constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;
inline constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;

// PSN_APPLY results (through DWL_MSGRESULT).
inline constexpr LONG PSNRET_NOERROR = 0;
inline constexpr LONG PSNRET_INVALID = 1;
inline constexpr LONG PSNRET_INVALID_NOCHANGEPAGE = 2;

// ---- Sheet messages.
inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;      // wParam index, lParam page handle (0: by index)
inline constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
inline constexpr UINT PSM_ADDPAGE = WM_USER + 103;
inline constexpr UINT PSM_CHANGED = WM_USER + 104;        // wParam: the page window
inline constexpr UINT PSM_RESTARTWINDOWS = WM_USER + 105;
inline constexpr UINT PSM_REBOOTSYSTEM = WM_USER + 106;
inline constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
inline constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;      // wParam: the page window
inline constexpr UINT PSM_APPLY = WM_USER + 110;
inline constexpr UINT PSM_SETTITLEA = WM_USER + 111;
inline constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;    // wParam: PSBTN_*
inline constexpr UINT PSM_SETCURSELID = WM_USER + 114;    // lParam: the page's template id
inline constexpr UINT PSM_SETFINISHTEXTA = WM_USER + 115;
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;  // lParam: the Addr32 of a MSG
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;

inline constexpr WPARAM PSBTN_BACK = 0;
inline constexpr WPARAM PSBTN_NEXT = 1;
inline constexpr WPARAM PSBTN_FINISH = 2;
inline constexpr WPARAM PSBTN_OK = 3;
inline constexpr WPARAM PSBTN_APPLYNOW = 4;
inline constexpr WPARAM PSBTN_CANCEL = 5;
inline constexpr WPARAM PSBTN_HELP = 6;

// Control ids of the sheet's own controls.
inline constexpr int IDC_PROPSHEET_TABS = 0x3020;
inline constexpr int ID_APPLY_NOW = 0x3021;

// ---- Records.

// The common head of every WM_NOTIFY record.
struct NMHDR {
  HWND hwndFrom = 0;
  UINT idFrom = 0;
  UINT code = 0;
};
static_assert(sizeof(NMHDR) == 12);

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam = 0;  // PSN_APPLY: TRUE for OK, FALSE for Apply
};
static_assert(sizeof(PSHNOTIFY) == 16);

// A page.  Texts and templates are in the 32-bit space.
struct PROPSHEETPAGEA {
  DWORD dwSize = 40;       // +0: at least 40; the sheet copies this many bytes
  DWORD dwFlags = 0;       // +4: PSP_*
  HINSTANCE hInstance = 0;  // +8
  // +12: with PSP_DLGINDIRECT the Addr32 of the template bytes; otherwise the
  // dialog resource: an id below 0x10000, or the Addr32 of its name.
  union {
    DWORD pszTemplate = 0;
    Addr32 pResource;
  };
  HICON hIcon = 0;         // +16
  Addr32 pszTitle = 0;     // +20: with PSP_USETITLE, the tab's text (an id below 0x10000: a string resource)
  LONG pfnDlgProc = 0;     // +24: the page's dialog procedure (WndProcValue of a DLGPROC)
  LPARAM lParam = 0;       // +28
  LONG pfnCallback = 0;    // +32: not called
  Addr32 pcRefParent = 0;  // +36: not used
};
static_assert(sizeof(PROPSHEETPAGEA) == 40);

// The 32-bit space's copy of a page made by CreatePropertySheetPageA.
using HPROPSHEETPAGE = Addr32;

using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

inline constexpr DWORD kPropSheetHeaderSize32 = 40;

struct PROPSHEETHEADERA {
  DWORD dwSize = kPropSheetHeaderSize32;
  DWORD dwFlags = 0;        // PSH_*
  HWND hwndParent = 0;
  HINSTANCE hInstance = 0;
  HICON hIcon = 0;
  const char* pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;                  // without PSH_USEPSTARTPAGE
  const char* pStartPage = nullptr;     // with PSH_USEPSTARTPAGE: the start page's title
  const void* ppsp = nullptr;           // with PSH_PROPSHEETPAGE: the page records, each dwSize long
  const HPROPSHEETPAGE* phpage = nullptr;  // otherwise: page handles (the sheet destroys them)
  PFNPROPSHEETCALLBACK pfnCallback = nullptr;  // not called
};

// The longest page record the sheet copies.
inline constexpr DWORD kMaxPropSheetPageSize = 4096;
// The most pages one sheet holds.
inline constexpr UINT kMaxPropSheetPages = 100;

LRESULT PropertySheetA(const PROPSHEETHEADERA* header);
inline LRESULT PropertySheet(const PROPSHEETHEADERA* header) { return PropertySheetA(header); }

// A copy of the page in the 32-bit space (0 for a bad record).
HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* page);
// Frees a page handle that no sheet has taken.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);

// PSM_ISDIALOGMESSAGE without putting the message in the 32-bit space.
BOOL PropSheetIsDialogMessage(HWND sheet, MSG* msg);

// ---- For the host's automation and tests.

bool IsPropertySheet(HWND hwnd);
// Every open sheet window, oldest first.
std::vector<HWND> OpenPropertySheets();
// The tab texts, the index of the current page (-1 after OK or Cancel of a
// modeless sheet) and the window of a page (0 until made).
std::vector<std::string> PropSheetPageTitles(HWND sheet);
int PropSheetCurrentIndex(HWND sheet);
HWND PropSheetPageWindow(HWND sheet, int index);
// The tab row window and a tab's rectangle in its client coordinates.
HWND PropSheetTabRow(HWND sheet);
RECT PropSheetTabRect(HWND sheet, int index);
// The page index whose tab text equals `title` (case folded, '&' ignored), or -1.
int PropSheetFindPage(HWND sheet, const std::string& title);

}  // namespace host
