/*
 * Turns a lane's events into pixel lines and handles in two passes. The first walks the cells in
 * time order and gathers points, leaving out, shifting or replacing events as the box asks. The
 * second joins neighbouring points by slants, steps or note bars. Positions are held in 64 bits
 * with the offset added, and are clipped to the valid range only when handed to xOf, so the
 * addition cannot overflow.
 */
#include "editors/hyper/lane_segments.h"

#include <algorithm>

namespace orvandel {
namespace {

struct FigurePoint {
  int64_t position = 0;
  int64_t end = 0;  // notes: the note's end
  int value = 0;
  bool marked = false;
};

int32_t ClipLanePosition(int64_t position) { return static_cast<int32_t>(std::clamp<int64_t>(position, 0, kMaxEventPosition)); }

}  // namespace

LaneFigure FigureLane(const CellSpan& span, Ptr32 events, const LaneEvent& lane, const LaneBox& box) {
  LaneFigure figure;
  if (!box.xOf) return figure;
  const bool notes = (lane.status & 0xF0) == 0x90;
  std::vector<FigurePoint> points;
  int firstValue = -1;
  FigurePoint leadIn;
  bool hasLeadIn = false;
  // Takes a point in time order; false once the view is passed.
  auto consider = [&](const FigurePoint& p) {
    // Taken before the view is applied, so it is the lane's first value even when that point is
    // out of view.
    if (firstValue < 0) firstValue = p.value;
    if (!box.limited) {
      points.push_back(p);
      return true;
    }
    const int64_t at = p.position - box.offset;
    // The view is given without the offset, so the offset comes off again. Notes are judged by
    // their end: one that starts before the view but reaches into it stays.
    if (notes ? p.end - box.offset < box.viewFrom : at < box.viewFrom) {
      // Before the view: only the last such point leads in.
      if (!notes) leadIn = p, hasLeadIn = true;
      return true;
    }
    // The lead-in goes in just ahead of the first point kept, which preserves time order.
    if (hasLeadIn) points.push_back(leadIn), hasLeadIn = false;
    points.push_back(p);
    // The first point past the view is already stored when this answers false, so the line towards
    // it is still figured.
    return at <= box.viewTo;
  };
  bool replaced = !box.replace;
  auto replacement = [&] {
    FigurePoint p;
    p.position = p.end = int64_t{box.replaceTo} + box.offset;
    p.value = std::clamp(box.replaceValue, 0, 127);
    replaced = true;
    return p;
  };
  bool more = true;
  for (Ptr32 c = FindNextLaneEvent(span, events, lane, kLaneWalkLimit); c && more;
       c = FindNextLaneEvent(span, NextEvent(span, c), lane, kLaneWalkLimit)) {
    const int32_t at = PositionOfWord(CellWord(c));
    if (box.replace && at >= box.replaceFrom && at < box.replaceTo) continue;
    // With a range of 100 to 200, events at 100 and 150 are dropped, one at 200 stays ahead of the
    // replacement, and one at 250 brings the replacement in first.
    if (!replaced && at > box.replaceTo && !consider(replacement())) break;
    FigurePoint p;
    const uint16_t data = CellData(c);
    p.position = int64_t{at} + box.offset;
    p.value = LaneValueOf(data);
    // The lower limit is 1 because a note-on of velocity 0 means note-off.
    if (notes && box.selectedShift != 0 && IsCellSelected(c))
      p.value = std::clamp(p.value + box.selectedShift, 1, 127);
    p.marked = !notes && (data & kLaneLineMark) != 0;
    p.end = p.position;
    const Ptr32 length = c + kEventCellSize;
    if (notes && span.Holds(length)) p.end += NoteLengthOfCell(CellWord(length));
    more = consider(p);
  }
  // No event lay beyond replaceTo, so the replacement comes last.
  if (more && !replaced) consider(replacement());
  if (hasLeadIn) points.push_back(leadIn);
  if (points.empty()) return figure;
  figure.firstValue = firstValue;
  const bool steps = LaneDrawsSteps(lane, box.launchStatus);
  auto x = [&](int64_t position) { return box.xOf(ClipLanePosition(position)); };
  auto y = [&](int value) { return LaneYOfValue(value, box.top, box.height); };
  auto handle = [&](const FigurePoint& p) { figure.handles.push_back({x(p.position) - 1, y(p.value) - 1, 0, 0}); };
  for (size_t i = 0; i < points.size(); ++i) {
    const FigurePoint& p = points[i];
    handle(p);
    if (notes) {
      figure.lines.push_back({x(p.position), y(p.value), x(p.end), y(p.value)});
      continue;
    }
    if (i + 1 >= points.size()) break;
    size_t j = i + 1;
    if (points[j].marked) {
      while (j + 1 < points.size() && points[j + 1].marked) ++j;
      // For points A, m1, m2, m3, B with the m's marked, one slant runs from A to m3 and the loop
      // goes on at m3. m1 and m2 get no handles.
      figure.lines.push_back({x(p.position), y(p.value), x(points[j].position), y(points[j].value)});
      i = j - 1;  // the run's last event is the next point
      continue;
    }
    const FigurePoint& q = points[j];
    const bool step = steps || (box.join && LaneSegmentIsStep(ClipLanePosition(p.position), p.value, ClipLanePosition(q.position), q.value));
    if (step) {
      // A step holds the old value up to the next point's column, then goes straight to the new
      // value.
      figure.lines.push_back({x(p.position), y(p.value), x(q.position), y(p.value)});
      figure.lines.push_back({x(q.position), y(p.value), x(q.position), y(q.value)});
    } else {
      figure.lines.push_back({x(p.position), y(p.value), x(q.position), y(q.value)});
    }
  }
  return figure;
}

}  // namespace orvandel
