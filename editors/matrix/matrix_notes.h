// The note bars of the matrix window: one bar per note-on of the shown
// sequence, on its pitch's row and from its position over its length,
// coloured by velocity; the walk that draws them (or registers their boxes
// for clicks) and the time grid behind them.
//
// The walk goes through the time-ordered list once, from the first note
// that can reach the clip (found by a search on position, less the longest
// note of the list, which the window measures once and keeps while no song
// is edited): notes whose row lies outside the clip (plus a 150-pixel
// margin) are skipped, notes that end left of it are skipped, and the walk
// ends at the first note that starts right of it.  User-interface thread
// only; nothing here allocates but the window's kept measure, once.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/event_cells.h"
#include "song/song_block.h"

namespace orvandel {

// The margin around the clip inside which notes are still drawn.
inline constexpr int kMatrixClipMargin = 150;
// View byte 3 of the matrix: white background, grid.
inline constexpr uint8_t kMatrixWhiteBackground = 0x10;
inline constexpr uint8_t kMatrixGrid = 0x80;

// The box styles of a bar (DrawBox style words).
inline constexpr uint16_t kBarWhiteUnselected = 0xA008;
inline constexpr uint16_t kBarWhiteSelected = 0xA00F;
inline constexpr uint16_t kBarColouredUnselected = 0x7008;
inline constexpr uint16_t kBarColouredSelected = 0x900F;

// One bar as drawn: what DrawNoteBar was given.
struct NoteBar {
  int x = 0, y = 0, w = 0, h = 0;
  int velocity = 0;
  bool selected = false;
  bool whiteBackground = false;
};
// The style word of a bar (rows above 3 pixels).
uint16_t NoteBarStyle(bool selected, bool whiteBackground);
// The velocity line of a bar: its rows (one, or two for an unselected bar
// on the coloured background) and its length (w - 8) x v / 128 + 1; no
// line (length 0) for rows of 6 pixels or less.
struct VelocityLine {
  int x = 0, firstRow = 0, rows = 0, length = 0;
};
VelocityLine VelocityLineOf(const NoteBar& bar);
// Draws one bar.  Rows above 3 pixels: the velocity colour becomes the
// background colour and the box (x + 2, y + 2, w - 4, h - 3) is drawn in the
// bar's style, with the velocity line above 6 pixels; rows of 3 pixels or
// less: the box (x, y, w, h - 1) filled with the velocity colour (a
// selected bar with the default text colour).  The colours are put back.
void DrawNoteBar(const NoteBar& bar);

// The passes of DrawMatrixNotes (the draw flags).
inline constexpr uint16_t kMatrixDrawNotes = 0x0004;
inline constexpr uint16_t kMatrixDrawSelected = 0x0008;
inline constexpr uint16_t kMatrixDrawGrid = 0x0081;
// The passes drawn through the offscreen buffer: 5 and 6.
inline constexpr uint16_t kMatrixOffscreenErase = 0x0005;
inline constexpr uint16_t kMatrixOffscreenPass = 0x0006;
bool IsOffscreenPass(uint16_t flags);

// What one walk met (tests and the benchmark read it).
struct MatrixWalkStats {
  int visited = 0;   // events looked at
  int drawn = 0;     // bars drawn or registered
  bool endedPastClip = false;
};
MatrixWalkStats& LastMatrixWalk();
// Tests: every bar drawn is handed to the observer as well.
using NoteBarObserver = void (*)(const NoteBar& bar, Ptr32 note);
void SetNoteBarObserver(NoteBarObserver observer);

// Draws (in a drawing walk) or registers for clicks (in any other walk:
// the note item with the note's first cell as data, in its box) the notes
// of a sequence in the content box whose top left is x, y and whose size is
// the walk's box; `flags` are the draw flags of the pass.  `margins` false
// draws without the margin around the clip.
void DrawMatrixNotes(EditorWindowPtr window, int x, int y, int32_t sequence, uint16_t flags, bool margins = true);
// The time grid of the content: a line at every bar (and, from zoom step
// 14 down, every beat) by the sequence's time signatures, from the
// content's left edge to the clip's right edge, and the octave lines of
// the key axis.
void DrawLaneGrid(EditorWindowPtr window, int x, int y);
// The item a note's box is registered with (click: the matrix's note
// click; data: the note's first cell).
SpecItem* MatrixNoteItem();
// The item of the free content under the notes (a 9999 x 9999 box).
SpecItem* MatrixEmptyItem();

}  // namespace orvandel
