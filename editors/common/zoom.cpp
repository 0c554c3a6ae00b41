/*
 * Changes a window's zoom steps while a chosen point stays in place, for the zoom buttons, the key
 * commands and the magnifier. ZoomHorizontal and ZoomVertical note the song position or row at the
 * anchor, set the step and compute the scroll that brings it back; StepWindowZoom and
 * ZoomToRectangle redraw the window afterwards. Key commands run through ZoomControlClick as a
 * click at the button's edge. The magnifier stores earlier views in one shared history, from which
 * a click takes the latest.
 */
#include "editors/common/zoom.h"

#include <algorithm>
#include <array>

#include "editors/common/arrange_rows.h"
#include "editors/common/catch_switch.h"
#include "editors/common/editor_common_hooks.h"
#include "editors/common/matrix_rows.h"
#include "editors/common/position_follow.h"
#include "editors/common/position_line.h"
#include "editors/common/ruler_strip.h"
#include "editors/common/time_axis.h"
#include "editors/common/window_sequences.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/rubber_band.h"
#include "forms/scrolling.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/tick_clock.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint16_t kRedrawZoomH = 0x2207;
constexpr uint16_t kRedrawZoomV = 0x2307;
constexpr uint16_t kRedrawMixerExtra = 0x0800;
constexpr uint16_t kRedrawMagnified = 0x2306;
constexpr int kSelectionMargin = 40;
constexpr int kPositionMargin = 2;
constexpr int kHyperRowExtra = 2;
constexpr int kMagnifierScoreFallback = 360;

ZoomHistory& History() {
  static ZoomHistory history;
  return history;
}

void RedrawWith(EditorWindowPtr window, uint16_t parts) {
  const uint16_t saved = RedrawParts();
  RedrawParts() = parts;
  RedrawWindowFrame(window);
  RedrawParts() = saved;
}

bool HasTimeAxis(EditorWindowPtr window) { return (EditorWindowRef(window).Type() & kWindowTypeTimeAxis) != 0; }

// The x of bar 1 at scroll 0: left header + left list + 10.
int32_t OriginX(EditorWindowPtr window) {
  EditorWindowRef w(window);
  return int32_t{w.LeftHeaderWidth()} + w.PaneSize76() + kTimeAxisOriginGap;
}

// The content top below the ruler strip, as the track rows count it.
int ContentTopY(EditorWindowPtr window) {
  FrameRect content;
  GetContentRect(window, &content, kContentKeepTopRuler);
  return content.y + EditorFrameRef(window).HeaderHeight();
}

// The first selected event of the window's sequence, 0 when none.
Ptr32 FirstSelectedEventOf(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!(w.Type() & kWindowTypeOneSequence) || w.Sequence() < 0) return 0;
  const Ptr32 list = SeqEvents(w.Sequence());
  if (!list) return 0;
  const CellSpan span = ListSpan(list);
  for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c))
    if (IsCellSelected(c)) return c;
  return 0;
}

int RowHeightAt(uint16_t type, int step) {
  if (type == WT_MATRIX) return MatrixRowHeight(step);
  return ArrangeTrackHeight(step) + (type == WT_HYPER ? kHyperRowExtra : 0);
}

// The matrix's largest key-row step (5 .. 12) at which the dragged rows
// (thousandths of a row) fit the visible height; 5 when none does.
int KeyRowStepForSpan(int32_t visibleHeight, int32_t draggedThousandths) {
  // Tried from the largest step down. 20 rows are 20000 thousandths; in 300 visible pixels they
  // fit once a row is 15 pixels or less. The 64-bit products keep a large drag from overflowing.
  for (int step = kMatrixMostZoom; step > kMatrixLeastZoom; --step)
    if (int64_t{draggedThousandths} * MatrixRowHeight(step) <= int64_t{visibleHeight} * 1000) return step;
  return kMatrixLeastZoom;
}

