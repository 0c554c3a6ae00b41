/*
 * Builds and runs tabbed property sheets on top of the dialog manager. PropertySheetA copies the
 * caller's page records, rewrites their templates as child dialogs, generates a template for the
 * frame and creates it; the frame's WM_INITDIALOG then brings up the first page. Input from tabs,
 * buttons, keys and PSM_ messages ends in a few shared steps that switch, apply or cancel pages by
 * sending them PSN_ notifications. A Sheet in the object table holds the state, and its window
 * finds it by handle. Page code run by a notification may destroy the sheet, so those steps look
 * it up again before going on.
 */
#include "host/user/property_sheet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "host/gdi.h"
#include "host/kernel/folders.h"
#include "host/kernel/resources.h"
#include "host/kernel/text_case.h"
#include "host/user/activation.h"
#include "host/user/dialog_manager.h"
#include "host/user/dialog_template.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "host/user/structs.h"
#include "host/user/window_calls.h"
#include "host/user/window_objects.h"

namespace host {
namespace {

constexpr DWORD kExControlParent = 0x00010000;  // WS_EX_CONTROLPARENT
constexpr DWORD kPushButton = 0x00000000;       // BS_PUSHBUTTON
constexpr DWORD kDefPushButton = 0x00000001;    // BS_DEFPUSHBUTTON
constexpr UINT kButtonClicked = 0;              // BN_CLICKED

constexpr const char* kSheetClass = "HostPropertySheet";
constexpr const char* kTabRowClass = "SysTabControl32";
constexpr const char* kSheetFace = "MS Sans Serif";
constexpr WORD kSheetPointSize = 8;

// Layout in dialog units of the sheet's font.
constexpr int kMargin = 4;
constexpr int kTabHeader = 14;   // the row of tabs above the page area
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

// Pixels of a tab around its text.
constexpr int kTabPadX = 6;
constexpr int kTabFirstX = 2;
// Unselected tabs start this many pixels lower, so the selected one stands out.
constexpr int kTabRaise = 2;

struct Page {
  Addr32 copy = 0;          // the page record's copy in the 32-bit space
  DWORD flags = 0;
  // Kept unresolved so that PSM_SETCURSELID can compare it with a resource id.
  DWORD templateField = 0;  // pszTemplate as given
  HINSTANCE instance = 0;
  std::vector<uint8_t> childTemplate;  // the page's template made a child dialog
  std::string title;
  DLGPROC proc = nullptr;
  SHORT cx = 0;  // dialog units
  SHORT cy = 0;
  // Stays 0 until the page is first needed; Notify and the apply and reset loops skip such a page.
  HWND hwnd = 0;
  // Set by PSM_CHANGED, cleared by PSM_UNCHANGED or a successful apply; one set flag is enough to
  // enable Apply.
  bool changed = false;
};

// State of one sheet. The pages vector does not grow after TakePages, so indexes and references to
// a Page hold for the sheet's life. Callers keep a shared_ptr while they work on it, which keeps
// the object valid even if its window is destroyed meanwhile.
struct Sheet {
  HWND hwnd = 0;
  HWND owner = 0;
  HINSTANCE instance = 0;
  DWORD flags = 0;
  std::vector<Page> pages;
  int startPage = 0;
  // Index of the page shown; -1 before the first switch and again once the sheet is closed.
  int current = -1;
  bool closed = false;      // OK, Close or Cancel finished the sheet
  bool applied = false;     // an OK or Apply went through
  bool cancelToClose = false;
  bool failed = false;      // the start page could not be made
  HWND tabs = 0;
  HWND ok = 0;
  HWND cancel = 0;
  HWND apply = 0;
  RECT pageArea;            // sheet client coordinates
  int tabHeaderPx = 0;
  // Entry i belongs to pages[i]; painting and hit testing rely on that.
  std::vector<RECT> tabRects;  // tab row client coordinates
  HFONT font = 0;
  int creating = -1;        // the page whose window is being made
};

// Page handles made by CreatePropertySheetPageA that no sheet has taken.
std::set<HPROPSHEETPAGE>& LoosePages() {
  // A handle leaves this set when a sheet takes it or when it is destroyed, so a page record has
  // one owner at a time.
  static std::set<HPROPSHEETPAGE> pages;
  return pages;
}

// A sheet is an object of the object table; its window keeps the handle in
// DWL_USER from its WM_INITDIALOG (whose lParam carries it) to its
// WM_NCDESTROY.  Null for a window that is not a live sheet.
std::shared_ptr<Sheet> SheetOf(HWND hwnd) { return hwnd ? DialogObject<Sheet>(hwnd) : nullptr; }

// Makes titles comparable without case or mnemonic marks: "&General" becomes "general". Each '&'
// is dropped, so "R&&D" becomes "rd".
std::string Fold(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '&') continue;
    out.push_back(LowerAscii(c));
  }
  return out;
}

