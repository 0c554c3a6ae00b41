// Dialog windows: creation from templates, the dialog class and its default
// procedure, the modal loop, EndDialog and the dialog item calls.
#include "host/user/dialog_manager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/gdi/dc.h"
#include "host/gdi/font.h"
#include "host/gdi/gdi_types.h"
#include "host/gdi/icon.h"
#include "host/gdi/objects.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/text.h"
#include "host/kernel/errors.h"
#include "host/kernel/resources.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_navigation.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/metrics.h"
#include "host/user/ui_events.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// Builds dialog windows from templates, routes their messages and runs the nested message loop of
// modal ones. The entry points find the template's bytes by address or resource name, parse them
// and meet in CreateDialogFromTemplate; the DialogBox calls then go on to RunModalLoop. The
// DialogState attached to the window ties the parts together: it holds the procedure, font, units,
// saved focus, default button and result. EndDialog marks that state as ended, and the loop sees
// the mark, stops and destroys the window. DefDlgProcA asks the dialog's own procedure first and
// falls back to DefaultDialogMessage.
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
// The most bytes an in-memory template is read from (a template of the
// largest item count with long texts stays well below).
constexpr uint32_t kMaxTemplateBytes = 16u << 20;

// Raised and lowered around each running loop, nested ones included; InModalDialogLoop tests it.
int modalDepth = 0;
// The dialogs whose modal loops run, the innermost last.
std::vector<HWND> modalDialogs;

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// Called for every dialog created, but registers the class only when it is not there yet.
void EnsureDialogClass() {
  wm::EnsureDesktop();
  wm::EnsureSystemClasses();
  if (wm::FindClass(WC_DIALOG)) return;
  WNDCLASSA wc;
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = &DefDlgProcA;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  // A system colour is given as a class brush by its index plus one, so that 0 can still mean no
  // brush.
  wc.hbrBackground = COLOR_3DFACE + 1;
  wc.lpszClassName = WC_DIALOG;
  RegisterClassA(&wc);
}

// The units of a font, measured as the platform measures a dialog's font.
DialogBaseUnits MeasureFont(HFONT font) {
  HDC dc = CreateCompatibleDC(0);
  // Without a device context nothing can be measured, and fixed units of 8 by 16 stand in.
  if (!dc) return {8, 16};
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32(dc, kDialogBaseUnitSample.data(), static_cast<int>(kDialogBaseUnitSample.size()), &extent);
  FontHeights heights;
  GetFontHeights(dc, &heights);
  // The old font goes back in before the context is deleted, so the measured font is not left
  // selected and its owner can delete it later.
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  DialogBaseUnits units = BaseUnitsFromSampleExtent(extent.cx, heights.height);
  // At least 1 in each direction, as a unit of 0 would shrink converted positions and sizes to
  // nothing.
  if (units.x <= 0) units.x = 1;
  if (units.y <= 0) units.y = 1;
  return units;
}

int ScreenPixelsPerInch() {
  HDC dc = CreateCompatibleDC(0);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) DeleteDC(dc);
  return dpi > 0 ? dpi : 96;
}

// The template's font (DS_SETFONT), created for the dialog; 0 when it
// cannot be made.
HFONT CreateTemplateFont(const DialogTemplate& t) {
  LOGFONT lf;
  // A negative height asks for the character height, without the internal leading that a positive
  // cell height includes.
  lf.lfHeight = -DialogFontPixelHeight(t.pointSize, ScreenPixelsPerInch());
  // Only extended templates carry weight, italic and character set; a weight of 0 there also means
  // normal.
  lf.lfWeight = t.extended && t.weight ? t.weight : FW_NORMAL;
  lf.lfItalic = t.extended ? t.italic : 0;
  lf.lfCharSet = t.extended ? t.charset : 0;
  std::string face = t.faceName;
  // The shell's dialog font name stands for the usual dialog font.
  if (face == "MS Shell Dlg" || face == "MS Shell Dlg 2") face = "MS Sans Serif";
  // A long face name is cut to fit the fixed array with its terminator.
  size_t n = std::min(face.size(), sizeof(lf.lfFaceName) - 1);
  std::memcpy(lf.lfFaceName, face.data(), n);
  lf.lfFaceName[n] = 0;
  return CreateFontIndirect(&lf);
}