// PositionToX leaves its x in LastX, which is read at once, before another conversion can replace
// it.
int64_t Unclamped(EditorWindowPtr window, int32_t position) {
  PositionToX(window, position);
  return LastX();
}

}  // namespace

ZoomStepRange HorizontalZoomSteps(uint16_t type) {
  return type == WT_MIXER ? ZoomStepRange{0, 3} : ZoomStepRange{0, kTimeAxisZoomSteps - 1};
}

// The case numbers are window types. ZoomVertical picks the windows whose cached height it clears
// by a largest step of exactly 9, so a range changed to or from 9 changes that too.
ZoomStepRange VerticalZoomSteps(uint16_t type) {
  switch (type) {
    case 5: case 7: case 4111: case 4114: case 4115: return {0, 2};
    case 30: case 156: case 8321: case 8331: return {0, 9};
    case 4182: return {0, 64};
    case 8225: return {0, 3};
    case 28738: return {5, 12};
    case 28744: return {0, 10};
    default: return {0, 30};
  }
}

bool ClampZoomStep(bool relative, int least, int most, uint8_t* step, int value) {
  const int old = *step;
  // A relative value counts as a signed byte: 0xFF is one step down, so step 2 becomes 1. A step
  // already at its limit gives false, which the zoom functions take as nothing to do.
  int next = relative ? old + static_cast<int8_t>(value) : value;
  next = std::clamp(next, least, most);
  *step = static_cast<uint8_t>(next);
  return next != old;
}

// The anchor's song position is read at the old scale, before the step changes, and turned back
// into an x at the new one. anchorX is the pixel whose position is kept, anchorAtX the pixel it
// moves to. Without the second it goes to the origin of the time axis, which is how the magnifier
// brings a drag's left edge there.
bool ZoomHorizontal(EditorWindowPtr window, bool relative, int value, int anchorX, int anchorAtX) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return false;
  const bool axis = HasTimeAxis(window);
  int32_t anchorPosition = 0;
  int32_t stayX = 0;
  if (axis) {
    const int32_t origin = OriginX(window);
    if (anchorX == kNoZoomAnchor) {
      int32_t x = origin;
      if (w.Type() & kWindowTypeOneSequence) {
        SongPtr song = CurrentSong();
        const bool playing = IsSong(song) && SongHeaderRef(song).Playing();
        int64_t candidate = 0;
        // The selected event, or else the song position, is the default anchor while it is in
        // view: with a width of 800 and a margin of 40, an x from the origin up to 759 counts. A
        // selected event out of view gives the origin; the song position is not tried then.
        int margin = 0;
        if (Ptr32 event = FirstSelectedEventOf(window)) {
          if (!playing) {
            CatchOff(window);
            EraseSongPositionLine(window);
          }
          candidate = Unclamped(window, GetEventDisplayPosition(event, 0));
          margin = kSelectionMargin;
        } else if (IsSong(song)) {
          ClockToX(window, SongHeaderRef(song).Position());
          candidate = LastX();
          margin = kPositionMargin;
        }
        if (margin && candidate >= origin && candidate < w.Width() - margin) x = static_cast<int32_t>(candidate);
      }
      anchorPosition = XToPosition(window, x);
      stayX = x;
    } else {
      anchorPosition = XToPosition(window, anchorX);
      stayX = anchorAtX == kNoZoomAnchor ? origin : anchorAtX;
    }
  }
  const ZoomStepRange range = HorizontalZoomSteps(w.Type());
  uint8_t step = w.ZoomH();
  if (!ClampZoomStep(relative, range.least, range.most, &step, value)) return false;
  w.SetZoomH(step);
  ClearCachedExtent(window);
  if (axis) {
    // With scroll 0 the x is the distance from the unscrolled start. An anchor at 700 that has to
    // stay at 200 needs scroll 500; one at 150 would need -50 and gets 0.
    w.SetScrollX(0);
    const int64_t x = Unclamped(window, anchorPosition);
    w.SetScrollX(static_cast<int32_t>(std::clamp<int64_t>(x - stayX, 0, INT32_MAX)));
  }
  return true;
}

