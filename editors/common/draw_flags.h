// What one drawing pass of an editor's content paints (the arrange draw
// flags) and the one track row a redraw concerns.  Both are set before a
// redraw and put back afterwards: the flags to 15109 (0x3B05), the row to
// -1 (every row).  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr uint16_t kDrawFlagsDefault = 15109;
inline constexpr uint16_t kDrawBackgrounds = 0x0001;      // backgrounds and frames
inline constexpr uint16_t kDrawRowBackground = 0x0002;    // the row background where no box stands
inline constexpr uint16_t kDrawEveryBox = 0x0004;
inline constexpr uint16_t kDrawSelectedBoxes = 0x0008;    // 8 alone: only their contents
inline constexpr uint16_t kDrawUnselectedBoxes = 0x0010;
inline constexpr uint16_t kDrawNamedLaunches = 0x0040;    // the one or two Launches of the notice
inline constexpr uint16_t kDrawRowsWithSelection = 0x0080;
inline constexpr uint16_t kDrawKeepPositionLine = 0x0400;
inline constexpr uint16_t kDrawReloadParameterBox = 0x0800;

// The bits that select the frame's parts (the rest select what the
// content paints).
inline constexpr uint16_t kFramePartBits = 0x3B00;

uint16_t& ArrangeDrawFlags();
int16_t& TrackToDraw();
// Both back to their defaults.
void ResetDrawFlags();
// Set while the rows are drawn after the content's whole background was
// painted at once: the rows then fill no background of their own.
bool& RowBackgroundPainted();
// The parity of the vertical scroll position, noted before the rows are
// drawn so that fill patterns line up with the scroll.
uint8_t& RowPatternParity();
// The one or two Launches a pass with kDrawNamedLaunches draws.
struct NamedLaunches {
  uint32_t first = 0, second = 0;
};
NamedLaunches& DrawnLaunches();

}  // namespace orvandel
