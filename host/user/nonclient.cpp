/*
 * Places, hit-tests and paints the parts of a window around its client area.
 * ComputeNonClientLayout works out every rectangle in window coordinates, with (0, 0) at the
 * window's top-left corner, and both the hit test and the painter use it, so a click lands on what
 * was drawn. The layout is computed afresh on each call and not kept. Painting goes from back to
 * front: face colour, outline, caption, menu bar, scroll bars and grip, each covering part of what
 * came before.
 */
#include "host/user/nonclient.h"

#include <algorithm>
#include <optional>

#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/font.h"
#include "host/gdi/window_dc.h"
#include "host/user/controls/window_scroll_bars.h"
#include "host/user/menu_bar.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

LONG W(const RECT& r) { return r.right - r.left; }
LONG H(const RECT& r) { return r.bottom - r.top; }

// An empty rectangle contains no point, so parts the window lacks need no separate check in the
// hit test.
bool In(const RECT& r, POINT p) { return PtInRect(&r, p) != 0; }

}  // namespace

// Parts the window does not have stay empty rectangles, and an unknown window gets a layout of
// nothing but empty ones. Callers test for emptiness instead of looking at the styles again.
NonClientLayout ComputeNonClientLayout(HWND hwnd) {
  NonClientLayout l{};
  auto w = wm::Get(hwnd);
  if (!w) return l;
  l.window = RECT{0, 0, W(w->window), H(w->window)};
  l.frame = FrameInsets(w->style, w->exStyle);
  l.sizing = (w->style & WS_THICKFRAME) != 0;
  l.client = w->client;
  OffsetRect(&l.client, -w->window.left, -w->window.top);
  LONG top = l.frame.top;
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int ch = (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    // For a window 200 wide with a 3 pixel frame and a 19 pixel caption, the bar is (3, 3, 197,
    // 21). The buttons are 16 square from y = 4: close at 179 to 195, maximise at 161 to 177,
    // minimise at 145 to 161, and the system box at 4 to 20.
    l.caption = RECT{l.frame.left, top, l.window.right - l.frame.right, top + ch - 1};
    top += ch;
    int b = ch - 3;  // square buttons inside the bar
    LONG y = l.caption.top + 1;
    LONG x = l.caption.right - 2;
    if (w->style & WS_SYSMENU) {
      l.closeBox = RECT{x - b, y, x, y + b};
      // `x` is the right edge of the next button, moving leftwards. Without a system menu it has
      // not moved, and the maximise box takes the close box's place.
      x -= b + 2;
      if (!(w->exStyle & WS_EX_TOOLWINDOW)) l.sysBox = RECT{l.caption.left + 1, y, l.caption.left + 1 + b, y + b};
    }
    // Either style lays out both boxes, side by side with no gap.
    if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
      if (!(w->exStyle & WS_EX_TOOLWINDOW)) {
        l.maxBox = RECT{x - b, y, x, y + b};
        x -= b;
        l.minBox = RECT{x - b, y, x, y + b};
      }
    }
  }
  // In a child window this field holds the control's id, not a menu, so the style has to be tested
  // first. The bar height is asked for the width available inside the frame.
  if (!(w->style & WS_CHILD) && w->menuOrId) {
    LONG barWidth = l.window.right - l.frame.right - l.frame.left;
    l.menu = RECT{l.frame.left, top, l.window.right - l.frame.right, top + MenuBarHeight(w->menuOrId, barWidth)};
  }
  // The bars lie just outside the client rectangle, which therefore has to be already reduced by
  // their size. The size box fills the corner where both meet.
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_VSCROLL) l.vscroll = RECT{l.client.right, l.client.top, l.client.right + sb, l.client.bottom};
  if (w->style & WS_HSCROLL) l.hscroll = RECT{l.client.left, l.client.bottom, l.client.right, l.client.bottom + sb};
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    l.sizeBox = RECT{l.client.right, l.client.bottom, l.client.right + sb, l.client.bottom + sb};
  }
  return l;
}