// Copying the bytes avoids any alignment demand on p, which may point into an array of
// variable-sized records.
DWORD LoadDword(const void* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A string of the 32-bit space or of the string table.
std::string TextOrString(HINSTANCE instance, DWORD value) {
  if (value == 0) return {};
  // Values below 0x10000 are string table ids; anything larger is an address in the 32-bit space.
  if (value < 0x10000) {
    char buffer[256];
    int n = LoadStringA(instance, value, buffer, sizeof buffer);
    // A negative count becomes an empty string instead of a huge size.
    return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
  }
  return TextAt(value, 1024);
}

// The template bytes a page names, in host memory.
bool PageTemplateBytes(const PROPSHEETPAGEA& record, std::vector<uint8_t>* out) {
  if (record.dwFlags & PSP_DLGINDIRECT) {
    Addr32 at = record.pResource;
    if (!InSpace(at, 1)) return false;
    // Read no further than the block the template lies in, or the space.
    uint32_t length = SpaceBlockSize(at);
    // With no block size known, the copy stops at the end of the space or after 64 KB, whichever
    // comes first.
    if (length == 0) length = std::min<uint32_t>(kSpaceEnd - at, 0x10000);
    const uint8_t* p = HostPtr(at);
    out->assign(p, p + length);
    return true;
  }
  HMODULE module = record.hInstance;
  std::string name;
  // The id form holds only for values below 0x10000; a larger value is the address of a name and
  // replaces it below.
  ResName resName = ResName::Id(static_cast<WORD>(record.pszTemplate));
  if (record.pszTemplate >= 0x10000) {
    name = TextAt(record.pszTemplate, 256);
    resName = ResName::Name(name);
  }
  HRSRC found = FindResourceA(module, resName, RT_DIALOG);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const uint8_t* bytes = LockResource(loaded);
  if (!bytes) return false;
  out->assign(bytes, bytes + SizeofResource(module, found));
  return true;
}

// Fills a page from its record's copy: template, title, procedure.
bool PreparePage(Addr32 copy, Page* page) {
  // The full record can be read because CopyPageRecord rejects anything smaller than
  // PROPSHEETPAGEA. Returns false when the procedure or the template is unusable; page->copy is
  // set before that, so the record can still be freed.
  PROPSHEETPAGEA record;
  std::memcpy(&record, HostPtr(copy), sizeof record);
  page->copy = copy;
  page->flags = record.dwFlags;
  page->templateField = record.pszTemplate;
  page->instance = record.hInstance;
  page->proc = WndProcFromValue(record.pfnDlgProc);
  if (!page->proc) return false;
  std::vector<uint8_t> bytes;
  if (!PageTemplateBytes(record, &bytes)) return false;
  DialogTemplate templ;
  if (!ParseDialogTemplate(bytes, &templ).ok()) return false;
  // Without PSP_USETITLE the tab shows the caption of the page's own dialog template.
  page->title = (record.dwFlags & PSP_USETITLE) ? TextOrString(record.hInstance, record.pszTitle) : templ.title;
  // The size in dialog units is what SheetTemplate uses to make the frame large enough for its
  // biggest page.
  page->cx = templ.cx;
  page->cy = templ.cy;
  // A page is a hidden child dialog placed by the sheet.
  templ.style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED |
                   dialog_styles::DS_MODALFRAME | dialog_styles::DS_CENTER | dialog_styles::DS_SYSMODAL);
  // The control styles let keyboard navigation pass from the frame into the page's controls. The
  // position is zeroed because EnsurePage moves the page into the page area.
  templ.style |= WS_CHILD | WS_TABSTOP | dialog_styles::DS_CONTROL | dialog_styles::DS_3DLOOK;
  templ.exStyle |= kExControlParent;
  templ.x = 0;
  templ.y = 0;
  page->childTemplate = WriteDialogTemplate(templ);
  return true;
}

// A copy of a page record in the 32-bit space, or 0.
Addr32 CopyPageRecord(const void* record) {
  if (!record) return 0;
  // The first DWORD of a record is its own size. It must cover PROPSHEETPAGEA and stay within the
  // maximum; a larger record is copied whole, so extra data after the known fields reaches the
  // page too.
  DWORD size = LoadDword(record);
  if (size < sizeof(PROPSHEETPAGEA) || size > kMaxPropSheetPageSize) return 0;
  Addr32 copy = SpaceAlloc(size, true);
  if (copy) std::memcpy(HostPtr(copy), record, size);
  return copy;
}

// Clearing each address makes a second call free nothing.
void FreePages(Sheet& sheet) {
  for (Page& p : sheet.pages) {
    if (p.copy) SpaceFree(p.copy);
    p.copy = 0;
  }
}

// ---- Notifications and page changes.

LRESULT Notify(Sheet& sheet, int index, UINT code, LPARAM lParam) {
  // Sends one WM_NOTIFY and returns the page's answer. A page without a window gives 0, which
  // callers read as consent.
  HWND page = sheet.pages[static_cast<size_t>(index)].hwnd;
  if (!page || !IsWindow(page)) return 0;
  // A dialog answers through DWL_MSGRESULT. Clearing it first keeps an earlier answer, such as a
  // refusal, from being returned when the page does not set a new one.
  SetWindowLongA(page, DWL_MSGRESULT, 0);
  MessageBlock<PSHNOTIFY> note;
  if (!note) return 0;
  note->hdr.hwndFrom = sheet.hwnd;
  note->hdr.idFrom = static_cast<UINT>(GetDlgCtrlID(sheet.hwnd));
  note->hdr.code = code;
  note->lParam = lParam;
  // The send is synchronous and the page may destroy the sheet before it returns, so callers that
  // go on using the sheet must check SheetOf first.
  return SendMessageA(page, WM_NOTIFY, note->hdr.idFrom, note.lparam());
}

