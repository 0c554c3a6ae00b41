// Score coordinates: a window point turned into the staff line it lies on,
// the song position and pitch it stands for and its distance from the
// snapped position, in both views; the snapping of positions to notes,
// rests, bars or a grid; the staff cache that keeps a drag on its staff;
// the staff lines by staff number, sequence and position; the channel an
// event moved onto a stave takes.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// The point's fields, in the order the editing code reads them.  Positions
// are event positions (relative to the staff's sequence); offsets are in
// sixteenths of a staff space.
struct ScorePoint {
  int16_t staffLine = -1;
  int32_t position = 0;
  int32_t snapped = 0;  // snapped to the grid, or to a neighbouring note or rest
  int32_t coarse = 0;   // snapped to a neighbouring note or rest, else to the bar
  int16_t pitch = 0;    // 0..127
  int16_t yOffset = 0;  // above the staff's top line
  int16_t xOffset = 0;  // right of the snapped position's x
  int16_t xOffset2 = 0;
};

// Flags of ScorePointFromWindow and the snaps.
inline constexpr int kPointSnapToNotes = 0x01;
inline constexpr int kPointSpelledPitch = 0x02;
// The coarse snap's grid: longer than any bar, so it snaps to bar lines.
inline constexpr int32_t kCoarseGrid = 0x780000;

// The point (x, y in the window's client pixels) on the window's staves:
// 1 with `out` filled, 0 when it lies on no staff.  staffHint: a staff
// line index or -1; grid: a snap length in positions (0: the sequence's
// display-quantize grid).  The staff line found becomes current.
int ScorePointFromWindow(EditorWindowPtr window, int x, int y, ScorePoint* out, int staffHint, int32_t grid, int flags);

// A window position snapped on the current staff: with kPointSnapToNotes
// to the nearer of the chords or rests around it when they lie less than
// two grids apart (the earlier on a tie), else to the grid counted from
// the bar start, never beyond the next bar start.  A grid of 0 (or a bar
// length of 0 read from a song) leaves the position as it is.
int32_t SnapToNotesOrGrid(int32_t position, int32_t grid, int flags);
// SnapToNotesOrGrid over the voices of the current stave (the current
// staff line and the following ones of its sequence and staff number):
// the result nearest to the position, the first on a tie.  The current
// staff is restored.
int32_t SnapAcrossVoices(int32_t position, int32_t grid, int flags);

// The point cache of a drag: the staff line under it, a fixed position,
// the staff's band in document pixels, and in page view the page, line and
// staff record (as offsets into the layout block).
struct PointCache {
  int staffLine = -1;
  int32_t fixedPosition = 0;
  int32_t bandTop = 0, bandBottom = 0;
  uint32_t layout = 0;
  int64_t page = -1, line = -1, staff = -1;
};
const PointCache& ScorePointCache();
// Remembers the staff line (negative: forgets it) and its band around the
// document y (pixels) of the current score window.
void CachePointStaff(int staffLine, int32_t position, int32_t documentY);
void SetFixedPosition(int32_t position);
void ClearPointCache();

// The drag's mode (set by the drags): with low bits 2 the point keeps its
// staff line whatever the position.
int PointDragMode();
void SetPointDragMode(int mode);

// The staff line of `staffNumber` whose range holds the position becomes
// current (SelectStaff); its index, or -1.  The hint index (or, when
// negative, the first that qualifies) stops the search.
int SelectStaffLineAt(int staffNumber, int32_t position, int hint);
// The first staff line whose sequence (mode 1) or staff number (mode 2)
// equals the key; -1 none.
int SelectStaffLineBy(int mode, int32_t key);
// The staff number of the window's staff line `index`; -1 beyond the list.
int StaffNumberOf(EditorWindowPtr window, int index);

// The kinds a score editing routine may move: 7 for the score meta events
// 59, 60, 63 and 74, else 1.
int EventKindBits(host::Addr32 event);
// The channel an event moved onto the current stave gets: `channel` when
// the stave shows it (or shows every channel), else the lowest it shows.
int ChannelForStave(int channel);

// The window position at window x: in page view clamped to the line at
// window y.
int32_t ScoreXToPosition(EditorWindowPtr window, int x, int y);

// Page view: the window position at window x on a page line (from its
// column table; `leftEdges` against the columns' left edges), and the x of
// a window position there.
int32_t PageLineXToPosition(EditorWindowPtr window, host::Addr32 line, int x, bool leftEdges);
int32_t PageLinePositionToX(EditorWindowPtr window, host::Addr32 line, int32_t position);

// Tests: the cache and the drag mode back to the start.
void ResetScorePointsForTesting();

}  // namespace orvandel
