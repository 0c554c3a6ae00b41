/*
 * Draws, moves and removes the song position line by inverting pixels. The window record's stored
 * place and shown flag must therefore match the screen at each call. Show and Erase test that flag
 * before they toggle.
 */
#include "editors/common/position_line.h"

#include "editors/common/editor_common_hooks.h"

#include "platform/drawing_primitives.h"
#include "platform/preferences.h"
#include "platform/window_types.h"

namespace orvandel {

namespace {
constexpr uint8_t kThinLineBit = 0x01;  // display option byte 340
constexpr uint16_t kLinePageView = 0x0800;

bool IsPageViewScore(EditorWindowRef w) { return w.Type() == WT_SCORE && (w.ViewFlags() & kLinePageView); }
}  // namespace

EditorWindowPtr& WindowBeingPositioned() {
  static EditorWindowPtr window = 0;
  return window;
}

void InvertLineRect(EditorWindowPtr, int x, int y, int length) {
  if (length <= 0) return;
  if (Preferences().DisplayOptions() & kThinLineBit) InvertBox(x, y, 1, length);
  else InvertVStrip(x, y, length);
}

// A move expects the line to be on screen: the first inversion clears the old place, the second
// draws the new one, and the shown flag stays as it is.
void ToggleSongPositionLine(EditorWindowPtr window, int x, int y, const LinePoint* moveTo) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  if (IsPageViewScore(w)) {
    EditorCommonHooksTable().drawPagePositionLine(window, moveTo);
    return;
  }
  // Returns before the place or the flag changes, so both still describe what is on screen.
  if (window == WindowBeingPositioned()) return;
  InvertLineRect(window, x + w.PositionLineX(), y + w.PositionLineY(), kPositionLineLength);
  if (moveTo) {
    w.SetPositionLineX(moveTo->x);
    w.SetPositionLineY(moveTo->y);
    InvertLineRect(window, x + moveTo->x, y + moveTo->y, kPositionLineLength);
    return;
  }
  w.SetPositionLineShown(w.PositionLineShown() ? 0 : 1);
}

void EraseSongPositionLine(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (w.IsRecord() && w.PositionLineShown()) ToggleSongPositionLine(window, 0, 0, nullptr);
}

void ShowSongPositionLine(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (w.IsRecord() && !w.PositionLineShown()) ToggleSongPositionLine(window, 0, 0, nullptr);
}

}  // namespace orvandel
