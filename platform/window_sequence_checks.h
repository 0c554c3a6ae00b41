// What the screensets ask of the sequence editors' shared window services:
// following the arrange selection and falling back to the root folder when
// a window's sequence is gone.
//
// ENTRY POINTS.  The sequence editors' shared work replaces these; each
// does the least its callers need, as said at each.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// Links a window that follows the arrange selection or the playing sequence
// to that sequence; answers 1 when the window's sequence changed.  Links
// nothing yet: answers 0.
int LinkToArrangeSelection(EditorWindowPtr window);
// A window that shows one sequence (type bit 0x2000) whose sequence is
// negative, not a multiple of 4 or not in the current song is set to the
// song's root folder; answers 1 then, else 0.  Titles are not rebuilt yet
// (the retitle flag is ignored).
int FallBackToRootSeq(EditorWindowPtr window, bool retitle);

}  // namespace orvandel