bool ZoomVertical(EditorWindowPtr window, bool relative, int value, int anchorY) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return false;
  const uint16_t type = w.Type();
  const int top = ContentTopY(window);
  int anchor = anchorY == kNoZoomAnchor ? top : anchorY;
  // Zooms around the row of the selected Launch. Track 1 is the first row, hence row - 1. The
  // clamp keeps y within an int however far the row is scrolled away.
  if (type == WT_ARRANGE && anchorY == kNoZoomAnchor) {
    if (LaunchRef launch = LaunchRef::IfLaunch(FirstSelectedEventOf(window))) {
      const int64_t row = TrackOfWord(launch.TrackWord());
      const int64_t y = int64_t{top} - w.ScrollY() + (row - 1) * RowHeightAt(type, w.ZoomV());
      anchor = static_cast<int>(std::clamp<int64_t>(y, -30000, 30000));
    }
  }
  const bool rows = type == WT_ARRANGE || type == WT_HYPER || type == WT_MATRIX;
  int64_t rowIndex = 0;
  if (rows) {
    const int h = RowHeightAt(type, w.ZoomV());
    // Adding half a row picks the row boundary nearest to the anchor. Rows of 20 at scroll 90,
    // with the anchor 40 below the top, give (10 + 90 + 40) / 20 = 7; at a new height of 30 the
    // scroll becomes 7 * 30 - 40 = 170.
    rowIndex = (int64_t{h / 2} + w.ScrollY() + anchor - top) / h;
  }
  const ZoomStepRange range = VerticalZoomSteps(type);
  uint8_t step = w.ZoomV();
  if (!ClampZoomStep(relative, range.least, range.most, &step, value)) return false;
  w.SetZoomV(step);
  if (range.most == 9) {
    w.SetCachedHeight(0);
    w.SetResizeWord34(0);
  }
  // The key axis's height goes with its row height before the scroll is
  // held inside its range.
  if (type == WT_MATRIX) w.SetCachedHeight(static_cast<uint32_t>(kMatrixPitches * MatrixRowHeight(step)));
  if (rows) {
    const int64_t scroll = rowIndex * RowHeightAt(type, step) - (anchor - top);
    w.SetScrollY(static_cast<int32_t>(std::clamp<int64_t>(scroll, 0, INT32_MAX)));
  }
  UpdateScrollRanges(window);
  const ScrollRanges ranges = ComputeScrollRanges(window);
  // The ranges are computed after the new step and height are set. std::clamp must not be called
  // with its upper bound below the lower one, hence the test.
  if (ranges.vMax >= ranges.vMin) w.SetScrollY(std::clamp(w.ScrollY(), ranges.vMin, ranges.vMax));
  return true;
}

void StepWindowZoom(EditorWindowPtr window, int step, int axes) {
  EditorWindowRef w(window);
  if (!IsEditorWindow(window)) return;
  if (w.Type() == WT_TRANSPORT) {
    TransportSizeMenuCommand(step <= 0 ? kTransportSmaller : kTransportLarger);
    return;
  }
  const uint8_t oldH = w.ZoomH(), oldV = w.ZoomV();
  // Zooming in lowers the horizontal step and raises the vertical one, so the step is negated for
  // this axis.
  const bool horizontal = (axes & 1) && ZoomHorizontal(window, true, -step);
  const bool vertical = (axes & 2) && ZoomVertical(window, true, step);
  if (!horizontal && !vertical) return;
  if (w.Type() == WT_SCORE) {
    // The score scales its scroll and layout from the steps it had.
    const uint8_t newH = w.ZoomH(), newV = w.ZoomV();
    w.SetZoomH(oldH);
    w.SetZoomV(oldV);
    EditorCommonHooksTable().setScoreZoomSteps(window, newH, newV);
  }
  EditorFrameRef frame(window);
  frame.SetHThumb(0);
  frame.SetVThumb(0);
  uint16_t parts = vertical ? kRedrawZoomV : kRedrawZoomH;
  if (w.Type() == WT_MIXER) parts |= kRedrawMixerExtra;
  RedrawWith(window, parts);
  {
    // The window follows the song position again at its new scale.
    const EditorWindowPtr current = CurrentEditorWindow();
    // FollowWindowPosition takes no window argument, so this window is made the current one for
    // the call and the former one is put back.
    SetCurrentEditorWindow(window);
    FollowWindowPosition();
    SetCurrentEditorWindow(current);
  }
  RestoreScroll(window);
}