// Makes the page's window on first use and places it over the page area. It is left hidden;
// SwitchTo shows it once the page has accepted activation.
bool EnsurePage(Sheet& sheet, int index) {
  Page& page = sheet.pages[static_cast<size_t>(index)];
  if (page.hwnd && IsWindow(page.hwnd)) return true;
  // Lets PageOfWindow recognise the page while CreateDialogFromBytes is still running and its
  // handle is not yet stored.
  sheet.creating = index;
  // The page's WM_INITDIALOG gets the address of its record copy as lParam.
  HWND hwnd = CreateDialogFromBytes(page.instance, page.childTemplate, sheet.hwnd, page.proc,
                                    static_cast<LPARAM>(page.copy));
  sheet.creating = -1;
  // The sheet may have gone while the page initialised.
  if (!SheetOf(sheet.hwnd)) return false;
  page.hwnd = hwnd;
  if (!hwnd) return false;
  const RECT& a = sheet.pageArea;
  SetWindowPos(hwnd, 0, a.left, a.top, a.right - a.left, a.bottom - a.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool FocusInside(HWND container) {
  HWND focus = GetFocus();
  return focus && (focus == container || IsChild(container, focus));
}

void RedrawTabs(const Sheet& sheet) {
  if (sheet.tabs) InvalidateRect(sheet.tabs, nullptr, TRUE);
}

// Changes the visible page. The old page may refuse with a nonzero answer to PSN_KILLACTIVE and
// the new one with -1 to PSN_SETACTIVE; current changes only after both agree, so a refusal leaves
// the old page showing. Asking for the page already shown succeeds without notifications.
bool SwitchTo(Sheet& sheet, int index) {
  if (sheet.closed || index < 0 || index >= static_cast<int>(sheet.pages.size())) return false;
  if (index == sheet.current) return true;
  int old = sheet.current;
  // Kept apart so that the sheet can be looked up again after page code has run.
  HWND keep = sheet.hwnd;
  if (old >= 0 && Notify(sheet, old, PSN_KILLACTIVE, 0) != 0) return false;
  if (!SheetOf(keep)) return false;
  if (!EnsurePage(sheet, index)) return false;
  if (Notify(sheet, index, PSN_SETACTIVE, 0) == -1) return false;
  if (!SheetOf(keep)) return false;
  HWND oldWindow = old >= 0 ? sheet.pages[static_cast<size_t>(old)].hwnd : 0;
  // Tested before the old page is hidden; the focus then goes to the tab row instead of staying in
  // a hidden window. If the focus was elsewhere it is not touched.
  bool moveFocus = oldWindow && FocusInside(oldWindow);
  sheet.current = index;
  // The new page is shown before the old one is hidden, so the page area is not left bare in
  // between.
  ShowWindow(sheet.pages[static_cast<size_t>(index)].hwnd, SW_SHOW);
  if (oldWindow && IsWindow(oldWindow)) ShowWindow(oldWindow, SW_HIDE);
  if (moveFocus && sheet.tabs) SetFocus(sheet.tabs);
  RedrawTabs(sheet);
  return true;
}

void SetApplyEnabled(Sheet& sheet) {
  // There is no Apply button in a sheet made with PSH_NOAPPLYNOW.
  if (!sheet.apply) return;
  bool any = std::any_of(sheet.pages.begin(), sheet.pages.end(), [](const Page& p) { return p.changed; });
  EnableWindow(sheet.apply, any ? TRUE : FALSE);
}

// PSN_KILLACTIVE to the current page, then PSN_APPLY to every page made.
bool ApplyPages(Sheet& sheet, bool closing) {
  // True means that the pages accepted and the sheet still exists. The closing flag reaches them
  // as the lParam of PSN_APPLY, TRUE for OK and FALSE for Apply.
  HWND keep = sheet.hwnd;
  if (sheet.current >= 0 && Notify(sheet, sheet.current, PSN_KILLACTIVE, 0) != 0) return false;
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    if (!SheetOf(keep)) return false;
    // A page that was never shown has no window and nothing to apply.
    if (!sheet.pages[i].hwnd) continue;
    LRESULT r = Notify(sheet, static_cast<int>(i), PSN_APPLY, closing ? TRUE : FALSE);
    if (r == PSNRET_INVALID) {
      // The page wants to be shown: switch to it without asking the one
      // being left (it has just answered PSN_KILLACTIVE).
      if (static_cast<int>(i) != sheet.current) {
        int old = sheet.current;
        // The refusing page can decline activation with -1; the current page then stays, but the
        // apply still fails.
        if (Notify(sheet, static_cast<int>(i), PSN_SETACTIVE, 0) != -1) {
          sheet.current = static_cast<int>(i);
          ShowWindow(sheet.pages[i].hwnd, SW_SHOW);
          if (old >= 0) ShowWindow(sheet.pages[static_cast<size_t>(old)].hwnd, SW_HIDE);
          RedrawTabs(sheet);
        }
      }
      return false;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  if (!SheetOf(keep)) return false;
  // Flags are cleared only after the last page has accepted. If the third of three pages refuses,
  // the flags of the first two stay set and Apply stays enabled.
  for (Page& p : sheet.pages) p.changed = false;
  sheet.applied = true;
  SetApplyEnabled(sheet);
  return true;
}

// Only marks the sheet as finished. RunModal sees the flag and destroys the window; for a modeless
// sheet that is left to the program, which sees PSM_GETCURRENTPAGEHWND return 0.
void CloseSheet(Sheet& sheet) {
  sheet.closed = true;
  sheet.current = -1;
  RedrawTabs(sheet);
}

void PressOk(Sheet& sheet) {
  if (sheet.closed) return;
  if (ApplyPages(sheet, true)) CloseSheet(sheet);
}

void PressApply(Sheet& sheet) {
  // A disabled Apply button makes this do nothing, also when it is reached through
  // PSM_PRESSBUTTON. PSM_APPLY has no such condition.
  if (sheet.closed || !sheet.apply || !IsWindowEnabled(sheet.apply)) return;
  HWND keep = sheet.hwnd;
  if (!ApplyPages(sheet, false)) return;
  // The current page was told it lost the focus; it is active again.
  if (SheetOf(keep) && sheet.current >= 0) Notify(sheet, sheet.current, PSN_SETACTIVE, 0);
}

// The current page can veto with a nonzero answer to PSN_QUERYCANCEL; after that each page with a
// window gets PSN_RESET. The applied flag is left alone, so Cancel after a successful Apply still
// makes a modal sheet return 1.
void PressCancel(Sheet& sheet) {
  if (sheet.closed) return;
  // With Cancel turned into Close, Escape and the close box close the sheet
  // as the Close button does.
  if (sheet.cancelToClose) {
    PressOk(sheet);
    return;
  }
  HWND keep = sheet.hwnd;
  if (sheet.current >= 0 && Notify(sheet, sheet.current, PSN_QUERYCANCEL, 0) != 0) return;
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    if (!SheetOf(keep)) return;
    if (sheet.pages[i].hwnd) Notify(sheet, static_cast<int>(i), PSN_RESET, 0);
  }
  if (SheetOf(keep)) CloseSheet(sheet);
}

// Finds the index of a page window, or -1 if it belongs to no page.
int PageOfWindow(Sheet& sheet, HWND page) {
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    if (sheet.pages[i].hwnd && sheet.pages[i].hwnd == page) return static_cast<int>(i);
  }
  // A page still in its WM_INITDIALOG is known by its parent.
  if (sheet.creating >= 0 && page && GetParent(page) == sheet.hwnd) {
    // Storing the handle now lets a PSM_CHANGED sent from WM_INITDIALOG find its page. EnsurePage
    // writes the final result of the creation over it.
    sheet.pages[static_cast<size_t>(sheet.creating)].hwnd = page;
    return sheet.creating;
  }
  return -1;
}

int PageOfHandle(const Sheet& sheet, HPROPSHEETPAGE handle) {
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    // A page handle is the address of the record copy, so comparing the two is enough.
    if (sheet.pages[i].copy == handle) return static_cast<int>(i);
  }
  return -1;
}

