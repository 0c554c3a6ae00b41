/*
 * Lays out and paints menus held as objects in a form tree. DrawMenuObject stacks the children in
 * rows, and DrawMenuBarObject sets them side by side in one strip. Both place each child by
 * handing it to the container step of the running walk, with the child's size passed through the
 * shared walk context. The same code serves walks that draw and walks that don't: painting of
 * frames and lines depends on the walk's drawing flag, and a nonzero answer from a child ends the
 * walk at once.
 */
#include "platform/menu_objects.h"

#include <algorithm>
#include <cstring>

#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/window_hooks.h"

namespace orvandel {
namespace {

constexpr int kMinimumRowHeight = 13;
constexpr int kSeparatorHeight = 5;
constexpr int kBesideExtra = 12;
constexpr int kBarEntryExtra = 12;
constexpr int kBarExtra = 4;
constexpr uint16_t kBesideFlag = 0x0400;
constexpr uint16_t kNewRowFlag = 0x8000;
constexpr uint16_t kNoFrameFlag = 0x4000;

// The children to walk: the run, at most the count of the value's low byte
// (masked 0xDF; 0 up to the end mark or the run's end).
size_t MenuChildCount(const MenuContainerItem* menu) {
  size_t count = menu->children.size();
  const size_t limit = menu->value & 0xDF;
  if (limit) count = std::min(count, limit);
  for (size_t i = 0; i < count; ++i) {
    // A null child or one with zero flags is the end mark, so the callers can use every child
    // below the returned count unchecked.
    if (!menu->children[i] || menu->children[i]->flags == 0) return i;
  }
  return count;
}

// Containers and kinds other than entries and buttons give null. DrawMenuObject then treats the
// child as a separator, while DrawMenuBarObject gives it the padding width alone.
const char* MenuChildLabel(SpecItem* child) {
  if (IsContainer(child->flags)) return nullptr;
  const uint8_t kind = static_cast<uint8_t>(child->flags & 0xDF);
  if (kind == kKindMenuEntry) return As<MenuCommandItem>(child)->label.Get();
  if (kind == kKindButton) return As<ButtonItem>(child)->label.Get();
  return nullptr;
}

bool IsMenuSeparatorLabel(const char* label) { return !label || std::strcmp(label, "-") == 0 || !*label; }

// The label up to its shortcut and help parts, without the check-mark place.
int MenuLabelWidth(const char* label, bool skipMark) {
  if (!label) return 0;
  // The first character is the check-mark place; the test for an empty label keeps the pointer
  // from passing the terminator.
  if (skipMark && *label) ++label;
  const size_t length = std::strcspn(label, "|\t");
  return length ? TextWidthN(static_cast<int>(length), label) : 0;
}

int WalkMenuChildIn(SpecItem* child, int x, int y, int w, int h, DataPtr data) {
  WalkContext& walk = Walk();
  // The step takes only a position, so the size travels in the walk context. This overwrites the
  // parent's box, which is why callers hold a MenuBoxScope.
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  ContainerCallback step = WalkContainerCallback();
  return step ? step(child, x, y, data) : 0;
}

// Restores the walk's box size on leaving, so siblings keep the parent's.
class MenuBoxScope {
 public:
  MenuBoxScope() : w_(Walk().w), h_(Walk().h) {}
  ~MenuBoxScope() {
    Walk().w = w_;
    Walk().h = h_;
  }
  MenuBoxScope(const MenuBoxScope&) = delete;
  MenuBoxScope& operator=(const MenuBoxScope&) = delete;
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int16_t w_, h_;
};

}  // namespace

int MenuBarObjectHeight(int lineHeight) { return std::max(lineHeight, kMinimumRowHeight) + kBarExtra; }

int DrawMenuObject(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  auto* menu = As<MenuContainerItem>(item);
  MenuBoxScope box;
  const int rowHeight = std::max<int>(Port().lineHeight, kMinimumRowHeight);
  const int right = x + box.w();
  int cx = x, cy = y, rowTall = 0;
  const size_t count = MenuChildCount(menu);
  for (size_t i = 0; i < count; ++i) {
    SpecItem* child = menu->children[i];
    const char* label = MenuChildLabel(child);
    const bool separator = IsMenuSeparatorLabel(label);
    // A beside item takes its label's width plus 12, so a 40-pixel label gives 52, and leaves the
    // row open for the next child.
    const bool beside = !separator && (child->flags & kBesideFlag);
    // A separator, or an item with bit 15, begins a row of its own.
    if (cx > x && (separator || (child->flags & kNewRowFlag))) {
      cy += rowTall;
      cx = x;
      rowTall = 0;
    }
    const int height = separator ? kSeparatorHeight : rowHeight;
    // Beside items are not cut at the right edge, so cx may already lie past it; the clamp keeps
    // the width from going negative.
    const int width = beside ? MenuLabelWidth(label, true) + kBesideExtra : std::max(0, right - cx);
    if (int result = WalkMenuChildIn(child, cx, cy, width, height, data)) return result;
    rowTall = std::max(rowTall, height);
    if (beside) {
      cx += width;
    } else {
      cy += rowTall;
      cx = x;
      rowTall = 0;
    }
  }
  if (Walk().drawing && !(item->flags & kNoFrameFlag)) FrameBox(x, y, box.w(), box.h());
  return 0;
}

int DrawMenuBarObject(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  auto* menu = As<MenuContainerItem>(item);
  MenuBoxScope box;
  // With a line height of 16 the strip is 20 high; a box 30 high leaves 10 below it for the
  // gradient.
  const int barHeight = std::min(box.h(), MenuBarObjectHeight(Port().lineHeight));
  const int right = x + box.w();
  int cx = x;
  const size_t count = MenuChildCount(menu);
  // Entries that would start at or past the right edge are not walked, and the last one is cut to
  // the space left.
  for (size_t i = 0; i < count && cx < right; ++i) {
    SpecItem* child = menu->children[i];
    const int width = std::min(right - cx, MenuLabelWidth(MenuChildLabel(child), false) + kBarEntryExtra);
    if (int result = WalkMenuChildIn(child, cx, y, width, barHeight, data)) return result;
    cx += width;
  }
  if (!Walk().drawing) return 0;
  if (box.h() > barHeight) WindowHooksTable().drawMenuGradientBar(x, y + barHeight, box.w(), box.h() - barHeight);
  if (box.w() > 0 && barHeight > 0) {
    DrawVLine(right - 1, y, barHeight);
    DrawHLine(x, y + barHeight - 1, box.w());
  }
  if (!(item->flags & kNoFrameFlag)) FrameBox(x, y, box.w(), box.h());
  return 0;
}

}  // namespace orvandel
