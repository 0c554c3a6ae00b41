/*
 * Turns a requested scroll position into a new value of a shared scroll bar item, and the change
 * that follows into moved pixels plus a redraw of the strip laid bare. The two bar items serve
 * every editor window, so their limits fit one window at a time. The scroll routines therefore
 * make the target window current, refresh the limits if another window was measured last, and only
 * then set the value. Walk context, current pane and redraw parts are shared too, and are put back
 * or cleared after use.
 */
#include "forms/scrolling.h"

#include <algorithm>

#include "forms/color_records.h"
#include "forms/editor_frame.h"
#include "forms/field_values.h"
#include "forms/form_layer_hooks.h"
#include "forms/frame_editor_calls.h"
#include "forms/item_drawing.h"
#include "forms/pane_scroll.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/clip.h"
#include "platform/drawing_port.h"
#include "platform/port_coordinates.h"
#include "platform/update_region.h"
#include "platform/window_native_state.h"

namespace orvandel {
namespace {

struct ScrollState {
  // The window whose ranges were computed last (with the record that owns it).
  EditorWindowMark remembered;
  int hTrack = 1, vTrack = 1;
  uint16_t limitMode = 0;
  bool moved = false;
  host::HRGN region = 0;
};

ScrollState& ScrollS() {
  static ScrollState state;
  return state;
}

// The upper bound is the largest int16_t, so narrowing into the window's thumb fields loses
// nothing. A negative thumb from a tiny window comes out as 16.
int ClampThumb(int64_t thumb) { return static_cast<int>(std::clamp<int64_t>(thumb, kScrollThumbLeast, kScrollThumbMost)); }

EditorWindowPtr WindowOrCurrent(EditorWindowPtr window) { return window ? window : Walk().currentWindow; }

// The height of a split window's pane, the pane globals left as they were.
int PaneHeightOf(EditorWindowPtr window, int pane) {
  // PaneTop also sets the current pane, from which the height is read. The caller's pane must come
  // back, because VScrollChanged and ScrollContentBy act on whichever pane is set.
  const PaneState saved = CurrentPane();
  PaneTop(window, pane);
  const int height = CurrentPane().height;
  CurrentPane() = saved;
  return height;
}

ValueHead& HeadOf(SpecItem* item) { return *reinterpret_cast<ValueHead*>(item); }

}  // namespace

ScrollRanges ComputeScrollRanges(EditorWindowPtr window, int pane) {
  EditorFrameRef w(window);
  const uint32_t flags = w.FrameFlags();
  const FrameMetrics& m = Metrics();
  ScrollRanges r;
  // Horizontal.
  const int c = w.Width() - ((flags & kFrameVScrollBar) ? m.vBarWidth : 0) -
                ((flags & kFrameHandScroll) ? m.vBarWidth : 0) - ((flags & kFrameHZoom) ? kZoomButtonsLength : 0);
  const int b = w.Width() - NonContentWidth(window) - ((flags & kFrameRulers) ? w.TrackListWidth() : 0);
  const int d = std::max(ContentExtent(window), 1);
  const int vExtent = std::max(VerticalContentExtent(), 1);
  // The thumb is to the bar roughly as the visible part is to the content, less the two arrows.
  // With c = b = 400, arrows of 16 and content of 1600 it is 400 * 368 / 1600 = 92, leaving hMax
  // at 1200 and a track of 308.
  int64_t thumb = static_cast<int64_t>(c) * (b - 2 * m.hArrowWidth) / d;
  if (thumb > c || b < 3) thumb = c;
  r.hBar = c;
  r.hVisible = b;
  r.hThumb = ClampThumb(thumb);
  r.hMax = std::max(d - b, 0);
  r.hTrack = std::max(c - r.hThumb, 1);
  r.hTotal = std::max(d - b, 1);
  // Vertical.
  int a = 0;
  pane = pane == 1 ? 1 : 0;
  if (w.Split()) {
    a = PaneHeightOf(window, pane);
  } else {
    pane = 0;
    a = w.Height() - NonContentHeight(window);
  }
  // The zoom buttons lie below the first pane's bar.
  if ((flags & kFrameVZoom) && pane == 0) a -= kZoomButtonsLength;
  const int vb = w.Split() ? a : a - ((flags & kFrameRulers) ? w.HeaderHeight() : 0);
  int32_t maximum = vExtent - vb;
  // The divisor is the larger of visible height and content extent, so short content does not
  // inflate the thumb. With a = vb = 300, arrows of 16 and an extent of 1200 the maximum is 900
  // and the thumb 300 * 268 / 1200 = 67.
  const int64_t divisor = static_cast<int64_t>(vb) + std::max(maximum, 0);
  int64_t vthumb = divisor > 0 ? static_cast<int64_t>(a) * (vb - 2 * m.vArrowHeight) / divisor : a;
  vthumb = std::min<int64_t>(vthumb, a);
  r.vBar = a;
  r.vVisible = vb;
  r.vThumb = ClampThumb(vthumb);
  r.vTrack = std::max(a - r.vThumb, 1);
  r.vMax = std::max(maximum, 0);
  r.vTotal = std::max(r.vMax - r.vMin, 1);
  return r;
}

void UpdateScrollRanges(EditorWindowPtr window) {
  window = WindowOrCurrent(window);
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  const ScrollRanges r = ComputeScrollRanges(window);
  ValueHead& h = HeadOf(FrameHScrollBarItem());
  ValueHead& v = HeadOf(FrameVScrollBarItem());
  h.minimum = r.hMin;
  h.maximum = r.hMax;
  v.minimum = r.vMin;
  v.maximum = r.vMax;
  // This comes between writing the limits and reading them back for the vertical total, so a
  // change it makes to the vertical item is counted, which r.vTotal would miss.
  ListScrollLimits(window);
  w.SetHThumb(static_cast<int16_t>(r.hThumb));
  w.SetVThumb(static_cast<int16_t>(r.vThumb));
  w.SetHTotal(r.hTotal);
  w.SetVTotal(std::max(v.maximum - v.minimum, 1));
  ScrollS().hTrack = r.hTrack;
  ScrollS().vTrack = r.vTrack;
  ScrollS().remembered.Set(window);
}

EditorWindowPtr ScrollRangeWindow() { return ScrollS().remembered.Get(); }
void ForgetScrollRangeWindow() { ScrollS().remembered.Clear(); }
int HScrollTrack() { return ScrollS().hTrack; }
int VScrollTrack() { return ScrollS().vTrack; }
uint16_t& ScrollLimitMode() { return ScrollS().limitMode; }

void UpdateScrollRangesIfNeeded() {
  const WalkContext& walk = Walk();
  if (!IsFrameScrollBarItem(walk.currentItem)) return;
  if (walk.currentWindow != ScrollRangeWindow()) UpdateScrollRanges(walk.currentWindow);
  // The second pane's bar: the shared item takes that pane's range, and
  // the window is to be measured again for the next use of the first.
  if (walk.currentItem == FrameVScrollBarItem() && PaneOfScrollData(walk.currentWindow, walk.fieldData) == 1) {
    const ScrollRanges r = ComputeScrollRanges(walk.currentWindow, 1);
    ValueHead& head = HeadOf(FrameVScrollBarItem());
    head.minimum = r.vMin;
    head.maximum = r.vMax;
    SetPaneScrollRange(walk.currentWindow, r.vTotal, static_cast<int16_t>(r.vThumb));
    ScrollS().remembered.Clear();
  }
}

namespace {

// The limit mode lifts or widens the bar's limits before a set.
void ApplyLimitMode(ValueHead& head, bool horizontal, int32_t position) {
  // The horizontal test looks at bits 4 to 7, the vertical one at the whole word. So 2 leaves the
  // horizontal limits alone and widens the vertical ones, while 0x90 widens the horizontal limits
  // and lifts the vertical ones completely.
  const uint16_t mode = ScrollLimitMode();
  const bool lifted = horizontal ? (mode & 0xF0) != 0 : mode != 0;
  if (!lifted) return;
  const bool widen = horizontal ? (mode & 0xF0) == 0x90 : mode == 2;
  if (widen) {
    head.minimum = std::min(head.minimum, position);
    head.maximum = std::max(head.maximum, position);
  } else {
    head.minimum = static_cast<int32_t>(0x90000000u);
    head.maximum = 0x70000000;
  }
}

// Makes `window` current while body runs, because the change routines take their window from the
// walk context. The shared items must hold this window's limits before body sets a value.
template <typename Body>
void WithSavedWalk(EditorWindowPtr window, Body body) {
  WalkContext saved;
  SaveWalkContext(&saved);
  ClipToPort();
  Walk().currentWindow = window;
  if (window != ScrollRangeWindow()) UpdateScrollRanges(window);
  body();
  RestoreWalkContext(saved);
}

}  // namespace

// Works on the window as given, with no record check and no fallback to the current one;
// ScrollHorzTo and ScrollBoth do both and load the limits first.
void SetHorzScroll(int mode, int32_t value, EditorWindowPtr window, FieldChangeRoutine change) {
  EditorFrameRef w(window);
  const uint32_t flags = w.FrameFlags();
  const FrameMetrics& m = Metrics();
  ValueHead& head = HeadOf(FrameHScrollBarItem());
  ApplyLimitMode(head, true, w.ScrollX());
  const int hand = (flags & kFrameHandScroll) ? m.vBarWidth : 0;
  const int x = w.BoxX() + hand, y = w.BoxY() + w.Height() - m.hBarHeight;
  const int width = w.Width() - ((flags & kFrameHZoom) ? kZoomButtonsLength : 0) - hand -
                    ((flags & kFrameVScrollBar) ? m.vBarWidth : 0);
  SetFieldValueAt(static_cast<uint16_t>(mode), value, FrameHScrollBarItem(), w.ScrollXField(), x, y,
                  width, m.hBarHeight, change ? change : NoFieldChange, nullptr);
}

// In a split window this serves the first pane: the bar starts below the header and is measured
// from that pane's height.
void SetVertScroll(int mode, int32_t value, EditorWindowPtr window, FieldChangeRoutine change) {
  EditorFrameRef w(window);
  const uint32_t flags = w.FrameFlags();
  const FrameMetrics& m = Metrics();
  ValueHead& head = HeadOf(FrameVScrollBarItem());
  ApplyLimitMode(head, false, w.ScrollY());
  int y = w.BoxY() + ContentTop(window), h = 0;
  if (w.Split()) {
    y += w.HeaderHeight();
    h = PaneHeightOf(window, 0);
  } else {
    h = w.Height() - NonContentHeight(window);
  }
  if (flags & kFrameVZoom) h -= kZoomButtonsLength;
  SetFieldValueAt(static_cast<uint16_t>(mode), value, FrameVScrollBarItem(), w.ScrollYField(),
                  w.BoxX() + w.Width() - m.vBarWidth, y, m.vBarWidth, h, change ? change : NoFieldChange, nullptr);
}

void ScrollHorzTo(int mode, int32_t value, EditorWindowPtr window) {
  window = WindowOrCurrent(window);
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  if (!(w.FrameFlags() & kFrameHScrollBar)) {
    w.SetScrollX(0);
    return;
  }
  WithSavedWalk(window, [&] { SetHorzScroll(mode, value, window, HScrollChanged); });
}

void ScrollVertTo(int mode, int32_t value, EditorWindowPtr window) {
  window = WindowOrCurrent(window);
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  if (!(w.FrameFlags() & kFrameVScrollBar)) {
    w.SetScrollY(0);
    return;
  }
  WithSavedWalk(window, [&] { SetVertScroll(mode, value, window, VScrollChanged); });
}

namespace {

// The song position line goes first, or its pixels would be carried along with the content.
// ScrollContentBy still needs the pane VScrollChanged set, so the pane is cleared only afterwards.
// If pixels moved, the clip is now the uncovered strip, which limits the redraw until the walk
// context is restored.
int ScrollChanged(int dx, int dy, uint16_t parts) {
  EditorWindowPtr window = Walk().currentWindow;
  WalkContext saved;
  SaveWalkContext(&saved);
  FormLayerHooksTable().eraseSongPositionLine(window);
  ScrollContentBy(dx, dy, window);
  CurrentPane() = PaneState{};
  const uint16_t savedParts = RedrawParts();
  RedrawParts() = parts;
  RedrawWindowFrame(window);
  RedrawParts() = savedParts;
  ClearUpdateRegion();
  RestoreWalkContext(saved);
  return 0;
}

}  // namespace

int HScrollChanged(int32_t newValue, int32_t oldValue, int32_t) {
  return ScrollChanged(newValue - oldValue, 0, 0x205);
}

int VScrollChanged(int32_t newValue, int32_t oldValue, int32_t) {
  // A split window moves the pane whose position changed.
  const EditorWindowPtr window = Walk().currentWindow;
  // A height of 0 means that no pane is set; one already chosen by the caller is kept.
  if (CurrentPane().height == 0 && EditorFrameRef(window).IsRecord() && EditorFrameRef(window).Split()) {
    const int pane = PaneOfScrollData(window, Walk().fieldData);
    if (pane >= 0) PaneTop(window, pane);
  }
  return ScrollChanged(0, newValue - oldValue, 0x105);
}

void ScrollPaneVertTo(int mode, int32_t value, EditorWindowPtr window, int pane) {
  window = WindowOrCurrent(window);
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  if (pane != 1 || !w.Split()) {
    ScrollVertTo(mode, value, window);
    return;
  }
  if (!(w.FrameFlags() & kFrameVScrollBar)) {
    SetPaneScrollY(window, 1, 0);
    return;
  }
  WithSavedWalk(window, [&] {
    ValueHead& head = HeadOf(FrameVScrollBarItem());
    // The item holds the first pane's limits and this window is the remembered one. Putting the
    // limits back at the end keeps the two in step, so the window need not be forgotten as in
    // UpdateScrollRangesIfNeeded.
    const int32_t savedMin = head.minimum, savedMax = head.maximum;
    const ScrollRanges r = ComputeScrollRanges(window, 1);
    SetPaneScrollRange(window, r.vTotal, static_cast<int16_t>(r.vThumb));
    head.minimum = r.vMin;
    head.maximum = r.vMax;
    ApplyLimitMode(head, false, PaneScrollY(window, 1));
    const PaneState saved = CurrentPane();
    // PaneTop has to run before the height is read, since it fills the current pane. The earlier
    // pane is put back before the set; if that was none, VScrollChanged finds the pane by its data
    // address.
    const int top = PaneTop(window, 1), height = CurrentPane().height;
    CurrentPane() = saved;
    const FrameMetrics& m = Metrics();
    SetFieldValueAt(static_cast<uint16_t>(mode), value, FrameVScrollBarItem(), PaneScrollData(window, 1),
                    w.BoxX() + w.Width() - m.vBarWidth, top, m.vBarWidth, height, VScrollChanged, nullptr);
    head.minimum = savedMin;
    head.maximum = savedMax;
  });
}

void ScrollBoth(int mode, int32_t x, int32_t y, EditorWindowPtr window) {
  window = WindowOrCurrent(window);
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  // With no change routine passed, neither set moves pixels, and one redraw afterwards covers both
  // directions.
  WithSavedWalk(window, [&] {
    if (w.FrameFlags() & kFrameHScrollBar) SetHorzScroll(mode, x, window, nullptr);
    else w.SetScrollX(0);
    if (w.FrameFlags() & kFrameVScrollBar) SetVertScroll(mode, y, window, nullptr);
    else w.SetScrollY(0);
  });
  const uint16_t savedParts = RedrawParts();
  RedrawParts() = 0x301;
  RedrawWindowFrame(window);
  RedrawParts() = savedParts;
}

void RestoreScroll(EditorWindowPtr window) {
  EditorFrameRef w(window);
  // A computed thumb is at least 16, so 0 shows that the window has not been measured yet.
  if (!w.IsRecord() || w.HThumb() == 0 || w.VThumb() == 0) return;
  ScrollHorzTo(0, w.ScrollX(), window);
  ScrollVertTo(0, w.ScrollY(), window);
}

void ScrollByKey(int command, EditorWindowPtr window) {
  window = WindowOrCurrent(window);
  EditorFrameRef w(window);
  if (!w.IsRecord() || command < 0 || command > 7) return;
  const bool rulers = w.FrameFlags() & kFrameRulers;
  const int visibleH = w.Height() - NonContentHeight(window) - (rulers ? w.HeaderHeight() : 0);
  const int visibleW = w.Width() - NonContentWidth(window) - (rulers ? w.TrackListWidth() : 0);
  if (command < 4) FormLayerHooksTable().catchOffForScoreFollow(window);
  else FormLayerHooksTable().catchOffForTimeWindow(window);
  switch (command) {
    case 0: ScrollVertTo(1, -visibleH, window); break;
    case 1: ScrollVertTo(1, visibleH, window); break;
    case 2: ScrollVertTo(0, 0, window); break;
    // The largest int32_t asks for the end; the item's clamping turns it into the real last
    // position.
    case 3: ScrollVertTo(0, 0x7FFFFFFF, window); break;
    case 4: ScrollHorzTo(1, -visibleW, window); break;
    case 5: ScrollHorzTo(1, visibleW, window); break;
    case 6: ScrollHorzTo(0, 0, window); break;
    default: ScrollHorzTo(0, 0x7FFFFFFF, window); break;
  }
}

int ScrollContentBy(int dx, int dy, EditorWindowPtr window) {
  // A zero distance returns before the flag is reset, so LastScrollMovedPixels goes on answering
  // for the scroll before.
  if (dx == 0 && dy == 0) return 0;
  window = WindowOrCurrent(window);
  ScrollS().moved = false;
  FrameRect box;
  if (CurrentPane().height != 0) {
    GetContentRect(window, &box, kContentPane | (dy ? kContentKeepLeftRuler : 0));
  } else {
    GetContentRect(window, &box, dx ? kContentKeepTopRuler : kContentKeepLeftRuler);
  }
  // At such a distance none of the old pixels would stay inside the box. The clip is left as it
  // was, so the redraw is not narrowed to a strip.
  if (std::abs(dx) >= box.w || std::abs(dy) >= box.h || box.w <= 0 || box.h <= 0) return 1;
  if (!Port().dc) return 1;
  const host::RECT rect{box.x, box.y, box.x + box.w, box.y + box.h};
  // One region of our own collects the uncovered strip; it stays the
  // pending update region until the next scroll.
  if (!ScrollS().region) ScrollS().region = host::CreateRectRgn(0, 0, 0, 0);
  host::HRGN region = ScrollS().region;
  PushColors();
  SetColors(StandardTextColor(), &kWhiteColor);
  // Pixels move against the position: in a box from x = 0 to 200, dx = 30 shifts them left and
  // lays bare x from 170 to 200.
  ScrollPortRect(rect, -dx, -dy, region);
  PopColors();
  SetUpdateRegion(region);
  host::RECT uncovered{};
  // The clip is a single rectangle, so it takes the region's bounding box, which may cover more
  // than the region itself.
  host::GetRgnBox(region, &uncovered);
  WalkContext& walk = Walk();
  walk.clipLeft = uncovered.left;
  walk.clipTop = uncovered.top;
  walk.clipRight = uncovered.right;
  walk.clipBottom = uncovered.bottom;
  ScrollS().moved = true;
  return 1;
}

bool LastScrollMovedPixels() { return ScrollS().moved; }

void ResetScrollingForTesting() {
  // The region is a host object and may still be the pending update region, so its handle outlives
  // the reset and is used again.
  const host::HRGN region = ScrollS().region;
  ScrollS() = ScrollState{};
  ScrollS().region = region;
  ValueHead& h = HeadOf(FrameHScrollBarItem());
  ValueHead& v = HeadOf(FrameVScrollBarItem());
  h.minimum = h.maximum = v.minimum = v.maximum = 0;
}

}  // namespace orvandel
