// The song position line through the content of a window with a time
// axis: inverted (XOR) from its stored place down the window, 1 pixel wide
// with the preferences' thin-line bit, else 3.  Drawing it twice takes it
// away, so the shown flag says which it is.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr int kPositionLineLength = 30000;

// The window whose song position the user is setting: its line is not
// drawn meanwhile (0: none).
EditorWindowPtr& WindowBeingPositioned();

// Inverts the line at the window's stored place (offset by x, y) and,
// with a new point, at that point too and stores it (a move); without one
// the shown flag toggles.  A score in page view draws its own line.
struct LinePoint {
  int16_t x = 0, y = 0;
};
void ToggleSongPositionLine(EditorWindowPtr window, int x, int y, const LinePoint* moveTo);
// One line's strip at x from y over the length.
void InvertLineRect(EditorWindowPtr window, int x, int y, int length);
// The line away when shown; drawn when not shown.
void EraseSongPositionLine(EditorWindowPtr window);
void ShowSongPositionLine(EditorWindowPtr window);

}  // namespace orvandel
