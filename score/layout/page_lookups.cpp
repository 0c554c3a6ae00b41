/*
 * Finds page, line and staff records in a layout block by walking their relative links, from the
 * page at offset 0 or, for a page number, from the current page. LookupBlockOf turns the handle
 * into an address and size; LookupInside and a tag check then turn a link that leads to no such
 * record into an invalid one. Staff lookups build on line lookups, and those on page lookups. Line
 * lookups and the staff lookup by height store what they found in one shared set of current
 * records, kept as offsets so that it outlasts a move of the block.
 */
#include "score/layout/page_lookups.h"

#include <cstdlib>

#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"

namespace orvandel {

namespace {

// The layout block asked for (0: the current score window's) and its size.
struct LookupBlock {
  host::Addr32 begin = 0;
  uint32_t size = 0;
  Handle handle = 0;
};
// An invalid handle gives an empty block, in which LookupInside finds nothing, so callers need no
// check of their own. The address is a snapshot and holds until the block moves.
LookupBlock LookupBlockOf(Handle layout) {
  LookupBlock b;
  if (layout == 0) {
    const EditorWindowPtr window = CurrentScoreWindow();
    if (window) layout = ScoreWindowRef(window).LayoutBlock();
  }
  if (layout == 0 || !IsValidHandle(layout)) return b;
  b.handle = layout;
  b.begin = HandleData(layout);
  b.size = b.begin ? GetHandleSize(layout) : 0;
  return b;
}

// The record `size` bytes long at `offset` when it lies inside the block.
host::Addr32 LookupInside(const LookupBlock& b, int64_t offset, uint32_t size) {
  // The sum is made in 64 bits, so a large offset cannot wrap around. In a block of 100 bytes, a
  // 20-byte record at offset 80 fits, while one at 90 would end at 110 and is refused.
  if (b.begin == 0 || offset < 0 || offset + size > b.size) return 0;
  return b.begin + static_cast<uint32_t>(offset);
}
int64_t LookupOffsetOf(const LookupBlock& b, host::Addr32 a) { return int64_t{a} - b.begin; }

// The tag check matters as much as the bounds: an offset inside the block may hold something other
// than a page, and that comes back as an invalid record.
PageRecordRef LookupPageAt(const LookupBlock& b, int64_t offset) {
  const host::Addr32 a = LookupInside(b, offset, PageRecordRef::kSize);
  return PageRecordRef(a && LayoutTagAt(a) == kPageRecordTag ? a : 0);
}
LineRecordRef LookupLineAt(const LookupBlock& b, int64_t offset) {
  const host::Addr32 a = LookupInside(b, offset, LineRecordRef::kSize);
  return LineRecordRef(a && LayoutTagAt(a) == kLineRecordTag ? a : 0);
}
StaffRecordRef LookupStaffAt(const LookupBlock& b, int64_t offset) {
  const host::Addr32 a = LookupInside(b, offset, StaffRecordRef::kSize);
  return StaffRecordRef(a && LayoutTagAt(a) == kStaffRecordTag ? a : 0);
}

// The next page (forward link > 0), else none.
PageRecordRef LookupNextPage(const LookupBlock& b, PageRecordRef p) {
  const int32_t link = p.ForwardLink();
  if (link <= 0) return PageRecordRef(0);
  return LookupPageAt(b, LookupOffsetOf(b, p.Address()) + link);
}
// Back links are stored as positive distances, so the link is subtracted here.
PageRecordRef LookupPreviousPage(const LookupBlock& b, PageRecordRef p) {
  const int32_t link = p.BackLink();
  if (link <= 0) return PageRecordRef(0);
  return LookupPageAt(b, LookupOffsetOf(b, p.Address()) - link);
}
LineRecordRef LookupFirstLineOf(const LookupBlock& b, PageRecordRef p) {
  // A page's first line stands directly behind the page record, so no link is needed to reach it.
  return LookupLineAt(b, LookupOffsetOf(b, p.Address()) + PageRecordRef::kSize);
}
// The next line on the same page (a positive link), else none.
LineRecordRef LookupNextLineOnPage(const LookupBlock& b, LineRecordRef l) {
  const int32_t link = l.ForwardLink();
  if (link <= 0) return LineRecordRef(0);
  return LookupLineAt(b, LookupOffsetOf(b, l.Address()) + link);
}

CurrentPageRecords& LookupCurrent() {
  static CurrentPageRecords records;
  return records;
}

// Replaces the whole set: a record passed as 0 becomes -1 and does not keep its earlier value. The
// addresses must lie in the block as b describes it, and a nonzero line must be a readable line
// record, since its column table offset is read.
void LookupSetCurrent(const LookupBlock& b, host::Addr32 page, host::Addr32 line, host::Addr32 staff) {
  CurrentPageRecords& c = LookupCurrent();
  c = CurrentPageRecords{};
  c.layout = b.handle;
  if (page) c.page = LookupOffsetOf(b, page);
  if (line) {
    c.line = LookupOffsetOf(b, line);
    c.columns = c.line + LineRecordRef(line).ColumnTableOffset();
  }
  if (staff) c.staff = LookupOffsetOf(b, staff);
}

// The page of the current records when it is still in the same block.
PageRecordRef LookupCurrentPageIn(const LookupBlock& b) {
  const CurrentPageRecords& c = LookupCurrent();
  // Offsets mean something only in the block they were taken from, so another handle gives no
  // page.
  if (c.layout != b.handle || c.page < 0) return PageRecordRef(0);
  return LookupPageAt(b, c.page);
}

}  // namespace

// Pages count from 1 here and lines from 0. The first line's set has one bit more than the others,
// the one worth 4.
int LineStartObjectSet(int page, int line) { return page == 1 && line == 0 ? 15 : 11; }

PageRecordRef FirstPageRecord(Handle layout) { return LookupPageAt(LookupBlockOf(layout), 0); }

PageRecordRef LastPageRecord(Handle layout) {
  const LookupBlock b = LookupBlockOf(layout);
  PageRecordRef p = LookupPageAt(b, 0);
  // A link of 0 or below, or one that leads to no page record, ends the walk, and the last page
  // reached is the answer.
  for (PageRecordRef next = p.Valid() ? LookupNextPage(b, p) : PageRecordRef(0); next.Valid(); next = LookupNextPage(b, p)) {
    if (next.Address() <= p.Address()) break;
    p = next;
  }
  return p;
}

PageRecordRef FindPageAtPosition(Handle layout, int32_t position) {
  const LookupBlock b = LookupBlockOf(layout);
  PageRecordRef p = LookupPageAt(b, 0);
  if (!p.Valid()) return p;
  // A position before the first page finds no page further back and so ends on that first page.
  while (position < p.Start()) {
    const PageRecordRef back = LookupPreviousPage(b, p);
    if (!back.Valid() || back.Address() >= p.Address()) break;
    p = back;
  }
  while (position >= p.End()) {
    const int32_t link = p.ForwardLink();
    // A negative link marks the last page, while 0 falls through to LookupNextPage, which gives no
    // page, so the lookup fails.
    if (link < 0) return p;  // the last page takes every later position
    const PageRecordRef next = LookupNextPage(b, p);
    if (!next.Valid() || next.Address() <= p.Address()) return PageRecordRef(0);
    p = next;
  }
  return p;
}

LineRecordRef FindLineAtPosition(Handle layout, int32_t position) {
  const LookupBlock b = LookupBlockOf(layout);
  const PageRecordRef p = FindPageAtPosition(b.handle, position);
  if (!p.Valid()) return LineRecordRef(0);
  // End is exclusive: if a line ends at 480, position 479 belongs to it and 480 to the next line.
  LineRecordRef l = LookupFirstLineOf(b, p);
  while (l.Valid() && position >= l.End()) {
    const int32_t link = l.ForwardLink();
    if (link == 0) return LineRecordRef(0);
    if (link < 0) break;  // the page's last line
    const LineRecordRef next = LookupNextLineOnPage(b, l);
    if (!next.Valid()) return LineRecordRef(0);
    l = next;
  }
  if (!l.Valid()) return l;
  // Reached only on success, so a failed lookup leaves the earlier current records in place.
  LookupSetCurrent(b, p.Address(), l.Address(), 0);
  return l;
}

StaffRecordRef FindStaffRecordAtPosition(Handle layout, int32_t position, int staffNumber) {
  const LookupBlock b = LookupBlockOf(layout);
  const LineRecordRef l = FindLineAtPosition(b.handle, position);
  if (!l.Valid()) return StaffRecordRef(0);
  const int64_t columns = LookupOffsetOf(b, l.ColumnTable());
  // The staff records lie one after another up to the line's column table, which is the end of the
  // walk.
  for (int64_t at = LookupOffsetOf(b, l.FirstStaffRecord()); at < columns; at += StaffRecordRef::kSize) {
    const StaffRecordRef r = LookupStaffAt(b, at);
    if (!r.Valid()) break;
    // The first number not below the one asked for wins: with staves 1, 3 and 4, asking for 2
    // gives 3, and asking for 5 gives none.
    if (r.StaffNumber() >= staffNumber) return r;
  }
  return StaffRecordRef(0);
}

PageRecordRef FindPageAtHeight(Handle layout, int32_t y) {
  const LookupBlock b = LookupBlockOf(layout);
  PageRecordRef p = LookupPageAt(b, 0);
  // A page's bottom still belongs to it, so y equal to Bottom stays here. Heights below the last
  // page also give the last page.
  while (p.Valid() && p.Bottom() < y) {
    const int32_t link = p.ForwardLink();
    if (link < 0) break;
    const PageRecordRef next = LookupNextPage(b, p);
    if (!next.Valid() || next.Address() <= p.Address()) return PageRecordRef(0);
    p = next;
  }
  return p;
}

LineRecordRef FindLineAtHeight(Handle layout, int32_t y) {
  const LookupBlock b = LookupBlockOf(layout);
  const PageRecordRef p = FindPageAtHeight(b.handle, y);
  if (!p.Valid()) return LineRecordRef(0);
  // Line bounds are measured from the top of their page, so y is converted first.
  const int64_t inPage = int64_t{y} - p.Top();
  LineRecordRef l = LookupFirstLineOf(b, p);
  while (l.Valid() && inPage >= l.Bottom()) {
    const LineRecordRef next = LookupNextLineOnPage(b, l);
    // Unlike the lookup by position, a missing next line keeps the last line reached.
    if (!next.Valid() || next.Address() <= l.Address()) break;
    l = next;
  }
  if (l.Valid()) LookupSetCurrent(b, p.Address(), l.Address(), 0);
  return l;
}

StaffRecordRef FindStaffRecordAtHeight(Handle layout, int32_t y, int hint) {
  const LookupBlock b = LookupBlockOf(layout);
  const LineRecordRef l = FindLineAtHeight(b.handle, y);
  if (!l.Valid()) return StaffRecordRef(0);
  // FindLineAtHeight has just made its page current, so it is read back instead of being searched
  // for again.
  const PageRecordRef p = LookupCurrentPageIn(b);
  if (!p.Valid()) return StaffRecordRef(0);
  const int64_t inPage = int64_t{y} - p.Top();
  const int64_t columns = LookupOffsetOf(b, l.ColumnTable());
  int64_t at = LookupOffsetOf(b, l.FirstStaffRecord());
  StaffRecordRef upper = at < columns ? LookupStaffAt(b, at) : StaffRecordRef(0);
  if (!upper.Valid()) return upper;
  StaffRecordRef lower(0);
  // Narrows down to the neighbours of the point: upper moves on while records lie above it, and
  // lower is the first record at or below it. Past the last record lower stays invalid, and upper
  // is chosen whatever the hint.
  for (at += StaffRecordRef::kSize; at < columns; at += StaffRecordRef::kSize) {
    const StaffRecordRef next = LookupStaffAt(b, at);
    if (!next.Valid()) break;
    lower = next;
    if (next.Y() >= inPage) break;
    upper = next;
    lower = StaffRecordRef(0);
  }
  StaffRecordRef chosen = upper;
  if (lower.Valid()) {
    // With records at 100 and 200, a point at 170 is 30 from the lower and 70 from the upper, so
    // the lower is nearer. At 150 the distances are equal and the upper one is kept.
    const bool nearerLower = lower.Y() - inPage < inPage - upper.Y();
    if (hint == kStaffHintBelow) {
      chosen = lower;
    } else if (hint > 0 && hint == lower.StaffNumber()) {
      // A hint naming one of the two staves beats distance; a number matching neither is treated
      // like the nearer hint.
      chosen = lower;
    } else if ((hint == kStaffHintNearer || hint == 0 || (hint > 0 && hint != upper.StaffNumber())) && nearerLower) {
      chosen = lower;
    }
  }
  LookupSetCurrent(b, p.Address(), l.Address(), chosen.Address());
  return chosen;
}

PageRecordRef FindPageByNumber(Handle layout, int number) {
  const LookupBlock b = LookupBlockOf(layout);
  // Starting at the current page keeps steps to nearby numbers short: from page 4 to page 6 takes
  // two forward links.
  PageRecordRef p = LookupCurrentPageIn(b);
  if (!p.Valid()) p = LookupPageAt(b, 0);
  for (int guard = 0; p.Valid() && p.Number() != number && guard < 0x10000; ++guard) {
    const PageRecordRef next = p.Number() < number ? LookupNextPage(b, p) : LookupPreviousPage(b, p);
    if (!next.Valid() || next.Address() == p.Address()) return PageRecordRef(0);
    p = next;
  }
  return p;
}

const CurrentPageRecords& CurrentPageLayoutRecords() { return LookupCurrent(); }

PageRecordRef CurrentPage() {
  const LookupBlock b = LookupBlockOf(LookupCurrent().layout);
  // The test for 0 is needed because LookupBlockOf would take a layout of 0 as the current score
  // window's. An offset of -1 gives no record.
  return LookupCurrent().layout ? LookupPageAt(b, LookupCurrent().page) : PageRecordRef(0);
}
LineRecordRef CurrentLine() {
  const LookupBlock b = LookupBlockOf(LookupCurrent().layout);
  return LookupCurrent().layout ? LookupLineAt(b, LookupCurrent().line) : LineRecordRef(0);
}
StaffRecordRef CurrentStaffRecord() {
  const LookupBlock b = LookupBlockOf(LookupCurrent().layout);
  return LookupCurrent().layout ? LookupStaffAt(b, LookupCurrent().staff) : StaffRecordRef(0);
}
host::Addr32 CurrentColumnTable() {
  const LookupBlock b = LookupBlockOf(LookupCurrent().layout);
  return LookupCurrent().layout ? LookupInside(b, LookupCurrent().columns, 10) : 0;
}

void SetCurrentPageRecords(Handle layout, host::Addr32 page, host::Addr32 line, host::Addr32 staff) {
  const LookupBlock b = LookupBlockOf(layout);
  LookupSetCurrent(b, page, line, staff);
}

void ClearCurrentPageRecords() { LookupCurrent() = CurrentPageRecords{}; }

}  // namespace orvandel
