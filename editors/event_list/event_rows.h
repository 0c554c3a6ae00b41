// One event as a row of the event list: the row's cells as text at their
// columns (character cells from the row's left edge), then drawn.
//
// EventRowCells reads the event and what it names (its sequence, the
// instrument, the name tables) and changes nothing; every lookup from song
// bytes is bounded (a value outside its table shows the dash text or blank
// cells), a SysEx cell shows at most its six bytes, and a walk never leaves
// the event's list.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "song/song_block.h"

namespace orvandel {

// How a row is shown: from the current window (SysEx hex, end positions,
// whether it shows one sequence, that sequence).
struct EventRowOptions {
  bool sysExHex = false;
  bool endPositions = false;
  bool sequenceWindow = false;  // the window type has bit 0x2000
  int32_t sequence = -1;        // the sequence the window shows
};
EventRowOptions CurrentRowOptions();

enum class RowCellKind : uint8_t {
  kText,   // text drawn from the column
  kErase,  // `cells` cells of background
  kFill,   // background filled behind `cells` cells (before text drawn over it)
  kIcon,   // the drum icon (tool icon 9), one cell
};
inline constexpr int kDrumToolIcon = 9;
struct RowCell {
  RowCellKind kind = RowCellKind::kText;
  int column = 0;
  int cells = 0;     // erased or filled cells; for text its field width (0: the text's)
  std::string text;  // kText
  uint16_t style = 0;  // kStyle* bits of the text (a folder's name bold)
  bool alias = false;  // the alias look of a Launch of an alias
};

// The row of the event (or continuation cell) at `cell`.
std::vector<RowCell> EventRowCells(Ptr32 cell, const EventRowOptions& options);
// The name field of a Launch (16 characters): a status-0x20 Launch the
// name of its sequence with its first character '*' when data bit 0 is set,
// else ' '; 0x24 "not available"; other Launch kinds and a Launch whose
// sequence does not exist "Unknown Launch"; a status outside 0x20 .. 0x2F
// the kind number.
RowCell DrawLaunchName(Ptr32 event, int column);

// Draws the cells of a row at x, y of the current port, `cw` wide each.
void DrawRowCells(const std::vector<RowCell>& cells, int x, int y);
// The row of the event (or continuation cell) as the current window shows
// it, drawn at x, y of the current port.
void DrawCurrentWindowEventRow(uint32_t event, int x, int y);

}  // namespace orvandel
