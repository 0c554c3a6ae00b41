/*
 * Keeps the walk's clip rectangle and the clip region of the drawing port's device context in
 * step. Operations change the edges in the walk context first and then call ApplyClip, which
 * builds the region from them. Apart from ClipToPort, the clip functions can only narrow, so a
 * wider clip comes back through ClipToPort or the end of a SavedWalkClip scope. ItemVisibility
 * tests boxes against the same edges.
 */
#include "forms/walk_clip.h"

#include <algorithm>

#include "forms/screen_port.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "platform/drawing_port.h"

namespace orvandel {

void ClipToPort() {
  host::RECT port = PortRect();
  WalkContext& w = Walk();
  w.clipLeft = port.left;
  w.clipTop = port.top;
  w.clipRight = port.right;
  w.clipBottom = port.bottom;
  ApplyClip();
}

bool ClipRect(int x, int y, int w, int h) {
  WalkContext& c = Walk();
  c.clipLeft = std::max(c.clipLeft, static_cast<int32_t>(x));
  c.clipTop = std::max(c.clipTop, static_cast<int32_t>(y));
  c.clipRight = std::min(c.clipRight, static_cast<int32_t>(x + w));
  c.clipBottom = std::min(c.clipBottom, static_cast<int32_t>(y + h));
  // Taken before the edges are repaired below, which would hide how they crossed. With a clip of 0
  // to 100, a box at x 150 of width 20 gives left 150 and right 100: the answer is false and right
  // becomes 150.
  bool empty = c.clipRight <= c.clipLeft || c.clipBottom <= c.clipTop;
  if (c.clipRight < c.clipLeft) c.clipRight = c.clipLeft;
  if (c.clipBottom < c.clipTop) c.clipBottom = c.clipTop;
  ApplyClip();
  return !empty;
}

void ClipLeft(int x) {
  WalkContext& c = Walk();
  // The outer limit is applied last, so the left edge stops at the right one: for a clip of 10 to
  // 50, x 70 gives 50 and x 5 leaves 10.
  c.clipLeft = std::min(std::max(c.clipLeft, static_cast<int32_t>(x)), c.clipRight);
  ApplyClip();
}

void ClipTop(int y) {
  WalkContext& c = Walk();
  c.clipTop = std::min(std::max(c.clipTop, static_cast<int32_t>(y)), c.clipBottom);
  ApplyClip();
}

void ClipRight(int x) {
  WalkContext& c = Walk();
  c.clipRight = std::max(std::min(c.clipRight, static_cast<int32_t>(x)), c.clipLeft);
  ApplyClip();
}

void ClipBottom(int y) {
  WalkContext& c = Walk();
  c.clipBottom = std::max(std::min(c.clipBottom, static_cast<int32_t>(y)), c.clipTop);
  ApplyClip();
}

void ClipRightBottom(int x, int y) {
  WalkContext& c = Walk();
  c.clipRight = std::max(std::min(c.clipRight, static_cast<int32_t>(x)), c.clipLeft);
  c.clipBottom = std::max(std::min(c.clipBottom, static_cast<int32_t>(y)), c.clipTop);
  ApplyClip();
}

void ApplyClip() {
  host::HDC dc = Port().dc;
  if (!dc) return;
  WalkContext& c = Walk();
  host::RECT port = PortRect();
  host::HRGN own = Port().windowRegion;
  // The port rectangle adds no restriction of its own, so the window's region is enough; when that
  // is null, SelectClipRgn removes the clip region.
  if (c.clipLeft == port.left && c.clipTop == port.top && c.clipRight == port.right && c.clipBottom == port.bottom) {
    host::SelectClipRgn(dc, own);
    return;
  }
  if (c.clipRight < c.clipLeft) c.clipRight = c.clipLeft;
  if (c.clipBottom < c.clipTop) c.clipBottom = c.clipTop;
  host::HRGN rect = host::CreateRectRgn(c.clipLeft, c.clipTop, c.clipRight, c.clipBottom);
  if (own) host::CombineRgn(rect, rect, own, host::RGN_AND);
  host::SelectClipRgn(dc, rect);
  // SelectClipRgn works with a copy of the region, so the temporary one is deleted here. The
  // window's own region is only read and must not be deleted.
  host::DeleteObject(rect);
}

int ItemVisibility(int x, int y, int w, int h) {
  const WalkContext& c = Walk();
  int left = x - 2, top = y - 2, right = x + w + 2, bottom = y + h + 2;
  if (Port().dc) {
    host::RECT r{left, top, right, bottom};
    if (!host::RectVisible(Port().dc, &r)) return 0;
  }
  // Edges that merely touch do not meet. For a clip of 0 to 100, a box at x 102 grows to start at
  // 100 and gives 0, while x 101 can still give 1.
  if (right <= c.clipLeft || left >= c.clipRight || bottom <= c.clipTop || top >= c.clipBottom) return 0;
  if (left >= c.clipLeft && right <= c.clipRight && top >= c.clipTop && bottom <= c.clipBottom) return 2;
  return 1;
}

SavedWalkClip::SavedWalkClip(Start start)
    : left_(Walk().clipLeft), top_(Walk().clipTop), right_(Walk().clipRight), bottom_(Walk().clipBottom) {
  // The edges were already copied by the initialisers, so the destructor restores the caller's
  // clip and not the port rectangle.
  if (start == Start::Port) ClipToPort();
}

// Only the four edges go back; other changes to the walk context stay. The clip is applied to
// whichever port is current at this moment.
SavedWalkClip::~SavedWalkClip() {
  WalkContext& w = Walk();
  w.clipLeft = left_;
  w.clipTop = top_;
  w.clipRight = right_;
  w.clipBottom = bottom_;
  ApplyClip();
}

}  // namespace orvandel
