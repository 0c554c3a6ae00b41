/*
 * Computes, draws and tracks scroll bars, both those in a window's frame and scroll bar controls,
 * from the same ScrollData. LayoutScrollBar turns the values into rectangles, which drawing, hit
 * testing and dragging all use, so that what is seen and what is pressed agree. TrackScrollBar
 * runs its own message loop during a press and sends scroll messages; moving the position is left
 * to the receiver, usually through SetScrollInfo or SetScrollPos. Those messages can destroy the
 * window, so the loop looks its data up again instead of keeping pointers across them.
 */
#include "host/user/controls/window_scroll_bars.h"

#include <algorithm>
#include <map>
#include <memory>

#include "host/gdi/dc.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/window_dc.h"
#include "host/kernel/errors.h"
#include "host/user/activation.h"
#include "host/user/controls.h"
#include "host/user/controls/control_common.h"
#include "host/user/message_queue.h"
#include "host/user/metrics.h"
#include "host/user/nonclient.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host::controls {
namespace {

// This timer is set on the scrolled window itself and so shares the id space of that window's own
// timers.
constexpr UINT kRepeatTimer = 0xFFF0;
constexpr UINT kFirstRepeatMs = 300;
constexpr UINT kRepeatMs = 50;
constexpr int kMinThumb = 8;

// The bars of one window; forgotten when the window is gone.
struct WindowBars {
  // A weak reference tells a window that is gone, or a handle value used again for another window,
  // from the one the values belong to.
  std::weak_ptr<wm::Window> window;
  ScrollData horz;
  ScrollData vert;
};

std::map<HWND, WindowBars>& Bars() {
  static std::map<HWND, WindowBars> bars;
  return bars;
}

// The press being followed, for drawing the pressed part.
struct Pressed {
  // One record is enough for all windows, since a press lasts only while its window holds the
  // mouse capture.
  HWND hwnd = 0;
  int bar = -1;
  ScrollPart part = ScrollPart::kNone;
};
Pressed pressed;

int Along(const RECT& r, bool vertical) { return vertical ? Height(r) : Width(r); }

}  // namespace

// With a page, the last position is the one where the page ends at maxPos: 0 to 100 with a page of
// 10 gives 91. A page larger than the range would give less than minPos, so the result is held
// there; callers rely on it as a valid upper bound for std::clamp.
int MaxScrollPos(const ScrollData& d) {
  int top = d.maxPos;
  if (d.page > 0) top = d.maxPos - static_cast<int>(d.page) + 1;
  return std::max(top, d.minPos);
}

bool CanScroll(const ScrollData& d) { return MaxScrollPos(d) > d.minPos; }

// Works in whatever coordinates `bar` has. For a vertical bar 200 long with arrows of 16, the
// range 0 to 99, a page of 10 and position 45: the track is 168, the thumb 168 * 10 / 100 = 16,
// the last position 90, and the thumb starts at 16 + 152 * 45 / 90 = 92.
ScrollLayout LayoutScrollBar(const RECT& bar, bool vertical, const ScrollData& d) {
  ScrollLayout l;
  l.vertical = vertical;
  l.bar = bar;
  int length = Along(bar, vertical);
  int arrow = vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
  // On a bar too short for both arrows each takes half, which leaves no track.
  arrow = std::min(arrow, length / 2);
  if (vertical) {
    l.arrowBack = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
    l.arrowForward = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  } else {
    l.arrowBack = RECT{bar.left, bar.top, bar.left + arrow, bar.bottom};
    l.arrowForward = RECT{bar.right - arrow, bar.top, bar.right, bar.bottom};
  }
  l.trackStart = arrow;
  l.trackLength = std::max(0, length - 2 * arrow);
  if (!CanScroll(d)) return l;
  int range = d.maxPos - d.minPos + 1;
  int thumb = d.page > 0 ? static_cast<int>(static_cast<int64_t>(l.trackLength) * d.page / std::max(1, range))
                         : (vertical ? GetSystemMetrics(SM_CYVTHUMB) : GetSystemMetrics(SM_CXHTHUMB));
  thumb = std::max(thumb, kMinThumb);
  // A thumb that fills the track could not move, so the layout has none. Past this point the track
  // is longer than the thumb.
  if (thumb >= l.trackLength) return l;
  l.thumbLength = thumb;
  // Greater than zero, because CanScroll held above; the division below depends on that.
  int span = MaxScrollPos(d) - d.minPos;
  // During a drag the thumb follows the mouse through trackPos, while pos stays as the application
  // last set it.
  int pos = std::clamp(d.tracking ? d.trackPos : d.pos, d.minPos, MaxScrollPos(d));
  int offset = static_cast<int>(static_cast<int64_t>(l.trackLength - thumb) * (pos - d.minPos) / span);
  int start = l.trackStart + offset;
  if (vertical) l.thumb = RECT{bar.left, bar.top + start, bar.right, bar.top + start + thumb};
  else l.thumb = RECT{bar.left + start, bar.top, bar.left + start + thumb, bar.bottom};
  return l;
}