// The first step comes at once. While a button stays down longer than kClickHeldTicks, the loop
// steps again on every pass. The walk context is saved and restored around it because the window
// is made current there.
void ZoomControlClick(EditorWindowPtr window, const FrameRect& box, bool horizontal) {
  EditorFrameRef w(window);
  if (!w.IsRecord() || box.w <= 0 || box.h <= 0) return;
  const InputState& in = Input();
  const ZoomDirection d =
      ZoomButtonsDirection(box, horizontal, in.mouseX, in.mouseY, (in.buttons & kButtonRight) != 0);
  const bool zoomIn = d.step > 0;
  const int step = d.step, axes = d.axes;
  // The pressed half, inset by 3 pixels.
  FrameRect half = box;
  if (horizontal) {
    half.w = box.w / 2;
    if (zoomIn) half.x += half.w, half.w = box.w - half.w;
  } else {
    half.h = box.h / 2;
    if (zoomIn) half.y += half.h, half.h = box.h - half.h;
  }
  if (half.w > 6 && half.h > 6) DrawBox(half.x + 3, half.y + 3, half.w - 6, half.h - 6, kZoomPressedStyle);
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  const host::HWND captured = BeginWindowCapture(Port().window);
  StepWindowZoom(window, step, axes);
  while (MouseButtons() != 0) {
    if (Port().window && !host::IsWindow(Port().window)) break;
    if (static_cast<int32_t>(TickCount()) - in.mouseDownTick > kClickHeldTicks) StepWindowZoom(window, step, axes);
    uperiodic();
  }
  EndMouseCapture(captured);
  RestoreWalkContext(saved);
  DrawZoomControl(box, horizontal);
}

void DrawZoomControl(const FrameRect& b, bool horizontal) {
  if (horizontal) {
    DrawButtonFace(b.x, b.y, b.w / 2, b.h, 0);
    DrawButtonFace(b.x + b.w / 2, b.y, b.w - b.w / 2, b.h, 0);
    // The bars make a minus on the first half and, with the upright stroke, a plus on the second,
    // the half that ZoomControlClick treats as zooming in.
    FillBox(b.x + b.w / 4 - 3, b.y + b.h / 2, 6, 1);
    FillBox(b.x + 3 * b.w / 4 - 3, b.y + b.h / 2, 6, 1);
    FillBox(b.x + 3 * b.w / 4, b.y + b.h / 2 - 3, 1, 6);
  } else {
    DrawButtonFace(b.x, b.y, b.w, b.h / 2, 0);
    DrawButtonFace(b.x, b.y + b.h / 2, b.w, b.h - b.h / 2, 0);
    FillBox(b.x + b.w / 2 - 3, b.y + b.h / 4, 6, 1);
    FillBox(b.x + b.w / 2 - 3, b.y + 3 * b.h / 4, 6, 1);
    FillBox(b.x + b.w / 2, b.y + 3 * b.h / 4 - 3, 1, 6);
  }
}

