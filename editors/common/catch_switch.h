// The catch of a window: bit 0x01 of view byte 4, on while the window
// follows the song position.  User actions that move the view switch it
// off; a drag keeps it aside and puts it back.  Switching it redraws the
// fields bound to the byte.  User-interface thread only.
#pragma once

#include "platform/editor_window_record.h"

namespace orvandel {

void SetCatch(EditorWindowPtr window, bool on);
void CatchOff(EditorWindowPtr window);
// Remembers the window's catch bit; RestoreCatch writes it back.
void SaveCatch(EditorWindowPtr window);
void RestoreCatch(EditorWindowPtr window);
// Only while the song plays.
void CatchOffIfRunning(EditorWindowPtr window);
// Before a horizontal scroll: windows with a time axis and type 4182.
void CatchOffForTimeWindow(EditorWindowPtr window);
// Before a vertical scroll: list windows (type bit 0x80) and the score in
// page view.
void CatchOffForScoreFollow(EditorWindowPtr window);

}  // namespace orvandel
