// The page view's song-position line (a strip inverted at the place the
// window stores, over the height of the page line that holds the song
// position, drawn and removed by inversion), its move when the song
// position changes (the window following the song scrolls a line into
// view), its drag by the mouse at the scrub rate, and the go-to-page
// dialog's OK.  User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/common/position_line.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// The pixels below the window's bottom a line may end and still count as
// in view when its top lies above the content.
inline constexpr int kPageLineViewSlack = 22;
inline constexpr char kDragPositionLabel[] = "Position:";
// The page the go-to-page dialog shows (1 at start).
int& GoToPageNumber();

// Whether the current song plays or records.
bool PageSongRunning();

// The score page view's own position line: inverted at its stored place
// and, given a new place, there too (stored); without one the shown flag
// toggles.  The song position line of editors/common reaches it through
// editors/common/editor_common_hooks.h.
void DrawPagePositionLine(EditorWindowPtr window, const LinePoint* newLine = nullptr);

// The song position moved: the line follows (see the source for the
// scroll rule); what it did is kept for tests.
struct PagePositionLineRecord {
  bool scrolled = false;
  bool redrawn = false;
  int32_t scrollY = 0;
};
void UpdatePagePositionLine(EditorWindowPtr window, int32_t position);
const PagePositionLineRecord& LastPagePositionLine();

// Drags the song position with the mouse until the button is released;
// `follow`: the song plays or records; `solo` >= 0 solos the window's
// sequence first (the score passes -1).
void DragPagePositionLine(EditorWindowPtr window, bool follow, int solo);
// The label and the position (bar, beat, division, tick) 13 character
// widths further, in the info line.
void ShowDragPosition(const char* label, int32_t position);

// The go-to-page dialog's OK for the current window: 1 when it moved the
// song position to the start of page GoToPageNumber().
int GoToPageOK(EditorWindowPtr window);

}  // namespace orvandel
