#include "forms/pane_scroll.h"

#include "forms/editor_frame.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/window_manager.h"
#include "platform/window_native_state.h"

namespace orvandel {
namespace {

// The window's layout of its vertical scroll fields: total, thumb, then
// the position.
constexpr uint32_t kTotalAt = 0;
constexpr uint32_t kThumbAt = kEwVThumb - kEwVTotal;
constexpr uint32_t kPositionAt = kEwScrollY - kEwVTotal;
struct PaneFields {
  alignas(4) uint8_t bytes[kPositionAt + 4] = {};
};

bool HasPane(EditorWindowPtr window, int pane) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return false;
  if (pane == 0) return true;
  // The second pane's fields are kept with the window's record.
  return pane == 1 && w.Split() && NativeStateOf(window) != nullptr;
}

// The second pane's fields (made at the first use); only for a window that
// has the pane.
uint8_t* SecondPane(EditorWindowPtr window) { return NativeStateOf(window)->Part<PaneFields>().bytes; }

}  // namespace

int32_t PaneScrollY(EditorWindowPtr window, int pane) {
  if (!HasPane(window, pane)) return 0;
  if (pane == 0) return EditorFrameRef(window).ScrollY();
  return static_cast<int32_t>(host::Load32(SecondPane(window) + kPositionAt));
}

void SetPaneScrollY(EditorWindowPtr window, int pane, int32_t position) {
  if (!HasPane(window, pane)) return;
  if (pane == 0) {
    EditorFrameRef(window).SetScrollY(position);
    return;
  }
  host::Store32(SecondPane(window) + kPositionAt, static_cast<uint32_t>(position));
}

DataPtr PaneScrollData(EditorWindowPtr window, int pane) {
  if (!HasPane(window, pane)) return nullptr;
  if (pane == 0) return host::HostPtr(window + kEwScrollY);
  return SecondPane(window) + kPositionAt;
}

int PaneOfScrollData(EditorWindowPtr window, DataPtr data) {
  if (!data || !HasPane(window, 0)) return -1;
  if (data == host::HostPtr(window + kEwScrollY)) return 0;
  if (!HasPane(window, 1)) return -1;
  const PaneFields* fields = NativeStateOf(window)->Find<PaneFields>();
  return fields && data == fields->bytes + kPositionAt ? 1 : -1;
}

void SetPaneScrollRange(EditorWindowPtr window, int32_t total, int16_t thumb) {
  if (!HasPane(window, 1)) return;
  host::Store32(SecondPane(window) + kTotalAt, static_cast<uint32_t>(total));
  host::Store16(SecondPane(window) + kThumbAt, static_cast<uint16_t>(thumb));
}

int32_t PaneScrollTotal(EditorWindowPtr window) {
  return HasPane(window, 1) ? static_cast<int32_t>(host::Load32(SecondPane(window) + kTotalAt)) : 0;
}

int16_t PaneScrollThumb(EditorWindowPtr window) {
  return HasPane(window, 1) ? static_cast<int16_t>(host::Load16(SecondPane(window) + kThumbAt)) : 0;
}

void ResetPaneScrollForTesting() {
  for (WindowRecord* r : LiveWindowRecords()) r->native.Drop<PaneFields>();
}

}  // namespace orvandel
