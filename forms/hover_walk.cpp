/*
 * Finds the hover-sensitive item under the mouse by walking the current form with two callbacks.
 * HoverContainer decides which containers are entered, and HoverItemCheck tests an item's box and
 * the clip, then either fills the shared hit record or takes a stale highlight off. HoverHit is
 * only ever set here, so a caller wanting a fresh answer clears it first.
 */
#include "forms/hover_walk.h"

#include "forms/field_values.h"
#include "forms/form_walker.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"

namespace orvandel {

int HoverContainer(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  if (IsContainer(item->flags)) {
    uint8_t kind = ContainerKind(item->flags);
    if (kind == kKindPassThrough) {
      if (ContainerRoutine routine = As<PassThroughItem>(item)->hoverRoutine) routine(item, x, y, data);
    }
    if (kind == kKindClippedList) return 0;
  }
  return SpecRecursion(item, x, y, data);
}

int HoverItemCheck(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !(item->flags & kItemHover)) return 0;
  const WalkContext& w = Walk();
  const InputState& in = Input();
  // Right and bottom edges are exclusive: with x 10 and w.w 5 the item covers columns 10 to 14.
  bool inside = in.mouseX >= x && in.mouseX < x + w.w && in.mouseY >= y && in.mouseY < y + w.h &&
                in.mouseX >= w.clipLeft && in.mouseX < w.clipRight && in.mouseY >= w.clipTop &&
                in.mouseY < w.clipBottom;
  if (inside) {
    if (IsDisabledButtonOrEntry(item)) return 0;
    FieldHitRecord& hit = FieldHit();
    hit.context = w;
    hit.context.currentItem = item;
    hit.context.fieldData = data;
    hit.context.x = static_cast<int16_t>(x);
    hit.context.y = static_cast<int16_t>(y);
    hit.x = x;
    HoverHit() = true;
    if (IsValueItem(item->flags)) hit.value = GetFieldValue(item, data);
    return 0;
  }
  constexpr uint16_t kHighlighted = kItemHover | kItemHoverHighlight | kItemHighlight;
  if ((item->flags & kHighlighted) == kHighlighted) {
    // The bit goes first, because DrawSpecEnd inverts an item that still carries it.
    item->flags = static_cast<uint16_t>(item->flags & ~kItemHighlight);
    DrawSpecEnd(item, x, y, data);
  }
  return 0;
}

void RunHoverWalk() {
  if (!Walk().formRoot) return;
  WalkCurrentForm(HoverContainer, HoverItemCheck, WALK_HOVER);
}

bool& HoverHit() {
  static bool hit = false;
  return hit;
}

}  // namespace orvandel
