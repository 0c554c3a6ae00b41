/*
 * Breaks a score window's music into lines and pages and writes the result as one run of linked
 * records in the window's layout block. BuildPageLayout drives the work: it fits a line, opens a
 * page when the line does not fit on the current one, then writes the line with its staff records
 * and, directly behind, its column table. These steps share one builder state whose write offset
 * marks the next free byte, so their order is fixed. Growing the block can move it, so records are
 * remembered by offset and addresses are taken afresh after each growth. EnsurePageLayout decides
 * whether the existing layout reaches far enough and otherwise has it built again from the first
 * line.
 */
#include "score/layout/page_layout.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "host/kernel/arith.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/column_record.h"
#include "score/layout/page_layout_builder.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_block_pointers.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_scale.h"
#include "score/model/score_window_record.h"

namespace orvandel {

namespace {

constexpr uint32_t kPageLayoutGrowth = 5000;
// Room that must remain behind every record, so that the end cell still fits when a later growth
// is refused.
constexpr uint32_t kPageLayoutSlack = 500;
// The gap between pages in the page view, and around the sheets.
constexpr int32_t kPageViewGap = 192;
constexpr int32_t kPageSheetMargin = 48;
// Left margin added unless the global format's display option 0x08 is set.
constexpr int32_t kPageExtraLeftMargin = 200;
constexpr uint8_t kPageNoExtraLeftMargin = 0x08;
constexpr uint8_t kPageLastLineNatural = 0x20;

constexpr int32_t PageClamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
constexpr int16_t PageClamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The address holds only until the next GrowPageLayout, which may move the block.
host::Addr32 PageBlockAt(uint32_t offset) { return HandleData(PageBuilder().block) + offset; }

// Pages count from 1 and each has a gap above it: with a height of 1000, page 1 starts at 192 and
// page 2 at 1384.
int32_t PageTopOf(int number, int32_t height) { return PageClamp32(int64_t{height} * (number - 1) + int64_t{kPageViewGap} * number); }

StaffLineRef PageWindowLine(EditorWindowPtr window, int i) {
  return StaffLineRef::At(HandleData(ScoreWindowRef(window).StaffList()), i);
}
int PageWindowLineCount(EditorWindowPtr window) {
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  if (!IsValidHandle(lines)) return 0;
  // Bounded by the records the handle really holds, so a count that is too high cannot lead past
  // its end.
  return std::clamp<int>(w.StaffCount(), 0, static_cast<int>(GetHandleSize(lines) / kStaffLineSize));
}

// Closes the open page: its end position and height, its forward link.
void CloseOpenPage(int32_t endPosition, int32_t height, int32_t forward) {
  PageBuilderState& b = PageBuilder();
  if (b.lastPage < 0) return;
  PageRecordRef p(PageBlockAt(static_cast<uint32_t>(b.lastPage)));
  p.SetEnd(endPosition);
  p.SetHeightAtEnd(height);
  // A forward of 0 means not known yet and leaves an existing link alone; -1 marks the last page,
  // which EnsurePageLayout looks for.
  if (forward != 0 || p.ForwardLink() == 0) p.SetForwardLink(forward);
}

// The end cell behind the last record: it fits whenever the block has its
// 10 bytes, even after a record could not be written.
void WriteEndCell() {
  PageBuilderState& b = PageBuilder();
  // When growth fails, the cell is checked against the bare size without the slack. The write
  // offset is not advanced, as nothing follows the cell.
  if (!GrowPageLayout(LayoutEndCellRef::kSize) && uint64_t{b.write} + LayoutEndCellRef::kSize > GetHandleSize(b.block)) return;
  LayoutEndCellRef(PageBlockAt(b.write)).Write();
}

// The minimal layout: one page, one line without staves over the shown
// sequence, and the end cell.
void WriteMinimalPageLayout(EditorWindowPtr window) {
  PageBuilderState& b = PageBuilder();
  b.write = 0;
  b.lastPage = b.lastLine = -1;
  b.pages = 0;
  b.lineStart = b.lineEnd = PlaceShownSequence(EditorWindowRef(window).Sequence()).offset;
  b.columns.clear();
  b.states.clear();
  b.staves.clear();
  if (!WritePageRecord(0)) return;
  // With no columns and no break, WriteColumnTable writes just the end record and the terminator.
  // lineEnd is set before the line record, which copies it.
  b.breakColumn = -1;
  b.endColumn = PageColumn{0, kLayoutEndPosition, 0};
  b.lineEnd = kLayoutEndPosition;
  const GlobalFormatRef f = WorkingFormat();
  const int32_t top = f.Margin(2);
  if (WriteLineRecord(f.Margin(0), 0, top, true)) WriteColumnTable(f.Margin(0), b.page.width - f.Margin(0) - f.Margin(1), true);
  CloseOpenPage(kLayoutEndPosition, PageTopOf(1, b.page.height) + top, -1);
  WriteEndCell();
}

// The window's document size and laid-out height from what was built.
void SetPageWindowGeometry(EditorWindowPtr window, int32_t content, bool ended, int32_t lastLineEnd) {
  PageBuilderState& b = PageBuilder();
  EditorWindowRef ew(window);
  ScoreWindowRef w(window);
  const int64_t pages = int64_t{b.page.height + kPageViewGap} * b.pages;
  int64_t laidOut = std::min<int64_t>(content, pages);
  int64_t height = std::max<int64_t>(content, pages);
  if (ended) {
    // With the end reached, no y can lie beyond the layout, so EnsurePageLayout stops asking for
    // more.
    laidOut = INT32_MAX;
  } else {
    const int64_t done = int64_t{lastLineEnd} - b.firstPosition;
    // Scales the height by time: if 10000 units cover a quarter of the piece, the estimate is
    // 40000. Without a finished line there is nothing to scale from and the height stays as it is.
    if (done > 0) height = height * (int64_t{b.pieceEnd} - b.firstPosition) / done;
  }
  height += kPageViewGap;
  const int64_t width = int64_t{b.page.width} + kPageSheetMargin;
  const int ppi = std::max(1, ScoreScale().ppi);
  ew.SetCachedWidth(static_cast<uint32_t>(std::clamp<int64_t>(width * ppi / 1024, 0, INT32_MAX)));
  ew.SetCachedHeight(static_cast<uint32_t>(std::clamp<int64_t>(height * ppi / 1024, 0, INT32_MAX)));
  w.SetLaidOutExtent(PageClamp32(laidOut));
}

}  // namespace

// A single state for all windows, so only one layout can be built at a time; the building flag
// guards this.
PageBuilderState& PageBuilder() {
  static PageBuilderState state;
  return state;
}

uint32_t PageCursor() {
  const PageBuilderState& b = PageBuilder();
  // At least 1 during a build, even before the first record, so that 0 can mean that no build is
  // running.
  return b.building ? std::max<uint32_t>(b.write, 1) : 0;
}

bool CheckPageCursor() {
  const uint32_t cursor = PageCursor();
  if (cursor == 0) return true;
  FormatAlert(1, "[1][gPax = %][OK]", cursor);
  return false;
}

bool GrowPageLayout(uint32_t bytes) {
  PageBuilderState& b = PageBuilder();
  if (!IsValidHandle(b.block)) return false;
  const uint32_t size = GetHandleSize(b.block);
  if (uint64_t{b.write} + bytes + kPageLayoutSlack <= size) return true;
  // Grows by 5000 bytes, or by the request plus the slack if that is more: a request of 100 adds
  // 5000, one of 6000 adds 6500.
  const uint64_t grown = uint64_t{size} + std::max(kPageLayoutGrowth, bytes + kPageLayoutSlack);
  if (grown >= 0x7FFFFFFFu) return false;
  const bool ok = SetHandleSizeChecked(b.block, static_cast<uint32_t>(grown)) == 1;
  // Done whether or not the resize succeeded, before a caller touches the block again.
  RebaseScoreWindowPointers(false);
  return ok;
}

// Opens a page at the write offset; y is the height of the content so far, where the previous page
// ends and this one begins. On failure it returns before changing any state, so the pages already
// written stay linked.
bool WritePageRecord(int32_t y) {
  PageBuilderState& b = PageBuilder();
  if (!GrowPageLayout(PageRecordRef::kSize)) return false;
  const uint32_t here = b.write;
  PageRecordRef p(PageBlockAt(here));
  p.Init();
  const int number = b.pages + 1;
  p.SetNumber(PageClamp16(number));
  p.SetWidth(PageClamp16(int64_t{b.page.width} - b.page.left));
  p.SetStart(b.lineStart);
  // Provisional: the end and the height at the end are filled in by CloseOpenPage when the next
  // page opens or the build finishes.
  p.SetEnd(b.lineStart);
  p.SetHeightAtStart(y);
  p.SetHeightAtEnd(y);
  p.SetTop(PageTopOf(number, b.page.height));
  p.SetBottom(PageClamp32(int64_t{p.Top()} + b.page.height));
  // Must run while lastPage still names the previous page. The same distance serves as its forward
  // link and as this page's back link.
  if (b.lastPage >= 0) {
    const auto distance = static_cast<int32_t>(here - static_cast<uint32_t>(b.lastPage));
    p.SetBackLink(distance);
    CloseOpenPage(b.lineStart, y, distance);
  }
  b.lastPage = here;
  b.pages = number;
  // Zero also tells WriteLineRecord that its line is the first on the page, which turns the sign
  // of its links.
  b.linesOnPage = 0;
  b.write += PageRecordRef::kSize;
  return true;
}

// Writes the line and one staff record per entry in b.staves. The column table offset points just
// behind them, so WriteColumnTable has to be the next write.
bool WriteLineRecord(int64_t x, int32_t headerWidth, int32_t y, bool isLast) {
  PageBuilderState& b = PageBuilder();
  const auto staves = static_cast<uint32_t>(b.staves.size());
  if (!GrowPageLayout(LineRecordRef::kSize + StaffRecordRef::kSize * staves)) return false;
  const uint32_t here = b.write;
  LineRecordRef l(PageBlockAt(here));
  l.Init();
  l.SetNumber(PageClamp16(b.linesOnPage));
  l.SetColumnTableOffset(PageClamp16(LineRecordRef::kSize + StaffRecordRef::kSize * staves));
  l.SetStart(b.lineStart);
  l.SetEnd(b.lineEnd);
  l.SetTop(y);
  l.SetBottom(PageClamp32(int64_t{y} + b.lineHeight));
  l.SetX(PageClamp32(x));
  l.SetHeaderWidth(headerWidth);
  // The last line gets -1. For the others 0 stands until the next line is written and patches in
  // its distance.
  l.SetForwardLink(isLast ? -1 : 0);
  // Linked to the line before: negative distances cross a page start.
  if (b.lastLine < 0) {
    l.SetBackLink(-1);
  } else {
    const auto distance = static_cast<int32_t>(here - static_cast<uint32_t>(b.lastLine));
    const bool newPage = b.linesOnPage == 0;
    // With the previous line at offset 400 and this one at 1000, both links are 600 on the same
    // page and -600 across a page start.
    l.SetBackLink(newPage ? -distance : distance);
    LineRecordRef(PageBlockAt(static_cast<uint32_t>(b.lastLine))).SetForwardLink(newPage ? -distance : distance);
  }
  int64_t top = y;
  StaffRecordRef r(l.FirstStaffRecord());
  for (const PageStaveEntry& e : b.staves) {
    r.Init();
    // The space above comes before the staff's own y and the space below after it: from 100, with
    // 40 above and 60 below, the staff stands at 140 and the next entry starts at 200.
    top += e.above;
    r.SetY(PageClamp32(top));
    r.SetStaffNumber(PageClamp16(e.staffNumber));
    r.SetPresent(e.present ? 1 : 0);
    r.SetStaffLine(PageClamp16(e.firstLine));
    r.SetSpaceAbove(PageClamp16(e.above));
    r.SetSpaceBelow(PageClamp16(e.below));
    top += e.below;
    r = r.Next();
  }
  b.lastLine = here;
  b.write += LineRecordRef::kSize + StaffRecordRef::kSize * staves;
  ++b.linesOnPage;
  JoinFlagsOfLine(l.Address());
  return true;
}

// Writes the columns before the break, spread over the line's width, then an end record at the
// right edge and a terminator. The width reserved before the first column is kept unstretched at
// the line's start.
bool WriteColumnTable(int64_t x, int64_t width, bool isLast) {
  PageBuilderState& b = PageBuilder();
  const size_t count = b.breakColumn >= 0 ? static_cast<size_t>(b.breakColumn) : b.columns.size();
  if (!GrowPageLayout(static_cast<uint32_t>(kColumnSize * (count + 2)))) {
    Alert(1, "[1][Not enough memory|for Score Data(1)][OK]");
    return false;
  }
  const PageColumn brk = b.breakColumn >= 0 ? b.columns[static_cast<size_t>(b.breakColumn)] : b.endColumn;
  // With this format flag set, the last line keeps its natural spacing and is neither stretched
  // nor squeezed.
  const bool natural = isLast && (WorkingFormat().SignatureByte() & kPageLastLineNatural) != 0;
  if (count > 0) {
    const PageColumn& first = b.columns.front();
    const int64_t e = first.width;
    const int64_t f = first.x;
    const int64_t h = first.position;
    // The slack that brings the break column's left edge to the line's end. With a first column of
    // width 20 at x 100, a break of width 30 at 900 and a line of 1000, it is 210; a column
    // halfway through the line's time moves by 105.
    const int64_t stretch = int64_t{brk.width} + f + width - brk.x - e;
    // At least 1, because it divides the stretch below even when the line covers almost no time.
    const int64_t span = std::max<int64_t>(1, (int64_t{brk.position} - h) >> 8);
    // A line wider than its room (a bar alone, or the minimum of bars) is
    // squeezed in proportion to its natural spacing: shifting by time
    // alone would push its last columns past the line's end.
    // The break column's left edge goes to the line's end.
    const int64_t naturalSpan = int64_t{brk.x} - brk.width - f;
    const bool squeeze = !natural && stretch < 0 && naturalSpan > 0;
    const int64_t room = width - e;
    for (size_t i = 0; i < count; ++i) {
      const PageColumn& c = b.columns[i];
      int64_t cx = x + e + (c.x - f);
      if (squeeze) {
        // With 800 units of room for a natural span of 1000, a column 500 behind the first lands
        // 400 behind it.
        cx = x + e + (c.x - f) * room / naturalSpan;
      } else if (!natural) {
        cx += stretch * ((int64_t{c.position} - h) >> 8) / span;
      }
      ColumnRef out(PageBlockAt(b.write + static_cast<uint32_t>(kColumnSize * i)));
      out.SetWidth(static_cast<uint16_t>(std::clamp<int32_t>(c.width, 0, 0x7FFF)));
      out.SetPosition(c.position);
      out.SetX(PageClamp32(cx));
    }
  }
  ColumnRef end(PageBlockAt(b.write + static_cast<uint32_t>(kColumnSize * count)));
  end.SetWidth(0);
  // Carries the line's end position at its right edge, so the last real column has an upper bound
  // in both time and x.
  end.SetPosition(b.lineEnd);
  end.SetX(PageClamp32(x + width));
  ColumnRef terminator(PageBlockAt(b.write + static_cast<uint32_t>(kColumnSize * (count + 1))));
  terminator.SetWidth(0);
  terminator.SetPosition(kColumnTerminatorPosition);
  terminator.SetX(PageClamp32(x + 10000));
  b.write += static_cast<uint32_t>(kColumnSize * (count + 2));
  return true;
}

// Works out, for each staff of a line, the flags joining it to the staff above and the flags of
// groups that end on it. A run goes on while neighbours are present and share a sequence. For
// three present staves with sequences A, A, B, join becomes none, all, all, and group is set on
// the third staff alone.
void ComputeJoinFlags(std::span<const StaffJoinInput> in, std::span<StaffJoinFlags> out) {
  const size_t n = std::min(in.size(), out.size());
  for (size_t i = 0; i < n; ++i) out[i] = StaffJoinFlags{};
  // The last staff is addressed as n - 1 below, so an empty line has to leave here.
  if (n == 0) return;
  constexpr uint8_t kAll = kStaffJoinBracket | kStaffJoinBarLines | kStaffJoinConnecting;
  size_t group = 0;
  for (size_t i = 1; i < n; ++i) {
    const StaffJoinInput& u = in[i - 1];
    const StaffJoinInput& r = in[i];
    const bool both = u.present && r.present;
    if (u.sequence == r.sequence && both) continue;
    if (u.sequence == r.sequence) {
      out[i - 1].group |= static_cast<uint8_t>(out[i - 1].join & ~kStaffJoinBarLines);
      out[i].join = kStaffJoinBarLines;
      out[i].group = 0;
      group = i;
      continue;
    }
    // Two present staves of different sequences are fully joined; when either is absent, only the
    // bar lines run through.
    const uint8_t h = both ? kAll : kStaffJoinBarLines;
    for (size_t k = group + 1; k < i; ++k) out[k].join = static_cast<uint8_t>(out[group].join | h);
    // Whatever the upper staff was joined by and the new boundary does not continue ends on that
    // staff.
    out[i - 1].group |= static_cast<uint8_t>(out[i - 1].join & ~h);
    out[i].join = h;
    out[i].group = 0;
    group = i;
  }
  for (size_t k = group + 1; k < n; ++k) {
    out[k].join = out[group].join;
    out[k].group &= static_cast<uint8_t>(~out[group].join);
  }
  // Nothing follows the last staff, so every join that reaches it ends there.
  out[n - 1].group = out[n - 1].join;
}

void JoinFlagsOfLine(host::Addr32 line) {
  LineRecordRef l(line);
  if (!l.Valid()) return;
  // During a build the lines belong to the window being laid out, which need not be the current
  // one.
  const EditorWindowPtr window = PageBuilder().building ? PageBuilder().window : CurrentScoreWindow();
  const int lines = window ? PageWindowLineCount(window) : 0;
  std::vector<StaffJoinInput> in;
  for (StaffRecordRef r(l.FirstStaffRecord()); r.Address() < l.ColumnTable() && r.Valid(); r = r.Next()) {
    StaffJoinInput s;
    const int index = r.StaffLine();
    // A staff line index outside the window's list yields sequence -1, so neighbouring staves of
    // that kind count as one sequence.
    s.sequence = index >= 0 && index < lines ? PageWindowLine(window, index).Sequence() : -1;
    s.present = (r.Present() & 1) != 0;
    in.push_back(s);
  }
  std::vector<StaffJoinFlags> out(in.size());
  ComputeJoinFlags(in, out);
  StaffRecordRef r(l.FirstStaffRecord());
  for (const StaffJoinFlags& f : out) {
    r.SetJoinFlags(f.join);
    r.SetGroupFlags(f.group);
    r = r.Next();
  }
}

// Builds the layout from the first line until the line just written passes position, the page
// count exceeds page, or y has been covered, whichever comes first. Returns 0 when nothing could
// be started or there is no printable area, and 1 otherwise, even if the block ran out of room and
// only the lines before that were kept.
int BuildPageLayout(EditorWindowPtr window, int32_t y, int32_t position, int page) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return 0;
  ScoreWindowRef w(window);
  const Handle block = w.LayoutBlock();
  if (!IsValidHandle(block)) return 0;
  PageBuilderState& b = PageBuilder();
  if (b.building) return 0;  // never re-entered from the interpretation it drives
  if (!AllocPageScratch()) {
    Alert(3, "[3][No Memory for Page Buffer.][Cancel]");
    w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshFailed);
    return 0;
  }
  b.window = window;
  b.block = block;
  b.building = true;
  b.write = 0;
  b.lastPage = b.lastLine = -1;
  b.pages = 0;
  b.linesOnPage = 0;
  b.sizePercent = std::max(1, ScoreScale().sizePercent);
  ComputePrintableArea();
  b.page = CurrentPrintablePage();
  const GlobalFormatRef f = WorkingFormat();
  bool ended = false;
  int32_t content = 0;
  int32_t lastLineEnd = 0;
  if (b.page.width <= 0 || b.page.height <= 0) {
    // No printer: no page to lay out on.
    b.page.width = std::max(b.page.width, 0);
    b.page.height = std::max(b.page.height, 0);
    WriteMinimalPageLayout(window);
    b.building = false;
    FreePageScratch();
    // Recorded as ended, so EnsurePageLayout does not rebuild on each call while there is no page
    // to lay out on.
    SetPageWindowGeometry(window, 0, true, 0);
    return 0;
  }
  b.firstPosition = FirstLayoutPosition(window);
  if (b.firstPosition >= kLayoutEndPosition) {
    WriteMinimalPageLayout(window);
    ended = true;
  } else {
    const int64_t x0 = int64_t{b.page.left} + f.Margin(0) + ((f.DisplayOptions() & kPageNoExtraLeftMargin) ? 0 : kPageExtraLeftMargin);
    const int64_t x1 = int64_t{b.page.width} - f.Margin(1);
    const int64_t limit = int64_t{b.page.height} - f.Margin(3);
    const int32_t extra = f.ExtraLineDistance();
    b.lineStart = b.firstPosition;
    int64_t lineY = 0;
    for (;;) {
      StavesFromStates();
      int32_t height = LineHeight(b.staves);
      // A first guess from the staves alone, needed because the set passed to the fitting depends
      // on whether the line opens a page. The height found by fitting can still force a new page
      // below.
      bool newPage = b.pages == 0 || limit < lineY + height;
      const int set = newPage ? LineStartObjectSet(b.pages + 1, 0) : LineStartObjectSet(b.pages, b.linesOnPage);
      const int32_t before = content;
      const int fit = FitLineScaled(x0, x1, 0, set);
      // 2 means there is no line to write; 1 marks the last line of the score.
      if (fit == 2) break;
      height = b.lineHeight;
      if (!newPage && limit < lineY + height) newPage = true;
      if (newPage) {
        if (!WritePageRecord(content)) break;
        lineY = f.Margin(2) + (b.pages == 1 ? f.FirstPageTop() : 0);
      }
      // Extra distance is given only as far as the page has room: with 100 wanted and 30 left, the
      // line grows by 30.
      if (extra != 0) height += static_cast<int32_t>(std::clamp<int64_t>(limit - (lineY + height), 0, extra));
      b.lineHeight = height;
      if (!WriteLineRecord(x0, b.headerWidth, static_cast<int32_t>(lineY), fit == 1)) break;
      if (!WriteColumnTable(x0, x1 - x0, fit == 1)) break;
      lineY += height;
      content = PageClamp32(int64_t{PageTopOf(b.pages, b.page.height)} + lineY);
      lastLineEnd = b.lineEnd;
      // The next line starts exactly where this one ended, so no music is skipped or repeated.
      b.lineStart = b.lineEnd;
      if (fit == 1) {
        ended = true;
        break;
      }
      const int64_t pageTop = int64_t{b.page.height + kPageViewGap} * (b.pages - 1);
      // Goes on only while none of the three limits is met. For y, the line just written must
      // start at or above it, or y must lie at or below the top of the current page's slot.
      if (!(position >= b.lineEnd && b.pages <= page && (y >= before || y >= pageTop))) break;
    }
    CloseOpenPage(lastLineEnd, content, ended ? -1 : 0);
    WriteEndCell();
  }
  DropEndedStaffLines(window, kLayoutEndPosition);
  b.building = false;
  FreePageScratch();
  SetPageWindowGeometry(window, content, ended, lastLineEnd);
  return 1;
}

// Returns true when a build was run, whether or not it got as far as asked, and false when the
// layout was already sufficient or the window has none.
bool EnsurePageLayout(EditorWindowPtr window, int32_t y, int32_t position, int page) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return false;
  const Handle block = ScoreWindowRef(window).LayoutBlock();
  if (!IsValidHandle(block)) return false;
  // A layout the window marked stale (laid-out height 0) is rebuilt; else
  // it is enough when it reached any of the three limits or the end.
  ScoreWindowRef w(window);
  const PageRecordRef last = LastPageRecord(block);
  bool enough = false;
  if (last.Valid() && w.LaidOutExtent() > 0) {
    enough = last.ForwardLink() == -1 || y <= w.LaidOutExtent() || position < last.End() || page <= last.Number();
  }
  if (enough) return false;
  BuildPageLayout(window, y, position, page);
  return true;
}

}  // namespace orvandel