LRESULT NonClientHitTest(HWND hwnd, POINT screen) {
  auto w = wm::Get(hwnd);
  if (!w) return HTNOWHERE;
  RECT wr = wm::WindowRectScreen(*w);
  if (!In(wr, screen)) return HTNOWHERE;
  // A minimised window has no separate parts: all of it acts as caption.
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  POINT p{screen.x - wr.left, screen.y - wr.top};
  NonClientLayout l = ComputeNonClientLayout(hwnd);
  if (In(l.client, p)) return HTCLIENT;
  // What lies outside this rectangle is the frame ring; the caption, menu and scroll bars are
  // looked for only inside it.
  RECT inner{l.frame.left, l.frame.top, l.window.right - l.frame.right, l.window.bottom - l.frame.bottom};
  if (!In(inner, p)) {
    if (!l.sizing || (w->style & WS_MAXIMIZE)) return HTBORDER;
    // Corners reach along the edges beyond the frame's thickness, to be easier to grab. With a
    // plain sizing frame this is 18 + 4 = 22, so on the top edge x = 10 answers HTTOPLEFT and x =
    // 30 answers HTTOP.
    int corner = GetSystemMetrics(SM_CXSIZE) + l.frame.left;
    bool left = p.x < corner, right = p.x >= l.window.right - corner;
    bool top = p.y < corner, bottom = p.y >= l.window.bottom - corner;
    if (p.y < l.frame.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= l.window.bottom - l.frame.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < l.frame.left) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    // Top, bottom and left are ruled out by now, so the point is on the right edge.
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (In(l.caption, p)) {
    if (In(l.sysBox, p)) return HTSYSMENU;
    if (In(l.closeBox, p)) return HTCLOSE;
    if (In(l.maxBox, p)) return HTMAXBUTTON;
    if (In(l.minBox, p)) return HTMINBUTTON;
    return HTCAPTION;
  }
  if (In(l.menu, p)) return HTMENU;
  // The corner between the scroll bars resizes like the bottom-right frame corner, but only while
  // the window can be sized and is not maximised.
  if (In(l.sizeBox, p)) return (l.sizing && !(w->style & WS_MAXIMIZE)) ? HTBOTTOMRIGHT : HTSIZE;
  if (In(l.vscroll, p)) return HTVSCROLL;
  if (In(l.hscroll, p)) return HTHSCROLL;
  // Gaps between the parts end up here, such as the row left under the caption bar when neither
  // the menu nor the client area covers it.
  return HTBORDER;
}

void DrawCaptionText(HWND hwnd, const RECT& rect, const std::string& text, bool active) {
  // One bold sans-serif caption font for the whole run.
  static HFONT captionFont =
      CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  HDC dc = CreateWindowDC(hwnd, true, nullptr);
  if (!dc) return;
  HGDIOBJ oldFont = SelectObject(dc, captionFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT r = rect;
  // A title too long for the space ends in dots, and an ampersand is shown as it is instead of
  // underlining the next letter.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r,
           DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The font is shared by all captions, so it must not stay selected in a DC that is being
  // released.
  SelectObject(dc, oldFont);
  ReleaseWindowDC(dc);
}

std::string CaptionTextOf(HWND hwnd) {
  std::string text = WindowText(hwnd);
  // An MDI frame with a maximised child shows the child's title too.
  auto w = wm::Get(hwnd);
  if (!w) return text;
  // Only direct children are searched. A frame titled Editor whose maximised child is titled Notes
  // gives "Editor - [Notes]"; a child that is not maximised adds nothing.
  for (HWND c : w->children) {
    if (!wm::IsMdiClient(c)) continue;
    HWND child = wm::MdiActiveChild(c);
    if (child && IsZoomed(child)) text += " - [" + WindowText(child) + "]";
  }
  return text;
}

void DrawNonClient(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w || !wm::IsVisibleChain(hwnd)) return;
  NonClientLayout l = ComputeNonClientLayout(hwnd);
  // The client area fills the whole window, so there is nothing around it to paint.
  if (l.client == l.window) return;
  const uint32_t face = GetSysColor(COLOR_BTNFACE);
  const uint32_t dark = GetSysColor(COLOR_BTNSHADOW);
  const uint32_t black = GetSysColor(COLOR_WINDOWFRAME);
  // The frame ring: face colour with a dark outer line.
  std::optional<WindowAreaFiller> filler(std::in_place, hwnd, true);
  // Captures the filler by reference, so calls after the menu bar use the one created anew there.
  auto fillBand = [&](const RECT& r, uint32_t c) {
    if (!IsRectEmpty(&r)) filler->Fill(r, c);
  };
  RECT win = l.window;
  // Four bands surround the client area without touching it: top and bottom run the full width,
  // and the sides only fill the height between them.
  fillBand(RECT{0, 0, win.right, l.client.top}, face);
  fillBand(RECT{0, l.client.bottom, win.right, win.bottom}, face);
  fillBand(RECT{0, l.client.top, l.client.left, l.client.bottom}, face);
  fillBand(RECT{l.client.right, l.client.top, win.right, l.client.bottom}, face);
  if (l.frame.left > 0) {
    fillBand(RECT{0, 0, win.right, 1}, black);
    fillBand(RECT{0, win.bottom - 1, win.right, win.bottom}, black);
    fillBand(RECT{0, 0, 1, win.bottom}, black);
    fillBand(RECT{win.right - 1, 0, win.right, win.bottom}, black);
  }
  if (!IsRectEmpty(&l.caption)) {
    bool active = w->ncActive;
    fillBand(l.caption, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    // Each box is a face-coloured square with a dark bottom and right edge. No symbols are drawn
    // in them.
    for (const RECT* b : {&l.sysBox, &l.minBox, &l.maxBox, &l.closeBox}) {
      if (IsRectEmpty(b)) continue;
      fillBand(*b, face);
      fillBand(RECT{b->left, b->bottom - 1, b->right, b->bottom}, black);
      fillBand(RECT{b->right - 1, b->top, b->right, b->bottom}, black);
    }
    RECT text = l.caption;
    text.left = IsRectEmpty(&l.sysBox) ? l.caption.left + 2 : l.sysBox.right + 2;
    // The minimise box is the leftmost of the right-hand buttons; without it the close box limits
    // the text. In the 200 wide example above, the title gets x = 22 to 143.
    RECT end = IsRectEmpty(&l.minBox) ? l.closeBox : l.minBox;
    if (!IsRectEmpty(&end)) text.right = end.left - 2;
    DrawCaptionText(hwnd, text, CaptionTextOf(hwnd), active);
  }
  if (!IsRectEmpty(&l.menu)) {
    PaintWindowMenuBar(hwnd, l.menu);
    // Owner-drawn items ran the program's code: ask again where to draw.
    filler.emplace(hwnd, true);
  }
  // Only the background is filled here; it has to come before DrawWindowScrollBars, or it would
  // cover the bars.
  if (!IsRectEmpty(&l.vscroll)) fillBand(l.vscroll, GetSysColor(COLOR_SCROLLBAR));
  if (!IsRectEmpty(&l.hscroll)) fillBand(l.hscroll, GetSysColor(COLOR_SCROLLBAR));
  controls::DrawWindowScrollBars(hwnd);
  if (!IsRectEmpty(&l.sizeBox)) {
    fillBand(l.sizeBox, face);
    // Three diagonal grip lines.
    for (int i = 0; i < 3; ++i) {
      // The lines start 4, 8 and 12 pixels from the right on the bottom row and climb one pixel up
      // per pixel right until they reach the right edge. In a 16 pixel box the longest runs from
      // column 4, row 15 to column 15, row 4. The width test cuts lines short in a narrower box.
      int off = 4 + i * 4;
      for (int k = 0; k < off && k < W(l.sizeBox); ++k) {
        RECT px{l.sizeBox.right - off + k, l.sizeBox.bottom - 1 - k, l.sizeBox.right - off + k + 1,
                l.sizeBox.bottom - k};
        fillBand(px, dark);
      }
    }
  }
}

}  // namespace host
