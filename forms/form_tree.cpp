/*
 * Picks the box out of the record matching the item's kind; null, containers and kinds without a
 * box answer null.
 */
#include "forms/form_tree.h"

namespace orvandel {

const ItemBox* OwnBoxOf(const SpecItem* item) {
  if (!item || IsContainer(item->flags) || !HasOwnBox(item->flags)) return nullptr;
  switch (EndKind(item->flags)) {
    case kKindText: return &As<TextItem>(item)->box;
    case kKindBoxedText: return &As<BoxedTextItem>(item)->box;
    case kKindIcon: return &As<IconItem>(item)->box;
    default: return nullptr;
  }
}

}  // namespace orvandel
