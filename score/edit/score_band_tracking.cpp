#include "score/edit/score_band_tracking.h"

#include <algorithm>
#include <cstdint>

#include "editors/common/catch_switch.h"
#include "forms/auto_scroll.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/gdi/shapes.h"
#include "platform/drawing_port.h"
#include "song/change_queue.h"

namespace orvandel {

namespace {

// The band being dragged: its corners in document pixels, and whether it
// is inverted on the screen now (with the scroll it was drawn at).
struct TrackedBand {
  int32_t startX = 0, startY = 0;
  int32_t cornerX = 0, cornerY = 0;
  bool shown = false;
  int32_t shownScrollX = 0, shownScrollY = 0;
  EditorWindowPtr window = 0;
};
TrackedBand g_tracked;

bool Empty(const host::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Holds(const host::RECT& r, int x, int y) {
  return !Empty(r) && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int32_t ScrollXOf(EditorWindowPtr window) {
  EditorWindowRef w(window);
  return window && w.IsRecord() ? w.ScrollX() : 0;
}
int32_t ScrollYOf(EditorWindowPtr window) {
  EditorWindowRef w(window);
  return window && w.IsRecord() ? w.ScrollY() : 0;
}

// The band's pixels in window coordinates for a scroll (right and bottom
// exclusive).
host::RECT BandPixels(const TrackedBand& b, int32_t scrollX, int32_t scrollY) {
  const int32_t left = std::min(b.startX, b.cornerX), right = std::max(b.startX, b.cornerX);
  const int32_t top = std::min(b.startY, b.cornerY), bottom = std::max(b.startY, b.cornerY);
  return host::RECT{left - scrollX, top - scrollY, right - scrollX + 1, bottom - scrollY + 1};
}

void InvertWhole(const host::RECT& r) {
  if (!Port().dc || Empty(r)) return;
  host::InvertRect(Port().dc, &r);
}

void Show() {
  if (g_tracked.shown) return;
  g_tracked.shownScrollX = ScrollXOf(g_tracked.window);
  g_tracked.shownScrollY = ScrollYOf(g_tracked.window);
  InvertWhole(BandPixels(g_tracked, g_tracked.shownScrollX, g_tracked.shownScrollY));
  g_tracked.shown = true;
}

void Hide() {
  if (!g_tracked.shown) return;
  // Off where it was drawn: the scroll may have changed since.
  InvertWhole(BandPixels(g_tracked, g_tracked.shownScrollX, g_tracked.shownScrollY));
  g_tracked.shown = false;
}

// The distinct edges of up to two rectangles along one axis, in order.
struct Edges {
  int at[4] = {};
  int count = 0;
  int operator[](int i) const { return at[i]; }
  void Add(int v) {
    int i = 0;
    while (i < count && at[i] < v) ++i;
    if ((i < count && at[i] == v) || count == 4) return;
    for (int k = count; k > i; --k) at[k] = at[k - 1];
    at[i] = v;
    ++count;
  }
};

}  // namespace

int InvertChangedStrips(host::HDC dc, const host::RECT& before, const host::RECT& after) {
  if (!dc) return 0;
  int inverted = 0;
  // The edges of both rectangles cut the plane into at most 3 x 3 cells;
  // each cell lies wholly inside or outside each rectangle.
  Edges xs, ys;
  for (const host::RECT* r : {&before, &after}) {
    if (Empty(*r)) continue;
    xs.Add(r->left);
    xs.Add(r->right);
    ys.Add(r->top);
    ys.Add(r->bottom);
  }
  const int nx = xs.count, ny = ys.count;
  for (int j = 0; j + 1 < ny; ++j) {
    // Neighbouring cells of a row to invert are joined into one strip.
    int runStart = -1;
    for (int i = 0; i + 1 <= nx; ++i) {
      bool invert = false;
      if (i + 1 < nx) invert = Holds(before, xs[i], ys[j]) != Holds(after, xs[i], ys[j]);
      if (invert && runStart < 0) runStart = i;
      if (!invert && runStart >= 0) {
        const host::RECT strip{xs[runStart], ys[j], xs[i], ys[j + 1]};
        host::InvertRect(dc, &strip);
        inverted += (strip.right - strip.left) * (strip.bottom - strip.top);
        runStart = -1;
      }
    }
  }
  return inverted;
}

host::RECT TrackScoreRubberBand(EditorWindowPtr window) {
  EditorWindowRef w(window);
  const bool record = window && w.IsRecord();
  ResetAutoScroll();
  if (record) SaveCatch(window);
  const InputState& in = Input();
  g_tracked = TrackedBand{};
  g_tracked.window = record ? window : 0;
  g_tracked.startX = in.mouseX + ScrollXOf(g_tracked.window);
  g_tracked.startY = in.mouseY + ScrollYOf(g_tracked.window);
  g_tracked.cornerX = g_tracked.startX;
  g_tracked.cornerY = g_tracked.startY;
  Show();
  const host::HWND captured = BeginWindowCapture(Port().window);
  bool catchChecked = false;
  while (MouseButtons() != 0) {
    const int mx = in.mouseX, my = in.mouseY;
    if (record && !catchChecked && IsHeldLong()) {
      CatchOff(window);
      catchChecked = true;
    }
    if (record && NeedAutoScroll(1)) {
      // Catch stays off after the band.
      CatchOff(window);
      SaveCatch(window);
      Hide();
      AutoScrollStep();
      Show();
    } else if (in.moved == 0) {
      Hide();
      uperiodic();
      Show();
    }
    const int32_t sx = ScrollXOf(g_tracked.window), sy = ScrollYOf(g_tracked.window);
    const host::RECT before = BandPixels(g_tracked, sx, sy);
    g_tracked.cornerX = mx + sx;
    g_tracked.cornerY = my + sy;
    const host::RECT after = BandPixels(g_tracked, sx, sy);
    if (g_tracked.shown && (before.left != after.left || before.top != after.top || before.right != after.right ||
                            before.bottom != after.bottom))
      InvertChangedStrips(Port().dc, before, after);
  }
  EndMouseCapture(captured);
  const int32_t sx = ScrollXOf(g_tracked.window), sy = ScrollYOf(g_tracked.window);
  Hide();
  if (record) RestoreCatch(window);
  const host::RECT pixels = BandPixels(g_tracked, sx, sy);
  g_tracked.window = 0;
  return host::RECT{pixels.left, pixels.top, pixels.right - 1, pixels.bottom - 1};
}

void InvertScoreBandAgain() {
  if (!g_tracked.shown) return;
  InvertWhole(BandPixels(g_tracked, g_tracked.shownScrollX, g_tracked.shownScrollY));
}

bool ScoreBandShown() { return g_tracked.shown; }

}  // namespace orvandel
