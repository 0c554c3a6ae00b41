#include "forms/popup_list_placement.h"

#include <algorithm>
#include <cstdint>

namespace orvandel {

PopupListPlace PlacePopupList(const PopupListRequest& r) {
  const int64_t entry = std::max<int32_t>(r.entryHeight, 1);
  const int64_t columnWidth = std::max<int32_t>(r.columnWidth, 1);
  const int64_t count = std::max<int32_t>(r.count, 0);
  const int64_t index = std::clamp<int64_t>(r.index, 0, std::max<int64_t>(count - 1, 0));
  const int64_t total = count * entry;
  const PopupArea& a = r.area;

  // The current value's entry over the field, never above the area.
  int64_t top = std::max<int64_t>(int64_t{r.y} - index * entry, a.top);
  // Up by what reaches below the area, never above it.
  if (top + total > a.bottom && top > a.top) top = std::max<int64_t>(top - (top + total - a.bottom), a.top);

  PopupListPlace place;
  int64_t left = r.x;
  int64_t width = columnWidth;
  int64_t height = total;
  if (top + total > a.bottom) {
    // Columns of whole entries from the top down to the area's bottom.
    const int64_t perColumn = std::max<int64_t>((a.bottom - top) / entry, 1);
    int64_t columns = 1;
    int64_t remaining = count - perColumn;
    while (remaining > 0) {
      const int64_t room = a.right - (left + width);
      if (room < columnWidth) {
        if (left > a.left) left = std::max<int64_t>(left - (columnWidth - room), a.left);
        // Still short with the window at the area's left: the list scrolls
        // sideways instead of reaching past the area.
        if (a.right - (left + width) < columnWidth) {
          place.horizontalScroll = true;
          break;
        }
      }
      width += columnWidth;
      ++columns;
      remaining -= perColumn;
    }
    int64_t rows = perColumn;
    if (!place.horizontalScroll) {
      // A last column not full: every column a little shorter.
      const int64_t empty = columns * perColumn - count;
      if (empty > 0) rows -= empty / columns;
    }
    height = rows * entry;
    place.columns = static_cast<int32_t>(columns);
    place.entriesPerColumn = static_cast<int32_t>(rows);
    place.multiColumn = true;
  }
  place.left = static_cast<int32_t>(left);
  place.top = static_cast<int32_t>(top);
  place.width = static_cast<int32_t>(width);
  place.height = static_cast<int32_t>(height);
  return place;
}

}  // namespace orvandel
