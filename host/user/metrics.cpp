/*
 * Answers questions about frame sizes and monitors from fixed numbers and one shared,
 * mutex-guarded list of virtual monitors. Readers take a copy of that list through Current and
 * work on it unlocked, so a lookup sees one consistent set even if another thread replaces it
 * meanwhile. A monitor handle is only a position in the list, turned back into an entry by a range
 * check and a subtraction. The window lookup falls through to the rectangle lookup and that one to
 * the point lookup, where the flags decide a miss. Replacing the list also resizes the desktop
 * window.
 */
#include "host/user/metrics.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/dc_state.h"
#include "host/gdi/monitor_dc.h"

#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// The host's plain frame style.
constexpr int kBorder = 1;
constexpr int kFixedFrame = 3;
constexpr int kSizeFrame = 4;
// Counts one row more than the painted bar: ComputeNonClientLayout makes the bar 18 rows high and
// starts the next part 19 rows down.
constexpr int kCaption = 19;
constexpr int kSmallCaption = 15;
constexpr int kMenu = 19;
constexpr int kScroll = 16;
constexpr int kEdge = 2;

// An empty list stands for the default monitor, so nothing has to be set up before the first
// query. The mutex guards the list and is not recursive.
struct MonitorState {
  std::mutex mutex;
  std::vector<VirtualMonitor> monitors;
};
MonitorState& Monitors() {
  static MonitorState state;
  return state;
}

// The depth stays 0, so DepthOf takes it from the display settings.
std::vector<VirtualMonitor> DefaultMonitors() {
  VirtualMonitor m;
  m.rect = RECT{0, 0, 1280, 1024};
  m.work = m.rect;
  m.primary = true;
  return {m};
}

// Returns a copy that is never empty, which lets callers use front() unchecked. The lock is gone
// on return, so a monitor callback may itself call functions that take it.
std::vector<VirtualMonitor> Current() {
  std::lock_guard lock(Monitors().mutex);
  if (Monitors().monitors.empty()) return DefaultMonitors();
  return Monitors().monitors;
}

// Monitor handles are 0x96000001 + index (kind Monitor).
constexpr HMONITOR kMonitorBase = 0x96000001u;

// The pointer aims into the caller's list and is valid only as long as that list is.
const VirtualMonitor* Primary(const std::vector<VirtualMonitor>& list) {
  for (auto& m : list) {
    if (m.primary) return &m;
  }
  return list.empty() ? nullptr : &list.front();
}

// The index comes from pointer subtraction, so `m` must point into this very list, not into
// another copy. The second monitor gets 0x96000002. After the list is replaced, an old handle
// names whatever now holds that position.
HMONITOR HandleOf(const std::vector<VirtualMonitor>& list, const VirtualMonitor* m) {
  return m ? kMonitorBase + static_cast<HMONITOR>(m - list.data()) : 0;
}

int DepthOf(const VirtualMonitor& m) { return m.bitsPixel > 0 ? m.bitsPixel : GetDisplaySettings().bitsPixel; }

std::atomic<bool> multiMonitorEntriesHidden{false};

// Right and bottom edges lie outside the rectangle, hence the + 1: for the default monitor, the
// point (1283, 1027) is 4 past the last column and 4 past the last row, giving 32. A point inside
// gives 0. The square is enough for comparing, so no root is taken.
LONG DistanceSquared(const RECT& r, POINT p) {
  LONG dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  LONG dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

}  // namespace

void SetVirtualMonitors(const std::vector<VirtualMonitor>& monitors) {
  {
    std::lock_guard lock(Monitors().mutex);
    Monitors().monitors = monitors;
    bool anyPrimary = false;
    // Leaves at most one primary: flags of no, yes, yes become no, yes, no.
    for (auto& m : Monitors().monitors) {
      if (IsRectEmptyValue(m.work)) m.work = m.rect;
      if (m.primary) {
        if (anyPrimary) m.primary = false;
        anyPrimary = true;
      }
    }
    if (!anyPrimary && !Monitors().monitors.empty()) Monitors().monitors.front().primary = true;
  }
  // Runs after the block above has released the lock, because VirtualScreenRect takes the same
  // mutex again and would deadlock inside it.
  auto& s = wm::S();
  if (s.desktop) {
    auto d = s.windows.Get(s.desktop);
    if (d) {
      d->window = VirtualScreenRect();
      d->client = d->window;
    }
    s.desktopSurface.reset();
  }
}

std::vector<VirtualMonitor> VirtualMonitors() { return Current(); }

RECT VirtualScreenRect() {
  auto list = Current();
  // Starts from a real monitor rather than from a zero rectangle. Monitors left of or above the
  // primary one make the left or top negative.
  RECT u = list.front().rect;
  for (auto& m : list) u = UnionRects(u, m.rect);
  return u;
}