// Codes 0 and 1 zoom horizontally out and in, 2 and 3 vertically. The mouse is placed at the outer
// edge of the wanted half, so that ZoomControlClick works out the direction as for a click.
bool ZoomKeyCommand(int code) {
  if (code < 0 || code > 3) return false;
  EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return false;
  const bool horizontal = code < 2;
  const bool zoomIn = (code & 1) != 0;
  const FrameLayout l = LayOutFrame(window, 0, 0);
  if (horizontal ? !l.hasHZoom : !l.hasVZoom) return false;
  const FrameRect box = horizontal ? l.hZoom : l.vZoom;
  InputState& in = Input();
  const InputState saved = in;
  in.buttons = 0;
  if (horizontal) {
    in.mouseX = static_cast<int16_t>(zoomIn ? box.x + box.w - 1 : box.x);
    in.mouseY = static_cast<int16_t>(box.y + box.h / 2);
  } else {
    in.mouseX = static_cast<int16_t>(box.x + box.w / 2);
    in.mouseY = static_cast<int16_t>(zoomIn ? box.y + box.h - 1 : box.y);
  }
  ZoomControlClick(window, box, horizontal);
  in.mouseX = saved.mouseX;
  in.mouseY = saved.mouseY;
  in.buttons = saved.buttons;
  return true;
}

// ---- the magnifier ----

const ZoomHistory& MagnifierHistory() { return History(); }
void ResetMagnifierHistory() { History() = ZoomHistory{}; }

// The low 8 bits of the span are dropped before the division. A span of 0x100000 gives 4096, which
// at 8 ticks per pixel takes 512 pixels and so fits a width of 600 but not one of 512. The answer
// 21 means that no step fits; ZoomHorizontal then holds it to its range.
int ZoomForSpan(int32_t visibleWidth, int32_t positionSpan) {
  for (int step = 0; step <= 20; ++step)
    if ((positionSpan >> 8) / TicksPerPixel(step) < visibleWidth) return step;
  return 21;
}

// Finds the first step that is too tall and answers the one before it. 5 rows, passed as 5000
// thousandths, in 300 pixels allow heights up to 60, extra included. Step 0 is the answer even
// when it is too tall itself; 32, when none is too tall, is held to the range by ZoomVertical.
int TrackHeightForSpan(int32_t visibleHeight, int32_t dragged, int32_t extra) {
  for (int i = 0; i < 32; ++i) {
    if (int64_t{visibleHeight} * 1000 < int64_t{dragged} * (extra + ArrangeTrackHeight(i))) return i == 0 ? 0 : i - 1;
  }
  return 32;
}

