// A score window's staff list: one StaffLine per shown stave of every
// sequence the window shows, in rows, and the vertical placement of the
// rows.  The staves come from a sequence's style copy inside the song, so
// the copy's stave count and length are checked against each other before
// an entry is read.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"

namespace orvandel {

// The staff list grows by 20 lines at a time.
inline constexpr uint32_t kStaffListGrowth = 1040;
inline constexpr int kMaxStyleCopyStaves = 7;
// Positions of staff lines lie on 32nd-note boundaries (120 ticks, 0x7800
// in Position units).
inline constexpr uint32_t kStaffLineGrid = 0x7800;

// The number of staff lines of a clef (rows 0-28 of the clef table); a clef
// number beyond the table counts as the treble clef.
int ClefLineCount(int clef);
// The clef a stored clef number stands for (beyond the table: treble).
uint8_t BoundedClef(uint8_t clef);
// The vertical rest offset in steps of a stave with this many lines: -2
// with fewer than two lines, else the line count rounded down to even
// minus 4.
int16_t StaffRestOffset(int lines);
// Space above and below a stave in layout units, from its staff space
// (layout units) and the stave entry's spaces (sixteenths of a staff
// space).
int16_t StaveSpaceAbove(int staffSpace, int spaceAbove);
int16_t StaveSpaceBelow(int staffSpace, int spaceBelow, int lines);

// The staff list under construction: the block, the lines written, the
// total height reached so far.
struct StaffListBuild {
  Handle list = 0;
  int count = 0;
  int32_t totalHeight = 0;
  // The last AddSequenceStaves call, for continuation links.
  bool hasLast = false;
  int16_t lastRowBase = 0;
  uint32_t lastEnd = 0;
  int lastFirstLine = 0;
  int lastLineCount = 0;
};

// What every line of one sequence's staves shares.
struct SequenceStaves {
  int32_t sequence = 0;
  uint32_t start = 0;  // moved down to a 32nd-note boundary
  uint32_t end = 0;
  int16_t transposition = 0;
  int16_t rowBase = 0;
  int16_t instrument = 0;
  int16_t track = 0;
};

// The stave count of a style copy of `copyLength` bytes at `copy`, or 0
// when the copy is too short for its count or the count lies outside 1-7.
int StyleCopyStaveCount(Ptr32 copy, uint32_t copyLength);

// Adds a line for every shown stave entry of the style copy: new staves
// take the spaces of their size and clef and the plain rest offset, further
// voices share the stave above (its spaces and staff index; a voice with
// its voice byte set puts its rests 4 steps above the stave's previous
// line and the earlier lines of the stave at -2).  Each stave gets an
// empty display list when it has none the score made.  Returns the new
// staves added (the rows used), -2 after "[1][increasing Voice handle][OK]"
// when the list cannot grow; a copy that fails StyleCopyStaveCount adds
// nothing.
int AddStyleCopyStaves(StaffListBuild* build, Ptr32 copy, uint32_t copyLength, const SequenceStaves& seq);

// The staves of one sequence of the current song: a folder adds nothing;
// the end is cut to the sequence's length from the start and moved down to
// a 32nd note; the staves come from the sequence's style copy
// (GetStyleCopy: a missing copy is made in the relayout pass, else nothing
// is added and the style-copies-missing flag set; a copy whose stave count
// is not its style's is made again the same way).  When the last call used the same
// row base and ended where this one starts, each line is linked with the
// line of the last call in its row that shows another sequence.  Returns
// the new staves added, -2 when the list cannot grow.
int AddSequenceStaves(StaffListBuild* build, const SequenceStaves& seq);

// The vertical layout: each row's y from the largest space above and below
// of its lines (rows without lines count 0), headroom x 4 above row 0.
struct StaffRowsLayout {
  int lastRow = -1;
  int32_t totalHeight = 0;
};
StaffRowsLayout LayoutStaffRows(Handle list, int count, int headroom);

}  // namespace orvandel
