// ENTRY POINT: see popup_lists.h.
#include "forms/popup_lists.h"

#include "forms/walk_context.h"

namespace orvandel {

int PopupListRecursion(SpecItem* item, int x, int y, DataPtr data) {
  SpecItem* child = As<PopupListItem>(item)->child;
  ContainerCallback walk = WalkContainerCallback();
  if (!child || !walk) return 0;
  return walk(child, x, y, data);
}

}  // namespace orvandel

namespace orvandel {


}  // namespace orvandel
