/*
 * Sends each scroll read or write to one of two places by pane number: pane 0 to the window's own
 * scroll field, pane 1 to a small block in the window's native state. HasPane is the gate in front
 * of both, so a missing pane reads as 0 or null and ignores writes. PaneScrollData and
 * PaneOfScrollData are inverses, turning a pane into its position's address and back.
 */
#include "forms/pane_scroll.h"

#include "forms/editor_frame.h"
#include "forms/scroll_bar_data.h"
#include "platform/window_native_state.h"
#include "platform/window_records.h"

namespace orvandel {
namespace {

// The second pane's scroll bar data: total, thumb, then the position.
struct PaneFields {
  alignas(4) uint8_t bytes[ScrollBarDataRef::kBlockBytes] = {};
};

// Pane 0 needs only a record; pane 1 also needs the split and a native state, which SecondPane
// dereferences unchecked. Any other number, such as 2 or -1, is refused.
bool HasPane(EditorWindowPtr window, int pane) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return false;
  if (pane == 0) return true;
  // The second pane's fields are kept with the window's record.
  return pane == 1 && w.Split() && NativeStateOf(window) != nullptr;
}

// The second pane's fields (made at the first use); only for a window that
// has the pane.
ScrollBarDataRef SecondPane(EditorWindowPtr window) {
  return ScrollBarDataRef::InBlock(NativeStateOf(window)->Part<PaneFields>().bytes);
}

}  // namespace

int32_t PaneScrollY(EditorWindowPtr window, int pane) {
  if (!HasPane(window, pane)) return 0;
  if (pane == 0) return EditorFrameRef(window).ScrollY();
  return SecondPane(window).Value();
}

void SetPaneScrollY(EditorWindowPtr window, int pane, int32_t position) {
  if (!HasPane(window, pane)) return;
  if (pane == 0) {
    EditorFrameRef(window).SetScrollY(position);
    return;
  }
  SecondPane(window).SetValue(position);
}

DataPtr PaneScrollData(EditorWindowPtr window, int pane) {
  if (!HasPane(window, pane)) return nullptr;
  if (pane == 0) return EditorWindowRef(window).ScrollYField();
  return SecondPane(window).Position();
}

int PaneOfScrollData(EditorWindowPtr window, DataPtr data) {
  if (!data || !HasPane(window, 0)) return -1;
  if (data == EditorWindowRef(window).ScrollYField()) return 0;
  if (!HasPane(window, 1)) return -1;
  // Find rather than Part, so that asking about an address does not create the block; without a
  // block, `data` cannot be pane 1's position.
  PaneFields* fields = NativeStateOf(window)->Find<PaneFields>();
  return fields && data == ScrollBarDataRef::InBlock(fields->bytes).Position() ? 1 : -1;
}

void SetPaneScrollRange(EditorWindowPtr window, int32_t total, int16_t thumb) {
  if (!HasPane(window, 1)) return;
  SecondPane(window).SetTotal(total);
  SecondPane(window).SetThumb(thumb);
}

int32_t PaneScrollTotal(EditorWindowPtr window) {
  return HasPane(window, 1) ? SecondPane(window).Total() : 0;
}

int16_t PaneScrollThumb(EditorWindowPtr window) {
  return HasPane(window, 1) ? SecondPane(window).Thumb() : 0;
}

void ResetPaneScrollForTesting() {
  // Pane 1 then starts again from a zero-filled block at its next use.
  for (WindowRecord* r : LiveWindowRecords()) r->native.Drop<PaneFields>();
}

}  // namespace orvandel
