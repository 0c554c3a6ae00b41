/*
 * Implements the combo box as a selection field plus a separate popup list box. The list holds the
 * items and the selection, so most CB_ messages are passed on as their LB_ counterparts and the
 * field is painted from what the list answers. Drop places and shows the list and remembers the
 * selection; Close hides it and either keeps the new selection or restores the old one, then
 * notifies the parent. There is no edit field: the text of the combo is that of the selected item.
 * Notifications can destroy the combo, so the code checks the window again before sending the next
 * one.
 */
#include "host/user/controls/combo_box.h"

#include <algorithm>

#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/objects.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/user/activation.h"
#include "host/user/controls/control_common.h"
#include "host/user/controls/list_box.h"
#include "host/user/dialog_manager.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"

namespace host::controls {
namespace {

// Holds only what the list does not know. `list` is 0 before WM_CREATE and after WM_DESTROY, and
// ToList then answers CB_ERR.
struct ComboState : ControlBase {
  HWND list = 0;
  bool dropped = false;
  bool focused = false;
  int droppedHeight = 0;  // the list's height when dropped
  int droppedWidth = 0;   // CB_SETDROPPEDWIDTH (0: the combo's width)
  // Selection when the list opened, -1 for none; Close compares with it or goes back to it.
  int selAtDrop = -1;
  bool extendedUi = false;
};

bool OwnerDrawn(DWORD style) { return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// CB_ERR is negative like the list's own error answer, so callers need only test for a value below
// 0.
LRESULT ToList(const ComboState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!st.list) return CB_ERR;
  return SendMessageA(st.list, msg, wParam, lParam);
}

int CurSel(const ComboState& st) { return static_cast<int>(ToList(st, LB_GETCURSEL, 0, 0)); }

// At least 1, so an error answer of -1 cannot give the height calculations a negative item.
int ItemHeight(const ComboState& st) { return std::max<int>(1, static_cast<int>(ToList(st, LB_GETITEMHEIGHT, 0, 0))); }

// Lies inside the two-pixel sunken edge and is as wide as a scroll bar. A client area 100 wide
// with a 16-pixel bar gives 82 to 98; a very narrow combo gets a button that fills the inside.
RECT ButtonRect(HWND hwnd) {
  RECT c = ClientRectOf(hwnd);
  InflateRect(&c, -2, -2);
  c.left = std::max(c.left, c.right - GetSystemMetrics(SM_CXVSCROLL));
  return c;
}

// Takes what the button leaves, less one pixel all round: in the same 100-pixel example, 3 to 81.
RECT FieldRect(HWND hwnd) {
  RECT c = ClientRectOf(hwnd);
  InflateRect(&c, -2, -2);
  c.right = ButtonRect(hwnd).left;
  InflateRect(&c, -1, -1);
  return c;
}

std::string SelectedText(const ComboState& st) {
  int sel = CurSel(st);
  if (sel < 0) return std::string();
  LRESULT len = ToList(st, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
  if (len < 0) return std::string();
  // The extra bytes leave room for the terminator written after the text.
  SpaceString buf = SpaceString::Buffer(static_cast<uint32_t>(len) + 5);
  LRESULT n = ToList(st, LB_GETTEXT, static_cast<WPARAM>(sel), buf.lparam());
  if (n < 0) return std::string();
  // Uses the length from LB_GETTEXT, not the earlier one, and gives an empty string when either
  // call fails.
  return std::string(buf.data(), static_cast<size_t>(n));
}

void Paint(HWND hwnd, HDC dc) {
  auto st = StateOf<ComboState>(hwnd);
  if (!st) return;
  DWORD style = StyleOf(hwnd);
  bool enabled = IsWindowEnabled(hwnd) != 0;
  int saved = SaveDC(dc);
  SelectObject(dc, FontOrDefault(st->font, SYSTEM_FONT));
  HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW);
  RECT c = ClientRectOf(hwnd);
  RECT inner = c;
  // BF_ADJUST shrinks `inner` to the area within the edge, so the fill does not cover the border.
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &inner, brush);
  RECT button = ButtonRect(hwnd);
  DrawFrameControl(dc, &button, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (st->dropped ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE));
  RECT field = FieldRect(hwnd);
  // While the list is open the highlight belongs to the item in the list, not to the field.
  bool highlight = st->focused && !st->dropped;
  int sel = CurSel(*st);
  if (OwnerDrawn(style)) {
    HWND parent = NotifyTarget(hwnd);
    MessageBlock<DRAWITEMSTRUCT> dis;
    if (parent && dis) {
      dis->CtlType = ODT_COMBOBOX;
      dis->CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      // With no selection this is -1 as an unsigned number, and the item data below is 0; the
      // owner must expect both.
      dis->itemID = static_cast<UINT>(sel);
      dis->itemAction = ODA_DRAWENTIRE;
      dis->itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      dis->hwndItem = hwnd;
      dis->hDC = dc;
      dis->rcItem = field;
      dis->itemData = sel >= 0 ? static_cast<DWORD>(ToList(*st, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
      SendMessageA(parent, WM_DRAWITEM, dis->CtlID, dis.lparam());
    }
  } else {
    if (highlight) {
      FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    std::string text = SelectedText(*st);
    RECT tr = field;
    tr.left += 1;
    // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (highlight) DrawFocusRect(dc, &field);
  }
  RestoreDC(dc, saved);
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The selection field is one item high plus its frame.
void FitHeight(HWND hwnd, const ComboState& st) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // An item 16 high gives a window 24 high; six of the eight extra pixels are FieldRect's insets
  // at top and bottom.
  int height = ItemHeight(st) + 8;
  if (Height(wr) != height) {
    SetWindowPos(hwnd, 0, 0, 0, Width(wr), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Opens the list next to the field. `pressed` is true when a mouse press opened it and false for
// keys and CB_SHOWDROPDOWN.
void Drop(HWND hwnd, ComboState& st, bool pressed) {
  if (st.dropped || !st.list) return;
  // Sent before the items are counted, so a parent may fill the list in answer to it and the
  // height still fits.
  NotifyParent(hwnd, CBN_DROPDOWN);
  if (!wm::Get(hwnd)) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int count = static_cast<int>(ToList(st, LB_GETCOUNT, 0, 0));
  int h = ItemHeight(st);
  // As high as its items, up to droppedHeight, plus two for the border. With items 16 high and a
  // limit of 100, three items give 50 and twenty give 102; an empty list gets the height of one
  // item.
  int height = std::max(h, std::min(st.droppedHeight, std::max(1, count) * h)) + 2;
  int width = std::max<int>(Width(wr), st.droppedWidth);
  RECT screen = VirtualScreenRect();
  int y = wr.bottom;
  // Opens upwards only if the list fits there completely; otherwise it stays below, even if cut
  // off.
  if (y + height > screen.bottom && wr.top - height >= screen.top) y = wr.top - height;  // no room below
  st.dropped = true;
  st.selAtDrop = CurSel(st);
  // SWP_NOACTIVATE leaves the focus with the combo; losing it would close the list again through
  // WM_KILLFOCUS.
  SetWindowPos(st.list, HWND_TOPMOST, wr.left, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  BeginComboTracking(st.list, pressed);
  Redraw(hwnd);
}

// Closes the list; `chosen` keeps the selection made in it, otherwise the
// selection before dropping comes back.
void Close(HWND hwnd, ComboState& st, bool chosen, bool notify) {
  if (!st.dropped) return;
  // Cleared first, so a nested Close caused by releasing the capture or hiding the list returns at
  // once.
  st.dropped = false;
  if (GetCapture() == st.list) ReleaseCapture();
  ShowWindow(st.list, SW_HIDE);
  Redraw(hwnd);
  if (!notify) return;
  if (chosen) {
    // The parent hears of a change only if the selection differs from the one at opening;
    // CBN_SELENDOK goes out either way.
    if (CurSel(st) != st.selAtDrop) NotifyParent(hwnd, CBN_SELCHANGE);
    if (!wm::Get(hwnd)) return;
    NotifyParent(hwnd, CBN_SELENDOK);
  } else {
    // A stored -1 clears the selection again. The field was only invalidated above, so its later
    // painting already shows the restored item.
    ToList(st, LB_SETCURSEL, static_cast<WPARAM>(st.selAtDrop), 0);
    NotifyParent(hwnd, CBN_SELENDCANCEL);
  }
  // Comes last, after the outcome has been reported.
  if (wm::Get(hwnd)) NotifyParent(hwnd, CBN_CLOSEUP);
}

// Keys given to the closed box change its selection directly.
void KeyToList(HWND hwnd, ComboState& st, UINT msg, WPARAM key) {
  // Comparing the selection before and after shows whether the key had an effect, so a key at the
  // end of the list sends nothing.
  int before = CurSel(st);
  ToList(st, msg, key, 0);
  if (CurSel(st) != before) {
    Redraw(hwnd);
    // With the list open, the notifications wait for Close, which can still cancel the change.
    if (!st.dropped) {
      NotifyParent(hwnd, CBN_SELCHANGE);
      if (wm::Get(hwnd)) NotifyParent(hwnd, CBN_SELENDOK);
    }
  }
}

}  // namespace

// Lets code outside this procedure end the drop. It does nothing if `combo` has no combo state or
// its list is already closed.
void ComboListDone(HWND combo, bool chosen) {
  auto st = StateOf<ComboState>(combo);
  if (st) Close(combo, *st, chosen, true);
}

// Handles the combo's own messages and forwards the item messages to the list. Until WM_NCCREATE
// has made the state, everything goes to the default procedure.
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    MakeState<ComboState>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  auto st = StateOf<ComboState>(hwnd);
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_CREATE: {
      auto cs = FromLParam<CREATESTRUCTA>(lParam);
      // LBS_NOINTEGRALHEIGHT keeps the list at exactly the height Drop gives it.
      DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_COMBOBOX | LBS_NOINTEGRALHEIGHT;
      if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
      if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
      if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
      if (style & CBS_SORT) listStyle |= LBS_SORT;
      // The popup is owned by the top-level window, not by the combo; a combo that is itself
      // top-level gets a list without an owner.
      HWND root = GetAncestor(hwnd, GA_ROOT);
      int width = cs ? cs->cx : 100;
      st->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_COMBOLBOX, "", listStyle, 0, 0, width, 100,
                                 root == hwnd ? 0 : root, 0, 0, 0);
      // An answer of -1 makes the creation of the combo fail, since it cannot work without its
      // list.
      if (!st->list) return -1;
      AttachListToCombo(st->list, hwnd);
      int total = cs ? cs->cy : 0;
      int field = ItemHeight(*st) + 8;
      // The height given at creation covers field and open list together: 120 with items 16 high
      // leaves 120 - 24 = 96 for the list, and at least one item is kept. FitHeight then shrinks
      // the window to the field.
      st->droppedHeight = std::max(ItemHeight(*st), total - field);
      FitHeight(hwnd, *st);
      return 0;
    }
    case WM_DESTROY:
      if (st->list) {
        // Makes any Close during the destruction a no-op, so no closing notifications go out.
        st->dropped = false;
        DestroyWindow(st->list);
        st->list = 0;
      }
      return 0;
    // With the list open, Enter and Escape must reach the combo to close it instead of pressing a
    // dialog's default or cancel button.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (st->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, dc); });
    case WM_SETFONT:
      st->font = static_cast<HFONT>(wParam);
      // The list needs the new font first, because FitHeight takes the item height from it.
      // Owner-drawn items do not get their height from the font.
      ToList(*st, WM_SETFONT, wParam, 0);
      if (!OwnerDrawn(style)) FitHeight(hwnd, *st);
      if (LOWORD(static_cast<uint32_t>(lParam))) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(st->font);
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_SETFOCUS:
      st->focused = true;
      Redraw(hwnd);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focused = false;
      // Leaving an open combo counts as cancelling, so the earlier selection returns.
      Close(hwnd, *st, false, true);
      Redraw(hwnd);
      if (wm::Get(hwnd)) NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Moving the focus runs other handlers, which may have destroyed the combo.
      if (!wm::Get(hwnd)) return 0;
      if (st->dropped) Close(hwnd, *st, true, true);
      else Drop(hwnd, *st, true);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam is set while Alt is held; Alt with an up or down arrow opens or closes
      // the list.
      if ((wParam == VK_DOWN || wParam == VK_UP) && (static_cast<uint32_t>(lParam) & (1u << 29))) {
        if (st->dropped) Close(hwnd, *st, true, true);
        else Drop(hwnd, *st, false);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_F4:
          if (st->dropped) Close(hwnd, *st, true, true);
          else Drop(hwnd, *st, false);
          return 0;
        // Enter accepts and Escape below cancels; both do nothing while the list is closed.
        case VK_RETURN: Close(hwnd, *st, true, true); return 0;
        case VK_ESCAPE: Close(hwnd, *st, false, true); return 0;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
        case VK_LEFT:
        // Left and right act as up and down, since the list has one column to move through.
        case VK_RIGHT: KeyToList(hwnd, *st, WM_KEYDOWN, wParam == VK_LEFT ? VK_UP : wParam == VK_RIGHT ? VK_DOWN : wParam); return 0;
        default: return 0;
      }
    case WM_CHAR:
      // Control characters such as Enter, Tab and Escape are not used for searching the list.
      if (wParam >= 0x20) KeyToList(hwnd, *st, WM_CHAR, wParam);
      return 0;
    case WM_GETTEXT: {
      std::string text = SelectedText(*st);
      return CopyTextOut(text, static_cast<Addr32>(lParam), wParam);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(SelectedText(*st).size());
    case WM_SETTEXT: {
      // Setting the text selects the item with exactly this string, searching from the start, and
      // fails if there is none. The parent is not notified.
      int i = static_cast<int>(ToList(*st, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam));
      if (i < 0) return CB_ERR;
      ToList(*st, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      Redraw(hwnd);
      return TRUE;
    }

    case CB_ADDSTRING: return ToList(*st, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return ToList(*st, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      LRESULT r = ToList(*st, LB_DELETESTRING, wParam, lParam);
      // The deleted item may have been the one shown in the field.
      Redraw(hwnd);
      return r;
    }
    case CB_RESETCONTENT:
      ToList(*st, LB_RESETCONTENT, 0, 0);
      Redraw(hwnd);
      return CB_OKAY;
    case CB_GETCOUNT: return ToList(*st, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(*st, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
      LRESULT r = ToList(*st, LB_SETCURSEL, wParam, 0);
      Redraw(hwnd);
      return r;
    }
    case CB_GETLBTEXT: return ToList(*st, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(*st, LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA: return ToList(*st, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return ToList(*st, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return ToList(*st, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(*st, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      LRESULT r = ToList(*st, LB_SELECTSTRING, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case CB_SHOWDROPDOWN:
      // Closing this way accepts the current selection, as a press on the open combo does.
      if (wParam) Drop(hwnd, *st, false);
      else Close(hwnd, *st, true, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return st->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto r = FromLParam<RECT>(lParam);
      if (!r) return CB_ERR;
      RECT wr;
      GetWindowRect(hwnd, &wr);
      *r = RECT{wr.left, wr.top, wr.left + std::max<int>(Width(wr), st->droppedWidth), wr.bottom + st->droppedHeight + 2};
      return CB_OKAY;
    }
    case CB_SETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(hwnd, &wr);
      // The list is never narrower than the combo, and the answer is the width actually stored.
      st->droppedWidth = std::max<int>(static_cast<int>(wParam), Width(wr));
      return st->droppedWidth;
    }
    case CB_GETDROPPEDWIDTH: {
      RECT wr;
      GetWindowRect(hwnd, &wr);
      return std::max<int>(st->droppedWidth, Width(wr));
    }
    case CB_SETITEMHEIGHT: {
      // Index -1 means the selection field; its window gets the same eight extra pixels as in
      // FitHeight. Other indexes are items of the list.
      if (static_cast<int>(wParam) == -1) {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        SetWindowPos(hwnd, 0, 0, 0, Width(wr), static_cast<int>(lParam) + 8, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return CB_OKAY;
      }
      return ToList(*st, LB_SETITEMHEIGHT, wParam, lParam);
    }
    case CB_GETITEMHEIGHT:
      // Takes the eight pixels off again, so a client area 24 high answers 16.
      if (static_cast<int>(wParam) == -1) return Height(ClientRectOf(hwnd)) - 8;
      return ToList(*st, LB_GETITEMHEIGHT, wParam, 0);
    case CB_GETTOPINDEX: return ToList(*st, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ToList(*st, LB_SETTOPINDEX, wParam, 0);
    case CB_SETEXTENDEDUI: st->extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return st->extendedUi ? TRUE : FALSE;
    case CB_INITSTORAGE: return ToList(*st, LB_INITSTORAGE, wParam, lParam);
    // Text limits and edit selections concern an edit field, which this combo lacks, so this
    // message and the next two have fixed answers.
    case CB_LIMITTEXT: return TRUE;
    case CB_GETEDITSEL: return 0;
    case CB_SETEDITSEL: return CB_ERR;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace host::controls
