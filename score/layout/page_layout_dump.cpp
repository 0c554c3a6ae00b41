/*
 * Walks a layout block by byte offset from its start, letting each record's tag choose how it is
 * printed and how far the offset moves. A line record leads straight into two inner walks, first
 * its staff records up to the column table, then the columns up to the terminator. The end cell
 * finishes the text; an unexpected tag, or a record that would run past the block, ends it with
 * "?".
 */
#include "score/layout/page_layout_dump.h"

#include <string>

#include "score/layout/column_record.h"
#include "score/layout/page_layout_records.h"

namespace orvandel {

namespace {

// The two special positions are tested first, as they are marks and not times. The subtraction is
// done in 64 bits so that it cannot overflow, and the division drops the fraction: 1000 after an
// origin of 0 gives 3.
std::string DumpPos(int32_t p, int32_t origin) {
  if (p == kLayoutEndPosition) return "end";
  if (p == kColumnTerminatorPosition) return "term";
  return std::to_string((int64_t{p} - origin) / 256);
}

// Shows the low eight bits only, in two digits, which covers the 8-bit join and group flags: 0x48
// gives "0x48".
std::string DumpHex(unsigned v) {
  static const char* digits = "0123456789abcdef";
  std::string s = "0x";
  s += digits[(v >> 4) & 15];
  s += digits[v & 15];
  return s;
}

}  // namespace

std::string DumpPageLayout(Handle layout, int32_t origin, bool columns) {
  if (!IsValidHandle(layout) || HandleData(layout) == 0) return "no layout\n";
  const host::Addr32 begin = HandleData(layout);
  const uint32_t size = GetHandleSize(layout);
  std::string out;
  uint32_t at = 0;
  auto fits = [&](uint32_t n) { return uint64_t{at} + n <= size; };
  while (fits(2)) {
    const host::Addr32 a = begin + at;
    const uint16_t tag = LayoutTagAt(a);
    if (tag == kPageRecordTag && fits(PageRecordRef::kSize)) {
      PageRecordRef p(a);
      out += "page " + std::to_string(p.Number()) + " width " + std::to_string(p.Width()) + " links " +
             std::to_string(p.BackLink()) + " " + std::to_string(p.ForwardLink()) + " at " + DumpPos(p.Start(), origin) + "-" +
             DumpPos(p.End(), origin) + " height " + std::to_string(p.HeightAtStart()) + "-" + std::to_string(p.HeightAtEnd()) +
             " top " + std::to_string(p.Top()) + " bottom " + std::to_string(p.Bottom()) + "\n";
      at += PageRecordRef::kSize;
    } else if (tag == kLineRecordTag && fits(LineRecordRef::kSize)) {
      LineRecordRef l(a);
      out += " line " + std::to_string(l.Number()) + " links " + std::to_string(l.BackLink()) + " " +
             std::to_string(l.ForwardLink()) + " at " + DumpPos(l.Start(), origin) + "-" + DumpPos(l.End(), origin) + " y " +
             std::to_string(l.Top()) + "-" + std::to_string(l.Bottom()) + " x " + std::to_string(l.X()) + " header " +
             std::to_string(l.HeaderWidth()) + "\n";
      // The table's distance counts from the line record, so it is added before the offset moves
      // on. A line at 44 with two staff records and a distance of 84 has its table at 128, and the
      // walk below goes 88, 108, 128.
      const uint32_t table = at + static_cast<uint32_t>(l.ColumnTableOffset());
      at += LineRecordRef::kSize;
      while (at < table && fits(StaffRecordRef::kSize) && LayoutTagAt(begin + at) == kStaffRecordTag) {
        StaffRecordRef r(begin + at);
        out += "  staff " + std::to_string(r.StaffNumber()) + " y " + std::to_string(r.Y()) + " present " +
               std::to_string(r.Present()) + " line " + std::to_string(r.StaffLine()) + " join " + DumpHex(r.JoinFlags()) +
               " group " + DumpHex(r.GroupFlags()) + " space " + std::to_string(r.SpaceAbove()) + " " +
               std::to_string(r.SpaceBelow()) + "\n";
        at += StaffRecordRef::kSize;
      }
      if (at != table) {
        out += "?\n";
        return out;
      }
      std::string cols;
      int count = 0;
      while (fits(kColumnSize)) {
        ColumnRef c(begin + at);
        at += kColumnSize;
        ++count;
        cols += ' ';
        cols += std::to_string(c.Width());
        cols += '@';
        cols += DumpPos(c.Position(), origin);
        cols += ':';
        cols += std::to_string(c.X());
        // The terminator has been counted and added to the text by now, so the count shown without
        // columns includes it.
        if (c.Position() == kColumnTerminatorPosition) break;
      }
      out += "  columns";
      if (columns) {
        out += cols;
      } else {
        out += ' ';
        out += std::to_string(count);
      }
      out += '\n';
    } else if (tag == kLayoutEndTag && fits(LayoutEndCellRef::kSize)) {
      out += "end " + DumpPos(LayoutEndCellRef(a).Position(), origin) + "\n";
      return out;
    } else {
      out += "?\n";
      return out;
    }
  }
  return out;
}

}  // namespace orvandel
