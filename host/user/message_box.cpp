// MessageBoxA: a template made for the box, laid out in pixels when the
// dialog starts, from the measured size of the text.
#include "host/user/message_box.h"

#include <algorithm>
#include <memory>

#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/icon.h"
#include "host/kernel/errors.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/dialog_template.h"
#include "host/user/message_queue.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_objects.h"
#include "host/user/window_state.h"

namespace host {
namespace {

struct BoxRequest {
  UINT type = 0;
  // May be the active window, put in for a null owner of an MB_TASKMODAL box. WM_HELP goes here.
  HWND owner = 0;
  std::string text;
  std::vector<MessageBoxButton> buttons;
};

// A box's request is an object of the object table; its dialog keeps the
// handle in DWL_USER (boxes nest when a box's owner shows another while it
// is open).
std::shared_ptr<BoxRequest> RequestOf(HWND dlg) { return DialogObject<BoxRequest>(dlg); }

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// Null means no icon. The template, the layout and the dialog procedure all ask this function, so
// an icon control exists exactly when room is kept for it.
const char* IconFor(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

bool HasButton(const BoxRequest& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(), [&](const MessageBoxButton& b) { return b.id == id; });
}

// SendMessageA returns only after the owner has handled WM_HELP, so the block can be a local of
// this function. Without an owner or a block nothing is sent.
void SendHelpToOwner(HWND dlg, const BoxRequest& box) {
  if (!box.owner) return;
  MessageBlock<HELPINFO> info;
  if (!info) return;
  info->iContextType = HELPINFO_WINDOW;
  info->iCtrlId = IDHELP;
  info->hItemHandle = GetDlgItem(dlg, IDHELP);
  GetCursorPos(&info->MousePos);
  SendMessageA(box.owner, WM_HELP, 0, info.lparam());
}

// Places the icon, the text and the buttons from the text's measured size
// and centres the box on its monitor.
void LayOut(HWND dlg, const BoxRequest& box) {
  // Four separate lengths share one rectangle. MapDialogRect scales left and right by the dialog
  // font's width and top and bottom by its height, so a length must stay in a field of its own
  // axis.
  RECT du{8, 8, 50, 14};  // margin x, margin y, button width, button height
  MapDialogRect(dlg, &du);
  RECT gapRect{4, 0, 0, 0};
  MapDialogRect(dlg, &gapRect);
  const int marginX = du.left, marginY = du.top, gap = gapRect.left;
  const int buttonH = du.bottom;
  bool hasIcon = IconFor(box.type) != nullptr;
  int iconW = hasIcon ? GetSystemMetrics(SM_CXICON) : 0;
  int iconH = hasIcon ? GetSystemMetrics(SM_CYICON) : 0;

  HMONITOR monitor = MonitorFromWindow(box.owner ? box.owner : GetActiveWindow(), MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi;
  RECT work{0, 0, 640, 480};
  if (monitor && GetMonitorInfoA(monitor, &mi)) work = mi.rcWork;
  // The text wraps at three fifths of the work area, less the icon: a work area 640 wide and a 32
  // pixel icon give 384 - 32 = 352. The limit never falls below 100.
  int maxTextW = std::max<int>(100, Width(work) * 3 / 5 - iconW);

  HWND textCtl = GetDlgItem(dlg, kMessageBoxTextId);
  RECT textRect{0, 0, maxTextW, 0};
  HDC dc = GetDC(dlg);
  // The dialog's own font must be selected before measuring, or the sizes would not fit what the
  // controls draw.
  HGDIOBJ oldFont = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
  // DT_CALCRECT draws nothing and sets textRect to the size of the wrapped text. DT_NOPREFIX
  // matches SS_NOPREFIX on the text control, so an ampersand in the text is measured as a
  // character.
  DrawText(dc, box.text.c_str(), static_cast<int>(box.text.size()), &textRect,
           DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  // Button widths fit their labels.
  int buttonW = du.right;
  for (const MessageBoxButton& b : box.buttons) {
    RECT r{0, 0, 0, 0};
    DrawText(dc, b.label.c_str(), static_cast<int>(b.label.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    // All buttons share the width of the widest label, and never go below the standard 50 units.
    buttonW = std::max<int>(buttonW, Width(r) + 2 * marginX);
  }
  if (oldFont) SelectObject(dc, oldFont);
  ReleaseDC(dlg, dc);

  int textW = Width(textRect), textH = Height(textRect);
  int contentW = (hasIcon ? iconW + marginX : 0) + textW;
  int contentH = std::max(textH, iconH);
  int n = static_cast<int>(box.buttons.size());
  int buttonsW = n * buttonW + (n - 1) * gap;
  // With margins 12 and 13, gap 6, two buttons of 75 by 23 and a text of 200 by 26 without icon:
  // buttonsW is 156, clientW 224 and clientH 88. The buttons then start at x = 34 and 115, y = 52.
  int clientW = std::max(contentW, buttonsW) + 2 * marginX;
  int clientH = marginY + contentH + marginY + buttonH + marginY;

  if (hasIcon) MoveWindow(GetDlgItem(dlg, kMessageBoxIconId), marginX, marginY, iconW, iconH, FALSE);
  int textX = marginX + (hasIcon ? iconW + marginX : 0);
  // A text lower than the icon is centred beside it: 13 pixels of text next to 32 of icon move
  // down by 9.
  int textY = marginY + (textH < contentH ? (contentH - textH) / 2 : 0);
  MoveWindow(textCtl, textX, textY, textW, textH, FALSE);
  int x = (clientW - buttonsW) / 2;
  int y = 2 * marginY + contentH;
  for (const MessageBoxButton& b : box.buttons) {
    MoveWindow(GetDlgItem(dlg, b.id), x, y, buttonW, buttonH, FALSE);
    x += buttonW + gap;
  }

  RECT frame{0, 0, clientW, clientH};
  // Sizes so far are for the client area; this adds the caption and borders of the dialog's actual
  // styles.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(dlg, GWL_EXSTYLE)));
  int w = Width(frame), h = Height(frame);
  int left = work.left + (Width(work) - w) / 2;
  int top = work.top + (Height(work) - h) / 2;
  // The clamp keeps the top left corner, and so the caption, on the monitor when the box is larger
  // than the work area: a height of 600 in 480 would otherwise start at -60.
  SetWindowPos(dlg, 0, std::max<int>(left, work.left), std::max<int>(top, work.top), w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT MessageBoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Must come first: RequestOf finds the request only through this handle.
      SetWindowObject(dlg, DWL_USER, static_cast<ObjectHandle>(lParam));
      auto box = RequestOf(dlg);
      if (!box) return TRUE;
      if (const char* icon = IconFor(box->type)) {
        SendDlgItemMessageA(dlg, kMessageBoxIconId, STM_SETICON, LoadIcon(0, icon), 0);
      }
      LayOut(dlg, *box);
      // Turns the MB_DEFBUTTON bits into an index: 0x200 gives 2, the third button. An index past
      // the end, such as 2 in a box with two buttons, falls back to the first.
      size_t def = (box->type & MB_DEFMASK) >> 8;
      if (def >= box->buttons.size()) def = 0;
      int defId = box->buttons[def].id;
      SendMessageA(dlg, DM_SETDEFID, static_cast<WPARAM>(defId), 0);
      // With lParam TRUE, wParam is the control's handle. DM_SETDEFID chooses the button for
      // Enter, and this moves the focus to it.
      SendMessageA(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, defId), TRUE);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      auto box = RequestOf(dlg);
      if (!box) return FALSE;
      int id = LOWORD(wParam);
      // Tested ahead of HasButton below, which would find the Help button too and close the box.
      if (id == IDHELP && (box->type & MB_HELP)) {
        SendHelpToOwner(dlg, *box);
        return TRUE;
      }
      if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
        // Escape and the close box: of the boxes without Cancel only the OK box answers them.
        if ((box->type & MB_TYPEMASK) == MB_OK) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (HasButton(*box, id)) EndDialog(dlg, id);
      return TRUE;
    }
    case WM_HELP:
      if (auto box = RequestOf(dlg)) SendHelpToOwner(dlg, *box);
      return TRUE;
    default: return FALSE;
  }
}

// Positions and sizes here are provisional, since LayOut replaces them on WM_INITDIALOG. What
// lasts are the ids, styles, titles and the item order, which is also the tab order.
std::vector<uint8_t> BuildTemplate(const BoxRequest& box, const std::string& caption) {
  using namespace dialog_styles;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
  if (box.type & (MB_SYSTEMMODAL | MB_TOPMOST)) t.exStyle |= WS_EX_TOPMOST;
  t.cx = 200;
  t.cy = 60;
  t.title = caption;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  if (IconFor(box.type)) {
    DialogItemTemplate icon;
    icon.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    icon.x = 8;
    icon.y = 8;
    icon.cx = 21;
    icon.cy = 20;
    icon.id = kMessageBoxIconId;
    icon.windowClass = NameOrOrdinal::Ordinal(kDialogAtomStatic);
    t.items.push_back(icon);
  }
  DialogItemTemplate text;
  text.style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX;
  text.x = 36;
  text.y = 8;
  text.cx = 150;
  text.cy = 20;
  text.id = static_cast<DWORD>(kMessageBoxTextId);
  text.windowClass = NameOrOrdinal::Ordinal(kDialogAtomStatic);
  text.title = NameOrOrdinal::Name(box.text);
  t.items.push_back(text);
  bool first = true;
  for (const MessageBoxButton& b : box.buttons) {
    DialogItemTemplate button;
    // WS_GROUP on the first button alone puts the buttons in one group, through which the arrow
    // keys move.
    button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (first ? WS_GROUP : 0);
    button.x = 8;
    button.y = 36;
    button.cx = 50;
    button.cy = 14;
    button.id = static_cast<DWORD>(b.id);
    button.windowClass = NameOrOrdinal::Ordinal(kDialogAtomButton);
    button.title = NameOrOrdinal::Name(b.label);
    t.items.push_back(button);
    first = false;
  }
  return WriteDialogTemplate(t);
}

}  // namespace

// The order counts: MB_DEFBUTTONn is an index into this list, and the buttons are placed from left
// to right in it. Unknown types get OK, so the list is never empty.
std::vector<MessageBoxButton> MessageBoxButtons(UINT type) {
  std::vector<MessageBoxButton> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    default: buttons = {{IDOK, "OK"}}; break;
  }
  if (type & MB_HELP) buttons.push_back({IDHELP, "Help"});
  return buttons;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  if (owner && !wm::Get(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto request = std::make_shared<BoxRequest>();
  BoxRequest& box = *request;
  box.type = type;
  box.owner = owner;
  // A modal dialog disables only its owner, so a task-modal box without one borrows the active
  // window.
  if (!owner && (type & MB_TASKMODAL)) box.owner = GetActiveWindow();
  box.text = text ? text : "";
  box.buttons = MessageBoxButtons(type);
  std::vector<uint8_t> bytes = BuildTemplate(box, caption ? caption : "Error");
  // The dialog receives the handle through lParam. The entry must stay in the table until the
  // modal loop has returned.
  ObjectHandle handle = Objects().Add(request);
  if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
  LRESULT result = DialogBoxFromBytes(0, bytes, box.owner, &MessageBoxProc, static_cast<LPARAM>(handle));
  Objects().Remove<BoxRequest>(handle);
  // Zero and negative results of the dialog call become 0, the answer for a box that was not
  // shown.
  return result > 0 ? static_cast<int>(result) : 0;
}

}  // namespace host
