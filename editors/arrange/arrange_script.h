// The script command that lists what the front arrange window shows:
//   arrange list
// logs one line per Launch of the window's folder, in event order:
//   launch "NAME" track T bar B tick K length L selected S muted M looped P box X Y W H
// (bar from 1 and tick inside the bar by the folder's signatures, length in
// ticks, the flags 0 or 1, the box in screen coordinates, or "box none"
// when it lies out of view), and
//   arrange tracks
// one line per track of the folder:
//   track K flag F instrument N program P switch X Y name X Y
// (the track's flag 0 or 1, its instrument object, the instrument's
// program word, and screen points in the middle of the row's switch and
// near the start of its name column), and
//   arrange box
// one line per row of the window's parameter box:
//   param R value V point X Y
// (the row's index from 0 (quantize, loop, transpose, velocity, delay),
// its value, and the screen point in the middle of its value field, or
// "point none" while the box does not show the row).  Registered when the
// program starts.
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/editor_window_record.h"
#include "platform/window_manager.h"

namespace orvandel {

void RegisterArrangeScriptCommands();
// The lines `arrange list` logs for a window (its screen origin added to
// the boxes).
std::vector<std::string> ArrangeListLines(EditorWindowPtr window, int screenX, int screenY);
// The lines `arrange tracks` logs for a window.
std::vector<std::string> ArrangeTrackLines(EditorWindowPtr window, int screenX, int screenY);
// The lines `arrange box` logs for a window's record.
std::vector<std::string> ArrangeBoxLines(WindowRecord* record, int screenX, int screenY);
// Runs one step; "" on success, else the reason.
std::string RunArrangeStep(const std::vector<std::string>& args);

}  // namespace orvandel
