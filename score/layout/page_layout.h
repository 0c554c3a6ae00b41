// The page view's layout: a score window's staves laid out as printed
// pages, lines of equal width filled with whole bars and justified, the
// lines stacked on pages between the margins.  The result is the window's
// layout block read through the views of page_layout_records.h: a page
// record, its lines, each with its staff records and its column table
// (song positions to x), the next page, and the end cell.  The layout is
// built only as far as the window needs to show, scroll to or print; the
// document height beyond is estimated.  User-interface thread only.
#pragma once

#include <cstdint>
#include <span>

#include "host/mem/address_space.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// Laid out until the content height `y` (layout units), the song position
// or the page number is reached, whichever comes first.
inline constexpr int32_t kLayoutAnyHeight = INT32_MAX;
inline constexpr int kLayoutAnyPage = 0x7FFF;

// Lays the window's staves out from the beginning until the content height
// y, the position or the page is reached; sets the window's document size
// and laid-out height.  1, or 0 when nothing was built (not a score window,
// no layout block, no printable page, no memory for the scratch arrays:
// then "[3][No Memory for Page Buffer.][Cancel]" and the window closes).
int BuildPageLayout(EditorWindowPtr window, int32_t y, int32_t position, int page);
// Rebuilds only when the layout ends before the asked-for y, position or
// page; whether it rebuilt.
bool EnsurePageLayout(EditorWindowPtr window, int32_t y, int32_t position, int page);

// The join and group flags of a line's staff records, from each record's
// sequence and present flag, top to bottom (the first record's flags are
// 0).  Staves of different sequences present from the line's start share
// one bracket and one connecting bar line, drawn at the lowest of them;
// a stave that enters during the line only joins its bar lines.
struct StaffJoinInput {
  int32_t sequence = 0;
  bool present = false;
};
struct StaffJoinFlags {
  uint8_t join = 0;
  uint8_t group = 0;
  friend bool operator==(const StaffJoinFlags&, const StaffJoinFlags&) = default;
};
void ComputeJoinFlags(std::span<const StaffJoinInput> staves, std::span<StaffJoinFlags> out);
// Sets the flags of the staff records of the line record at `line` (the
// sequences from the current score window's staff list).
void JoinFlagsOfLine(host::Addr32 line);

// The page cursor: the builder's write position while a build runs (0
// otherwise).  Page drawing checks it is clear; a set cursor shows
// "[1][gPax = %][OK]" with its offset and answers false.
uint32_t PageCursor();
bool CheckPageCursor();

}  // namespace orvandel
