// The script step that lists the note heads a score window shows: for each
// head its note's pitch, its time in ticks from bar 1, whether it is
// selected, and the head's centre in the window's client pixels, as the
// window's own hit regions give it, so that a script can press on a head
// (`in WINDOW down X Y`) and drag it.
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/editor_window_record.h"

namespace orvandel {

// One line per head, in the order the walk meets them: "head PITCH tick T
// selected S at X Y" (client pixels plus the offset given).
std::vector<std::string> ScoreHeadLines(EditorWindowPtr window, int screenX, int screenY);
// Logs the lines of the window in its client pixels; a problem text when
// it is no score window.
std::string LogScoreHeads(EditorWindowPtr window);

}  // namespace orvandel
