/*
 * Finds window layouts in a song's list and copies view settings between a layout and an editor
 * window. Lookups go through WindowLayoutItem, which checks an item before its fields are used.
 * Storing writes to the layout whose number the window carries, and restoring sets that number, so
 * a restored window later stores back to the same layout.
 */
#include "platform/window_layouts.h"

#include "platform/alerts.h"
#include "platform/editor_view_state.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// Header heights stored in the older form hold the value shifted left by 8.
constexpr int16_t kNegativeHeaderHeight = 50;
// Floor for a width that was stored shifted; smaller results are raised to it.
constexpr int16_t kLeastShiftedHeaderHeight = 40;

// A stored layout is outside input: the bytes that index tables are held
// in their tables' ranges (the time axis's ticks per pixel, the track row
// heights, the tools).
// The vertical zoom steps of the longest table (the track row heights).
constexpr uint8_t kTrackHeightSteps = 32;

// Too large a zoom becomes the last step, so a vertical zoom of 40 becomes 31; an unknown tool
// becomes the pointer.
void HoldRestoredViewInRange(EditorWindowRef w) {
  if (w.ZoomH() >= kTimeAxisZoomSteps) w.SetZoomH(kTimeAxisZoomSteps - 1);
  if (w.ZoomV() >= kTrackHeightSteps) w.SetZoomV(kTrackHeightSteps - 1);
  if (w.Tool() >= kToolCount) w.SetTool(kToolPointer);
  if (w.LeftButtonTool() >= kToolCount) w.SetLeftButtonTool(kToolPointer);
  if (w.RightButtonTool() >= kToolCount) w.SetRightButtonTool(kToolPointer);
}
constexpr int16_t kLargestStoredHeaderHeight = 255;

// An order of -1 accepts any stored value and -2 any negative one, so a stored -3 matches both;
// other orders must be equal.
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
  // The whole item has to lie inside the song's block before its size field is read.
  if (!InSongBlock(song, item, kWindowLayoutSize)) return 0;
  if (WindowLayoutRef(item).Size() != static_cast<int16_t>(kWindowLayoutSize)) return 0;
  return item;
}

// A negative type matches every type, while screenset and kind must be equal. The first match in
// list order wins.
host::Addr32 FindWindowLayoutIn(SongPtr song, int32_t type, int32_t screenset, int32_t kind, int32_t order) {
  if (!IsSong(song)) return 0;
  // The slots are checked one by one: the first one outside the list ends
  // the walk.
  for (int32_t n = 0; SongListSlot(song, kWindowLayoutList, n); n += 4) {
    WindowLayoutRef item(WindowLayoutItem(song, n));
    // An empty or malformed slot is passed over and does not end the walk.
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

// The number counts only if it leads to a valid layout in the current song; otherwise the answer
// is -1.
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
  // The layout must already exist: a window whose number leads to none stores nothing and gets 0.
  host::Addr32 item = WindowLayoutItem(CurrentSong(), w.LayoutSlot());
  if (!item) return 0;
  WindowLayoutRef layout(item);
  layout.SetOrder(order);
  layout.SetScrollX(w.ScrollX());
  layout.SetScrollY(w.ScrollY());
  layout.SetState52(w.LayoutState52());
  layout.SetState56(w.LayoutState56());
  layout.SetMaxPositionWord(w.LayoutState60());
  layout.SetPaneSize76(w.PaneSize76());
  layout.SetPaneSize78(w.PaneSize78());
  uint8_t viewBlock[EditorWindowRef::kLayoutViewBlockBytes];
  w.ReadLayoutViewBlock(viewBlock);
  layout.WriteViewBlock(viewBlock);
  const int16_t header = w.LeftHeaderWidth();
  // Capped at 255 because restoring takes 256 and above for the older shifted form.
  layout.SetHeaderHeight(header > kLargestStoredHeaderHeight ? kLargestStoredHeaderHeight : header);
  layout.SetViewFlags(w.ViewFlags());
  layout.SetState144(w.LayoutState144());
  layout.SetState258(w.LayoutState258());
  layout.SetPanes(w.Panes());
  layout.SetFirstPaneSize(w.FirstPaneSize());
  layout.ClearUnusedBytes();
  return item;
}

EditorWindowPtr RestoreWindowFromRecord(host::Addr32 layout, EditorWindowPtr window) {
  EditorWindowRef w(window);
  const int32_t number = WindowLayoutNumber(layout);
  if (!w.IsRecord() || number < 0) return 0;
  // The window keeps the type of its own template: the type in the view
  // block never changes what the window is.
  EditorWindowPtr templateWindow = WindowTypeTemplate(w.Type());
  // Read before the view block is written, since that block brings a type of its own; SetType puts
  // this one back afterwards.
  const uint16_t type = templateWindow ? EditorWindowRef(templateWindow).Type() : 0;
  const WindowLayoutRef item(layout);
  w.SetScrollX(item.ScrollX());
  w.SetScrollY(item.ScrollY());
  w.SetLayoutState52(item.State52());
  w.SetLayoutState56(item.State56());
  w.SetLayoutState60(item.MaxPositionWord());
  w.SetPaneSize76(item.PaneSize76());
  w.SetPaneSize78(item.PaneSize78());
  uint8_t viewBlock[EditorWindowRef::kLayoutViewBlockBytes];
  item.ReadViewBlock(viewBlock);
  w.WriteLayoutViewBlock(viewBlock);
  // Has to follow the block's write, which brings in the stored zooms and tools unchecked.
  HoldRestoredViewInRange(w);
  w.SetViewFlags(item.ViewFlags());
  w.SetLayoutState144(item.State144());
  w.SetLayoutState258(item.State258());
  w.SetPanes(item.Panes());
  w.SetFirstPaneSize(item.FirstPaneSize());
  w.SetType(type);
  w.SetLayoutSlot(static_cast<uint16_t>(number));
  int16_t header = item.HeaderHeight();
  w.SetLeftHeaderWidth(header);
  if (header < 0) {
    SetLeftHeaderWidth(window, kNegativeHeaderHeight);
  } else if (header >= 256) {
    // 12800 shifts down to 50 and is used as it is; 5120 shifts down to 20 and is raised to 40.
    // Values from 0 to 255 were already set above.
    header = static_cast<int16_t>(header >> 8);
    if (header < kLeastShiftedHeaderHeight) {
      SetLeftHeaderWidth(window, kLeastShiftedHeaderHeight);
    } else {
      w.SetLeftHeaderWidth(header);
    }
  }
  return window;
}

}  // namespace orvandel
