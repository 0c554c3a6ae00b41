// The page-layout builder's working state and its steps: the staff lines
// being walked in parallel (their display lists read through offsets, so
// that a list may grow and move while it is interpreted further), the
// staves of the line being fitted, the columns of that line, and the
// records written so far.  The state lives while one build runs (the
// page cursor is set only then).  Shared by the builder (page_layout.cpp)
// and the line fitting (page_line_fitting.cpp); callers outside use
// page_layout.h.  User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/print_settings.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"

namespace orvandel {

inline constexpr int kPageLayoutMaxStaffLines = 160;
inline constexpr int kPageLayoutMaxStaves = 80;
inline constexpr int kPageColumnsFirst = 2000;
inline constexpr int kPageColumnsGrowth = 50;

// Change flags of a staff line's state (what its next slot must make room
// for): clef, key, time, a line-start bar; 0x08 marks a line start in a
// line-start object set.
inline constexpr uint8_t kLineChangeClef = 0x01;
inline constexpr uint8_t kLineChangeKey = 0x02;
inline constexpr uint8_t kLineChangeTime = 0x04;
inline constexpr uint8_t kLineChangeLineStart = 0x08;
inline constexpr uint8_t kLineChangeBar = 0x10;

// One staff line walked by the builder.  Object fields are byte offsets
// into the line's display list (-1 none).
struct PageStaffLineState {
  int line = -1;         // index in the window's staff list
  int staffNumber = 0;   // the line's row
  int32_t end = 0;       // the staff line's end position
  Handle list = 0;
  int32_t object = -1;   // its next slot (chord or rest)
  int32_t position = 0;  // that slot's position; kLayoutEndPosition when used up
  bool used = false;     // no slot left
  int32_t clef = -1, key = -1, time = -1, bar = -1;  // objects in force
  uint8_t change = 0;
  int32_t pendingAfter = 0;
};

// One stave of the line being fitted.
struct PageStaveEntry {
  int staffNumber = 0;
  int32_t above = 0;
  int32_t below = 0;
  bool present = false;  // took part from the line's start
  int firstLine = -1;
  int32_t joinedAt = 0;  // the position it joined at when not present
};

struct PageColumn {
  int32_t width = 0;
  int32_t position = 0;
  int64_t x = 0;
};

// What a break candidate saves: the states and staves to go on from.
struct PageBreakState {
  std::vector<PageStaffLineState> states;
  std::vector<PageStaveEntry> staves;
  size_t nextJoin = 0;
};

struct PageBuilderState {
  EditorWindowPtr window = 0;
  Handle block = 0;
  bool building = false;
  uint32_t write = 0;      // the page cursor: offset of the next record
  int64_t lastPage = -1;   // offsets of the last page and line records
  int64_t lastLine = -1;
  int pages = 0;
  int linesOnPage = 0;
  int32_t lineStart = 0;
  int32_t lineEnd = 0;
  int32_t lineHeight = 0;
  int32_t headerWidth = 0;
  PrintablePage page;
  int sizePercent = 100;
  int32_t firstPosition = 0;
  int32_t pieceEnd = 0;
  // The staff lines of the window that belong to a stave, by start
  // position, and the next of them to join.
  std::vector<int> joinOrder;
  size_t nextJoin = 0;
  std::vector<PageStaffLineState> states;
  std::vector<PageStaveEntry> staves;
  PageBreakState saved;
  std::vector<PageColumn> columns;
  // The line's break: the column that begins the next line (an index into
  // columns), or -1 when the line ends with the piece.
  int breakColumn = -1;
  PageColumn endColumn;  // the break when the piece ended
  bool failed = false;   // a memory failure ends the build
};
PageBuilderState& PageBuilder();

// ---- Records (page_layout.cpp) ----

// Grows the layout block by 5000 bytes when fewer than `bytes` + 500
// remain; false when it cannot grow.
bool GrowPageLayout(uint32_t bytes);
// A new page record at the content height y, linked to the previous one,
// which is closed; false without memory.
bool WritePageRecord(int32_t y);
// The line record at page-relative y with its staff records (from the
// staves), linked to the previous line; false without memory.
bool WriteLineRecord(int64_t x, int32_t headerWidth, int32_t y, bool isLast);
// The line's column table from the fitted columns, from x over width:
// justified in proportion to time, or with natural spacing for the last
// line of the piece when the global format asks; false without memory
// ("[1][Not enough memory|for Score Data(1)][OK]").
bool WriteColumnTable(int64_t x, int64_t width, bool isLast);

// ---- Line fitting (page_line_fitting.cpp) ----

// The scratch arrays (staff-line states, staves, columns); false when
// they cannot be had, having freed what was taken.
bool AllocPageScratch();
void FreePageScratch();
// Readies a state for staff line `line`: its list interpreted when empty
// (2000 pixels), walked to its first slot picking up its clef, key, time
// and line-start bar.  False when the line cannot be selected.
bool InitStaffLineState(PageStaffLineState& state);
// The staff lines starting at or before `position` that have not joined
// yet become states (up to 160) with their staves (up to 80).
void AddStaffLinesAt(EditorWindowPtr window, int32_t position);
// States whose list is used up leave.
void DropEndedStaffLines(EditorWindowPtr window, int32_t position);
// Over the window's staff lines that belong to a stave: the earliest start
// (kLayoutEndPosition when none), the latest end becoming the piece's end;
// the lines starting first become the states.
int32_t FirstLayoutPosition(EditorWindowPtr window);
// Per stave the largest space above and below of its staff lines, scaled
// by the size percentage, kept at least what it had.
void StaveHeights(std::vector<PageStaveEntry>& staves, const std::vector<PageStaffLineState>& states);
// The staves' heights plus the extra line distance.
int32_t LineHeight(const std::vector<PageStaveEntry>& staves);
// Builds the staves of a new line from the states: each present.
void StavesFromStates();
// Fits one line from x to right with the line-start object set: 1 the
// piece ended with this line, 0 more follows, 2 the column array failed.
int FitLine(int64_t x, int64_t right, int maxColumns, int lineStartSet);
// FitLine at the size percentage.
int FitLineScaled(int64_t x, int64_t right, int maxColumns, int lineStartSet);

// Tests: the scratch allocation fails from now on (or no longer).
void FailPageScratchForTesting(bool fail);

}  // namespace orvandel
