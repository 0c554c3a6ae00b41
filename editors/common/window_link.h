// The window link: an arrange, matrix or hyper window switches in place
// between a folder and a sequence that is no folder, exchanging its
// vertical view (scroll y, vertical zoom step, side-column width and
// track-list width) with the saved second set, so that each kind of
// sequence keeps a view of its own.  The horizontal scroll is adjusted so
// that the song time under a pixel stays where it was.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// (The exchange of the views, SwapViewGeometry, is
// platform/arrange_window_record.h.)
// The content routine, local menu bar and frame flags taken from the
// window type's template (the frame's own new-window and local-menu bits
// kept), and the window menus merged again.
void RestoreTemplateRoutines(EditorWindowPtr window);
// A matrix, hyper or arrange window switching between a folder and a
// sequence of the other kind: the horizontal scroll is adjusted, the
// window shows the sequence with its views exchanged, its template's
// routines are restored and, with `redraw`, it is drawn again in full.
// Answers 1 when it switched; 0, with nothing changed, for any other
// window or a switch between sequences of the same kind.
int LinkWindowToSeq(EditorWindowPtr window, int32_t sequence, bool redraw);

}  // namespace orvandel
