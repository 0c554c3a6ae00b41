// Where a popup value list stands on the screen: over its field, with the
// current value's entry lying on the field, kept inside the work area of
// the monitor, and laid out in several columns when it is taller than the
// area.
//
// A pure computation (no window is touched), so that the opener and its
// tests share it.  User-interface thread only by use; no state.
#pragma once

#include <cstdint>

namespace orvandel {

struct PopupArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct PopupListRequest {
  int32_t x = 0, y = 0;  // the anchor point on the screen (the field's top left less 2)
  PopupArea area;  // the work area the list must stay in (already shrunk by its margins)
  int32_t count = 0;  // entries
  int32_t index = 0;  // the current value's entry (negative: none, taken as the first)
  int32_t entryHeight = 1;
  int32_t columnWidth = 44;
};

struct PopupListPlace {
  int32_t left = 0, top = 0, width = 0, height = 0;  // the list's box (the window adds 4 each way)
  int32_t columns = 1;  // columns shown
  int32_t entriesPerColumn = 0;  // 0 without columns
  bool multiColumn = false;
  bool horizontalScroll = false;  // more columns than the area holds
};

PopupListPlace PlacePopupList(const PopupListRequest& request);

}  // namespace orvandel
