// Lookups in a score window's page layout: the page, line and staff record
// of a song position, of a height in the page view, the page of a number,
// and the current records the last lookup found (read by page drawing and
// the stave drawing).  Every walk follows the records' links and stays
// inside the block; a link of 0 (not laid out yet) ends it with nothing.
// A layout handle of 0 means the current score window's.  The views answer
// are valid until the layout block grows.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "score/layout/page_layout_records.h"

namespace orvandel {

// Staff hints of FindStaffRecordAtHeight besides a staff number: -3 take
// the record below the point, -2 the one above, -1 the nearer.
inline constexpr int kStaffHintBelow = -3;
inline constexpr int kStaffHintAbove = -2;
inline constexpr int kStaffHintNearer = -1;

// The line-start objects drawn at the start of a page line (clef, key, a
// line start; and the time signature on the piece's first line).
int LineStartObjectSet(int page, int line);

// The first page record (none when the block starts with the end cell).
PageRecordRef FirstPageRecord(Handle layout);
// The last page laid out.
PageRecordRef LastPageRecord(Handle layout);

PageRecordRef FindPageAtPosition(Handle layout, int32_t position);
// Also makes the page, the line and its column table current.
LineRecordRef FindLineAtPosition(Handle layout, int32_t position);
StaffRecordRef FindStaffRecordAtPosition(Handle layout, int32_t position, int staffNumber);
// y in the page view's layout units.
PageRecordRef FindPageAtHeight(Handle layout, int32_t y);
LineRecordRef FindLineAtHeight(Handle layout, int32_t y);
// Makes the record chosen current.
StaffRecordRef FindStaffRecordAtHeight(Handle layout, int32_t y, int hint);
PageRecordRef FindPageByNumber(Handle layout, int number);

// The current page-layout records (0 where none), as offsets into the
// layout block they were found in.
struct CurrentPageRecords {
  Handle layout = 0;
  int64_t page = -1;
  int64_t line = -1;
  int64_t staff = -1;
  int64_t columns = -1;
};
const CurrentPageRecords& CurrentPageLayoutRecords();
PageRecordRef CurrentPage();
LineRecordRef CurrentLine();
StaffRecordRef CurrentStaffRecord();
// The first entry of the current line's column table (0 none).
host::Addr32 CurrentColumnTable();
void SetCurrentPageRecords(Handle layout, host::Addr32 page, host::Addr32 line, host::Addr32 staff);
void ClearCurrentPageRecords();

}  // namespace orvandel
