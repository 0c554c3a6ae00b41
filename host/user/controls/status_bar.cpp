/*
 * Keeps the parts, texts and colours of a status bar in one StatusState per window and draws them
 * all in one pass on WM_PAINT. Messages arrive at StatusBarProc, which makes the state on
 * WM_NCCREATE and hands a message to the default procedure while there is none. The text messages
 * store into a part and invalidate its rectangle; painting and SB_GETRECT both turn the stored
 * edges into rectangles through PartRect. The edges and the texts are parallel lists and must keep
 * the same length, because painting indexes both with one counter.
 */
#include "host/user/controls/status_bar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/objects.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/user/controls.h"
#include "host/user/controls/control_common.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"

namespace host::controls {
namespace {

constexpr int kMaxParts = 256;
constexpr int kBorderVertical = 2;  // above the parts
constexpr int kBorderBetween = 2;   // between two parts

struct PartText {
  std::string text;
  DWORD data = 0;  // SBT_OWNERDRAW: the caller's value
  WORD flags = 0;  // SBT_* bits of the last SB_SETTEXT
};

// Both lists start with one part that runs to the end, so part 0 exists before any SB_SETPARTS;
// the WM_NCCREATE, WM_GETTEXT and WM_GETTEXTLENGTH branches index texts[0] without a check.
struct StatusState : ControlBase {
  std::vector<int> edges{-1};  // right edge of each part, -1: to the end
  std::vector<PartText> texts{PartText{}};
  PartText simpleText;
  bool simple = false;
  int minHeight = 0;
  COLORREF background = CLR_DEFAULT;
  // Set while Place moves the window, so that a WM_SIZE raised by that move does not enter Place
  // again.
  bool placing = false;
};

HFONT FontOf(const StatusState& st) { return FontOrDefault(st.font, DEFAULT_GUI_FONT); }

// The minimum height replaces the font height when it is larger, and 8 pixels are added in either
// case: a 13-pixel font gives 21, a minimum of 30 gives 38.
int BarHeight(const StatusState& st) {
  SIZE cell = FontCellSize(FontOf(st));
  return std::max<int>(st.minHeight, cell.cy) + 2 * kBorderVertical + 4;
}

bool HasGrip(HWND hwnd) { return (StyleOf(hwnd) & SBARS_SIZEGRIP) != 0; }

// The part rectangles in client coordinates (one for the simple mode).
RECT PartRect(HWND hwnd, const StatusState& st, int part) {
  RECT c = ClientRectOf(hwnd);
  // The grip takes a square as wide as the bar is high, and a part that runs to the end stops
  // before it. With a client area of 300 by 20, a grip and the edges {100, -1}, part 0 spans 0 to
  // 100 and part 1 spans 102 to 280.
  int right = c.right - (HasGrip(hwnd) ? Height(c) : 0);
  if (st.simple || part == static_cast<int>(SB_SIMPLEID)) return RECT{0, kBorderVertical, std::max<LONG>(0, right), c.bottom};
  int left = part == 0 ? 0 : st.edges[static_cast<size_t>(part) - 1] + kBorderBetween;
  int edge = st.edges[static_cast<size_t>(part)];
  // A part behind one that runs to the end starts at the right limit, so it comes out empty unless
  // its own edge lies beyond that; Paint skips empty parts.
  if (part > 0 && st.edges[static_cast<size_t>(part) - 1] == -1) left = right;
  int r = edge == -1 ? right : std::min(edge, static_cast<int>(c.right));
  // The maximum keeps an edge that lies left of the previous one from giving a negative width.
  return RECT{left, kBorderVertical, std::max(left, r), c.bottom};
}

// Places the bar along the parent's edge, full width.
void Place(HWND hwnd, StatusState& st) {
  DWORD style = StyleOf(hwnd);
  if (st.placing || (style & CCS_NORESIZE)) return;
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  RECT pc;
  GetClientRect(parent, &pc);
  int height = BarHeight(st);
  // CCS_TOP is one of the two bits of CCS_BOTTOM, so the masked value has to equal CCS_TOP
  // exactly; with any other value, zero included, the bar goes to the bottom.
  bool top = (style & CCS_BOTTOM) == CCS_TOP;
  int y = top ? 0 : pc.bottom - height;
  st.placing = true;
  // The bar keeps its position here but still takes the parent's width and its own computed
  // height.
  if (style & CCS_NOPARENTALIGN) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    SetWindowPos(hwnd, 0, 0, 0, Width(pc), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(hwnd, 0, 0, y, Width(pc), height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  st.placing = false;
}

void DrawPart(HWND hwnd, HDC dc, const PartText& part, RECT r, int id) {
  if (!(part.flags & SBT_NOBORDERS)) {
    // BF_ADJUST shrinks the rectangle to the inside of the border, so neither the text nor the
    // parent's drawing covers the edge.
    RECT edge = r;
    DrawEdge(dc, &edge, (part.flags & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    r = edge;
  }
  if (part.flags & SBT_OWNERDRAW) {
    HWND parent = GetParent(hwnd);
    MessageBlock<DRAWITEMSTRUCT> dis;
    if (!parent || !dis) return;
    dis->CtlType = 0;
    dis->CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis->itemID = static_cast<UINT>(id);
    dis->itemAction = ODA_DRAWENTIRE;
    dis->hwndItem = hwnd;
    dis->hDC = dc;
    dis->rcItem = r;
    dis->itemData = part.data;
    // The parent draws during this call, into a DC that still has the font and colours Paint
    // selected.
    SendMessageA(parent, WM_DRAWITEM, dis->CtlID, dis.lparam());
    return;
  }
  RECT tr = r;
  tr.left += 2;
  tr.right -= 2;
  // Tabs split the text into left, centred and right-aligned pieces.
  std::vector<std::string> pieces;
  if (part.flags & SBT_NOTABPARSING) {
    pieces.push_back(part.text);
  } else {
    size_t start = 0;
    // Stopping after two tabs gives at most three pieces, one for each entry of aligns; later tabs
    // stay in the last piece, so "a\tb\tc\td" gives "a", "b" and "c\td". A text that starts with a
    // tab has an empty left piece and is therefore centred.
    while (pieces.size() < 2) {
      size_t tab = part.text.find('\t', start);
      if (tab == std::string::npos) break;
      pieces.push_back(part.text.substr(start, tab - start));
      start = tab + 1;
    }
    pieces.push_back(part.text.substr(start));
  }
  const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    RECT pr = tr;
    DrawText(dc, pieces[i].c_str(), static_cast<int>(pieces[i].size()), &pr,
             aligns[i] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

void Paint(HWND hwnd, HDC dc) {
  auto st = StateOf<StatusState>(hwnd);
  if (!st) return;
  int saved = SaveDC(dc);
  SelectObject(dc, FontOf(*st));
  RECT c = ClientRectOf(hwnd);
  HBRUSH own = st->background != CLR_DEFAULT ? CreateSolidBrush(st->background) : 0;
  FillRect(dc, &c, own ? own : GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  if (st->simple) {
    DrawPart(hwnd, dc, st->simpleText, PartRect(hwnd, *st, static_cast<int>(SB_SIMPLEID)),
             static_cast<int>(SB_SIMPLEID));
  } else {
    for (size_t i = 0; i < st->edges.size(); ++i) {
      RECT r = PartRect(hwnd, *st, static_cast<int>(i));
      if (r.right > r.left) DrawPart(hwnd, dc, st->texts[i], r, static_cast<int>(i));
    }
  }
  if (HasGrip(hwnd)) {
    RECT grip{c.right - Height(c), c.top, c.right, c.bottom};
    DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
  // Gives the caller's font, colours and background mode back. Only a brush made here is deleted,
  // because the system colour brush is shared.
  RestoreDC(dc, saved);
  if (own) DeleteObject(own);
}

// The low byte of wParam is the part and the next byte its SBT_ bits: 0x1001 is part 1 with
// SBT_OWNERDRAW. A part holds either a text or the caller's value, so storing one resets the
// other.
LRESULT SetText(HWND hwnd, StatusState& st, WPARAM wParam, LPARAM lParam) {
  int part = LOBYTE(wParam);
  WORD flags = static_cast<WORD>(wParam & 0xFF00);
  PartText* target = nullptr;
  if (part == static_cast<int>(SB_SIMPLEID)) target = &st.simpleText;
  else if (part < static_cast<int>(st.texts.size())) target = &st.texts[static_cast<size_t>(part)];
  if (!target) return FALSE;
  target->flags = flags;
  if (flags & SBT_OWNERDRAW) {
    target->data = static_cast<DWORD>(lParam);
    target->text.clear();
  } else {
    target->text = TextParam(lParam, 0x10000);
    target->data = 0;
  }
  // Part 0 doubles as the window text, so the window's own copy follows it; an owner-drawn part 0
  // leaves that copy empty.
  if (part == 0) {
    auto w = wm::Get(hwnd);
    if (w) w->text = target->text;
  }
  RECT r = PartRect(hwnd, st, part);
  // Repaints only when the changed text belongs to the mode being shown. A text for the other mode
  // just waits in the state until SB_SIMPLE switches and redraws everything.
  if ((part == static_cast<int>(SB_SIMPLEID)) == st.simple) InvalidateRect(hwnd, &r, TRUE);
  return TRUE;
}

LRESULT GetText(const StatusState& st, WPARAM wParam, LPARAM lParam, bool copy) {
  int part = LOBYTE(wParam);
  const PartText* source = nullptr;
  if (part == static_cast<int>(SB_SIMPLEID)) source = &st.simpleText;
  else if (part < static_cast<int>(st.texts.size())) source = &st.texts[static_cast<size_t>(part)];
  if (!source) return 0;
  if (source->flags & SBT_OWNERDRAW) return static_cast<LRESULT>(source->data);
  // The message carries no buffer size, so the caller's buffer has to hold the whole text; the
  // call with copy false gives the length beforehand.
  if (copy) CopyTextUnbounded(source->text, static_cast<Addr32>(lParam));
  // Length in the low word, SBT_ bits in the high word: five characters with SBT_POPOUT (0x0200)
  // give 0x02000005. An owner-drawn part has answered with its value above instead.
  return static_cast<LRESULT>(MAKELONG(static_cast<uint32_t>(source->text.size()), source->flags));
}

}  // namespace

LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto st = MakeState<StatusState>(hwnd);
    LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
    auto w = wm::Get(hwnd);
    // Read after the default handling, so that part 0 starts with the window text as that handling
    // left it.
    if (st && w) st->texts[0].text = w->text;
    return r;
  }
  auto st = StateOf<StatusState>(hwnd);
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: Place(hwnd, *st); return 0;
    case WM_SIZE:
      Place(hwnd, *st);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    // Reports the background as erased, since Paint fills the whole client area itself and a
    // separate erase would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, dc); });
    case WM_SETFONT:
      st->font = static_cast<HFONT>(wParam);
      Place(hwnd, *st);
      if (LOWORD(static_cast<uint32_t>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(st->font);
    // Goes to part 0 with no flags, which also ends an owner drawing or a special border set there
    // earlier.
    case WM_SETTEXT: return SetText(hwnd, *st, 0, lParam);
    case WM_GETTEXT: return CopyTextOut(st->texts[0].text, static_cast<Addr32>(lParam), wParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(st->texts[0].text.size());
    case SB_SETPARTS: {
      int count = static_cast<int>(wParam);
      Addr32 a = static_cast<Addr32>(lParam);
      if (count <= 0 || count > kMaxParts || !InSpace(a, static_cast<uint32_t>(4 * count))) return FALSE;
      std::vector<int> edges(static_cast<size_t>(count));
      std::memcpy(edges.data(), HostPtr(a), static_cast<size_t>(4 * count));
      st->edges = edges;
      // Keeps the two lists equally long: texts of parts that remain survive, new parts start
      // empty, and those of dropped parts are lost.
      st->texts.resize(static_cast<size_t>(count));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      int count = static_cast<int>(st->edges.size());
      // Copies no more edges than the caller has room for but answers the full count, so a wParam
      // of 0 just asks how many parts there are.
      int n = std::min(count, static_cast<int>(wParam));
      Addr32 a = static_cast<Addr32>(lParam);
      if (n > 0 && InSpace(a, static_cast<uint32_t>(4 * n))) {
        std::memcpy(HostPtr(a), st->edges.data(), static_cast<size_t>(4 * n));
      }
      return count;
    }
    case SB_GETBORDERS: {
      Addr32 a = static_cast<Addr32>(lParam);
      if (!InSpace(a, 12)) return FALSE;
      const int borders[3] = {0, kBorderVertical, kBorderBetween};
      std::memcpy(HostPtr(a), borders, 12);
      return TRUE;
    }
    case SB_SETTEXTA: return SetText(hwnd, *st, wParam, lParam);
    case SB_GETTEXTA: return GetText(*st, wParam, lParam, true);
    case SB_GETTEXTLENGTHA: return GetText(*st, wParam, lParam, false);
    case SB_SIMPLE:
      if (st->simple != (wParam != 0)) {
        st->simple = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case SB_ISSIMPLE: return st->simple ? TRUE : FALSE;
    case SB_GETRECT: {
      auto r = FromLParam<RECT>(lParam);
      int part = static_cast<int>(wParam);
      if (!r || part < 0 || part >= static_cast<int>(st->edges.size())) return FALSE;
      // Works on a copy with the simple mode off, because PartRect would otherwise answer the one
      // full-width rectangle for any part.
      StatusState parts = *st;
      parts.simple = false;
      *r = PartRect(hwnd, parts, part);
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      // Only stored: the new height shows when Place next runs, on WM_SIZE or WM_SETFONT.
      st->minHeight = static_cast<int>(wParam);
      return 0;
    case SB_SETBKCOLOR: {
      COLORREF old = st->background;
      st->background = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace host::controls

namespace host {

// The size can be zero because WM_CREATE runs Place, which takes the width from the parent and the
// height from the font. For a child window the menu argument carries the control id.
HWND CreateStatusWindowA(LONG style, const char* text, HWND parent, UINT id) {
  return CreateWindowExA(0, STATUSCLASSNAME, text, static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                         static_cast<HMENU>(id), 0, 0);
}

}  // namespace host
