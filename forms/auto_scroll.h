// Auto-scroll: the accelerating scroll of every editor drag loop while the
// mouse lies beyond the edge of the content.
//
// The state holds the direction being scrolled (1 left, 2 right, 3 up,
// 4 down; -1 after a new form click or a change of drawing port), the tick
// of the next step and, per axis, the edge the mouse has passed (0: that
// axis is not scrolling; after a step, the amount actually moved).
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

struct AutoScrollState {
  int8_t direction = -1;
  uint32_t nextTick = 0;
  int32_t edgeX = 0, edgeY = 0;
  int32_t movedX = 0, movedY = 0;
  bool catchSuppressed = false;  // the arrange scissors keep catch on
};
AutoScrollState& AutoScroll();
// A new click (or a change of port): direction -1, no step time.
void ResetAutoScroll();

inline constexpr uint16_t kAutoScrollNoHorizontal = 0x100;
inline constexpr uint16_t kAutoScrollNoVertical = 0x200;

// The step for a mouse `distance` pixels beyond the edge (the sign is the
// direction): pixels to move, and in *ticks the wait before the next step.
int AutoScrollSpeed(int distance, int* ticks);
// The direction 0-4 to scroll the current window for the mouse position
// (window client pixels); records the edges passed.
int NeedAutoScroll(uint16_t flags);
// Scrolls each axis with a passed edge by its speed; answers whether the
// content moved (the amounts are in the state's movedX / movedY).
bool AutoScrollStep();

}  // namespace orvandel
