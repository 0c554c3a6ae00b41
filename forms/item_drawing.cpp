// ENTRY POINT: see item_drawing.h.
#include "forms/item_drawing.h"

#include "forms/walk_context.h"

namespace orvandel {

int DrawSpecEnd(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  if (IsValueItem(item->flags)) {
    WalkContext& w = Walk();
    w.currentItem = item;
    w.fieldData = data;
    w.x = static_cast<int16_t>(x);
    w.y = static_cast<int16_t>(y);
  }
  return 0;
}

void RedrawCurrentField() {
  const WalkContext& w = Walk();
  if (w.currentItem) DrawSpecEnd(w.currentItem, w.x, w.y, w.fieldData);
}

void SetItemFlags(SpecItem* item, bool set, uint16_t bits, uint16_t mask, uint16_t expected) {
  if (!item) return;
  uint16_t before = item->flags;
  if (set && (before & mask) == expected) item->flags = static_cast<uint16_t>(before | bits);
  if (!set) item->flags = static_cast<uint16_t>(before & ~bits);
  const WalkContext& w = Walk();
  if (item->flags != before && item == w.currentItem) DrawSpecEnd(item, w.x, w.y, w.fieldData);
}

uint16_t& RedrawParts() {
  static uint16_t parts = 1;
  return parts;
}

}  // namespace orvandel