// The arrows are tested before the thumb. What is left lies on the track, and the side of the
// thumb start decides: with a thumb from 92 to 108, a point at 50 pages back and one at 120 pages
// forward.
ScrollPart HitScrollBar(const ScrollLayout& l, POINT p) {
  if (!PtInRect(&l.bar, p)) return ScrollPart::kNone;
  if (PtInRect(&l.arrowBack, p)) return ScrollPart::kArrowBack;
  if (PtInRect(&l.arrowForward, p)) return ScrollPart::kArrowForward;
  // Without a thumb there is no side to page to, so the track does not react.
  if (IsRectEmpty(&l.thumb)) return ScrollPart::kNone;
  if (PtInRect(&l.thumb, p)) return ScrollPart::kThumb;
  int at = l.vertical ? p.y : p.x;
  int thumbStart = l.vertical ? l.thumb.top : l.thumb.left;
  return at < thumbStart ? ScrollPart::kPageBack : ScrollPart::kPageForward;
}

void DrawScrollBar(HDC dc, const ScrollLayout& l, const ScrollData& d, ScrollPart part, bool enabled,
                   HBRUSH background) {
  RECT track = l.bar;
  if (l.vertical) {
    track.top = l.arrowBack.bottom;
    track.bottom = l.arrowForward.top;
  } else {
    track.left = l.arrowBack.right;
    track.right = l.arrowForward.left;
  }
  FillRect(dc, &track, background ? background : GetSysColorBrush(COLOR_SCROLLBAR));
  if (part == ScrollPart::kPageBack || part == ScrollPart::kPageForward) {
    // Darkens the stretch between the pressed side's arrow and the thumb, or the whole track when
    // there is no thumb.
    RECT shown = track;
    if (!IsRectEmpty(&l.thumb)) {
      bool back = part == ScrollPart::kPageBack;
      if (l.vertical && back) shown.bottom = l.thumb.top;
      if (l.vertical && !back) shown.top = l.thumb.bottom;
      if (!l.vertical && back) shown.right = l.thumb.left;
      if (!l.vertical && !back) shown.left = l.thumb.right;
    }
    FillRect(dc, &shown, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  // When the bar is disabled or has nowhere to scroll, both arrows are drawn inactive and the
  // thumb is left out; otherwise each arrow follows its own disable bit.
  bool scrolls = enabled && CanScroll(d);
  UINT back = l.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
  UINT forward = l.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
  RECT a = l.arrowBack, b = l.arrowForward;
  if (!IsRectEmpty(&a)) {
    DrawFrameControl(dc, &a, DFC_SCROLL,
                     back | (part == ScrollPart::kArrowBack ? DFCS_PUSHED : 0) |
                         (!scrolls || (d.disabledArrows & ESB_DISABLE_LTUP) ? DFCS_INACTIVE : 0));
  }
  if (!IsRectEmpty(&b)) {
    DrawFrameControl(dc, &b, DFC_SCROLL,
                     forward | (part == ScrollPart::kArrowForward ? DFCS_PUSHED : 0) |
                         (!scrolls || (d.disabledArrows & ESB_DISABLE_RTDN) ? DFCS_INACTIVE : 0));
  }
  if (scrolls && !IsRectEmpty(&l.thumb)) {
    RECT t = l.thumb;
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
}

// The order matters: the page is limited by the new range, and the position by both. With the
// range 0 to 100 and a page of 10, a requested position of 100 becomes 91.
int ApplyScrollInfo(ScrollData& d, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    d.minPos = info.nMin;
    d.maxPos = std::max(info.nMax, info.nMin);
  }
  if (info.fMask & SIF_PAGE) {
    // Counted in 64 bits, since a range over all int values has more positions than an int can
    // hold.
    int64_t range = static_cast<int64_t>(d.maxPos) - d.minPos + 1;
    d.page = static_cast<UINT>(std::min<int64_t>(info.nPage, range));
  }
  if (info.fMask & SIF_POS) d.pos = info.nPos;
  // Runs whatever the mask says, so a range or page change alone can also pull the position back
  // inside.
  d.pos = std::clamp(d.pos, d.minPos, MaxScrollPos(d));
  return d.pos;
}

void ReadScrollInfo(const ScrollData& d, SCROLLINFO* info) {
  if (info->fMask & SIF_RANGE) {
    info->nMin = d.minPos;
    info->nMax = d.maxPos;
  }
  if (info->fMask & SIF_PAGE) info->nPage = d.page;
  if (info->fMask & SIF_POS) info->nPos = d.pos;
  // Outside a drag the tracking position is simply the current one.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = d.tracking ? d.trackPos : d.pos;
}

// The pointer goes into a map entry whose address stays put while other entries come and go. It
// ends when a later call finds the window gone, so it should not be kept across messages.
ScrollData* WindowScrollData(HWND hwnd, int bar) {
  auto w = wm::Get(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  auto& bars = Bars();
  // Forget the bars of windows that are gone.
  for (auto it = bars.begin(); it != bars.end();) {
    if (it->second.window.expired()) it = bars.erase(it);
    else ++it;
  }
  auto it = bars.find(hwnd);
  // Also replaces the entry when the handle now belongs to a different window, which would
  // otherwise inherit the old range and position.
  if (it == bars.end() || it->second.window.lock() != w) {
    WindowBars fresh;
    fresh.window = w;
    it = bars.insert_or_assign(hwnd, fresh).first;
  }
  return bar == SB_HORZ ? &it->second.horz : &it->second.vert;
}

RECT WindowScrollBarRect(HWND hwnd, int bar) {
  NonClientLayout l = ComputeNonClientLayout(hwnd);
  return bar == SB_HORZ ? l.hscroll : l.vscroll;
}

void DrawWindowScrollBars(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w || !wm::IsVisibleChain(hwnd)) return;
  if (!(w->style & (WS_HSCROLL | WS_VSCROLL))) return;
  HDC dc = CreateWindowDC(hwnd, true, nullptr);
  if (!dc) return;
  bool enabled = IsWindowEnabled(hwnd) != 0;
  for (int bar : {SB_HORZ, SB_VERT}) {
    RECT r = WindowScrollBarRect(hwnd, bar);
    if (IsRectEmpty(&r)) continue;
    ScrollData* d = WindowScrollData(hwnd, bar);
    if (!d) continue;
    // Only the bar under the current press shows a pushed part, even when both bars are redrawn.
    ScrollPart part = (pressed.hwnd == hwnd && pressed.bar == bar) ? pressed.part : ScrollPart::kNone;
    DrawScrollBar(dc, LayoutScrollBar(r, bar == SB_VERT, *d), *d, part, enabled, 0);
  }
  ReleaseWindowDC(dc);
}

namespace {

// Where a bar lies on the screen and which values it has.
struct BarTarget {
  ScrollData* data = nullptr;
  RECT screen;
  bool vertical = true;
};

// Brings both kinds of bars to screen coordinates, which the mouse points of the loop use. The
// window's bar rectangle counts from the window's corner, the control's from its client origin,
// hence the two conversions.
BarTarget TargetOf(HWND hwnd, int bar) {
  BarTarget t;
  if (bar == SB_CTL) {
    t.data = ControlScrollData(hwnd);
    t.vertical = (StyleOf(hwnd) & SBS_VERT) != 0;
    RECT c = ClientRectOf(hwnd);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    OffsetRect(&c, o.x, o.y);
    t.screen = c;
  } else {
    t.data = WindowScrollData(hwnd, bar);
    t.vertical = bar == SB_VERT;
    RECT r = WindowScrollBarRect(hwnd, bar);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    OffsetRect(&r, wr.left, wr.top);
    t.screen = r;
  }
  return t;
}

void RedrawBar(HWND hwnd, int bar) {
  if (bar == SB_CTL) {
    InvalidateRect(hwnd, nullptr, FALSE);
    // Paints at once, so that the change shows before the next scroll message is sent.
    UpdateWindow(hwnd);
  } else {
    DrawWindowScrollBars(hwnd);
  }
}

// The SB_ codes for up and left are the same numbers, as are those for down and right, so one
// table serves both directions.
WORD CodeOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::kArrowBack: return SB_LINEUP;
    case ScrollPart::kArrowForward: return SB_LINEDOWN;
    case ScrollPart::kPageBack: return SB_PAGEUP;
    case ScrollPart::kPageForward: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

void SendScroll(HWND hwnd, int bar, bool vertical, WORD code, int pos) {
  HWND target = bar == SB_CTL ? NotifyTarget(hwnd) : hwnd;
  if (!target) return;
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // Only 16 bits of the position fit here: 70000 arrives as 4464. A receiver with a larger range
  // can ask GetScrollInfo for SIF_TRACKPOS, which gives the full value during a drag.
  WPARAM w = MAKELONG(code, static_cast<uint32_t>(pos) & 0xFFFF);
  SendMessageA(target, msg, w, bar == SB_CTL ? static_cast<LPARAM>(hwnd) : 0);
}

}  // namespace

void TrackScrollBar(HWND hwnd, int bar, POINT screen) {
  BarTarget t = TargetOf(hwnd, bar);
  if (!t.data || !IsWindowEnabled(hwnd)) return;
  ScrollLayout l = LayoutScrollBar(t.screen, t.vertical, *t.data);
  ScrollPart part = HitScrollBar(l, screen);
  // Presses that cannot scroll end here, before the capture is taken, and send no message, not
  // even SB_ENDSCROLL.
  if (part == ScrollPart::kNone || !CanScroll(*t.data)) return;
  if (part == ScrollPart::kArrowBack && (t.data->disabledArrows & ESB_DISABLE_LTUP)) return;
  if (part == ScrollPart::kArrowForward && (t.data->disabledArrows & ESB_DISABLE_RTDN)) return;
  SetCapture(hwnd);
  pressed = Pressed{hwnd, bar, part};
  int grab = 0;
  if (part == ScrollPart::kThumb) {
    t.data->tracking = true;
    t.data->trackPos = t.data->pos;
    // The distance from the thumb's start to the mouse, kept so that the thumb does not jump to
    // the pointer when the drag begins.
    grab = (t.vertical ? screen.y - l.thumb.top : screen.x - l.thumb.left);
  } else {
    SendScroll(hwnd, bar, t.vertical, CodeOf(part), 0);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  RedrawBar(hwnd, bar);
  POINT last = screen;
  bool repeating = false;
  // A handler may release the capture or destroy the window, and either ends the press.
  while (GetCapture() == hwnd && wm::Get(hwnd)) {
    MSG m;
    if (!GetMessageA(&m, 0, 0, 0)) {
      // GetMessageA has taken WM_QUIT out of the queue; posting it again lets the outer loop end
      // too.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_LBUTTONUP) {
      last = m.pt;
      break;
    }
    if (m.message == WM_MOUSEMOVE) {
      last = m.pt;
      t = TargetOf(hwnd, bar);
      if (!t.data) break;
      if (part == ScrollPart::kThumb) {
        ScrollData& d = *t.data;
        ScrollLayout now = LayoutScrollBar(t.screen, t.vertical, d);
        int along = (t.vertical ? m.pt.y - t.screen.top : m.pt.x - t.screen.left) - grab - now.trackStart;
        int room = std::max(1, now.trackLength - now.thumbLength);
        int span = MaxScrollPos(d) - d.minPos;
        // Turns pixels into a position, rounding to the nearest. With 152 pixels of room and a
        // span of 90, a thumb start 114 pixels into the track gives (114 * 90 + 76) / 152 = 68.
        // The clamp holds the thumb at the ends when the mouse goes past them.
        int pos = d.minPos + static_cast<int>((static_cast<int64_t>(std::clamp(along, 0, room)) * span + room / 2) / room);
        if (pos != d.trackPos) {
          // Stored before the message goes out, so that a handler asking for SIF_TRACKPOS already
          // gets the new position.
          d.trackPos = pos;
          RedrawBar(hwnd, bar);
          SendScroll(hwnd, bar, t.vertical, SB_THUMBTRACK, pos);
        }
      }
      continue;
    }
    if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
      // The first tick comes after the longer delay; setting the same timer id again switches it
      // to the short interval.
      if (!repeating) {
        repeating = true;
        SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      }
      t = TargetOf(hwnd, bar);
      if (!t.data) break;
      // The part under the mouse now (the thumb moves under a page press).
      ScrollPart under = HitScrollBar(LayoutScrollBar(t.screen, t.vertical, *t.data), last);
      // Repeats only while the mouse is over the part first pressed. Paging stops once the thumb
      // arrives under the mouse, and an arrow pauses while the mouse is off it.
      if (under == part) SendScroll(hwnd, bar, t.vertical, CodeOf(part), 0);
      continue;
    }
    // Escape ends the press the same way as a release: a dragged thumb still reports its last
    // tracked position below.
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)) {
      continue;  // input goes nowhere else while the bar is pressed
    }
    // Everything but mouse and keyboard input is passed on, so painting and other timers go on
    // during the press.
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  // Cleared before the last redraw, which then shows no pushed part.
  pressed = Pressed{};
  t = TargetOf(hwnd, bar);
  if (t.data) {
    if (part == ScrollPart::kThumb) {
      int pos = t.data->trackPos;
      SendScroll(hwnd, bar, t.vertical, SB_THUMBPOSITION, pos);
      // The data is looked up again because the handler of SB_THUMBPOSITION may have destroyed the
      // window. Tracking ends only after that message, so the handler can still read the full
      // tracking position; if it sets no position, the thumb returns to the old one.
      t = TargetOf(hwnd, bar);
      if (t.data) t.data->tracking = false;
    }
    if (wm::Get(hwnd)) SendScroll(hwnd, bar, t.vertical, SB_ENDSCROLL, 0);
    if (wm::Get(hwnd)) RedrawBar(hwnd, bar);
  }
}

}  // namespace host::controls

