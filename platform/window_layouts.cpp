#include "platform/window_layouts.h"

#include <cstring>

#include "platform/alerts.h"
#include "platform/window_sequence_checks.h"
#include "platform/window_types.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

namespace orvandel {
namespace {

// Header heights stored in the older form hold the value shifted left by 8.
constexpr int16_t kNegativeHeaderHeight = 50;
constexpr int16_t kLeastShiftedHeaderHeight = 40;
constexpr int16_t kLargestStoredHeaderHeight = 255;

void CopyLayoutBytes(host::Addr32 to, uint32_t toOffset, host::Addr32 from, uint32_t fromOffset, uint32_t count) {
  std::memmove(host::HostPtr(to + toOffset), host::HostPtr(from + fromOffset), count);
}

bool OrderMatches(int8_t stored, int32_t order) {
  if (order == -1) return true;
  if (order == -2) return stored < 0;
  return stored == order;
}

}  // namespace

host::Addr32 WindowLayoutItem(SongPtr song, int32_t n) {
  if (!IsSong(song)) return 0;
  Ptr32 slot = SongListSlot(song, kWindowLayoutList, n);
  if (!slot) return 0;
  Ptr32 item = ListSlotRef(slot).Item();
  if (item == NullObjectOf(song) || !GetSongItem(song, kWindowLayoutList, n)) return 0;
  if (!InSongBlock(song, item, kWindowLayoutSize)) return 0;
  if (WindowLayoutRef(item).Size() != static_cast<int16_t>(kWindowLayoutSize)) return 0;
  return item;
}

host::Addr32 FindWindowLayoutIn(SongPtr song, int32_t type, int32_t screenset, int32_t kind, int32_t order) {
  if (!IsSong(song)) return 0;
  // The slots are checked one by one: the first one outside the list ends
  // the walk.
  for (int32_t n = 0; SongListSlot(song, kWindowLayoutList, n); n += 4) {
    WindowLayoutRef item(WindowLayoutItem(song, n));
    if (!item) continue;
    if (item.Screenset() != screenset || item.Kind() != kind) continue;
    if (type >= 0 && item.Type() != type) continue;
    if (!OrderMatches(item.Order(), order)) continue;
    return item.Address();
  }
  return 0;
}

host::Addr32 FindStoredWindowLayout(int32_t type, int32_t screenset, int32_t kind, int32_t order) {
  return FindWindowLayoutIn(CurrentSong(), type, screenset, kind, order);
}

int32_t WindowLayoutNumber(host::Addr32 item) {
  if (!item) return -1;
  int32_t n = FindObjectNumber(kWindowLayoutList, item);
  if (n < 0 || !WindowLayoutItem(CurrentSong(), n)) return -1;
  return n;
}

host::Addr32 StoreWindowToRecord(EditorWindowPtr window, int order) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) {
    Alert(1, kNoWindowAlert);
    return 0;
  }
  if (!(w.FrameFlags() & kFrameStateKeptFlag)) return 0;
  host::Addr32 item = WindowLayoutItem(CurrentSong(), w.LayoutSlot());
  if (!item) return 0;
  WindowLayoutRef layout(item);
  layout.SetOrder(order);
  CopyLayoutBytes(item, kWlScrollX, window, kEwScrollX, 4);
  CopyLayoutBytes(item, kWlScrollY, window, kEwScrollY, 4);
  CopyLayoutBytes(item, kWlState52, window, kEwLayoutState52, 4);
  CopyLayoutBytes(item, kWlState56, window, kEwLayoutState56, 4);
  CopyLayoutBytes(item, kWlMaxX, window, kEwLayoutState60, 4);
  CopyLayoutBytes(item, kWlPaneSize76, window, kEwPaneSize76, 2);
  CopyLayoutBytes(item, kWlPaneSize78, window, kEwPaneSize78, 2);
  CopyLayoutBytes(item, kWlViewBlock, window, kEwType, kWlViewBlockBytes);
  const int16_t header = w.LeftHeaderWidth();
  host::Store16(item, kWlHeaderHeight,
                static_cast<uint32_t>(header > kLargestStoredHeaderHeight ? kLargestStoredHeaderHeight : header));
  CopyLayoutBytes(item, kWlViewFlags, window, kEwViewFlags, 2);
  host::Store8(item, kWlByte107, 0);
  CopyLayoutBytes(item, kWlWord144, window, kEwWord144, 4);
  CopyLayoutBytes(item, kWlWord258, window, kEwWord258, 4);
  CopyLayoutBytes(item, kWlPanes, window, kEwPanes, 4);
  CopyLayoutBytes(item, kWlFirstPaneSize, window, kEwFirstPaneSize, 2);
  std::memset(host::HostPtr(item + kWlReserved), 0, kWindowLayoutSize - kWlReserved);
  return item;
}

EditorWindowPtr RestoreWindowFromRecord(host::Addr32 layout, EditorWindowPtr window) {
  EditorWindowRef w(window);
  const int32_t number = WindowLayoutNumber(layout);
  if (!w.IsRecord() || number < 0) return 0;
  // The window keeps the type of its own template: the type in the view
  // block never changes what the window is.
  EditorWindowPtr templateWindow = WindowTypeTemplate(w.Type());
  const uint16_t type = templateWindow ? EditorWindowRef(templateWindow).Type() : 0;
  CopyLayoutBytes(window, kEwScrollX, layout, kWlScrollX, 4);
  CopyLayoutBytes(window, kEwScrollY, layout, kWlScrollY, 4);
  CopyLayoutBytes(window, kEwLayoutState52, layout, kWlState52, 4);
  CopyLayoutBytes(window, kEwLayoutState56, layout, kWlState56, 4);
  CopyLayoutBytes(window, kEwLayoutState60, layout, kWlMaxX, 4);
  CopyLayoutBytes(window, kEwPaneSize76, layout, kWlPaneSize76, 2);
  CopyLayoutBytes(window, kEwPaneSize78, layout, kWlPaneSize78, 2);
  CopyLayoutBytes(window, kEwType, layout, kWlViewBlock, kWlViewBlockBytes);
  CopyLayoutBytes(window, kEwViewFlags, layout, kWlViewFlags, 2);
  CopyLayoutBytes(window, kEwWord144, layout, kWlWord144, 4);
  CopyLayoutBytes(window, kEwWord258, layout, kWlWord258, 4);
  CopyLayoutBytes(window, kEwPanes, layout, kWlPanes, 4);
  CopyLayoutBytes(window, kEwFirstPaneSize, layout, kWlFirstPaneSize, 2);
  w.SetType(type);
  w.SetLayoutSlot(static_cast<uint16_t>(number));
  int16_t header = WindowLayoutRef(layout).HeaderHeight();
  w.SetLeftHeaderWidth(header);
  if (header < 0) {
    SetHeaderHeight(window, kNegativeHeaderHeight);
  } else if (header >= 256) {
    header = static_cast<int16_t>(header >> 8);
    if (header < kLeastShiftedHeaderHeight) {
      SetHeaderHeight(window, kLeastShiftedHeaderHeight);
    } else {
      w.SetLeftHeaderWidth(header);
    }
  }
  return window;
}

}  // namespace orvandel
