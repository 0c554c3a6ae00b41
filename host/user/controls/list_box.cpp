/*
 * Runs list boxes, both standalone ones and the list part of a combo box. ListBoxProc turns window
 * messages into calls on helpers that change the window's ListBoxState, invalidate what changed
 * and refresh the scroll bar; the later WM_PAINT draws from that state. User input funnels through
 * SelectByUser, whose answer decides whether LBN_SELCHANGE is sent, while LB_ messages change the
 * selection without notifying. WM_NCCREATE has to come first, because it makes the state the rest
 * relies on. A combo box attaches itself with AttachListToCombo before BeginComboTracking, after
 * which the mouse goes to ComboMouse until a choice or a cancel.
 */
#include "host/user/controls/list_box.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/font.h"
#include "host/gdi/objects.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/text.h"
#include "host/kernel/clock.h"
#include "host/user/activation.h"
#include "host/user/controls/combo_box.h"
#include "host/user/controls/control_common.h"
#include "host/user/dialog_manager.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"

namespace host::controls {
namespace {

// Upper limit both for the height an owner answers to WM_MEASUREITEM and for LB_SETITEMHEIGHT; the
// first is clamped to it, the second refused above it.
constexpr int kMaxItemHeight = 255;

// An owner-drawn list without LBS_HASSTRINGS keeps the added lParam in `data` and leaves `text`
// empty; other lists fill `text` and start `data` at 0.
struct Item {
  std::string text;
  DWORD data = 0;
  // Used by multiple-selection lists only; a single-selection list keeps its choice in curSel.
  bool selected = false;
};

// The selection lives in one of three places: curSel for single selection, Item::selected for
// several, noDataSel for several in a no-data list. Go through IsSelected and SetSelected so that
// the right one is used.
struct ListBoxState : ControlBase {
  std::vector<Item> items;       // every list but a no-data one
  int noDataCount = 0;           // LBS_NODATA: the count
  std::vector<bool> noDataSel;   // LBS_NODATA with several selections
  int curSel = -1;               // single selection
  int caretItem = 0;             // the item with the focus rectangle
  int anchor = 0;                // extended selection's fixed end
  // Index of the first item shown. Code that shrinks the list or resizes the window has to clamp
  // it to MaxTop again.
  int top = 0;
  int itemHeight = 0;
  int columnWidth = 0;
  int horizontalExtent = 0;
  bool focused = false;
  bool tracking = false;
  bool sizing = false;  // inside the integral-height resize
  bool vertBar = false;  // made with WS_VSCROLL (the bar comes and goes)
  bool horzBar = false;  // made with WS_HSCROLL
  // Combo box lists.
  HWND combo = 0;
  // While set, and a combo box is attached, mouse messages go to ComboMouse instead of the
  // ordinary press and drag handling.
  bool comboTracking = false;
  // The button is down from a press that opened the list or landed in it, so its release may close
  // the list.
  bool comboPressHeld = false;
  // ClockMicros time of the last scroll step made by ListBoxItemFromScreenPoint.
  int64_t lastAutoScroll = 0;
};

DWORD StyleOfList(HWND hwnd) { return StyleOf(hwnd); }
bool NoData(DWORD style) { return (style & LBS_NODATA) != 0; }
bool OwnerDraw(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Only an owner-drawn list can lack strings, and LBS_HASSTRINGS gives them back to it.
bool HasStrings(DWORD style) { return !OwnerDraw(style) || (style & LBS_HASSTRINGS); }
bool MultiSel(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool MultiColumn(DWORD style) { return (style & LBS_MULTICOLUMN) != 0; }

int Count(HWND hwnd, const ListBoxState& st) {
  return NoData(StyleOfList(hwnd)) ? st.noDataCount : static_cast<int>(st.items.size());
}

// The window owner drawing and notifications go to.
HWND OwnerOf(HWND hwnd, const ListBoxState& st) { return st.combo ? NotifyTarget(st.combo) : NotifyTarget(hwnd); }
// The window whose id and handle the owner sees: inside a combo box the list hides behind the
// combo box.
HWND IdWindow(HWND hwnd, const ListBoxState& st) { return st.combo ? st.combo : hwnd; }

void Notify(HWND hwnd, const ListBoxState& st, WORD code) {
  if (st.combo) return;  // a combo box reports for its list itself
  // These three codes need LBS_NOTIFY; the focus codes reach the parent without it.
  if (code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL) {
    if (!(StyleOfList(hwnd) & LBS_NOTIFY)) return;
  }
  NotifyParent(hwnd, code);
}

bool IsSelected(HWND hwnd, const ListBoxState& st, int i) {
  DWORD style = StyleOfList(hwnd);
  if (i < 0 || i >= Count(hwnd, st)) return false;
  if (!MultiSel(style)) return i == st.curSel;
  // noDataSel may be shorter than the count; items past its end count as unselected, and
  // SetSelected grows it when needed.
  if (NoData(style)) return static_cast<size_t>(i) < st.noDataSel.size() && st.noDataSel[static_cast<size_t>(i)];
  return st.items[static_cast<size_t>(i)].selected;
}

// Writes the multiple-selection flags only. It neither repaints nor touches curSel, so callers
// invalidate the item or the whole list themselves.
void SetSelected(HWND hwnd, ListBoxState& st, int i, bool on) {
  DWORD style = StyleOfList(hwnd);
  if (i < 0 || i >= Count(hwnd, st)) return;
  if (NoData(style)) {
    if (st.noDataSel.size() < static_cast<size_t>(st.noDataCount)) st.noDataSel.resize(static_cast<size_t>(st.noDataCount));
    st.noDataSel[static_cast<size_t>(i)] = on;
  } else {
    st.items[static_cast<size_t>(i)].selected = on;
  }
}

// Whole rows that fit: a client height of 100 with 16-pixel items gives 6. The inner max avoids
// dividing by zero, the outer one keeps the result usable as a divisor in a tiny window.
int RowsPerColumn(HWND hwnd, const ListBoxState& st) {
  return std::max(1, Height(ClientRectOf(hwnd)) / std::max(1, st.itemHeight));
}

// Items wholly visible (at least 1).
int PageSize(HWND hwnd, const ListBoxState& st) {
  int rows = RowsPerColumn(hwnd, st);
  if (!MultiColumn(StyleOfList(hwnd))) return rows;
  int cols = std::max(1, Width(ClientRectOf(hwnd)) / std::max(1, st.columnWidth));
  return rows * cols;
}

// The largest top that still fills the view. One column: 10 items with 4 visible give 6. Several
// columns: 10 items in rows of 4 make 3 columns, and with 2 visible the answer is (3 - 2) * 4 = 4,
// the start of a column.
int MaxTop(HWND hwnd, const ListBoxState& st) {
  int count = Count(hwnd, st);
  if (MultiColumn(StyleOfList(hwnd))) {
    int rows = RowsPerColumn(hwnd, st);
    int cols = std::max(1, Width(ClientRectOf(hwnd)) / std::max(1, st.columnWidth));
    int totalCols = (count + rows - 1) / rows;
    return std::max(0, totalCols - cols) * rows;
  }
  return std::max(0, count - PageSize(hwnd, st));
}

// The rectangle is relative to `top` and is not cut to the client area, so items scrolled out of
// view get coordinates outside it.
RECT ItemRect(HWND hwnd, const ListBoxState& st, int i) {
  RECT c = ClientRectOf(hwnd);
  if (MultiColumn(StyleOfList(hwnd))) {
    int rows = RowsPerColumn(hwnd, st);
    int rel = i - st.top;
    // Rounds down for items before `top`, where plain division would round towards zero. With 4
    // rows and rel = -1 this gives column -1 and then row 3: the bottom of the column just left of
    // the view.
    int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
    int row = rel - col * rows;
    return RECT{col * st.columnWidth, row * st.itemHeight, (col + 1) * st.columnWidth, (row + 1) * st.itemHeight};
  }
  int y = (i - st.top) * st.itemHeight;
  return RECT{0, y, c.right, y + st.itemHeight};
}

// The item at a client point: its index (nearest when outside), and
// whether the point lies outside the client area or past the items.
int ItemAt(HWND hwnd, const ListBoxState& st, POINT p, bool* outside) {
  RECT c = ClientRectOf(hwnd);
  int count = Count(hwnd, st);
  bool out = !PtInRect(&c, p);
  int index;
  if (MultiColumn(StyleOfList(hwnd))) {
    int rows = RowsPerColumn(hwnd, st);
    int col = std::max(0, p.x) / std::max(1, st.columnWidth);
    // A partial row at the bottom holds no item of its own, because the items continue in the next
    // column, so the row is held to the last whole one.
    int row = std::clamp<int>(p.y / std::max(1, st.itemHeight), 0, rows - 1);
    index = st.top + col * rows + row;
  } else {
    int y = p.y;
    // -5 / 16 is 0 in C++, which would name the top item for a point above the list; -1 is forced
    // instead, giving the item before `top`.
    int row = y < 0 ? -1 : y / std::max(1, st.itemHeight);
    index = st.top + row;
  }
  // Blank space after the last item counts as outside, with the last item as the nearest. In an
  // empty list this yields -1, which the next test keeps.
  if (index >= count) {
    out = true;
    index = count - 1;
  }
  if (index < 0) {
    out = true;
    index = count > 0 ? 0 : -1;
  }
  if (outside) *outside = out;
  return index;
}

void UpdateScrollBars(HWND hwnd, const ListBoxState& st) {
  // The bars the list was made with are added back to the style, so a bar that is currently gone
  // is still updated and can return when the items no longer fit.
  DWORD style = StyleOfList(hwnd) | (st.vertBar ? WS_VSCROLL : 0) | (st.horzBar ? WS_HSCROLL : 0);
  int count = Count(hwnd, st);
  if (MultiColumn(style)) {
    if (!(style & WS_HSCROLL)) return;
    int rows = RowsPerColumn(hwnd, st);
    int cols = std::max(1, Width(ClientRectOf(hwnd)) / std::max(1, st.columnWidth));
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((style & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    si.nMin = 0;
    // The horizontal bar counts columns, not items: 10 items in rows of 4 give a range of 0 to 2,
    // and the position is top / rows.
    si.nMax = std::max(0, (count + rows - 1) / rows - 1);
    si.nPage = static_cast<UINT>(cols);
    si.nPos = st.top / rows;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    return;
  }
  if (!(style & WS_VSCROLL)) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((style & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
  si.nMin = 0;
  // A scroll bar's last position is nMax - nPage + 1, so count - 1 makes it agree with MaxTop: 10
  // items and a page of 4 give 9 - 4 + 1 = 6.
  si.nMax = std::max(0, count - 1);
  si.nPage = static_cast<UINT>(PageSize(hwnd, st));
  si.nPos = st.top;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// The way to scroll: it limits `top`, then repaints and moves the bar, but only if `top` really
// changed.
void SetTop(HWND hwnd, ListBoxState& st, int top) {
  if (MultiColumn(StyleOfList(hwnd))) {
    int rows = RowsPerColumn(hwnd, st);
    // Rounded down to the start of a column. MaxTop is a multiple of `rows` too, so the clamp
    // below keeps that alignment.
    top = top / rows * rows;
  }
  top = std::clamp(top, 0, MaxTop(hwnd, st));
  if (top == st.top) return;
  st.top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBars(hwnd, st);
}

// Scrolls as little as needed. With a page of 4, item 9 goes to the bottom by top = 9 - 4 + 1 = 6.
// In columns of 4 rows with 2 visible (page 8), item 9 lies in the column starting at 8, so top =
// 8 - 8 + 4 = 4. A negative index, meaning no selection, does nothing.
void EnsureVisible(HWND hwnd, ListBoxState& st, int i) {
  if (i < 0) return;
  if (MultiColumn(StyleOfList(hwnd))) {
    int rows = RowsPerColumn(hwnd, st);
    int page = PageSize(hwnd, st);
    if (i < st.top) SetTop(hwnd, st, i);
    else if (i >= st.top + page) SetTop(hwnd, st, (i / rows) * rows - page + rows);
    return;
  }
  int page = PageSize(hwnd, st);
  if (i < st.top) SetTop(hwnd, st, i);
  else if (i >= st.top + page) SetTop(hwnd, st, i - page + 1);
}

void InvalidateItem(HWND hwnd, const ListBoxState& st, int i) {
  // Callers pass the old or new selection unchecked, and -1 stands for none.
  if (i < 0) return;
  RECT r = ItemRect(hwnd, st, i);
  InvalidateRect(hwnd, &r, TRUE);
}

// The font's height is the starting value and remains when there is no owner to ask. An
// owner-drawn list then sends WM_MEASUREITEM once, for item 0, and uses that one height for all
// its items, variable-height style included.
void MeasureItemHeight(HWND hwnd, ListBoxState& st) {
  DWORD style = StyleOfList(hwnd);
  SIZE cell = FontCellSize(FontOrDefault(st.font, SYSTEM_FONT));
  st.itemHeight = std::max<LONG>(1, cell.cy);
  if (!OwnerDraw(style)) return;
  HWND owner = OwnerOf(hwnd, st);
  MessageBlock<MEASUREITEMSTRUCT> mis;
  if (!owner || !mis) return;
  mis->CtlType = st.combo ? ODT_COMBOBOX : ODT_LISTBOX;
  mis->CtlID = static_cast<UINT>(GetDlgCtrlID(IdWindow(hwnd, st)));
  mis->itemID = 0;
  mis->itemWidth = static_cast<UINT>(Width(ClientRectOf(hwnd)));
  // Filled in beforehand, so an owner that leaves the field alone keeps the font's height.
  mis->itemHeight = static_cast<UINT>(st.itemHeight);
  SendMessageA(owner, WM_MEASUREITEM, mis->CtlID, mis.lparam());
  // Keeps later divisions by the height valid: an answer of 0 becomes 1, and 300 becomes 255.
  st.itemHeight = std::clamp<int>(static_cast<int>(mis->itemHeight), 1, kMaxItemHeight);
}

// An owner-drawn item is left entirely to the owner through WM_DRAWITEM; otherwise the background,
// text and focus rectangle are drawn here. `i` must be a valid index, as it is used unchecked.
void DrawItem(HWND hwnd, const ListBoxState& st, HDC dc, int i, HBRUSH brush) {
  DWORD style = StyleOfList(hwnd);
  RECT r = ItemRect(hwnd, st, i);
  bool selected = IsSelected(hwnd, st, i);
  bool focus = st.focused && i == st.caretItem;
  if (OwnerDraw(style)) {
    HWND owner = OwnerOf(hwnd, st);
    MessageBlock<DRAWITEMSTRUCT> dis;
    if (!owner || !dis) return;
    dis->CtlType = st.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis->CtlID = static_cast<UINT>(GetDlgCtrlID(IdWindow(hwnd, st)));
    dis->itemID = static_cast<UINT>(i);
    dis->itemAction = ODA_DRAWENTIRE;
    dis->itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis->hwndItem = IdWindow(hwnd, st);
    dis->hDC = dc;
    dis->rcItem = r;
    dis->itemData = NoData(style) ? 0 : st.items[static_cast<size_t>(i)].data;
    SendMessageA(owner, WM_DRAWITEM, dis->CtlID, dis.lparam());
    return;
  }
  // Relies on WM_NCCREATE dropping LBS_NODATA from lists that are not owner-drawn: a no-data list
  // has no Item to read here.
  const std::string& text = st.items[static_cast<size_t>(i)].text;
  COLORREF oldText = GetTextColor(dc);
  if (selected) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    FillRect(dc, &r, brush);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  RECT tr = r;
  tr.left += 2;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
  // Paint sets up the colours once for all items, so a highlighted or grey text colour must not
  // leak into the next item.
  SetTextColor(dc, oldText);
  if (focus) DrawFocusRect(dc, &r);
}

void Paint(HWND hwnd, HDC dc) {
  auto st = StateOf<ListBoxState>(hwnd);
  if (!st) return;
  // Font, background mode and colours chosen below are undone together by RestoreDC, leaving the
  // caller's DC as it was.
  int saved = SaveDC(dc);
  SelectObject(dc, FontOrDefault(st->font, SYSTEM_FONT));
  // For a combo box's list the colours are requested in the combo box's name, not the list's.
  HBRUSH brush = ControlColors(st->combo ? st->combo : hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW);
  SetBkMode(dc, TRANSPARENT);
  RECT c = ClientRectOf(hwnd);
  FillRect(dc, &c, brush);
  RECT clip;
  GetClipBox(dc, &clip);
  int count = Count(hwnd, *st);
  for (int i = st->top; i < count; ++i) {
    RECT r = ItemRect(hwnd, *st, i);
    // In one column the later items lie further down, so drawing can stop here. With several
    // columns the next one starts at the top again, and only passing the right edge ends the loop.
    if (r.top >= c.bottom && !MultiColumn(StyleOfList(hwnd))) break;
    if (r.left >= c.right) break;
    RECT visible;
    if (!IntersectRect(&visible, &r, &clip)) continue;
    DrawItem(hwnd, *st, dc, i, brush);
  }
  RestoreDC(dc, saved);
}

// Single selection: makes `i` the selection and the caret item.
bool SelectSingle(HWND hwnd, ListBoxState& st, int i) {
  int old = st.curSel;
  int oldCaret = st.caretItem;
  st.curSel = i;
  // Clearing the selection with -1 leaves the caret item where it is, so the keyboard still has a
  // place to start from.
  if (i >= 0) st.caretItem = i;
  if (old != i) InvalidateItem(hwnd, st, old);
  if (old != i || oldCaret != st.caretItem) {
    InvalidateItem(hwnd, st, oldCaret);
    InvalidateItem(hwnd, st, i);
  }
  EnsureVisible(hwnd, st, i);
  // Choosing the item already selected answers false, and so causes no second LBN_SELCHANGE.
  return old != i;
}

// Extended selection: only anchor..i selected.
bool SelectRange(HWND hwnd, ListBoxState& st, int from, int to, bool clearOthers) {
  bool changed = false;
  // The ends may come in either order, since the anchor can lie below the new item: from 5 to 2
  // selects 2 to 5, both included.
  int lo = std::min(from, to), hi = std::max(from, to);
  int count = Count(hwnd, st);
  for (int k = 0; k < count; ++k) {
    bool want = k >= lo && k <= hi;
    // Without clearOthers, items outside the range keep their state, which is how Ctrl+Shift adds
    // a range.
    if (!want && !clearOthers) continue;
    if (IsSelected(hwnd, st, k) != want) {
      SetSelected(hwnd, st, k, want);
      InvalidateItem(hwnd, st, k);
      changed = true;
    }
  }
  return changed;
}

// Moves the focus rectangle and scrolls to it, leaving the selection alone. Callers check the
// index first.
void MoveCaretItem(HWND hwnd, ListBoxState& st, int i) {
  int old = st.caretItem;
  st.caretItem = i;
  InvalidateItem(hwnd, st, old);
  InvalidateItem(hwnd, st, i);
  EnsureVisible(hwnd, st, i);
}

// The selection a press or key gives item `i`.
bool SelectByUser(HWND hwnd, ListBoxState& st, int i, bool shift, bool ctrl, bool toggle) {
  DWORD style = StyleOfList(hwnd);
  if (i < 0 || (style & LBS_NOSEL)) return false;
  if (!MultiSel(style)) return SelectSingle(hwnd, st, i);
  bool changed = false;
  if (style & LBS_EXTENDEDSEL) {
    if (shift) {
      // The anchor stays put, so further Shift selections turn around it: with anchor 3, Shift on
      // 6 selects 3 to 6, and then Shift on 1 selects 1 to 3.
      changed = SelectRange(hwnd, st, st.anchor, i, !ctrl);
    } else if (ctrl) {
      if (toggle) {
        SetSelected(hwnd, st, i, !IsSelected(hwnd, st, i));
        InvalidateItem(hwnd, st, i);
        changed = true;
      }
      st.anchor = i;
    } else {
      changed = SelectRange(hwnd, st, i, i, true);
      st.anchor = i;
    }
  } else if (toggle) {
    SetSelected(hwnd, st, i, !IsSelected(hwnd, st, i));
    InvalidateItem(hwnd, st, i);
    changed = true;
  }
  MoveCaretItem(hwnd, st, i);
  return changed;
}

int FindItem(HWND hwnd, const ListBoxState& st, int start, LPARAM key, bool exact) {
  DWORD style = StyleOfList(hwnd);
  int count = Count(hwnd, st);
  if (count == 0 || NoData(style)) return -1;
  std::string prefix = HasStrings(style) ? TextParam(key) : std::string();
  // The search starts after `start` and wraps, trying `start` itself last: with 5 items and start
  // 3 the order is 4, 0, 1, 2, 3. With -1 or an index out of range it begins at item 0.
  int from = (start < -1 || start >= count) ? 0 : start + 1;
  for (int n = 0; n < count; ++n) {
    int i = (from + n) % count;
    const Item& it = st.items[static_cast<size_t>(i)];
    bool match = HasStrings(style)
                     ? (exact ? CompareNoCase(it.text, prefix) == 0 : StartsWithNoCase(it.text, prefix))
                     : it.data == static_cast<DWORD>(key);
    if (match) return i;
  }
  return -1;
}

LRESULT InsertItem(HWND hwnd, ListBoxState& st, int index, LPARAM lParam, bool sortedAdd) {
  DWORD style = StyleOfList(hwnd);
  if (NoData(style)) return LB_ERR;
  Item item;
  if (HasStrings(style)) item.text = TextParam(lParam);
  else item.data = static_cast<DWORD>(lParam);
  int count = static_cast<int>(st.items.size());
  // A sorted add ignores the given index. The strict comparison puts an equal text after those
  // already there: "b" added to a, b, c lands at 2. LB_INSERTSTRING passes sortedAdd as false and
  // so keeps the index asked for.
  if (sortedAdd && (style & LBS_SORT) && HasStrings(style)) {
    index = count;
    for (int i = 0; i < count; ++i) {
      if (CompareNoCase(item.text, st.items[static_cast<size_t>(i)].text) < 0) {
        index = i;
        break;
      }
    }
  } else if (index == -1) {
    index = count;
  } else if (index < 0 || index > count) {
    return LB_ERR;
  }
  st.items.insert(st.items.begin() + index, item);
  // Items from `index` on move down by one, so the selection follows its item: selected 2 with an
  // insert at 2 becomes 3. A curSel of -1 is below any index and stays.
  if (!MultiSel(style) && st.curSel >= index) ++st.curSel;
  // `count` is the size before the insert; the first item of an empty list must leave the caret at
  // 0, not push it to 1.
  if (st.caretItem >= index && count > 0) ++st.caretItem;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBars(hwnd, st);
  return index;
}

LRESULT DeleteItem(HWND hwnd, ListBoxState& st, int index) {
  DWORD style = StyleOfList(hwnd);
  if (NoData(style) || index < 0 || index >= static_cast<int>(st.items.size())) return LB_ERR;
  // The owner is told before the item is erased, while its index and data are still valid, so it
  // can free what the data refers to.
  if (OwnerDraw(style)) {
    HWND owner = OwnerOf(hwnd, st);
    MessageBlock<DELETEITEMSTRUCT> del;
    if (owner && del) {
      del->CtlType = st.combo ? ODT_COMBOBOX : ODT_LISTBOX;
      del->CtlID = static_cast<UINT>(GetDlgCtrlID(IdWindow(hwnd, st)));
      del->itemID = static_cast<UINT>(index);
      del->hwndItem = IdWindow(hwnd, st);
      del->itemData = st.items[static_cast<size_t>(index)].data;
      SendMessageA(owner, WM_DELETEITEM, del->CtlID, del.lparam());
    }
  }
  st.items.erase(st.items.begin() + index);
  if (!MultiSel(style)) {
    if (st.curSel == index) st.curSel = -1;
    else if (st.curSel > index) --st.curSel;
  }
  // A caret after the deleted item follows its item up; a caret on the deleted item stays and so
  // names the next one. If the last of 5 items goes, caret 4 is past the end and becomes 3; an
  // emptied list ends at 0.
  if (st.caretItem > index || st.caretItem >= static_cast<int>(st.items.size())) {
    st.caretItem = std::max(0, st.caretItem - 1);
  }
  // With fewer items the old `top` could leave empty rows below the last item.
  st.top = std::clamp(st.top, 0, MaxTop(hwnd, st));
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBars(hwnd, st);
  return static_cast<LRESULT>(st.items.size());
}

void Reset(HWND hwnd, ListBoxState& st) {
  // An owner-drawn list is emptied item by item so that DeleteItem sends WM_DELETEITEM for each;
  // going from the end leaves the remaining indexes unchanged. Other lists are cleared in one
  // step.
  DWORD style = StyleOfList(hwnd);
  while (!NoData(style) && !st.items.empty() && OwnerDraw(style)) DeleteItem(hwnd, st, static_cast<int>(st.items.size()) - 1);
  st.items.clear();
  st.noDataCount = 0;
  st.noDataSel.clear();
  st.curSel = -1;
  st.caretItem = 0;
  st.anchor = 0;
  st.top = 0;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBars(hwnd, st);
}

// The keyboard's default handling; answers whether the selection changed.
bool KeyMove(HWND hwnd, ListBoxState& st, UINT vk) {
  DWORD style = StyleOfList(hwnd);
  int count = Count(hwnd, st);
  if (count == 0) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Single selection moves from the selected item, several selections from the caret item, which
  // may itself be unselected.
  int from = MultiSel(style) ? st.caretItem : (st.curSel >= 0 ? st.curSel : st.caretItem);
  // One item less than a page, so an item from the old view stays visible as a reference: 8
  // visible rows move by 7.
  int page = std::max(1, PageSize(hwnd, st) - 1);
  int rows = RowsPerColumn(hwnd, st);
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    case VK_DOWN: to = from + 1; break;
    case VK_LEFT: to = MultiColumn(style) ? from - rows : from - 1; break;
    case VK_RIGHT: to = MultiColumn(style) ? from + rows : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    case VK_SPACE:
      if (style & LBS_MULTIPLESEL) return SelectByUser(hwnd, st, st.caretItem, false, false, true);
      // Passing ctrl as true makes Space toggle the caret item without clearing the others; with
      // Shift it adds the range from the anchor.
      if (style & LBS_EXTENDEDSEL) return SelectByUser(hwnd, st, st.caretItem, shift, true, true);
      return false;
    default: return false;
  }
  to = std::clamp(to, 0, count - 1);
  // With nothing selected the first arrow or page key picks the caret item itself: in a fresh list
  // Down selects item 0, not 1. Home and End still go to their ends.
  if (!MultiSel(style) && st.curSel < 0 && vk != VK_HOME && vk != VK_END) to = std::clamp(from, 0, count - 1);
  // Here the keys only move the caret item, and Space does the selecting, so no change is
  // reported.
  if (style & LBS_MULTIPLESEL) {
    MoveCaretItem(hwnd, st, to);
    return false;
  }
  // Ctrl with an arrow walks the caret item past others without losing the selection; a following
  // Space toggles where it stops.
  if ((style & LBS_EXTENDEDSEL) && ctrl && !shift) {
    MoveCaretItem(hwnd, st, to);
    return false;
  }
  return SelectByUser(hwnd, st, to, shift, false, false);
}

// Answers -2 when the parent handled the key, -1 for the default handling,
// or the item to act on.
int AskParent(HWND hwnd, const ListBoxState& st, UINT msg, WPARAM key) {
  // A list that does not ask for keyboard messages, or belongs to a combo box, takes the default
  // handling at once.
  if (!(StyleOfList(hwnd) & LBS_WANTKEYBOARDINPUT) || st.combo) return -1;
  HWND owner = OwnerOf(hwnd, st);
  if (!owner) return -1;
  // The key goes in the low word and the caret item in the high word.
  LRESULT r = SendMessageA(owner, msg, MAKELONG(key, static_cast<uint32_t>(st.caretItem)), static_cast<LPARAM>(hwnd));
  return static_cast<int>(r);
}

// Shrinks the window so that no item is cut off at the bottom: a client height of 100 with
// 16-pixel items has 4 pixels over, and the window loses those 4. A client area no taller than one
// item is left alone.
void IntegralHeight(HWND hwnd, ListBoxState& st) {
  DWORD style = StyleOfList(hwnd);
  if ((style & LBS_NOINTEGRALHEIGHT) || st.sizing || st.itemHeight <= 0) return;
  RECT c = ClientRectOf(hwnd);
  int extra = Height(c) % st.itemHeight;
  if (extra == 0 || Height(c) <= st.itemHeight) return;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // SetWindowPos can bring a WM_SIZE that calls this function again; the flag makes that inner
  // call return at once.
  st.sizing = true;
  SetWindowPos(hwnd, 0, 0, 0, Width(wr), Height(wr) - extra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  st.sizing = false;
}

void ScrollMessage(HWND hwnd, ListBoxState& st, WORD code, int pos, bool horizontal) {
  // Sideways, the bar's positions are columns, so steps and thumb positions are multiplied by the
  // rows: position 2 with 4 rows gives top = 8.
  int unit = horizontal ? RowsPerColumn(hwnd, st) : 1;
  // Vertical paging keeps one item of overlap; sideways it moves by whole visible columns.
  int page = horizontal ? std::max(1, PageSize(hwnd, st)) : std::max(1, PageSize(hwnd, st) - 1);
  switch (code) {
    case SB_LINEUP: SetTop(hwnd, st, st.top - unit); break;
    case SB_LINEDOWN: SetTop(hwnd, st, st.top + unit); break;
    case SB_PAGEUP: SetTop(hwnd, st, st.top - page); break;
    case SB_PAGEDOWN: SetTop(hwnd, st, st.top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(hwnd, st, pos * unit); break;
    case SB_TOP: SetTop(hwnd, st, 0); break;
    case SB_BOTTOM: SetTop(hwnd, st, MaxTop(hwnd, st)); break;
    default: break;
  }
}

void FinishComboTracking(HWND hwnd, ListBoxState& st, bool chosen) {
  // The flags are cleared before the capture is released, because the release brings
  // WM_CAPTURECHANGED. If comboTracking were still set, that handler would come back here and
  // report a cancel before the real result.
  st.comboTracking = false;
  st.comboPressHeld = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (st.combo) ComboListDone(st.combo, chosen);
}

// Mouse handling while the combo box's list is open and holds the capture. Moving over an item
// selects it, releasing on it chooses it, and a press outside the list cancels.
LRESULT ComboMouse(HWND hwnd, ListBoxState& st, UINT msg, POINT p) {
  RECT c = ClientRectOf(hwnd);
  bool inside = PtInRect(&c, p) != 0;
  POINT screen = p;
  // The combo box's rectangle is in screen coordinates, so the point has to be converted before
  // the two are compared.
  ClientToScreen(hwnd, &screen);
  RECT comboRect;
  GetWindowRect(st.combo, &comboRect);
  bool overCombo = PtInRect(&comboRect, screen) != 0;
  switch (msg) {
    case WM_MOUSEMOVE:
      if (inside) {
        bool outside = false;
        int i = ItemAt(hwnd, st, p, &outside);
        if (!outside) SelectSingle(hwnd, st, i);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!inside) {
        FinishComboTracking(hwnd, st, false);
      } else {
        st.comboPressHeld = true;
        bool outside = false;
        int i = ItemAt(hwnd, st, p, &outside);
        if (!outside) SelectSingle(hwnd, st, i);
      }
      return 0;
    case WM_LBUTTONUP: {
      bool held = st.comboPressHeld;
      st.comboPressHeld = false;
      if (inside) {
        bool outside = false;
        int i = ItemAt(hwnd, st, p, &outside);
        // A release in the blank space below the items chooses nothing and leaves the list open.
        if (!outside) {
          SelectSingle(hwnd, st, i);
          FinishComboTracking(hwnd, st, true);
        }
        return 0;
      }
      // The release of the press that opened the list, over the combo box
      // itself, leaves the list open.
      if (held && overCombo) return 0;
      // A drag that began with a press and ended elsewhere closes the list without a choice. If no
      // press was held, the release is ignored.
      if (held) FinishComboTracking(hwnd, st, false);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

void AttachListToCombo(HWND list, HWND combo) {
  auto st = StateOf<ListBoxState>(list);
  if (!st) return;
  // Set before measuring, since it decides which owner gets WM_MEASUREITEM and makes the control
  // type ODT_COMBOBOX.
  st->combo = combo;
  MeasureItemHeight(list, *st);
}

// `pressed` tells whether the mouse button is still down from opening the list; ComboMouse then
// lets its release over the combo box pass without closing the list. The selected item is scrolled
// into view first.
void BeginComboTracking(HWND list, bool pressed) {
  auto st = StateOf<ListBoxState>(list);
  if (!st) return;
  st->comboTracking = true;
  st->comboPressHeld = pressed;
  EnsureVisible(list, *st, st->curSel);
  SetCapture(list);
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state is made here, so that WM_CREATE and later messages find it; messages without a state
  // get the default handling.
  if (msg == WM_NCCREATE) {
    MakeState<ListBoxState>(hwnd);
    auto w = wm::Get(hwnd);
    // A no-data list is owner-drawn with fixed heights and keeps no strings.
    if (w && (w->style & LBS_NODATA)) {
      if (!(w->style & LBS_OWNERDRAWFIXED) || (w->style & (LBS_HASSTRINGS | LBS_SORT))) w->style &= ~LBS_NODATA;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  auto st = StateOf<ListBoxState>(hwnd);
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  DWORD style = StyleOfList(hwnd);
  // The item count on entry, used by the cases below to check indexes. `index` is only meaningful
  // for messages that carry an item or a number in wParam.
  int count = Count(hwnd, *st);
  int index = static_cast<int>(wParam);
  switch (msg) {
    case WM_CREATE: {
      st->vertBar = (style & WS_VSCROLL) != 0;
      st->horzBar = (style & WS_HSCROLL) != 0;
      SIZE cell = FontCellSize(FontOrDefault(0, SYSTEM_FONT));
      // The starting column width is 16 character cells of the system font; LB_SETCOLUMNWIDTH
      // replaces it.
      st->columnWidth = std::max<LONG>(1, cell.cx * 16);
      // A combo box's list is measured once the combo box is attached.
      if (!(style & LBS_COMBOBOX)) MeasureItemHeight(hwnd, *st);
      else st->itemHeight = std::max<LONG>(1, FontCellSize(FontOrDefault(0, SYSTEM_FONT)).cy);
      IntegralHeight(hwnd, *st);
      UpdateScrollBars(hwnd, *st);
      return 0;
    }
    // Keeps a dialog box from using the arrow keys and typed characters for its own navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, dc); });
    case WM_SIZE:
      // This may resize the window and run a nested WM_SIZE; the steps after it then work with the
      // final height.
      IntegralHeight(hwnd, *st);
      st->top = std::clamp(st->top, 0, MaxTop(hwnd, *st));
      UpdateScrollBars(hwnd, *st);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      st->font = static_cast<HFONT>(wParam);
      // An owner-drawn list keeps the height its owner gave it, whatever the font.
      if (!OwnerDraw(style)) MeasureItemHeight(hwnd, *st);
      if (LOWORD(static_cast<uint32_t>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
      UpdateScrollBars(hwnd, *st);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(st->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
      st->focused = true;
      InvalidateItem(hwnd, *st, st->caretItem);
      Notify(hwnd, *st, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focused = false;
      if (st->tracking && GetCapture() == hwnd) ReleaseCapture();
      st->tracking = false;
      InvalidateItem(hwnd, *st, st->caretItem);
      Notify(hwnd, *st, LBN_KILLFOCUS);
      return 0;
    case WM_MOUSEACTIVATE:
      // Clicking the open list must not activate it and take the focus away.
      if (st->combo) return MA_NOACTIVATE;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (st->combo && st->comboTracking) return ComboMouse(hwnd, *st, msg, p);
      if (msg == WM_LBUTTONDBLCLK) {
        // The first press of the double click has already selected the item, so only the
        // notification is left to send.
        Notify(hwnd, *st, LBN_DBLCLK);
        return 0;
      }
      if (msg == WM_LBUTTONDOWN) {
        if (!st->combo && GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus runs the program's focus handlers, which may destroy the list; nothing more is
        // done if the window is gone.
        if (!wm::Get(hwnd)) return 0;
        bool outside = false;
        int i = ItemAt(hwnd, *st, p, &outside);
        // A press below the last item selects nothing, though the drag still starts, so moving
        // onto an item selects it.
        if (i >= 0 && !outside) {
          if (SelectByUser(hwnd, *st, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true)) {
            Notify(hwnd, *st, LBN_SELCHANGE);
          }
        }
        SetCapture(hwnd);
        st->tracking = true;
        return 0;
      }
      if (msg == WM_MOUSEMOVE) {
        if (!st->tracking || (style & LBS_MULTIPLESEL)) return 0;
        bool outside = false;
        // A point outside gives the nearest item, then replaced by the one just out of view so
        // that EnsureVisible scrolls by one: with top 5 and a page of 6, dragging below picks item
        // 11 and top becomes 6.
        int i = ItemAt(hwnd, *st, p, &outside);
        RECT c = ClientRectOf(hwnd);
        // Above or below the box the list scrolls towards the mouse.
        if (p.y < 0 && st->top > 0) i = st->top - 1;
        else if (p.y >= c.bottom && !MultiColumn(style)) i = std::min(count - 1, st->top + PageSize(hwnd, *st));
        // In an extended list the drag acts like Shift, selecting from the anchor set by the press
        // to the item under the mouse; otherwise the single selection follows the mouse.
        if (i >= 0 && SelectByUser(hwnd, *st, i, (style & LBS_EXTENDEDSEL) != 0, false, false)) {
          Notify(hwnd, *st, LBN_SELCHANGE);
        }
        return 0;
      }
      if (st->tracking) {
        st->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      st->tracking = false;
      // If another window takes the capture, the combo box's list can no longer see outside
      // clicks, so it closes without a choice. The list taking the capture again itself is no
      // loss.
      if (st->comboTracking && static_cast<HWND>(lParam) != hwnd) FinishComboTracking(hwnd, *st, false);
      return 0;
    case WM_KEYDOWN: {
      int item = AskParent(hwnd, *st, WM_VKEYTOITEM, wParam);
      // -2 means the parent did all the work. An item index is selected like a plain click, and
      // other answers, such as -1, fall through to KeyMove.
      if (item == -2) return 0;
      if (item >= 0 && item < count) {
        if (SelectByUser(hwnd, *st, item, false, false, false)) Notify(hwnd, *st, LBN_SELCHANGE);
        return 0;
      }
      if (KeyMove(hwnd, *st, wParam)) Notify(hwnd, *st, LBN_SELCHANGE);
      return 0;
    }
    case WM_CHAR: {
      // Without strings there is no text to match, so the parent names the item; a negative answer
      // does nothing.
      if (!HasStrings(style)) {
        int item = AskParent(hwnd, *st, WM_CHARTOITEM, wParam & 0xFF);
        if (item >= 0 && item < count && SelectByUser(hwnd, *st, item, false, false, false)) {
          Notify(hwnd, *st, LBN_SELCHANGE);
        }
        return 0;
      }
      char c = static_cast<char>(wParam & 0xFF);
      if (static_cast<unsigned char>(c) < 0x20) return 0;
      SpaceString prefix(std::string(1, c));
      // Searching on from the current item lets the same letter, typed again, step through the
      // matches: with matches at 1 and 4 it goes 1, 4, 1.
      int from = MultiSel(style) ? st->caretItem : st->curSel;
      int item = FindItem(hwnd, *st, from, prefix.lparam(), false);
      if (item >= 0 && SelectByUser(hwnd, *st, item, false, false, false)) Notify(hwnd, *st, LBN_SELCHANGE);
      return 0;
    }
    case WM_VSCROLL:
      if (!MultiColumn(style)) ScrollMessage(hwnd, *st, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)), false);
      return 0;
    case WM_HSCROLL:
      if (MultiColumn(style)) ScrollMessage(hwnd, *st, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)), true);
      return 0;
    case WM_MOUSEWHEEL: {
      int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      // Turning the wheel away from the user gives a positive delta and moves up, three items for
      // each notch of a one-column list.
      SetTop(hwnd, *st, st->top - notches * 3);
      return 0;
    }

    case LB_ADDSTRING: return InsertItem(hwnd, *st, -1, lParam, true);
    case LB_INSERTSTRING: return InsertItem(hwnd, *st, index, lParam, false);
    case LB_DELETESTRING: return DeleteItem(hwnd, *st, index);
    case LB_RESETCONTENT: Reset(hwnd, *st); return 0;
    case LB_SETCOUNT:
      if (!NoData(style) || index < 0) return LB_ERR;
      st->noDataCount = index;
      // A new count clears multiple selections; a single selection survives if it is still in
      // range.
      st->noDataSel.assign(MultiSel(style) ? static_cast<size_t>(index) : 0, false);
      if (st->curSel >= index) st->curSel = -1;
      // The inner max keeps the clamp's bounds in order when the count is 0.
      st->caretItem = std::clamp(st->caretItem, 0, std::max(0, index - 1));
      st->top = std::clamp(st->top, 0, MaxTop(hwnd, *st));
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateScrollBars(hwnd, *st);
      return 0;
    case LB_GETCOUNT: return count;
    case LB_INITSTORAGE: return static_cast<LRESULT>(count + index);
    case LB_SETCURSEL:
      if (MultiSel(style)) return LB_ERR;
      // An index out of range clears the selection just as -1 does, and both answer LB_ERR.
      if (index < -1 || index >= count) index = -1;
      SelectSingle(hwnd, *st, index);
      return index < 0 ? LB_ERR : index;
    case LB_GETCURSEL:
      // With several selections there is no single current one, so the caret item is given.
      if (MultiSel(style)) return count ? st->caretItem : LB_ERR;
      return st->curSel < 0 ? LB_ERR : st->curSel;
    case LB_SETSEL: {
      if (!MultiSel(style)) return LB_ERR;
      int i = static_cast<int>(lParam);
      // Item -1 stands for the whole list, which is then repainted once instead of item by item.
      if (i == -1) {
        for (int k = 0; k < count; ++k) SetSelected(hwnd, *st, k, wParam != 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      }
      if (i < 0 || i >= count) return LB_ERR;
      SetSelected(hwnd, *st, i, wParam != 0);
      InvalidateItem(hwnd, *st, i);
      return 0;
    }
    case LB_GETSEL:
      if (index < 0 || index >= count) return LB_ERR;
      return IsSelected(hwnd, *st, index) ? 1 : 0;
    case LB_GETSELCOUNT: {
      if (!MultiSel(style)) return LB_ERR;
      int n = 0;
      for (int k = 0; k < count; ++k) n += IsSelected(hwnd, *st, k) ? 1 : 0;
      return n;
    }
    case LB_GETSELITEMS: {
      if (!MultiSel(style)) return LB_ERR;
      Addr32 out = static_cast<Addr32>(lParam);
      int n = 0;
      // wParam is the room in the caller's array, counted in entries of 4 bytes, so the third
      // index goes to out + 8. Each entry's address is checked before writing, and the answer is
      // the number written.
      for (int k = 0; k < count && n < index; ++k) {
        if (!IsSelected(hwnd, *st, k)) continue;
        if (!InSpace(out + static_cast<Addr32>(4 * n), 4)) break;
        int32_t v = k;
        std::memcpy(HostPtr(out + static_cast<Addr32>(4 * n)), &v, 4);
        ++n;
      }
      return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!MultiSel(style)) return LB_ERR;
      int first, last;
      bool on = true;
      if (msg == LB_SELITEMRANGE) {
        first = LOWORD(static_cast<uint32_t>(lParam));
        last = HIWORD(static_cast<uint32_t>(lParam));
        on = wParam != 0;
      } else {
        first = static_cast<int>(wParam);
        last = static_cast<int>(lParam);
        // The extended form has no on/off flag: reversed ends mean deselect, so 5 and 2 clear
        // items 2 to 5.
        if (first > last) {
          std::swap(first, last);
          on = false;
        }
      }
      if (first > last) std::swap(first, last);
      // The ends come from the caller unchecked; the loop covers only the part that overlaps the
      // list.
      for (int k = std::max(0, first); k <= last && k < count; ++k) SetSelected(hwnd, *st, k, on);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_GETTEXT: {
      if (index < 0 || index >= count || NoData(style)) return LB_ERR;
      const Item& it = st->items[static_cast<size_t>(index)];
      // The message carries no buffer size, so the caller must have made room, using
      // LB_GETTEXTLEN, whose answer leaves out the terminating zero. Without strings the 4-byte
      // item data is copied instead.
      if (HasStrings(style)) return CopyTextUnbounded(it.text, static_cast<Addr32>(lParam));
      if (!InSpace(static_cast<Addr32>(lParam), 4)) return LB_ERR;
      std::memcpy(HostPtr(static_cast<Addr32>(lParam)), &it.data, 4);
      return 4;
    }
    case LB_GETTEXTLEN:
      if (index < 0 || index >= count || NoData(style)) return LB_ERR;
      return HasStrings(style) ? static_cast<LRESULT>(st->items[static_cast<size_t>(index)].text.size()) : 4;
    case LB_GETITEMDATA:
      if (index < 0 || index >= count || NoData(style)) return LB_ERR;
      return static_cast<LRESULT>(st->items[static_cast<size_t>(index)].data);
    case LB_SETITEMDATA:
      if (index < 0 || index >= count || NoData(style)) return LB_ERR;
      st->items[static_cast<size_t>(index)].data = static_cast<DWORD>(lParam);
      return 0;
    case LB_GETTOPINDEX: return st->top;
    case LB_SETTOPINDEX:
      // An empty list accepts any index from 0 up, and SetTop then limits it to 0.
      if (index < 0 || (index >= count && count > 0)) return LB_ERR;
      SetTop(hwnd, *st, index);
      return 0;
    case LB_GETITEMRECT: {
      auto r = FromLParam<RECT>(lParam);
      // An empty list still answers for index 0, giving the place where a first item would go.
      if (!r || index < 0 || (index >= count && !(index == 0 && count == 0))) return LB_ERR;
      *r = ItemRect(hwnd, *st, index);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      int i = ItemAt(hwnd, *st, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
      // The low word is the nearest item and the high word 1 if the point is outside; an empty
      // list answers item 0 with the outside mark.
      return static_cast<LRESULT>(MAKELONG(static_cast<uint32_t>(std::max(i, 0)), outside ? 1u : 0u));
    }
    case LB_FINDSTRING: return FindItem(hwnd, *st, index, lParam, false);
    case LB_FINDSTRINGEXACT: return FindItem(hwnd, *st, index, lParam, true);
    case LB_SELECTSTRING: {
      int i = FindItem(hwnd, *st, index, lParam, false);
      if (i < 0) return LB_ERR;
      // With several selections the found item is added to those already selected.
      if (MultiSel(style)) {
        SetSelected(hwnd, *st, i, true);
        MoveCaretItem(hwnd, *st, i);
      } else {
        SelectSingle(hwnd, *st, i);
      }
      return i;
    }
    case LB_SETITEMHEIGHT: {
      int h = static_cast<int>(lParam & 0xFFFF);
      if (h <= 0 || h > kMaxItemHeight) return LB_ERR;
      // One height serves the whole list; the item index in wParam is not looked at.
      st->itemHeight = h;
      st->top = std::clamp(st->top, 0, MaxTop(hwnd, *st));
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateScrollBars(hwnd, *st);
      return 0;
    }
    case LB_GETITEMHEIGHT: return st->itemHeight;
    case LB_SETCOLUMNWIDTH:
      if (index <= 0) return LB_ERR;
      st->columnWidth = index;
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateScrollBars(hwnd, *st);
      return 0;
    case LB_SETCARETINDEX:
      if (index < 0 || index >= count) return LB_ERR;
      MoveCaretItem(hwnd, *st, index);
      return 0;
    case LB_GETCARETINDEX: return st->caretItem;
    case LB_SETANCHORINDEX:
      if (index < 0 || index >= count) return LB_ERR;
      st->anchor = index;
      return 0;
    case LB_GETANCHORINDEX: return st->anchor;
    case LB_SETHORIZONTALEXTENT: st->horizontalExtent = index; return 0;
    case LB_GETHORIZONTALEXTENT: return st->horizontalExtent;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

int ListBoxItemFromScreenPoint(HWND listBox, POINT screen, bool autoScroll) {
  auto st = StateOf<ListBoxState>(listBox);
  if (!st) return -1;
  POINT p = screen;
  ScreenToClient(listBox, &p);
  RECT c = ClientRectOf(listBox);
  // Scrolling needs a point straight above or below the list; one off to the side just answers -1.
  if (autoScroll && !PtInRect(&c, p) && p.x >= c.left && p.x < c.right) {
    int64_t now = ClockMicros();
    // Limits scrolling to one step per 100,000 microseconds, a tenth of a second, however often
    // the caller asks during a drag.
    if (now - st->lastAutoScroll >= 100'000) {
      st->lastAutoScroll = now;
      if (p.y < c.top) SetTop(listBox, *st, st->top - 1);
      else if (p.y >= c.bottom) SetTop(listBox, *st, st->top + 1);
    }
    return -1;
  }
  bool outside = false;
  int i = ItemAt(listBox, *st, p, &outside);
  return outside ? -1 : i;
}

}  // namespace host::controls

namespace host {

// Answers -1 if the window is no list box or the point is not on an item.
int LBItemFromPt(HWND listBox, POINT screen, BOOL autoScroll) {
  return controls::ListBoxItemFromScreenPoint(listBox, screen, autoScroll != 0);
}

}  // namespace host
