// The event list's layout: which events get rows (the kind filter and the
// hide-continuation flag), the list font by vertical zoom step, the kind
// names and column captions, counting and skipping rows, the focus row and
// the vertical scroll limits.  No drawing and no window state is changed
// here, except where a function says so.
//
// Event lists are song data: every walk is bounded by its list's span
// (song/event_cells.h) and stops at the end marker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The six filter buttons' bits: notes (note-on and note-off), poly
// pressure, control change, program change, channel pressure, pitch bend.
inline constexpr int16_t kFilterNotes = 0x03;
inline constexpr int16_t kFilterPolyPressure = 0x04;
inline constexpr int16_t kFilterControl = 0x08;
inline constexpr int16_t kFilterProgram = 0x10;
inline constexpr int16_t kFilterChannelPressure = 0x20;
inline constexpr int16_t kFilterPitchBend = 0x40;
// The matrix editor's mask: every kind but notes hidden.
inline constexpr int16_t kMatrixFilterMask = -4;

// Whether the filter hides events of the status: bit k for nibble 8 + k,
// and for statuses below 0x80 bit 24 + nibble of the mask widened with its
// sign (so exactly when bit 15 is set).
bool KindHidden(int16_t filter, uint8_t status);

// The list font size index of a vertical zoom step: 0 gives 100, 1 gives
// 11, 2 gives 13, 3 gives 15, from 4 step + 12.  A stored 13 is reset to 4
// (in the window, when one is given).
int ListFontForZoom(int step);
int ListFontOfWindow(EditorWindowPtr window);

// The seven characters the list shows for a status: characters 2 to 8 of
// the kind name of its high nibble; status 0xF0 in SysEx hex mode "   $F0".
std::string ListKindName(uint8_t status, bool sysExHex);

// ---- captions ------------------------------------------------------------------
// A caption text: segments of text each ended by '@' and a width byte.
enum class CaptionSet { kEvents, kEventsEnd, kFolder, kFolderEnd, kTempo };
const std::string& CaptionText(CaptionSet set);
// The set of a window: the tempo list (type 8331), a folder's, else the
// events'; view bit 0x40 the end-position forms.
CaptionSet CaptionSetOf(uint16_t windowType, bool folder, bool endPositions);
// One segment of a caption text: its text, the column it starts at and its
// width in characters.
struct CaptionSegment {
  std::string text;
  int column = 0;
  int width = 0;
};
std::vector<CaptionSegment> SplitCaption(const std::string& caption);

// ---- rows ------------------------------------------------------------------------
// Whether the cell at `cell` (a first cell or, with the hide flag clear, a
// continuation cell of a shown event) gets a row.
struct RowFilter {
  int16_t filter = 0;
  bool hideContinuation = true;
};

// Rows from the list's first event up to the first event at or after
// `position`; with `event` given, up to that very event among those at its
// position; with `stopAtSelected` the rows before the first selected event,
// or -1 when none comes before the position.
int32_t CountListRows(Ptr32 events, int32_t position, RowFilter filter, Ptr32 event, bool stopAtSelected);
// Every row of a list (to its end marker).
int32_t CountAllRows(Ptr32 events, RowFilter filter);
// CountListRows on the current window's list with its filter and hide flag.
int32_t CountWindowRows(int32_t position, Ptr32 event, bool stopAtSelected);

// The skip to the first row drawn: from `cursor`, whole rows are passed
// while `offset` (pixels below the top of the cursor's row) holds a whole
// row more; the cursor stops on the row that contains the offset (or the
// end marker) and `offset` keeps the rest.  `lastEvent` is the last first
// cell at or before the cursor (0 when none).
struct RowSkip {
  Ptr32 cursor = 0;
  int32_t offset = 0;
  Ptr32 lastEvent = 0;
};
RowSkip SkipListRows(Ptr32 cursor, int32_t offset, int rowHeight, RowFilter filter);
// The event of row `row` (0-based) of a list; 0 beyond the last row.
Ptr32 EventOfRow(Ptr32 events, int32_t row, RowFilter filter);

// The filter of a window: its mask and hide flag.
RowFilter WindowRowFilter(EditorWindowPtr window);
// The window's row height; a height of 0 is first set to 16.
int ListRowHeight(EditorWindowPtr window);
// The y of the focus row: 0 with view bit 0x04 of byte 2; else half the
// window height minus two rows, snapped down to whole rows.
int32_t ListFocusOffset(EditorWindowPtr window);
// The vertical limits of a list window from the frame's: the least becomes
// one row minus the focus offset; the most, raised by the visible height
// (window - header - non-content) minus two rows minus the focus offset
// plus 1, not below 0.
struct ListScrollRange {
  int32_t least = 0, most = 0;
};
ListScrollRange ListScrollRangeFor(int32_t frameMost, int windowHeight, int headerHeight, int nonContentHeight,
                                   int rowHeight, int32_t focus);

// Clears the selected bit of every event the filter hides; posts
// `CN_SELECTION` when anything changed and answers whether it did.  For an
// event list with its filter and for a matrix editor with kMatrixFilterMask;
// other windows change nothing.
bool DeselectHiddenEvents(EditorWindowPtr window);

}  // namespace orvandel
