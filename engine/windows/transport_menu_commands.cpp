/*
 * Answers menu queries and runs the editor view toggles, the window commands and key commands. The
 * handlers look at the query bits first, so a query returns before a window or view is changed.
 * The toggles write the new view into the current editor window and then invalidate it. KeyHook
 * sets the event kind and saves the changed flag before it runs the command, because
 * TakeDocChangedForCommand relies on both.
 */
#include "engine/windows/transport_menu_commands.h"

#include "engine/idle_poll_neighbours.h"
#include "forms/mouse_input.h"
#include "host/user/paint.h"
#include "platform/document_order.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/key_commands.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

bool docChangedBeforeKeyCommand = false;

bool MenuSongExists() { return IsSong(CurrentSong()); }

int32_t MenuSongQuery() { return MenuSongExists() ? 1 : 0; }

bool IsMenuQuery(uint32_t flags) { return (flags & (kMenuQueryEnabled | kMenuQueryChecked)) != 0; }

void RedrawEditorWindowOf(EditorWindowPtr window) {
  WindowRecord* record = RecordOfEditorWindow(window);
  if (record && record->window) host::InvalidateRect(record->window, nullptr, 1);
}

}  // namespace

// The smallest nonzero width, 32, lies above kParameterBoxShownWidth (12), so a box opened with
// its default counts as shown and the next toggle hides it.
int16_t DefaultParameterBoxWidth(int templateIndex) {
  switch (templateIndex) {
    case 1:
      return 70;
    case 2:
      return 32;
    case 3:
    case 9:
    case 16:
      return 96;
    case 8:
      return 136;
    default:
      return 0;
  }
}

int32_t ToggleParametersView(uint32_t flags) {
  EditorWindowRef w(CurrentEditorWindow());
  if (flags & kMenuQueryChecked) return w && w.ParameterView() >= kParameterBoxShownWidth ? 1 : 0;
  if (flags & kMenuQueryEnabled) return MenuSongQuery();
  if (!w) return 0;
  if (w.ParameterView() >= kParameterBoxShownWidth) {
    w.SetParameterView(0);
  } else {
    int16_t width = DefaultParameterBoxWidth(w.Type() & kWindowTypeIndexMask);
    if (width == 0) return 0;
    w.SetParameterView(width);
  }
  RedrawEditorWindowOf(w.Address());
  return 0;
}

int32_t ToggleTransportView(uint32_t flags) {
  EditorWindowRef w(CurrentEditorWindow());
  if (flags & kMenuQueryChecked) return w && !(w.ViewByte(1) & kViewTransportHidden) ? 1 : 0;
  if (flags & kMenuQueryEnabled) return MenuSongQuery();
  if (!w) return 0;
  // The XOR flips this one bit and keeps the rest: 0x05 becomes 0x01, then 0x05 again.
  w.SetViewByte(1, static_cast<uint8_t>(w.ViewByte(1) ^ kViewTransportHidden));
  RedrawEditorWindowOf(w.Address());
  return 0;
}

int32_t OpenKeyCommandsCommand(uint32_t flags) {
  if (IsMenuQuery(flags)) return MenuSongQuery();
  OpenKeyCommandsWindow();
  return 0;
}

int32_t OpenWindowCommand(uint32_t flags) {
  if (IsMenuQuery(flags)) return MenuSongQuery();
  OpenWindowOfTemplateIndex(static_cast<int>(flags & 0xFF));
  return 0;
}

void KeyHook(int, bool* handled) {
  if (KeyHandlingSuspended()) return;
  Input().eventKind = kEventKeyCommand;
  SaveDocChangedFlag();
  // -2 means the key was not used; *handled then keeps the value it came with.
  if (HandleKeyCommand(static_cast<WindowRecord*>(nullptr)) != -2 && handled) *handled = true;
}

void SaveDocChangedFlag() { docChangedBeforeKeyCommand = DocChanged() != 0; }

void TakeDocChangedForCommand() {
  // A mark set before the key stays, so earlier changes still count; only one that appeared since
  // is cleared.
  if (Input().eventKind == kEventKeyCommand && !docChangedBeforeKeyCommand) ClearDocChanged();
}

void NoOp() {}

}  // namespace orvandel