// ---- Layout and the tab row.

void MeasureTabs(Sheet& sheet) {
  // Lays the tabs side by side in the sheet's font. With texts 40 and 30 pixels wide, the first
  // tab spans x 2 to 54 (40 plus 6 on each side) and the second 54 to 96.
  sheet.tabRects.clear();
  HDC dc = GetDC(sheet.tabs);
  HGDIOBJ old = sheet.font ? SelectObject(dc, sheet.font) : 0;
  int x = kTabFirstX;
  for (const Page& p : sheet.pages) {
    SIZE extent{};
    GetTextExtentPoint32(dc, p.title.c_str(), static_cast<int>(p.title.size()), &extent);
    int width = extent.cx + 2 * kTabPadX;
    sheet.tabRects.push_back(RECT{x, 0, x + width, sheet.tabHeaderPx});
    x += width;
  }
  // The DC gets its own font back before it is released.
  if (old) SelectObject(dc, old);
  ReleaseDC(sheet.tabs, dc);
}

// Draws left and top in the highlight colour, then right and optionally bottom in the shadow
// colour, as one continuous line. Without a bottom edge the sides run down to r.bottom, so a tab
// opens into the frame below it.
void DrawEdge3d(HDC dc, const RECT& r, bool bottom) {
  HPEN light = CreatePen(0, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(0, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = SelectObject(dc, light);
  MoveToEx(dc, r.left, bottom ? r.bottom - 1 : r.bottom, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, dark);
  LineTo(dc, r.right - 1, bottom ? r.bottom - 1 : r.bottom);
  if (bottom) LineTo(dc, r.left, r.bottom - 1);
  // The old pen goes back first because a pen still selected into a DC must not be deleted.
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
}

void PaintTabs(HWND tabs) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a live sheet; otherwise the update region would stay
  // invalid and WM_PAINT would keep coming.
  HDC dc = BeginPaint(tabs, &ps);
  auto sheet = SheetOf(GetParent(tabs));
  RECT client;
  GetClientRect(tabs, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (sheet) {
    HGDIOBJ oldFont = sheet->font ? SelectObject(dc, sheet->font) : 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // The frame's top line lies on the last pixel row of the tab header, where the tabs end.
    RECT frame{client.left, sheet->tabHeaderPx - 1, client.right, client.bottom};
    DrawEdge3d(dc, frame, true);
    for (size_t i = 0; i < sheet->tabRects.size() && i < sheet->pages.size(); ++i) {
      RECT r = sheet->tabRects[i];
      bool selected = static_cast<int>(i) == sheet->current;
      if (!selected) r.top += kTabRaise;
      if (selected) {
        // Rubs out the frame line under the selected tab so that the two look joined. For a tab
        // {2, 0, 54, 20} it fills x 3 to 53 and y 19 to 21, leaving the side edges alone.
        RECT gap{r.left + 1, r.bottom - 1, r.right - 1, r.bottom + 1};
        FillRect(dc, &gap, GetSysColorBrush(COLOR_BTNFACE));
      }
      DrawEdge3d(dc, r, false);
      const std::string& t = sheet->pages[i].title;
      DrawText(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont) SelectObject(dc, oldFont);
  }
  EndPaint(tabs, &ps);
}

LRESULT TabRowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      PaintTabs(hwnd);
      return 0;
    case WM_LBUTTONDOWN: {
      // Holding the shared_ptr keeps the sheet alive through SwitchTo, even if a page destroys the
      // window.
      auto sheet = SheetOf(GetParent(hwnd));
      if (!sheet) return 0;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (size_t i = 0; i < sheet->tabRects.size(); ++i) {
        if (PtInRect(&sheet->tabRects[i], pt)) {
          SwitchTo(*sheet, static_cast<int>(i));
          break;
        }
      }
      return 0;
    }
    case WM_GETDLGCODE:
      // Without this the dialog manager would use the arrow keys to move the focus and they would
      // not reach WM_KEYDOWN here.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      auto sheet = SheetOf(GetParent(hwnd));
      if (!sheet || sheet->pages.empty() || sheet->current < 0) return 0;
      int n = static_cast<int>(sheet->pages.size());
      // Both directions wrap. With three pages, Left from 0 gives (0 + 2) % 3 = 2 and Right from 2
      // gives 0. Adding n first keeps the left operand from going negative.
      if (wParam == VK_LEFT) SwitchTo(*sheet, (sheet->current + n - 1) % n);
      if (wParam == VK_RIGHT) SwitchTo(*sheet, (sheet->current + 1) % n);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// ---- The sheet window.

bool InitSheet(HWND hwnd, ObjectHandle handle) {
  std::shared_ptr<Sheet> sheet = Objects().Get<Sheet>(handle);
  // A sheet that already has a window is not bound to a second one.
  if (!sheet || sheet->hwnd) return false;
  sheet->hwnd = hwnd;
  // Must come before SwitchTo: its checks, and any PSM_ message a page sends while it initialises,
  // find the sheet through this handle.
  SetWindowObject(hwnd, DWL_USER, handle);
  sheet->tabs = GetDlgItem(hwnd, IDC_PROPSHEET_TABS);
  sheet->ok = GetDlgItem(hwnd, IDOK);
  sheet->cancel = GetDlgItem(hwnd, IDCANCEL);
  sheet->apply = GetDlgItem(hwnd, ID_APPLY_NOW);
  sheet->font = static_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  // MapDialogRect turns dialog units into pixels, using the dialog's own font.
  RECT header{0, 0, 0, kTabHeader};
  MapDialogRect(hwnd, &header);
  sheet->tabHeaderPx = header.bottom;
  // The page area: inside the tab row's frame, below the tabs.
  RECT tabs{};
  if (sheet->tabs) {
    GetWindowRect(sheet->tabs, &tabs);
    POINT topLeft{tabs.left, tabs.top};
    POINT bottomRight{tabs.right, tabs.bottom};
    ScreenToClient(hwnd, &topLeft);
    ScreenToClient(hwnd, &bottomRight);
    tabs = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  // Right and bottom carry the same margin because horizontal and vertical dialog units convert to
  // different pixel counts.
  RECT inset{0, 0, kMargin, kMargin};
  MapDialogRect(hwnd, &inset);
  sheet->pageArea = RECT{tabs.left + inset.right, tabs.top + sheet->tabHeaderPx + inset.bottom,
                         tabs.right - inset.right, tabs.bottom - inset.bottom};
  if (sheet->tabs) MeasureTabs(*sheet);
  if (!SwitchTo(*sheet, sheet->startPage)) {
    // The start page refused or could not be made: try the others in turn.
    bool any = false;
    for (int i = 0; i < static_cast<int>(sheet->pages.size()) && !any; ++i) {
      if (i != sheet->startPage) any = SwitchTo(*sheet, i);
    }
    // Only recorded here, since the window is still being created; PropertySheetA destroys it
    // after creation returns.
    if (!any) sheet->failed = true;
  }
  return true;
}

LRESULT SheetDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      InitSheet(hwnd, static_cast<ObjectHandle>(lParam));
      return FALSE;
    case WM_COMMAND: {
      auto sheet = SheetOf(hwnd);
      // Button clicks and accelerators only.
      if (!sheet || (HIWORD(wParam) != kButtonClicked && HIWORD(wParam) != 1)) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          PressOk(*sheet);
          return TRUE;
        case IDCANCEL:
          PressCancel(*sheet);
          return TRUE;
        case ID_APPLY_NOW:
          PressApply(*sheet);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_CLOSE: {
      auto sheet = SheetOf(hwnd);
      if (sheet) PressCancel(*sheet);
      // Reported as handled even if a page vetoed the cancel, so default processing does not act
      // on the close as well.
      return TRUE;
    }
    default:
      return FALSE;
  }
}

LRESULT SheetMessage(Sheet& sheet, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case PSM_SETCURSEL: {
      // A page handle in lParam takes precedence over the index in wParam. An unknown handle gives
      // -1, which SwitchTo rejects.
      int index = lParam ? PageOfHandle(sheet, static_cast<HPROPSHEETPAGE>(lParam)) : static_cast<int>(wParam);
      return SwitchTo(sheet, index) ? TRUE : FALSE;
    }
    case PSM_SETCURSELID: {
      for (size_t i = 0; i < sheet.pages.size(); ++i) {
        const Page& p = sheet.pages[i];
        // A page given by PSP_DLGINDIRECT has a template in memory and no resource id to match.
        if (!(p.flags & PSP_DLGINDIRECT) && p.templateField == static_cast<DWORD>(lParam)) {
          return SwitchTo(sheet, static_cast<int>(i)) ? TRUE : FALSE;
        }
      }
      return FALSE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      int index = PageOfWindow(sheet, static_cast<HWND>(wParam));
      if (index < 0) return FALSE;
      sheet.pages[static_cast<size_t>(index)].changed = msg == PSM_CHANGED;
      SetApplyEnabled(sheet);
      return TRUE;
    }
    case PSM_CANCELTOCLOSE:
      sheet.cancelToClose = true;
      // The OK button becomes Close and Cancel is disabled; PressCancel then takes the OK path.
      if (sheet.ok) SetWindowTextA(sheet.ok, "Close");
      if (sheet.cancel) EnableWindow(sheet.cancel, FALSE);
      return TRUE;
    case PSM_APPLY: {
      if (sheet.closed) return FALSE;
      bool ok = ApplyPages(sheet, false);
      // As after the Apply button, the current page had PSN_KILLACTIVE and has to be told that it
      // is active again.
      if (ok && sheet.current >= 0) Notify(sheet, sheet.current, PSN_SETACTIVE, 0);
      return ok ? TRUE : FALSE;
    }
    case PSM_PRESSBUTTON:
      switch (wParam) {
        case PSBTN_OK:
        case PSBTN_FINISH:
          PressOk(sheet);
          return TRUE;
        case PSBTN_APPLYNOW:
          PressApply(sheet);
          return TRUE;
        case PSBTN_CANCEL:
          PressCancel(sheet);
          return TRUE;
        default:
          return FALSE;
      }
    case PSM_SETTITLEA: {
      std::string title = TextOrString(sheet.instance, static_cast<DWORD>(lParam));
      if (wParam & PSH_PROPTITLE) title = "Properties for " + title;
      SetWindowTextA(sheet.hwnd, title.c_str());
      return TRUE;
    }
    case PSM_GETTABCONTROL:
      return static_cast<LRESULT>(sheet.tabs);
    case PSM_GETCURRENTPAGEHWND:
      // The 0 after closing is how the owner of a modeless sheet learns that it may destroy the
      // window.
      if (sheet.closed || sheet.current < 0) return 0;
      return static_cast<LRESULT>(sheet.pages[static_cast<size_t>(sheet.current)].hwnd);
    case PSM_ISDIALOGMESSAGE: {
      MSG* m = FromLParam<MSG>(lParam);
      return m ? PropSheetIsDialogMessage(sheet.hwnd, m) : FALSE;
    }
    default:
      return 0;
  }
}

LRESULT SheetWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Sheet messages are taken before DefDlgProcA so that their results go straight back to the
  // sender instead of through the dialog procedure's return rules.
  if (msg >= PSM_SETCURSEL && msg <= PSM_GETCURRENTPAGEHWND) {
    auto sheet = SheetOf(hwnd);
    if (sheet) return SheetMessage(*sheet, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    // The handle is read before default processing, while the window's storage is certain to be
    // intact. The record copies are freed last: child windows are already destroyed by
    // WM_NCDESTROY, so no page window still uses its record.
    ObjectHandle handle = WindowObjectHandle(hwnd, DWL_USER);
    LRESULT r = DefDlgProcA(hwnd, msg, wParam, lParam);
    std::shared_ptr<Sheet> sheet = Objects().Get<Sheet>(handle);
    if (sheet && sheet->hwnd == hwnd) {
      Objects().Remove<Sheet>(handle);
      FreePages(*sheet);
    }
    return r;
  }
  return DefDlgProcA(hwnd, msg, wParam, lParam);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  WNDCLASSA tabs{};
  tabs.lpfnWndProc = &TabRowProc;
  tabs.lpszClassName = kTabRowClass;
  tabs.hCursor = 0;
  tabs.hbrBackground = 0;
  RegisterClassA(&tabs);
  WNDCLASSA sheet{};
  sheet.lpfnWndProc = &SheetWindowProc;
  // A dialog class needs this extra space for the DWL_ values, among them the DWL_USER slot that
  // holds the sheet's handle.
  sheet.cbWndExtra = DLGWINDOWEXTRA;
  sheet.lpszClassName = kSheetClass;
  RegisterClassA(&sheet);
  done = true;
}

// The sheet's own template: the tab row, OK, Cancel and Apply.
std::vector<uint8_t> SheetTemplate(const Sheet& sheet, const std::string& caption) {
  // Sizes are in dialog units. For a largest page of 200 by 100 with Apply, the buttons take 3 *
  // 50 + 2 * 4 = 158, the dialog is 200 + 16 = 216 wide, the tab row 14 + 100 + 8 = 122 high, the
  // buttons start at y 132 and the dialog is 152 high. InitSheet takes the same header and margins
  // off again, which leaves the page its 200 by 100.
  int w = 0, h = 0;
  for (const Page& p : sheet.pages) {
    w = std::max<int>(w, p.cx);
    h = std::max<int>(h, p.cy);
  }
  bool hasApply = !(sheet.flags & PSH_NOAPPLYNOW);
  int buttons = hasApply ? 3 : 2;
  int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
  // Widens a narrow sheet until the button row fits: 158 - 8 = 150 gives a dialog of 166, the
  // buttons plus a margin on each side.
  w = std::max(w, buttonsWidth - 2 * kMargin);
  int dialogWidth = w + 4 * kMargin;
  int tabsHeight = kTabHeader + h + 2 * kMargin;
  int buttonsY = kMargin + tabsHeight + kMargin + 2;
  int dialogHeight = buttonsY + kButtonHeight + kMargin + 2;

  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPCHILDREN | dialog_styles::DS_MODALFRAME |
            dialog_styles::DS_SETFONT | dialog_styles::DS_3DLOOK | dialog_styles::DS_CENTER;
  t.exStyle = kExControlParent | WS_EX_DLGMODALFRAME;
  t.cx = static_cast<SHORT>(dialogWidth);
  t.cy = static_cast<SHORT>(dialogHeight);
  // The private class routes the window's messages through SheetWindowProc, which the PSM_
  // messages and the cleanup depend on.
  t.windowClass = NameOrOrdinal::Name(kSheetClass);
  t.title = caption;
  t.pointSize = kSheetPointSize;
  t.faceName = kSheetFace;

  DialogItemTemplate tabRow;
  tabRow.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  tabRow.x = kMargin;
  tabRow.y = kMargin;
  tabRow.cx = static_cast<SHORT>(w + 2 * kMargin);
  tabRow.cy = static_cast<SHORT>(tabsHeight);
  tabRow.id = IDC_PROPSHEET_TABS;
  tabRow.windowClass = NameOrOrdinal::Name(kTabRowClass);
  t.items.push_back(tabRow);

  // The row is aligned to the right margin; each call of the lambda moves x on by one button and a
  // gap.
  int x = dialogWidth - kMargin - buttonsWidth;
  auto button = [&](int id, const char* text, DWORD style) {
    DialogItemTemplate b;
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    b.x = static_cast<SHORT>(x);
    b.y = static_cast<SHORT>(buttonsY);
    b.cx = kButtonWidth;
    b.cy = kButtonHeight;
    b.id = static_cast<DWORD>(id);
    b.windowClass = NameOrOrdinal::Ordinal(kDialogAtomButton);
    b.title = NameOrOrdinal::Name(text);
    t.items.push_back(b);
    x += kButtonWidth + kButtonGap;
  };
  button(IDOK, "OK", kDefPushButton | WS_GROUP);
  button(IDCANCEL, "Cancel", kPushButton);
  // Apply starts disabled and is enabled when a page reports a change.
  if (hasApply) button(ID_APPLY_NOW, "&Apply", kPushButton | WS_DISABLED);
  return WriteDialogTemplate(t);
}

// Reads the header's pages into the sheet; false (pages freed) on a bad one.
bool TakePages(const PROPSHEETHEADERA& header, Sheet* sheet) {
  bool ok = true;
  if (header.dwFlags & PSH_PROPSHEETPAGE) {
    // Records lie one after another and each gives its own size, so the step comes from the record
    // and not from sizeof. CopyPageRecord has already checked that size.
    const uint8_t* at = static_cast<const uint8_t*>(header.ppsp);
    for (UINT i = 0; i < header.nPages; ++i) {
      Addr32 copy = CopyPageRecord(at);
      if (!copy) {
        ok = false;
        break;
      }
      at += LoadDword(at);
      Page page;
      bool prepared = PreparePage(copy, &page);
      page.copy = copy;
      // Added even when preparation failed, so that FreePages below releases its copy.
      sheet->pages.push_back(std::move(page));
      if (!prepared) {
        ok = false;
        break;
      }
    }
  } else {
    // The sheet owns the handles it is given, whatever happens.
    for (UINT i = 0; i < header.nPages; ++i) {
      HPROPSHEETPAGE handle = header.phpage[i];
      // Erasing both checks the handle and takes ownership. A handle listed twice fails the second
      // time, and the loop goes on so that the remaining handles are taken as well.
      if (!LoosePages().erase(handle)) {
        ok = false;
        continue;
      }
      Page page;
      if (!PreparePage(handle, &page)) ok = false;
      page.copy = handle;
      sheet->pages.push_back(std::move(page));
    }
  }
  if (!ok) FreePages(*sheet);
  return ok;
}

int StartIndex(const PROPSHEETHEADERA& header, const Sheet& sheet) {
  // Picks the first page to show. A title is compared through Fold, so "fonts" finds "&Fonts"; a
  // title that matches nothing, or an index past the end such as 5 with three pages, gives page 0.
  int n = static_cast<int>(sheet.pages.size());
  if (header.dwFlags & PSH_USEPSTARTPAGE) {
    if (!header.pStartPage) return 0;
    std::string want = Fold(header.pStartPage);
    for (int i = 0; i < n; ++i) {
      if (Fold(sheet.pages[static_cast<size_t>(i)].title) == want) return i;
    }
    return 0;
  }
  return header.nStartPage < static_cast<UINT>(n) ? static_cast<int>(header.nStartPage) : 0;
}

LRESULT RunModal(const std::shared_ptr<Sheet>& sheet) {
  HWND hwnd = sheet->hwnd;
  // The owner may be a child window, so its top-level ancestor is the one disabled. It is enabled
  // again only if it was enabled before, which leaves an outer modal loop's state alone.
  HWND owner = sheet->owner ? GetAncestor(sheet->owner, GA_ROOT) : 0;
  bool disabledOwner = owner && IsWindowEnabled(owner);
  if (disabledOwner) EnableWindow(owner, FALSE);
  bool quit = false;
  int quitCode = 0;
  while (!sheet->closed && IsWindow(hwnd)) {
    MSG m;
    BOOL got = GetMessageA(&m, 0, 0, 0);
    // GetMessageA returns 0 for WM_QUIT and has then removed it. The code is kept and posted again
    // below, so that the caller's message loop ends too.
    if (got == 0) {
      quit = true;
      quitCode = static_cast<int>(m.wParam);
      break;
    }
    if (got < 0) break;
    if (!PropSheetIsDialogMessage(hwnd, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  LRESULT result = sheet->applied ? 1 : 0;
  // The owner is enabled before the sheet is destroyed; a disabled window cannot be activated, and
  // the activation could pass to some other window.
  if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  if (quit) PostQuitMessage(quitCode);
  return result;
}

}  // namespace

// Returns -1 on failure, the window handle for a modeless sheet, and for a modal one 1 if an OK or
// Apply went through, otherwise 0. The checks before TakePages leave the caller's page handles
// untouched; after it they belong to the sheet even on failure.
LRESULT PropertySheetA(const PROPSHEETHEADERA* header) {
  if (!header || header->dwSize < kPropSheetHeaderSize32 || header->nPages == 0 ||
      header->nPages > kMaxPropSheetPages) {
    return -1;
  }
  if ((header->dwFlags & PSH_PROPSHEETPAGE) ? !header->ppsp : !header->phpage) return -1;
  RegisterClasses();
  auto sheet = std::make_shared<Sheet>();
  sheet->owner = header->hwndParent;
  sheet->instance = header->hInstance;
  sheet->flags = header->dwFlags;
  if (!TakePages(*header, sheet.get())) return -1;
  sheet->startPage = StartIndex(*header, *sheet);
  std::string caption;
  // The caption can be a string id packed into the pointer, or ordinary text.
  if (header->pszCaption && IS_INTRESOURCE(header->pszCaption)) {
    caption = TextOrString(header->hInstance, static_cast<DWORD>(reinterpret_cast<uintptr_t>(header->pszCaption)));
  } else if (header->pszCaption) {
    caption = header->pszCaption;
  }
  if (header->dwFlags & PSH_PROPTITLE) caption = "Properties for " + caption;
  std::vector<uint8_t> templ = SheetTemplate(*sheet, caption);
  // The table entry must exist before the window, whose WM_INITDIALOG looks the sheet up by this
  // handle.
  ObjectHandle handle = Objects().Add(sheet);
  if (!handle) {
    FreePages(*sheet);
    return -1;
  }
  HWND hwnd = CreateDialogFromBytes(header->hInstance, templ, header->hwndParent, &SheetDialogProc,
                                    static_cast<LPARAM>(handle));
  if (!hwnd || SheetOf(hwnd) != sheet) {
    if (hwnd) DestroyWindow(hwnd);
    // A sheet whose window never took it is still in the table.
    if (Objects().Remove<Sheet>(handle)) FreePages(*sheet);
    return -1;
  }
  if (sheet->failed) {
    // Destroying the window also removes the sheet and frees its pages, through WM_NCDESTROY.
    DestroyWindow(hwnd);
    return -1;
  }
  if (header->dwFlags & PSH_MODELESS) return static_cast<LRESULT>(hwnd);
  return RunModal(sheet);
}

// The handle is the address of the copy, so the caller's record is no longer needed afterwards. A
// null record or a bad size gives 0.
HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* page) {
  Addr32 copy = CopyPageRecord(page);
  if (copy) LoosePages().insert(copy);
  return copy;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  // A handle already taken by a sheet, or destroyed before, is not in the set and gives FALSE
  // without freeing anything.
  if (!LoosePages().erase(page)) return FALSE;
  SpaceFree(page);
  return TRUE;
}

// Adds Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp to the usual dialog keys. Messages
// for windows outside the sheet give FALSE, so the caller dispatches them.
BOOL PropSheetIsDialogMessage(HWND hwnd, MSG* msg) {
  auto sheet = SheetOf(hwnd);
  if (!sheet || !msg) return FALSE;
  if (msg->hwnd != hwnd && !IsChild(hwnd, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && !sheet->pages.empty() && sheet->current >= 0) {
    int n = static_cast<int>(sheet->pages.size());
    int step = 0;
    if (msg->wParam == VK_TAB) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    if (msg->wParam == VK_NEXT) step = 1;
    if (msg->wParam == VK_PRIOR) step = -1;
    if (step != 0) {
      // Adding n keeps the sum from going negative: with three pages, a step of -1 from 0 gives 2.
      // The key counts as handled even when a page refuses the switch.
      SwitchTo(*sheet, (sheet->current + step + n) % n);
      return TRUE;
    }
  }
  return IsDialogMessageA(hwnd, msg);
}

bool IsPropertySheet(HWND hwnd) { return SheetOf(hwnd) != nullptr; }

std::vector<HWND> OpenPropertySheets() {
  std::vector<HWND> out;
  for (ObjectHandle handle : Objects().Handles<Sheet>()) {
    auto sheet = Objects().Get<Sheet>(handle);
    // A sheet is in the table slightly before its window binds to it, so entries without a window
    // are skipped.
    if (sheet && sheet->hwnd && IsWindow(sheet->hwnd)) out.push_back(sheet->hwnd);
  }
  return out;
}

std::vector<std::string> PropSheetPageTitles(HWND hwnd) {
  std::vector<std::string> out;
  if (auto sheet = SheetOf(hwnd)) {
    for (const Page& p : sheet->pages) out.push_back(p.title);
  }
  return out;
}

int PropSheetCurrentIndex(HWND hwnd) {
  auto sheet = SheetOf(hwnd);
  // Gives -1 for a closed sheet as well as for a window that is not a live sheet.
  return sheet && !sheet->closed ? sheet->current : -1;
}

HWND PropSheetPageWindow(HWND hwnd, int index) {
  auto sheet = SheetOf(hwnd);
  if (!sheet || index < 0 || index >= static_cast<int>(sheet->pages.size())) return 0;
  // Still 0 for a page that has not been needed yet; asking does not create it.
  return sheet->pages[static_cast<size_t>(index)].hwnd;
}

HWND PropSheetTabRow(HWND hwnd) {
  auto sheet = SheetOf(hwnd);
  return sheet ? sheet->tabs : 0;
}

RECT PropSheetTabRect(HWND hwnd, int index) {
  auto sheet = SheetOf(hwnd);
  if (!sheet || index < 0 || index >= static_cast<int>(sheet->tabRects.size())) return RECT{};
  return sheet->tabRects[static_cast<size_t>(index)];
}

// Matches titles as StartIndex does, without case or '&'; the first of several equal titles wins,
// and -1 means none.
int PropSheetFindPage(HWND hwnd, const std::string& title) {
  auto sheet = SheetOf(hwnd);
  if (!sheet) return -1;
  std::string want = Fold(title);
  for (size_t i = 0; i < sheet->pages.size(); ++i) {
    if (Fold(sheet->pages[i].title) == want) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace host