RECT FrameInsets(DWORD style, DWORD exStyle) {
  int f = 0;
  // The first match wins, thickest frame first. WS_CAPTION contains both the WS_BORDER and
  // WS_DLGFRAME bits, so the dialog test has to come before the border test: a captioned window
  // without a sizing frame gets 3, not 1.
  if (style & WS_THICKFRAME) {
    f = kSizeFrame;
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    f = kFixedFrame;
  } else if (style & WS_BORDER) {
    f = kBorder;
  }
  // Edges add to the frame: a sizing frame with a client edge is 4 + 2 = 6 on each side.
  if (exStyle & WS_EX_CLIENTEDGE) f += kEdge;
  if (exStyle & WS_EX_STATICEDGE) f += kBorder;
  return RECT{f, f, f, f};
}

// Grows a client rectangle to its window rectangle. A client of 200 x 100 at (0, 0) with a
// caption, a menu and no sizing frame becomes (-3, -41, 203, 103), the top being 3 + 19 + 19. The
// menu counts as a single row, whatever its real height.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT f = FrameInsets(style, exStyle);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  // WS_CAPTION is two bits, so the whole mask is compared; a plain border alone would pass a
  // non-zero test.
  if ((style & WS_CAPTION) == WS_CAPTION) rect->top -= (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
  if (menu) rect->top -= kMenu;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

int GetSystemMetrics(int index) {
  // The primary monitor answers the screen and work area metrics, the union of the monitors the
  // virtual screen ones. An index without a case answers 0.
  auto list = Current();
  const VirtualMonitor* p = Primary(list);
  RECT pr = p ? p->rect : RECT{};
  RECT work = p ? p->work : RECT{};
  RECT v = VirtualScreenRect();
  switch (index) {
    case SM_CXSCREEN: return pr.right - pr.left;
    case SM_CYSCREEN: return pr.bottom - pr.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScroll;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kFixedFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return kMenu;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // Leaves room for a caption but not for a frame: 1024 - 19 = 1005 on the default monitor.
    case SM_CYFULLSCREEN: return work.bottom - work.top - kCaption;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return kCaption - 1;
    case SM_CXFRAME:
    case SM_CYFRAME: return kSizeFrame;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return kEdge;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return kSmallCaption;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return kSmallCaption - 1;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return kCaption + 2 * kFixedFrame;
    // The tracking limit spans the whole virtual screen, while the maximised size below uses the
    // primary work area. Both add a sizing frame on either side, so the default width is 1280 + 8
    // = 1288.
    case SM_CXMAXTRACK: return (v.right - v.left) + 2 * kSizeFrame;
    case SM_CYMAXTRACK: return (v.bottom - v.top) + 2 * kSizeFrame;
    case SM_CXMAXIMIZED: return (work.right - work.left) + 2 * kSizeFrame;
    case SM_CYMAXIMIZED: return (work.bottom - work.top) + 2 * kSizeFrame;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_XVIRTUALSCREEN: return v.left;
    case SM_YVIRTUALSCREEN: return v.top;
    case SM_CXVIRTUALSCREEN: return v.right - v.left;
    case SM_CYVIRTUALSCREEN: return v.bottom - v.top;
    case SM_CMONITORS: return static_cast<int>(list.size());
    case SM_SAMEDISPLAYFORMAT: {
      for (auto& m : list) {
        // Compares resolved depths, so a monitor with depth 0 matches one that names the display's
        // depth outright.
        if (DepthOf(m) != DepthOf(list.front())) return 0;
      }
      return 1;
    }
    default: return 0;
  }
}

// Two queries are supported; every other action answers FALSE and leaves `pvParam` untouched.
BOOL SystemParametersInfoA(UINT action, UINT, void* pvParam, UINT) {
  switch (action) {
    case SPI_GETWORKAREA: {
      if (!pvParam) return FALSE;
      auto list = Current();
      const VirtualMonitor* p = Primary(list);
      *static_cast<RECT*>(pvParam) = p ? p->work : RECT{};
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = 3;
      return TRUE;
    default: return FALSE;
  }
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  auto list = Current();
  for (auto& m : list) {
    if (PtInRect(&m.rect, pt)) return HandleOf(list, &m);
  }
  if (flags == MONITOR_DEFAULTTONULL) return 0;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(list, Primary(list));
  // Any other flag value means the nearest monitor. With a strict comparison the earlier monitor
  // wins a tie. For two 1280-wide monitors side by side, a point at x = 2600 level with both is
  // 1321 from the first and 41 from the second, so the second is chosen.
  const VirtualMonitor* best = nullptr;
  LONG bestD = 0;
  for (auto& m : list) {
    LONG d = DistanceSquared(m.rect, pt);
    if (!best || d < bestD) {
      best = &m;
      bestD = d;
    }
  }
  return HandleOf(list, best);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return 0;
  auto list = Current();
  const VirtualMonitor* best = nullptr;
  LONG bestArea = 0;
  for (auto& m : list) {
    RECT i = IntersectRects(m.rect, *rect);
    LONG area = (i.right - i.left) * (i.bottom - i.top);
    // Two negative sides would multiply to a positive area, so the area alone does not prove an
    // overlap. Equal overlaps keep the earlier monitor.
    if (!IsRectEmptyValue(i) && area > bestArea) {
      best = &m;
      bestArea = area;
    }
  }
  if (best) return HandleOf(list, best);
  // Without any overlap the centre of the rectangle stands for it, and the flags choose between
  // none, primary and nearest.
  POINT c{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
  return MonitorFromPoint(c, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? 0 : MonitorFromPoint(POINT{0, 0}, flags);
  // A minimised window belongs to the monitor of its restored position, not to wherever its
  // minimised rectangle lies.
  if (IsIconic(hwnd)) {
    WINDOWPLACEMENT p;
    GetWindowPlacement(hwnd, &p);
    r = p.rcNormalPosition;
  }
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  auto list = Current();
  // The lower bound is tested first, so the subtraction cannot wrap round for a handle below the
  // base.
  if (!info || monitor < kMonitorBase || monitor - kMonitorBase >= list.size()) return FALSE;
  const VirtualMonitor& m = list[monitor - kMonitorBase];
  info->rcMonitor = m.rect;
  info->rcWork = m.work;
  info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  auto list = Current();
  // With a DC: its clip box in screen coordinates limits the monitors, and
  // rectangles are reported in the DC's coordinates (offset by `toDc`).
  std::optional<RECT> area;
  // Added to a screen point, this gives the DC point; subtracted, it goes back. With the client
  // area at (100, 50) and no other origins it is (-100, -50): a clip box of (0, 0, 300, 200)
  // becomes the screen area (100, 50, 400, 250), and the part on the default monitor is reported
  // as (0, 0, 300, 200) again.
  POINT toDc{0, 0};
  if (dc) {
    HWND window = WindowFromDC(dc);
    if (window) {
      RECT box{};
      // Nothing of the DC is visible, so the enumeration succeeds without a callback.
      if (GetClipBox(dc, &box) == NULLREGION) return TRUE;
      POINT origin{0, 0};
      ClientToScreen(window, &origin);
      POINT viewport{}, windowOrg{};
      GetViewportOrgEx(dc, &viewport);
      GetWindowOrgEx(dc, &windowOrg);
      // Logical to screen: logical - window origin + viewport origin + client origin.
      toDc = POINT{-(origin.x + viewport.x - windowOrg.x), -(origin.y + viewport.y - windowOrg.y)};
      area = RECT{box.left - toDc.x, box.top - toDc.y, box.right - toDc.x, box.bottom - toDc.y};
    }
  }
  // Skipped monitors still count in `i`, so the handle passed on matches the full list.
  for (size_t i = 0; i < list.size(); ++i) {
    RECT r = list[i].rect;
    if (area) r = IntersectRects(r, *area);
    if (IsRectEmptyValue(r)) continue;
    r = RECT{r.left + toDc.x, r.top + toDc.y, r.right + toDc.x, r.bottom + toDc.y};
    // `clip` is compared after the shift, so it is in the same coordinates as the reported
    // rectangles.
    if (clip) {
      r = IntersectRects(r, *clip);
      if (IsRectEmptyValue(r)) continue;
    }
    HDC monitorDc = dc ? CreateMonitorIC(DepthOf(list[i])) : 0;
    BOOL go = proc(kMonitorBase + static_cast<HMONITOR>(i), monitorDc, &r, data);
    // Deleted before the callback's answer is looked at, so stopping early does not leak the DC.
    if (monitorDc) DeleteDC(monitorDc);
    if (!go) return TRUE;
  }
  return TRUE;
}

int MonitorBitsPixel(HMONITOR monitor) {
  auto list = Current();
  if (monitor < kMonitorBase || monitor - kMonitorBase >= list.size()) return 0;
  return DepthOf(list[monitor - kMonitorBase]);
}

bool IsUserEntryExported(const char* name) {
  if (!name) return false;
  static constexpr const char* kMultiMonitor[] = {"GetSystemMetrics", "MonitorFromWindow", "MonitorFromRect",
                                                  "MonitorFromPoint", "EnumDisplayMonitors", "GetMonitorInfoA"};
  for (const char* entry : kMultiMonitor) {
    // The match is exact and case-sensitive. A name outside the table answers false, whether or
    // not such a function exists.
    if (std::strcmp(entry, name) == 0) return !multiMonitorEntriesHidden.load();
  }
  return false;
}

void SetMultiMonitorEntriesHidden(bool hidden) { multiMonitorEntriesHidden.store(hidden); }

}  // namespace host