void ZoomToRectangle(EditorWindowPtr window, const FrameRect& r) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  CatchOff(window);
  ZoomHistory& history = History();
  const uint16_t type = w.Type();
  if (r.w > kMagnifierClickSize || r.h > kMagnifierClickSize) {
    if (history.windowType != type) history.count = 0;
    history.windowType = type;
    const ZoomHistoryEntry entry{w.ScrollX(), w.ScrollY(), w.ZoomH(), w.ZoomV()};
    // A full history keeps its oldest views and overwrites its last entry, so repeated clicks
    // still lead back to the first view.
    const int slot = std::min(history.count, kZoomHistoryEntries - 1);
    history.entries[slot] = entry;
    history.count = slot + 1;
    FrameRect content;
    GetContentRect(window, &content, 0);
    if (type != WT_SCORE) {
      if (r.w > kMagnifierClickSize) {
        const int32_t start = XToPosition(window, r.x);
        const int32_t end = XToPosition(window, r.x + r.w);
        ZoomHorizontal(window, false, ZoomForSpan(content.w, end - start), r.x);
      }
      if (r.h > kMagnifierClickSize) {
        const int extra = type == WT_HYPER ? kHyperRowExtra : 0;
        const int32_t rowHeight =
            std::max(1, type == WT_MATRIX ? MatrixRowHeight(w.ZoomV()) : ArrangeTrackHeight(w.ZoomV()));
        const int32_t thousandths = static_cast<int32_t>(int64_t{r.h} * 1000 / rowHeight);
        // The drag's top goes to the content top, and the row there stays.
        const int top = ContentTopY(window);
        w.SetScrollY(std::max(0, w.ScrollY() + r.y - top));
        const int step = type == WT_MATRIX ? KeyRowStepForSpan(content.h, thousandths)
                                           : TrackHeightForSpan(content.h, thousandths, extra);
        ZoomVertical(window, false, step, top);
      }
      ClearCachedExtent(window);
      RedrawWith(window, kRedrawMagnified);
      return;
    }
    // The score: by its vertical step alone, the smaller of the two
    // candidates that make the drag fill the window.
    const int a = EditorCommonHooksTable().scoreZoomStepPpi(std::min<int>(w.ZoomV(), 10));
    // With a at 100, a drag of 400 x 200 in a content of 800 x 600 gives 300 by height and 200 by
    // width; 200 is taken, so that the drag fits both ways. A side of 0 takes the fallback, as it
    // cannot be divided by.
    const int64_t byHeight = r.h > 0 ? int64_t{a} * content.h / r.h : kMagnifierScoreFallback;
    const int64_t byWidth = r.w > 0 ? int64_t{a} * content.w / r.w : kMagnifierScoreFallback;
    const int step =
        EditorCommonHooksTable().scoreZoomStepForValue(static_cast<int>(std::min<int64_t>({byHeight, byWidth, INT32_MAX})));
    if (step == std::min<int>(w.ZoomV(), 10)) {
      // The view stays as it is, so the entry just stored is taken off again; a later click would
      // otherwise step back to the same view.
      --history.count;
      return;
    }
    const int d = EditorCommonHooksTable().scoreZoomStepPpi(step);
    EditorFrameRef frame(window);
    // The drag's corner as a distance into the score, scaled by d / a: 300 at a 100 and d 200
    // becomes 600. The origin gap is taken off first and added back after scaling, since it does
    // not grow with the zoom. Both scrolls are worked out before the step and extent change.
    const int64_t left = int64_t{r.x} + w.ScrollX() - w.LeftHeaderWidth() - w.PaneSize76() - kTimeAxisOriginGap;
    const int64_t upper = int64_t{r.y} + w.ScrollY() - frame.HeaderHeight() - w.ToolbarHeight();
    const int32_t scrollX = static_cast<int32_t>(std::clamp<int64_t>(left * d / a + kTimeAxisOriginGap, 0, INT32_MAX));
    const int32_t scrollY = static_cast<int32_t>(std::clamp<int64_t>(upper * d / a, 0, INT32_MAX));
    w.SetZoomV(static_cast<uint8_t>(step));
    EditorCommonHooksTable().recalcScoreExtent(window);
    w.SetScrollX(scrollX);
    w.SetScrollY(scrollY);
    RedrawWith(window, kRedrawZoomV);
    return;
  }
  // A click steps back.
  if (history.windowType != type || history.count == 0) return;
  const ZoomHistoryEntry entry = history.entries[--history.count];
  w.SetZoomH(entry.zoomH);
  w.SetZoomV(entry.zoomV);
  ClearCachedExtent(window);
  EditorCommonHooksTable().recalcScoreExtent(window);
  w.SetScrollX(entry.scrollX);
  w.SetScrollY(entry.scrollY);
  RedrawWith(window, kRedrawZoomV);
}

void MagnifierDrag(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return;
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  TrackRubberBand(nullptr, 0);
  RestoreWalkContext(saved);
  // The band is read after the tracking has ended. A press without a real drag leaves a small
  // rectangle, which ZoomToRectangle takes as the click that steps back.
  const BandRect band = RubberBand().current;
  ZoomToRectangle(window, FrameRect{band.topLeft.x, band.topLeft.y, band.bottomRight.x - band.topLeft.x,
                                    band.bottomRight.y - band.topLeft.y});
}

}  // namespace orvandel