namespace host {

using controls::ScrollData;

namespace {

// A window bar comes and goes with the need to scroll, unless told to stay
// (SIF_DISABLENOSCROLL).
void ShowWindowBar(HWND hwnd, int bar, bool show) {
  auto w = wm::Get(hwnd);
  if (!w) return;
  DWORD bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // Stops when nothing changes, so that repeated SetScrollInfo calls do not lay out the frame
  // again each time.
  if (style == w->style) return;
  w->style = style;
  // The style bits alone move nothing; SWP_FRAMECHANGED makes the window compute its frame and
  // client area anew.
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ScrollData* DataOf(HWND hwnd, int bar) {
  if (bar == SB_CTL) return controls::ControlScrollData(hwnd);
  return controls::WindowScrollData(hwnd, bar);
}

void Redraw(HWND hwnd, int bar) {
  if (bar == SB_CTL) InvalidateRect(hwnd, nullptr, FALSE);
  else controls::DrawWindowScrollBars(hwnd);
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  ScrollData* d = DataOf(hwnd, bar);
  // Accepts the structure in two sizes, the shorter one without its last four bytes, the nTrackPos
  // field, which is not read here.
  if (!d || !info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - 4)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int pos = controls::ApplyScrollInfo(*d, *info);
  // Only a new range or page can change whether there is anything to scroll, so a pure position
  // change leaves the bar's visibility alone. With SIF_DISABLENOSCROLL the bar stays and
  // DrawScrollBar shows it inactive.
  if (bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
    if (controls::CanScroll(*d)) ShowWindowBar(hwnd, bar, true);
    else if (!(info->fMask & SIF_DISABLENOSCROLL)) ShowWindowBar(hwnd, bar, false);
  }
  if (redraw) Redraw(hwnd, bar);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  ScrollData* d = DataOf(hwnd, bar);
  if (!d || !info || !(info->fMask & SIF_ALL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  controls::ReadScrollInfo(*d, info);
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  ScrollData* d = DataOf(hwnd, bar);
  if (!d) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Taken first, because SetScrollInfo overwrites it; the caller gets the previous position, not
  // the clamped new one.
  int old = d->pos;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  ScrollData* d = DataOf(hwnd, bar);
  if (!d) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return d->pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!DataOf(hwnd, bar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Goes through SetScrollInfo, so the position is clamped to the new range and a window bar may
  // appear or vanish; equal limits hide it.
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  ScrollData* d = DataOf(hwnd, bar);
  if (!d) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (minPos) *minPos = d->minPos;
  if (maxPos) *maxPos = d->maxPos;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!wm::Get(hwnd)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  ShowWindowBar(hwnd, bar, show != 0);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT, SB_CTL}) {
    // SB_BOTH stands for the two window bars and never for a control. The answer is true when at
    // least one bar's arrow bits differ from before, though each bar found is redrawn either way.
    bool wanted = static_cast<int>(bar) == b || (bar == static_cast<UINT>(SB_BOTH) && b != SB_CTL);
    if (!wanted) continue;
    ScrollData* d = DataOf(hwnd, b);
    if (!d) continue;
    if (d->disabledArrows != (arrows & ESB_DISABLE_BOTH)) changed = true;
    d->disabledArrows = arrows & ESB_DISABLE_BOTH;
    Redraw(hwnd, b);
  }
  return changed ? TRUE : FALSE;
}

}  // namespace host