// Where a top-level dialog goes: inside the work area of its monitor.
RECT WorkAreaFor(HWND owner, const RECT& window) {
  HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                           : MonitorFromRect(&window, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info;
  if (monitor && GetMonitorInfoA(monitor, &info)) return info.rcWork;
  // Reached when there is no monitor or its data cannot be read: the primary work area serves
  // instead.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Shifts a rectangle into the area without resizing it. Right and bottom are corrected first, left
// and top last, so one too large keeps its top-left corner visible. In an area 0..800, a span
// 700..1000 moves to 500..800, while 0..1000 moves to -200..800 and then back to 0..1000.
RECT KeepInside(RECT r, const RECT& area) {
  LONG w = Width(r), h = Height(r);
  if (r.right > area.right) OffsetRect(&r, area.right - r.right, 0);
  if (r.bottom > area.bottom) OffsetRect(&r, 0, area.bottom - r.bottom);
  if (r.left < area.left) OffsetRect(&r, area.left - r.left, 0);
  if (r.top < area.top) OffsetRect(&r, 0, area.top - r.top);
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

// The class the template names: the dialog class, a name, or an atom.
const char* TemplateClass(const DialogTemplate& t) {
  // The pointer returned here points into the template, which must stay alive while the name is in
  // use.
  if (t.windowClass.isName() && !t.windowClass.name.empty()) return t.windowClass.name.c_str();
  // An atom travels as a pointer whose value is the small number itself; it must not be read as
  // text.
  if (t.windowClass.isOrdinal()) return reinterpret_cast<const char*>(static_cast<uintptr_t>(t.windowClass.ordinal));
  return WC_DIALOG;
}

// Makes one control and gives it its place, font and icon. False means no class name or no window.
// Creation data that cannot be allocated is no failure: the control is then created with 0.
bool CreateItem(HWND dialog, const DialogItemTemplate& item, const wm::DialogState& st, HINSTANCE instance) {
  std::string cls = item.ClassName();
  if (cls.empty()) return false;
  RECT r = DialogItemPixelRect(item, st.units);
  std::string title = item.title.isName() ? item.title.name : std::string();
  // Creation data reaches the control as lpCreateParams: the address of the
  // size word followed by the bytes.
  Addr32 data = 0;
  if (!item.creationData.empty()) {
    uint32_t n = static_cast<uint32_t>(item.creationData.size());
    data = SpaceAlloc(n + 2, true);
    if (data) {
      uint8_t* p = HostPtr(data);
      // The size word is little-endian and counts only the data after it: 300 bytes, 0x012C, are
      // stored as 2C 01 in a block of 302.
      p[0] = static_cast<uint8_t>(n & 0xFF);
      p[1] = static_cast<uint8_t>((n >> 8) & 0xFF);
      std::memcpy(p + 2, item.creationData.data(), n);
    }
  }
  // An item must be a child of the dialog whatever its template says, and WS_POPUP would
  // contradict that.
  DWORD style = (item.style | WS_CHILD) & ~WS_POPUP;
  HWND ctl = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, cls.c_str(), title.c_str(), style, r.left, r.top,
                             Width(r), Height(r), dialog, static_cast<HMENU>(item.id & 0xFFFF), instance, data);
  // The block lives only for the creation call; a control that needs the data later must copy it
  // while it is being created.
  if (data) SpaceFree(data);
  if (!ctl) return false;
  // Controls keep the template's order (the tab order) from the first child on.
  SetWindowPos(ctl, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  // Sent only for a font made for this dialog; with the stock font the controls keep their own
  // default.
  if (st.ownsFont && st.font) SendMessageA(ctl, WM_SETFONT, st.font, FALSE);
  // A static control's numeric title is not text but the resource number of its icon.
  if (item.title.isOrdinal() && cls == "Static") {
    HICON icon = LoadIcon(instance, MAKEINTRESOURCE(item.title.ordinal));
    if (icon) SendMessageA(ctl, STM_SETICON, icon, 0);
  }
  return true;
}

// Checks the owner, measures the font, places the window, creates it hidden, fills it, sends
// WM_INITDIALOG and then shows it. Units must come before any size, since template coordinates
// depend on the font. Messages sent on the way run program code that may destroy the dialog, hence
// the repeated lookups; 0 is returned in that case.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                              LPARAM initParam, bool modal) {
  using namespace dialog_styles;
  EnsureDialogClass();
  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  // A dialog used as a control inside another has no caption of its own, and WS_EX_CONTROLPARENT
  // lets Tab reach its controls from outside.
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  bool child = (style & WS_CHILD) != 0;
  if (child && !wm::Get(owner)) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return 0;
  }
  // No owner at all is fine here; a handle that names no window is not.
  if (owner && !wm::Get(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }

  auto st = std::make_shared<wm::DialogState>();
  st->child = child;
  st->modal = modal;
  st->procValue = WndProcValue(proc);
  if (t.hasFont()) {
    st->font = CreateTemplateFont(t);
    // Marks a font made here, which must be deleted with the dialog. The stock font below is
    // shared and must not be.
    st->ownsFont = st->font != 0;
  }
  if (!st->font) st->font = GetStockObject(SYSTEM_FONT);
  st->units = MeasureFont(st->font);
  struct FontGuard {  // deletes the font when creation fails before the state owns it
    wm::DialogState* st;
    bool armed = true;
    ~FontGuard() {
      if (armed && st->ownsFont && st->font) DeleteObject(st->font);
    }
  } guard{st.get()};

  SIZE client = DialogClientPixelSize(t, st->units);
  RECT r{DialogUnitsToPixelsX(t.x, st->units), DialogUnitsToPixelsY(t.y, st->units), 0, 0};
  r.right = r.left + client.cx;
  r.bottom = r.top + client.cy;
  // Grows the client size from the template to the outer window size, which the centring and the
  // fitting below need.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  if (!child) {
    HWND ownerRoot = owner ? wm::RootOf(owner) : 0;
    // Without DS_ABSALIGN the template's position counts from the owner's client corner, so it is
    // moved to screen coordinates.
    if (owner && !(style & DS_ABSALIGN)) {
      POINT o{0, 0};
      ClientToScreen(owner, &o);
      OffsetRect(&r, o.x, o.y);
    }
    RECT work = WorkAreaFor(ownerRoot, r);
    if (style & (DS_CENTER | DS_CENTERMOUSE)) {
      POINT centre{(work.left + work.right) / 2, (work.top + work.bottom) / 2};
      if (style & DS_CENTERMOUSE) GetCursorPos(&centre);
      // Puts the middle of the window on the chosen point. In a work area of 800 by 600 from 0, a
      // window of 200 by 100 lands at 300, 250.
      OffsetRect(&r, centre.x - (r.left + Width(r) / 2), centre.y - (r.top + Height(r) / 2));
    }
    r = KeepInside(r, work);
  }

  // Created hidden whatever the template asks, so that it appears only when its controls exist and
  // WM_INITDIALOG has run.
  HWND dlg = CreateWindowExA(exStyle, TemplateClass(t), t.title.c_str(), style & ~WS_VISIBLE, r.left, r.top,
                             Width(r), Height(r), owner, 0, instance, static_cast<DWORD>(initParam));
  if (!dlg) return 0;
  auto w = wm::Get(dlg);
  if (!w) return 0;
  // Until now DefDlgProcA found no state and left the messages to DefWindowProcA, so the dialog
  // procedure does not see WM_NCCREATE or WM_CREATE.
  w->dialog = st;
  // From here WM_NCDESTROY deletes the font; with the guard still armed it would be deleted twice.
  guard.armed = false;
  if (st->ownsFont) SendMessageA(dlg, WM_SETFONT, st->font, FALSE);

  for (const DialogItemTemplate& item : t.items) {
    if (!wm::Get(dlg)) return 0;
    // One control that cannot be made fails the whole dialog, unless DS_NOFAILCREATE allows gaps.
    if (!CreateItem(dlg, item, *st, instance) && !(style & DS_NOFAILCREATE)) {
      DestroyWindow(dlg);
      // Set after DestroyWindow, so that nothing done during the destruction replaces the error.
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return 0;
    }
  }
  if (!wm::Get(dlg)) return 0;
  // The template's default push button is the dialog's default until DM_SETDEFID.
  if (int id = wm::DefaultButtonId(dlg)) {
    st->defId = static_cast<WORD>(id);
    st->hasDefId = true;
  }

  HWND first = GetNextDlgTabItem(dlg, 0, FALSE);
  LRESULT wantsFocus = SendMessageA(dlg, WM_INITDIALOG, first, initParam);
  if (!wm::Get(dlg)) return 0;
  // A nonzero answer leaves the focus to the dialog code; zero means the procedure has placed it
  // itself. The handler may also have destroyed the control.
  if (wantsFocus && first && wm::Get(first)) {
    st->savedFocus = first;
    // A dialog that is not active yet only remembers the control; WM_ACTIVATE moves the focus
    // there later.
    if (wm::S().active == wm::RootOf(dlg) || child) wm::SetDialogFocus(dlg, first);
  }
  // A dialog ended from within WM_INITDIALOG is never shown here.
  if ((t.style & WS_VISIBLE) && !st->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    if (!wm::Get(dlg)) return 0;
    NotifyUi(UiEvent{UiEventKind::kDialogShown, dlg, nullptr, {}});
  }
  return dlg;
}

// The bytes of a template passed by address: inside the 32-bit space, up to
// the end of its block (or of the space).
bool TemplateSpan(const void* templ, std::span<const uint8_t>* out) {
  Addr32 addr = ToAddr32(templ);
  if (!addr) return false;
  uint32_t limit = kSpaceEnd - addr;
  uint32_t block = SpaceBlockSize(addr);
  if (block) limit = block;
  // The template does not state its length, so this is only an upper bound for the parser.
  limit = std::min(limit, kMaxTemplateBytes);
  *out = std::span<const uint8_t>(static_cast<const uint8_t*>(templ), limit);
  return true;
}

// Gives a view of the resource's own bytes, bounded by the resource size; nothing is copied.
bool ResourceSpan(HINSTANCE instance, const char* name, std::span<const uint8_t>* out) {
  HRSRC res = FindResource(instance, name, RT_DIALOG);
  if (!res) return false;
  HGLOBAL loaded = LoadResource(instance, res);
  const uint8_t* bytes = LockResource(loaded);
  if (!bytes) return false;
  *out = std::span<const uint8_t>(bytes, SizeofResource(instance, res));
  return true;
}

// Chooses the window to keep waiting, disables it, pumps messages until the dialog ends, then
// enables that window again, destroys the dialog and hands the activation back. Returns
// EndDialog's result, 0 when WM_QUIT broke the loop first, and -1 when the window has no dialog
// state. The shared pointer keeps the state readable after the window is gone.
LRESULT RunModalLoop(HWND dlg, HWND owner) {
  auto st = wm::DialogOf(dlg);
  if (!st) return -1;
  HWND ownerRoot = owner ? wm::RootOf(owner) : 0;
  // A modal dialog made without an owner keeps the window that was active
  // waiting all the same: its presses and keys must not reach the program
  // under the dialog, nor may it come in front of it.
  if (!ownerRoot) {
    HWND active = wm::S().active;
    if (active && active != dlg && wm::Get(active)) {
      ownerRoot = wm::RootOf(active);
      // An owned window (a floating one) waits with the window that owns it.
      for (int guard = 0; guard < 8; ++guard) {
        auto w = wm::Get(ownerRoot);
        if (!w || !w->owner || w->owner == dlg || !wm::Get(w->owner)) break;
        ownerRoot = wm::RootOf(w->owner);
      }
    }
  }
  // An owner that is no longer shown (a dialog that has ended and waits for
  // its loop to return) cannot be kept waiting in its place: the window it
  // kept waiting is, so that the new dialog's loop holds the program as the
  // ending one did.
  for (int guard = 0; ownerRoot && guard < 8 && !IsWindowVisible(ownerRoot); ++guard) {
    auto ending = wm::DialogOf(ownerRoot);
    auto w = wm::Get(ownerRoot);
    // The window the ending dialog kept waiting comes first, as it may differ from the owner it
    // was created with.
    HWND next = ending && ending->modalOwner ? ending->modalOwner : (w ? w->owner : 0);
    if (!next || next == dlg || !wm::Get(next)) break;
    ownerRoot = wm::RootOf(next);
  }
  // A modal dialog opened while another one's loop runs, for an owner that
  // loop keeps disabled, stands over that dialog: it disables it in turn,
  // so that nothing but the newest dialog takes input and it stays in
  // front of every window it keeps waiting.
  if (ownerRoot && !modalDialogs.empty() && !IsWindowEnabled(ownerRoot)) {
    HWND inner = modalDialogs.back();
    auto innerState = wm::DialogOf(inner);
    if (inner != dlg && innerState && !innerState->ended && IsWindowVisible(inner)) ownerRoot = inner;
  }
  // Only a window that is still enabled is disabled and noted. An inner loop thus does not enable
  // a window that an outer loop disabled.
  if (ownerRoot && wm::Get(ownerRoot) && IsWindowEnabled(ownerRoot)) {
    EnableWindow(ownerRoot, FALSE);
    st->ownerDisabledByUs = true;
  }
  st->modalOwner = ownerRoot;
  ++modalDepth;
  // Added only after the choice above, where the last entry still had to be the dialog opened
  // before this one.
  modalDialogs.push_back(dlg);
  bool noIdle = (static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE)) & dialog_styles::DS_NOIDLEMSG) != 0;
  // The usual way a modal dialog appears, since DialogBoxFromBytes removed WS_VISIBLE. If it has
  // already ended, both the showing and the loop are skipped.
  if (!st->ended && wm::Get(dlg) && !IsWindowVisible(dlg)) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    NotifyUi(UiEvent{UiEventKind::kDialogShown, dlg, nullptr, {}});
  }
  // Shown or not before, the dialog of the running loop is the active
  // window, in front.
  if (!st->ended && wm::Get(dlg) && IsWindowVisible(dlg) && GetActiveWindow() != dlg) SetActiveWindow(dlg);
  bool quit = false;
  WPARAM quitCode = 0;
  while (!st->ended && wm::Get(dlg)) {
    // The owner hears of idleness only when the queue is empty, just before GetMessageA would
    // wait. Its handler may end the dialog, so that is tested again before waiting.
    if (!noIdle && ownerRoot && wm::Get(ownerRoot) && !HasPendingMessages()) {
      SendMessageA(ownerRoot, WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(dlg));
      if (st->ended || !wm::Get(dlg)) break;
    }
    MSG m;
    // WM_QUIT is meant for the program's main loop as well. Its code is kept and posted again once
    // the dialog is cleaned up.
    if (!GetMessageA(&m, 0, 0, 0)) {
      quit = true;
      quitCode = m.wParam;
      break;
    }
    // Navigation keys are taken by the dialog; the rest is dispatched as usual. Messages of all
    // the thread's windows pass here, so the others go on painting.
    if (!IsDialogMessageA(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  --modalDepth;
  if (auto at = std::find(modalDialogs.begin(), modalDialogs.end(), dlg); at != modalDialogs.end()) {
    modalDialogs.erase(at);
  }
  LRESULT result = st->ended ? st->result : 0;
  // Done before the dialog is destroyed, because a disabled window could not take the activation.
  // After EndDialog the mark is normally cleared already and this does nothing.
  if (st->ownerDisabledByUs && ownerRoot && wm::Get(ownerRoot)) EnableWindow(ownerRoot, TRUE);
  st->ownerDisabledByUs = false;
  if (wm::Get(dlg)) DestroyWindow(dlg);
  // The owner takes the activation back, unless another modal loop still
  // keeps it disabled.
  if (ownerRoot && wm::Get(ownerRoot) && IsWindowVisible(ownerRoot) && IsWindowEnabled(ownerRoot)) {
    SetActiveWindow(ownerRoot);
  }
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return result;
}

// For these messages the dialog procedure's return value is the answer itself; for others it only
// says that the message was handled, and the answer lies in DWL_MSGRESULT.
bool ReturnsOwnValue(UINT msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
         msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == 0x0037 /* WM_QUERYDRAGICON */;
}

// Moves the default look from the old button to the new one. The id is stored even if no control
// has it.
void SetDefaultId(HWND dlg, wm::DialogState& st, int id) {
  HWND oldButton = st.hasDefId ? GetDlgItem(dlg, st.defId) : 0;
  // No stored default, or its control is gone: the button that currently has the default style
  // counts as the old one.
  if (!oldButton) {
    int found = wm::DefaultButtonId(dlg);
    oldButton = found ? GetDlgItem(dlg, found) : 0;
  }
  st.defId = static_cast<WORD>(id);
  st.hasDefId = true;
  HWND newButton = GetDlgItem(dlg, id);
  if (oldButton && oldButton != newButton && (wm::DialogCodeOf(oldButton, nullptr) & DLGC_DEFPUSHBUTTON)) {
    SendMessageA(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  HWND focus = GetFocus();
  // A push button with the focus shows the default look itself, so the new default is not drawn as
  // such while another button has the focus.
  bool focusIsOtherButton = focus && focus != newButton && IsChild(dlg, focus) &&
                            (wm::DialogCodeOf(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
  if (newButton && !focusIsOtherButton && (wm::DialogCodeOf(newButton, nullptr) & DLGC_UNDEFPUSHBUTTON)) {
    SendMessageA(newButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

void NextControl(HWND dlg, WPARAM wParam, LPARAM lParam) {
  HWND target;
  // A nonzero low word means wParam is the control's handle; otherwise wParam is a direction, with
  // nonzero going backwards.
  if (LOWORD(static_cast<uint32_t>(lParam))) {
    target = static_cast<HWND>(wParam);
  } else {
    target = GetNextDlgTabItem(dlg, GetFocus(), wParam ? TRUE : FALSE);
  }
  // A handle from outside the dialog is ignored.
  if (target && wm::IsSelfOrDescendant(dlg, target)) wm::SetDialogFocus(dlg, target);
}

LRESULT DefaultDialogMessage(HWND hwnd, wm::DialogState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // With a procedure, this is reached only after it answered 0, so the focus is left alone.
    // Without one, TRUE sends it to the first tab stop.
    case WM_INITDIALOG: return WndProcFromValue(st.procValue) ? FALSE : TRUE;
    case WM_CLOSE: {
      // Closing is treated as a press of Cancel. A disabled Cancel button refuses it with a beep;
      // a missing one does not stop the command.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessageA(hwnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: NextControl(hwnd, wParam, lParam); return 0;
    case DM_GETDEFID: {
      // The id is in the low word and the marker in the high word: id 1 gives 0x534B0001. Plain 0
      // means no default button.
      if (st.hasDefId) return static_cast<LRESULT>(MAKELONG(st.defId, DC_HASDEFID));
      int id = wm::DefaultButtonId(hwnd);
      return id ? static_cast<LRESULT>(MAKELONG(static_cast<uint32_t>(id), DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: SetDefaultId(hwnd, st, static_cast<int>(wParam & 0xFFFF)); return TRUE;
    case DM_REPOSITION: {
      auto w = wm::Get(hwnd);
      if (!w || st.child) return 0;
      RECT r = w->window;
      RECT k = KeepInside(r, WorkAreaFor(w->owner, r));
      if (!(k == r)) SetWindowPos(hwnd, 0, k.left, k.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETFOCUS: {
      // The remembered control counts only while it is still inside the dialog; otherwise the
      // first tab stop takes the focus.
      HWND target = (st.savedFocus && IsChild(hwnd, st.savedFocus)) ? st.savedFocus : GetNextDlgTabItem(hwnd, 0, FALSE);
      if (target) wm::SetDialogFocus(hwnd, target);
      return 0;
    }
    case WM_ACTIVATE: {
      HWND focus = GetFocus();
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Remembered on deactivation, so that the next activation returns to the same control.
        if (focus && IsChild(hwnd, focus)) st.savedFocus = focus;
        return 0;
      }
      if (focus && IsChild(hwnd, focus)) return 0;
      HWND target = (st.savedFocus && IsChild(hwnd, st.savedFocus)) ? st.savedFocus : GetNextDlgTabItem(hwnd, 0, FALSE);
      if (target) {
        wm::SetDialogFocus(hwnd, target);
      } else if (!HIWORD(wParam)) {
        SetFocus(hwnd);
      }
      return 0;
    }
    case WM_SETFONT:
      if (wParam) st.font = static_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(st.font);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetTextColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_3DFACE));
      return static_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      SetTextColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      return static_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    // Gives back what the state holds and clears each mark so that it happens once. Setting ended
    // also stops the modal loop when the window was destroyed without EndDialog.
    case WM_NCDESTROY: {
      if (st.ownsFont && st.font) DeleteObject(st.font);
      st.ownsFont = false;
      st.font = 0;
      if (st.ownerDisabledByUs && st.modalOwner && wm::Get(st.modalOwner)) EnableWindow(st.modalOwner, TRUE);
      st.ownerDisabledByUs = false;
      st.ended = true;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// Accepts blanks and tabs around one number, with an optional sign; the whole text must fit that
// form. " -12 " read as signed gives 0xFFFFFFF4, while "12a", "-" and an empty text fail. On
// failure the output is left unchanged.
bool ParseTextAsInt(const std::string& text, bool isSigned, UINT* out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-' && !isSigned) return false;
    negative = text[i] == '-';
    ++i;
  }
  size_t digits = 0;
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    // Tested after each digit, so the 64-bit value stays far from overflowing however many digits
    // follow.
    if (value > 0xFFFFFFFFull) return false;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (!digits || i != text.size()) return false;
  if (isSigned) {
    // The negative range reaches one further: -2147483648 passes, 2147483648 does not.
    if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return false;
    int64_t v = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    *out = static_cast<UINT>(static_cast<int32_t>(v));
  } else {
    *out = static_cast<UINT>(value);
  }
  return true;
}

}  // namespace

namespace wm {

// Null for an unknown window and for one that is no dialog. A caller holding the pointer can still
// read the state after the window is destroyed.
std::shared_ptr<DialogState> DialogOf(HWND hwnd) {
  auto w = Get(hwnd);
  return w ? w->dialog : nullptr;
}

// False means the index is not one of the dialog's own slots, and nothing is written.
bool GetDialogLong(const Window& w, int index, LONG* out) {
  if (!w.dialog) return false;
  switch (index) {
    case DWL_MSGRESULT: *out = w.dialog->msgResult; return true;
    case DWL_DLGPROC: *out = w.dialog->procValue; return true;
    case DWL_USER: *out = w.dialog->user; return true;
    default: return false;
  }
}

// The return value tells whether the index belongs to the dialog, and ok whether the new value was
// accepted.
bool SetDialogLong(Window& w, int index, LONG value, LONG* old, bool* ok) {
  if (!w.dialog) return false;
  *ok = true;
  switch (index) {
    case DWL_MSGRESULT:
      *old = w.dialog->msgResult;
      w.dialog->msgResult = value;
      return true;
    case DWL_DLGPROC:
      *old = w.dialog->procValue;
      // A nonzero value that stands for no procedure is refused and the old one stays; 0 is
      // allowed and leaves the dialog without a procedure.
      if (value && !WndProcFromValue(value)) {
        *ok = false;
        return true;
      }
      w.dialog->procValue = value;
      return true;
    case DWL_USER:
      *old = w.dialog->user;
      w.dialog->user = value;
      return true;
    default: return false;
  }
}

}  // namespace wm

HWND CreateDialogFromBytes(HINSTANCE instance, std::span<const uint8_t> templ, HWND owner, DLGPROC proc,
                           LPARAM initParam) {
  DialogTemplate t;
  if (!ParseDialogTemplate(templ, &t).ok()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return CreateDialogFromTemplate(instance, t, owner, proc, initParam, false);
}

// Failure is -1, since 0 is a result that EndDialog may pass.
LRESULT DialogBoxFromBytes(HINSTANCE instance, std::span<const uint8_t> templ, HWND owner, DLGPROC proc,
                           LPARAM initParam) {
  DialogTemplate t;
  if (!ParseDialogTemplate(templ, &t).ok()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // A modal dialog is shown by its loop, after WM_INITDIALOG.
  t.style &= ~WS_VISIBLE;
  HWND dlg = CreateDialogFromTemplate(instance, t, owner, proc, initParam, true);
  if (!dlg) return -1;
  return RunModalLoop(dlg, owner);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const void* templ, HWND owner, DLGPROC proc, LPARAM initParam) {
  std::span<const uint8_t> bytes;
  if (!TemplateSpan(templ, &bytes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return CreateDialogFromBytes(instance, bytes, owner, proc, initParam);
}

LRESULT DialogBoxIndirectParamA(HINSTANCE instance, const void* templ, HWND owner, DLGPROC proc, LPARAM initParam) {
  std::span<const uint8_t> bytes;
  if (!TemplateSpan(templ, &bytes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return DialogBoxFromBytes(instance, bytes, owner, proc, initParam);
}

HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
  std::span<const uint8_t> bytes;
  if (!ResourceSpan(instance, templateName, &bytes)) return 0;  // FindResource set the error
  return CreateDialogFromBytes(instance, bytes, owner, proc, initParam);
}

LRESULT DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
  std::span<const uint8_t> bytes;
  if (!ResourceSpan(instance, templateName, &bytes)) return -1;
  return DialogBoxFromBytes(instance, bytes, owner, proc, initParam);
}

// Ends the dialog without destroying it: a modal loop does that when control returns to it. It may
// be called as early as WM_INITDIALOG.
BOOL EndDialog(HWND dialog, LRESULT result) {
  auto st = wm::DialogOf(dialog);
  if (!st) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  st->ended = true;
  st->result = result;
  // The owner is enabled before the dialog hides, so that it takes the activation.
  if (st->ownerDisabledByUs && st->modalOwner && wm::Get(st->modalOwner)) {
    EnableWindow(st->modalOwner, TRUE);
    st->ownerDisabledByUs = false;
  }
  // A dialog that is a child of another window stays visible.
  if (IsWindowVisible(dialog) && !st->child) ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// A nonzero answer from the dialog procedure means handled, zero asks for the default. The state
// is held by a shared pointer, so it outlasts a procedure that destroys the window.
LRESULT DefDlgProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto st = wm::DialogOf(hwnd);
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_SHOWWINDOW && wParam && !st->child) NotifyUi(UiEvent{UiEventKind::kDialogShown, hwnd, nullptr, {}});
  if (WNDPROC proc = WndProcFromValue(st->procValue)) {
    LRESULT r = proc(hwnd, msg, wParam, lParam);
    if (r) {
      if (ReturnsOwnValue(msg)) return r;
      // Looked up again, as the procedure may have destroyed the dialog; its plain answer is then
      // returned.
      auto now = wm::DialogOf(hwnd);
      return now ? now->msgResult : r;
    }
    if (!wm::Get(hwnd)) return 0;
  }
  return DefaultDialogMessage(hwnd, *st, msg, wParam, lParam);
}

bool IsDialogWindow(HWND hwnd) { return wm::DialogOf(hwnd) != nullptr; }

bool InModalDialogLoop() { return modalDepth > 0; }

// Asks each running modal dialog to cancel, the newest first, and returns how many were asked. It
// works on a copy, because the handlers can start or finish loops and change the list. The loops
// themselves return only later, when control gets back to them.
int CancelModalDialogs() {
  const std::vector<HWND> running = modalDialogs;
  int asked = 0;
  for (auto it = running.rbegin(); it != running.rend(); ++it) {
    HWND dlg = *it;
    auto st = wm::DialogOf(dlg);
    if (!st || st->ended) continue;
    ++asked;
    // Answered as Escape answers it; a dialog that takes no cancel ends
    // all the same.
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    // The handler may have ended or even destroyed the dialog, so its state is fetched afresh.
    st = wm::DialogOf(dlg);
    if (st && !st->ended) EndDialog(dlg, IDCANCEL);
  }
  return asked;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return FALSE;
  }
  return SetWindowTextA(item, text);
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
  // Emptied first, so that a missing control leaves an empty string and not old content.
  if (buffer && size > 0) buffer[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  std::string text = isSigned ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, text.c_str());
}

// Returns 0 both for the number 0 and for a failure; only translated tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  char buffer[64];
  int n = GetWindowTextA(item, buffer, sizeof(buffer));
  // 63 characters fill the buffer and may be a cut-off text, so they are refused.
  if (n >= static_cast<int>(sizeof(buffer)) - 1) return 0;  // longer than any number
  UINT value = 0;
  if (!ParseTextAsInt(std::string(buffer, static_cast<size_t>(n)), isSigned != 0, &value)) return 0;
  if (translated) *translated = TRUE;
  return value;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  // A missing control looks the same as an unchecked one.
  if (!item) return 0;
  return static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0));
}

// Checks one button and unchecks the others whose ids lie in the range: with 101 to 103 and check
// 102, 101 and 103 are cleared. Only direct children are looked at, and a check outside the range
// clears the whole group.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  auto d = wm::Get(dialog);
  if (!d) return FALSE;
  if (first > last) std::swap(first, last);
  // Copied because the message handlers may create or destroy children during the walk.
  std::vector<HWND> kids = d->children;
  for (HWND h : kids) {
    auto w = wm::Get(h);
    if (!w) continue;
    int id = static_cast<int>(w->menuOrId);
    if (id < first || id > last) continue;
    SendMessageA(h, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  return SendMessageA(item, msg, wParam, lParam);
}

// Converts with the units measured from this dialog's font, so it works only for a window with
// dialog state.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
  auto st = wm::DialogOf(dialog);
  if (!st || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = MapDialogRectWithUnits(*rect, st->units);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // Measured once, at the first call, from the system font and not from the font of any dialog.
  static DialogBaseUnits units = MeasureFont(GetStockObject(SYSTEM_FONT));
  return DialogBaseUnitsValue(units);
}

}  // namespace host
