/*
 * Implements the button window procedure and its drawing. ButtonProc turns mouse, keyboard and BM_
 * messages into changes of the ButtonState kept with the window, and SetPushed and SetCheck redraw
 * at once when a value really changes. A completed press, by mouse or space bar, ends in Click,
 * which updates the check state first and then sends BN_CLICKED to the parent. Handlers of the
 * parent can destroy the button, so notifications come last or are followed by little more than a
 * return. Owner-drawn buttons share the same state but leave the drawing to the parent.
 */
#include "host/user/controls/button.h"

#include <algorithm>

#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/objects.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/text.h"
#include "host/user/activation.h"
#include "host/user/controls/control_common.h"
#include "host/user/dialog_manager.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"

namespace host::controls {
namespace {

// Side of the square of check boxes and radio buttons, and the gap to the text.
constexpr int kBoxSize = 13;
constexpr int kBoxGap = 4;

// Created at WM_NCCREATE. `pushed` is only the look; `tracking` and `spaceDown` say which input
// holds the button down, so that a release without a matching press does nothing.
struct ButtonState : ControlBase {
  LRESULT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;  // the left button went down in the button
  bool spaceDown = false;
  bool mouseFocus = false;  // the focus arrives through a press
};

// The type is a number in the low style bits, not a set of flags, so it must be masked out and
// compared for equality.
DWORD TypeOf(DWORD style) { return style & BS_TYPEMASK; }
bool IsCheckType(DWORD t) {
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsPushType(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX; }

// BS_CENTER is BS_LEFT and BS_RIGHT together, so masking with it gives four cases; with neither
// bit set the caller's default applies.
UINT TextFormat(DWORD style, UINT horizontalDefault) {
  UINT f = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  switch (style & BS_CENTER) {
    case BS_LEFT: f |= DT_LEFT; break;
    case BS_RIGHT: f |= DT_RIGHT; break;
    case BS_CENTER: f |= DT_CENTER; break;
    default: f |= horizontalDefault; break;
  }
  // Vertical placement works only with DT_SINGLELINE, so a multi-line caption starts at the top
  // whatever its BS_VCENTER bits say.
  if (!(style & BS_MULTILINE)) {
    switch (style & BS_VCENTER) {
      case BS_TOP: f |= DT_TOP; break;
      case BS_BOTTOM: f |= DT_BOTTOM; break;
      default: f |= DT_VCENTER; break;
    }
  }
  return f;
}

// Draws the caption into `r` (grey when disabled); answers the rectangle
// the text covers, for the focus frame.
RECT DrawCaption(HDC dc, HWND hwnd, const RECT& r, UINT format) {
  std::string text = WindowText(hwnd);
  RECT measure = r;
  // DT_CALCRECT draws nothing and changes `measure` to the size of the text.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
  LONG w = Width(measure), h = Height(measure);
  RECT box = r;
  // Repeats the alignment DrawText will apply: a text 40 wide in a rectangle 100 wide starts 30
  // from its left edge.
  if (format & DT_CENTER) box.left = r.left + (Width(r) - w) / 2;
  else if (format & DT_RIGHT) box.left = r.right - w;
  box.right = box.left + w;
  if (format & DT_VCENTER) box.top = r.top + (Height(r) - h) / 2;
  else if (format & DT_BOTTOM) box.top = r.bottom - h;
  box.bottom = box.top + h;
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT target = r;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &target, format);
  return box;
}

// Sends the parent WM_DRAWITEM with the current state; `action` tells it whether the whole button,
// the pushed look or the focus changed. Without a parent or a message block nothing is drawn.
void PaintOwnerDraw(HWND hwnd, HDC dc, const ButtonState& st, UINT action) {
  HWND parent = NotifyTarget(hwnd);
  if (!parent) return;
  MessageBlock<DRAWITEMSTRUCT> dis;
  if (!dis) return;
  dis->CtlType = ODT_BUTTON;
  dis->CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis->itemID = 0;
  dis->itemAction = action;
  dis->itemState = (st.pushed ? ODS_SELECTED : 0) | (st.focused ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  dis->hwndItem = hwnd;
  dis->hDC = dc;
  dis->rcItem = ClientRectOf(hwnd);
  dis->itemData = 0;
  SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(dis->CtlID), dis.lparam());
}

// Draws the button from its state and style. The owner-drawn case leaves before SaveDC, so only
// the other types have their DC settings restored at the end.
void Paint(HWND hwnd, HDC dc, UINT action) {
  auto st = StateOf<ButtonState>(hwnd);
  if (!st) return;
  DWORD style = StyleOf(hwnd);
  DWORD type = TypeOf(style);
  if (type == BS_OWNERDRAW) {
    PaintOwnerDraw(hwnd, dc, *st, action);
    return;
  }
  RECT client = ClientRectOf(hwnd);
  int saved = SaveDC(dc);
  SelectObject(dc, FontOrDefault(st->font, SYSTEM_FONT));
  // Only check boxes, radio buttons and group boxes fill with this brush; the push types draw a
  // standard face and set their own text colour.
  HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE);
  bool enabled = IsWindowEnabled(hwnd) != 0;
  if (IsPushType(type) || type == BS_USERBUTTON) {
    RECT r = client;
    bool isDefault = type == BS_DEFPUSHBUTTON;
    // The dark frame takes one pixel on each side, and the face, caption and focus frame then move
    // inwards with `r`.
    if (isDefault) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
    UINT state = DFCS_BUTTONPUSH | (st->pushed ? DFCS_PUSHED : 0) | (enabled ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &r, DFC_BUTTON, state);
    RECT textRect = r;
    InflateRect(&textRect, -2, -2);
    // The caption moves one pixel right and down together with the sunken face.
    if (st->pushed) OffsetRect(&textRect, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawCaption(dc, hwnd, textRect, TextFormat(style, DT_CENTER));
    if (st->focused) {
      RECT focus = r;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  } else if (IsCheckType(type) || IsRadioType(type)) {
    FillRect(dc, &client, brush);
    bool leftText = (style & BS_LEFTTEXT) != 0;
    // Centres the square vertically: in a client area 20 high it starts at (20 - 13) / 2 = 3.
    int boxTop = client.top + (Height(client) - kBoxSize) / 2;
    RECT box = leftText ? RECT{client.right - kBoxSize, boxTop, client.right, boxTop + kBoxSize}
                        : RECT{client.left, boxTop, client.left + kBoxSize, boxTop + kBoxSize};
    UINT state = (IsRadioType(type) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (st->pushed ? DFCS_PUSHED : 0) |
                 (enabled ? 0 : DFCS_INACTIVE);
    if (st->check == BST_CHECKED) state |= DFCS_CHECKED;
    // The third state is drawn as a 3-state box that is also checked, so both flags are needed.
    if (st->check == BST_INDETERMINATE) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
    RECT textRect = client;
    if (leftText) textRect.right = box.left - kBoxGap;
    else textRect.left = box.right + kBoxGap;
    RECT covered = DrawCaption(dc, hwnd, textRect, TextFormat(style, leftText ? DT_RIGHT : DT_LEFT));
    // The focus frame surrounds the caption, not the box, so a button without text shows none.
    if (st->focused && !WindowText(hwnd).empty()) {
      InflateRect(&covered, 1, 1);
      // Growing the frame by a pixel can push it past the client area, for example when the
      // caption fills the full height.
      IntersectRect(&covered, &covered, &client);
      DrawFocusRect(dc, &covered);
    }
  } else if (type == BS_GROUPBOX) {
    FillRect(dc, &client, brush);
    std::string text = WindowText(hwnd);
    SIZE cell = FontCellSize(FontOrDefault(st->font, SYSTEM_FONT));
    RECT frame = client;
    // The frame's top edge runs through the middle of the caption line: with a cell 16 high it
    // lies 8 below the top.
    frame.top += cell.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      RECT textRect{client.left + 8, client.top, client.right - 8, client.top + cell.cy};
      RECT measure = textRect;
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_SINGLELINE | DT_CALCRECT);
      // Clears the etched line behind the caption with two pixels to spare on each side, so it
      // must come after DrawEdge and before the text.
      RECT gap{textRect.left - 2, textRect.top, std::min(measure.right + 2, client.right), textRect.bottom};
      FillRect(dc, &gap, brush);
      DrawCaption(dc, hwnd, textRect, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
  }
  RestoreDC(dc, saved);
}

// Draws the button now through a DC of its own.
void Redraw(HWND hwnd, UINT action) {
  if (!IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  Paint(hwnd, dc, action);
  ReleaseDC(hwnd, dc);
}

// Returns early when nothing changes, which keeps mouse moves during a press from redrawing the
// button each time.
void SetPushed(HWND hwnd, ButtonState& st, bool pushed) {
  if (st.pushed == pushed) return;
  st.pushed = pushed;
  Redraw(hwnd, ODA_SELECT);
}

// Ignores types that have no check state. No notification goes out from here.
void SetCheck(HWND hwnd, ButtonState& st, WPARAM value) {
  DWORD type = TypeOf(StyleOf(hwnd));
  if (!IsCheckType(type) && !IsRadioType(type)) return;
  // Keeps the two low bits. A 2 becomes checked unless the type has three states, and a 3 becomes
  // unchecked for every type.
  LRESULT v = static_cast<LRESULT>(value & 3);
  if (v == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) v = BST_CHECKED;
  if (v > BST_INDETERMINATE) v = BST_UNCHECKED;
  if (IsRadioType(type)) {
    // A radio button is a tab stop while it is checked.
    auto w = wm::Get(hwnd);
    if (w) w->style = v ? (w->style | WS_TABSTOP) : (w->style & ~WS_TABSTOP);
  }
  // The tab stop was set above even if the check stays the same, so a repeated BM_SETCHECK still
  // brings the style into line.
  if (st.check == v) return;
  st.check = v;
  Redraw(hwnd, ODA_DRAWENTIRE);
}

// The siblings of `hwnd` in its WS_GROUP run (the run starts at a window
// with WS_GROUP and ends before the next one), `hwnd` included.
std::vector<HWND> GroupRun(HWND hwnd) {
  HWND start = hwnd;
  // Walks back to the nearest window with WS_GROUP, or to the first sibling if none has it.
  while (!(StyleOf(start) & WS_GROUP)) {
    HWND prev = GetWindow(start, GW_HWNDPREV);
    if (!prev) break;
    start = prev;
  }
  std::vector<HWND> run;
  for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The start usually carries WS_GROUP itself and must not end its own run. With A (group), B,
    // C, D (group), a call for C gives A, B, C.
    if (h != start && (StyleOf(h) & WS_GROUP)) break;
    run.push_back(h);
  }
  return run;
}

bool IsButtonWindow(HWND hwnd) { return StateOf<ButtonState>(hwnd) != nullptr; }

// What a click does to the state before BN_CLICKED goes out.
void ClickAction(HWND hwnd, ButtonState& st) {
  DWORD type = TypeOf(StyleOf(hwnd));
  switch (type) {
    // Any non-zero state goes back to unchecked.
    case BS_AUTOCHECKBOX: SetCheck(hwnd, st, st.check ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles unchecked, checked, indeterminate: 0, 1, 2, then 0 again.
    case BS_AUTO3STATE: SetCheck(hwnd, st, static_cast<WPARAM>((st.check + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
      // Clears the others by message, so each runs its own SetCheck and also loses its tab stop.
      // Other window classes and button types in the run are left alone.
      for (HWND h : GroupRun(hwnd)) {
        if (h == hwnd || !IsButtonWindow(h)) continue;
        if (TypeOf(StyleOf(h)) == BS_AUTORADIOBUTTON) SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      SetCheck(hwnd, st, BST_CHECKED);
      break;
    // The types that are not automatic change nothing here; their parent sets the check in answer
    // to BN_CLICKED.
    default: break;
  }
}

// The state changes before the notification, so a parent that asks with BM_GETCHECK while handling
// BN_CLICKED gets the new value.
void Click(HWND hwnd) {
  auto st = StateOf<ButtonState>(hwnd);
  if (!st) return;
  ClickAction(hwnd, *st);
  NotifyParent(hwnd, BN_CLICKED);
}

// Tells the dialog manager how to treat the button: which one is the default, which can become it,
// and which are radio buttons. A group box answers as static text because it takes no input.
LRESULT DialogCode(DWORD style) {
  switch (TypeOf(style)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

}  // namespace

// Handles all messages of the class. Messages that arrive before WM_NCCREATE has made the state go
// to the default procedure.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    MakeState<ButtonState>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  auto st = StateOf<ButtonState>(hwnd);
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  DWORD style = StyleOf(hwnd);
  DWORD type = TypeOf(style);
  switch (msg) {
    case WM_GETDLGCODE: return DialogCode(style);
    case WM_NCHITTEST:
      // Lets the mouse through to the controls that lie inside the group box.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Reports the background as erased without touching it; Paint fills what the type needs.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, dc, ODA_DRAWENTIRE); });
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      st->font = static_cast<HFONT>(wParam);
      // The low word of lParam is the sender's redraw flag.
      if (LOWORD(static_cast<uint32_t>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(st->font);
    case WM_ENABLE: Redraw(hwnd, ODA_DRAWENTIRE); return 0;
    case WM_SETFOCUS: {
      st->focused = true;
      Redraw(hwnd, ODA_FOCUS);
      if (style & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      // Arriving at an unchecked radio button by keyboard checks it.
      if (IsRadioType(type) && !st->check && !st->mouseFocus && !(GetKeyState(VK_LBUTTON) < 0)) Click(hwnd);
      return 0;
    }
    case WM_KILLFOCUS:
      st->focused = false;
      // Losing the focus abandons a press by mouse or space bar without a click.
      if (st->tracking && GetCapture() == hwnd) ReleaseCapture();
      st->tracking = false;
      st->spaceDown = false;
      // Set directly instead of through SetPushed, since the redraw below shows both changes at
      // once.
      if (st->pushed) st->pushed = false;
      Redraw(hwnd, ODA_FOCUS);
      if (style & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDBLCLK:
      // These types report the double click and do not start a press. The others treat it as a
      // second press, so two quick clicks toggle an automatic check box twice.
      if ((style & BS_NOTIFY) || type == BS_OWNERDRAW || IsRadioType(type)) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) {
        // Marks the focus change as caused by the mouse, so the WM_SETFOCUS branch does not click
        // a radio button that the release is going to click anyway.
        st->mouseFocus = true;
        SetFocus(hwnd);
        st->mouseFocus = false;
      }
      // The focus change runs other windows' handlers, which may have destroyed this button.
      if (!wm::Get(hwnd)) return 0;
      SetCapture(hwnd);
      st->tracking = true;
      SetPushed(hwnd, *st, true);
      return 0;
    case WM_MOUSEMOVE:
      if (st->tracking) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT c = ClientRectOf(hwnd);
        // Dragging out of the button raises it and dragging back in pushes it again; the capture
        // keeps the moves coming while outside.
        SetPushed(hwnd, *st, PtInRect(&c, p) != 0);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!st->tracking) return 0;
      // Cleared before the capture is released, so a WM_CAPTURECHANGED caused by the release finds
      // no press to cancel.
      st->tracking = false;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT c = ClientRectOf(hwnd);
      bool inside = PtInRect(&c, p) != 0;
      SetPushed(hwnd, *st, false);
      if (GetCapture() == hwnd) ReleaseCapture();
      // Only a release inside counts as a click, and it comes last because the parent may destroy
      // the button in response.
      if (inside) Click(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press ends without a click.
      if (st->tracking) {
        st->tracking = false;
        SetPushed(hwnd, *st, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        // Ignores the repeated WM_KEYDOWN messages of a key that is held.
        if (!st->spaceDown) {
          st->spaceDown = true;
          SetPushed(hwnd, *st, true);
        }
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && st->spaceDown) {
        st->spaceDown = false;
        bool wasPushed = st->pushed;
        SetPushed(hwnd, *st, false);
        // A press that was undone in between, for instance by BM_SETSTATE with 0, gives no click.
        if (wasPushed) Click(hwnd);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case BM_GETCHECK: return (IsCheckType(type) || IsRadioType(type)) ? st->check : BST_UNCHECKED;
    case BM_SETCHECK: SetCheck(hwnd, *st, wParam); return 0;
    // Combines the check in the low two bits with the pushed and focus flags: checked, pushed and
    // focused gives 1 + 4 + 8 = 13.
    case BM_GETSTATE:
      return ((IsCheckType(type) || IsRadioType(type)) ? st->check : 0) | (st->pushed ? BST_PUSHED : 0) |
             (st->focused ? BST_FOCUS : 0);
    // Changes only the look; no click or notification follows.
    case BM_SETSTATE: SetPushed(hwnd, *st, wParam != 0); return 0;
    case BM_SETSTYLE: {
      auto w = wm::Get(hwnd);
      // Replaces the type bits alone; alignment and window style bits stay, and other bits of
      // wParam are dropped.
      if (w) w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd) || type == BS_GROUPBOX) return 0;
      // Plays a full press and release at client point (0, 0), so focus, check state and
      // notification follow the same path as a real click.
      SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace host::controls
