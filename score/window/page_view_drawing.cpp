/*
 * Draws the page view of a score for the current drawing pass, into a window or as one printed
 * page. DrawScorePages picks the first and last page line, then takes each staff line in turn
 * through the matching staff records between them: SetPageRecordContext fills the shared drawing
 * context, and WalkPageRecordObjects draws the display list with it. DrawPageSheets paints the
 * paper underneath. Positions become x through the current page line, so the current records must
 * be set before anything of a staff record is drawn.
 */
#include "score/window/page_view_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/handle_memory.h"
#include "platform/offscreen_buffer.h"
#include "platform/port_colours.h"
#include "score/draw/bar_line_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/text_object_drawing.h"
#include "score/edit/staff_clicks.h"
#include "score/layout/current_staff.h"
#include "score/layout/display_object.h"
#include "score/layout/page_layout.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_window_record.h"
#include "score/window/page_position_line.h"
#include "score/window/score_colors.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"

namespace orvandel {

namespace {

PageDrawRecord g_pageDraw;
// Counts the draws that found no page line. It lives outside the draw record because that is
// cleared at every draw, which then copies the count in.
int g_pageMisses = 0;
// Takes the regions when the caller has set no sink of its own.
FormWalkSink g_pageFormSink;
constexpr uint8_t kPageStaveOwnLines = 0x04;
constexpr int kPageRegionSize = 20000;
constexpr int kPagePrintClip = 30000;

int PageRegionDrawRoutine(SpecItem*, int, int, DataPtr data) {
  // The data pointer is the window's address in host form, as DrawScorePages passed it when it
  // registered the region.
  const EditorWindowPtr window = host::ToAddr32(data);
  const Handle layout = ScoreWindowRef(window).LayoutBlock();
  DrawPageSheets(window, IsValidHandle(layout) ? HandleData(layout) : 0);
  return 1;
}

RoutineItem MakePageRegionItem() {
  RoutineItem r;
  r.click = ClickPage;
  r.draw = PageRegionDrawRoutine;
  return r;
}

// The records of one layout block, every step checked to stay inside it.
struct PageViewBlock {
  host::Addr32 begin = 0, end = 0;
  // Subtracting from the end, after a is known not to exceed it, cannot wrap as a + size could. In
  // a block from 1000 to 1100, 16 bytes at 1090 are refused because just 10 remain.
  bool Holds(host::Addr32 a, uint32_t size) const { return a >= begin && a <= end && end - a >= size; }
  // Takes a 64-bit address because callers add a link to a record's address; a sum outside 32 bits
  // is refused before it is narrowed. A refused address gives a record at 0, which callers test
  // with Valid.
  PageRecordRef Page(int64_t a) const {
    if (a < begin || a > UINT32_MAX) return PageRecordRef(0);
    const auto at = static_cast<host::Addr32>(a);
    return Holds(at, PageRecordRef::kSize) && PageRecordRef(at).Valid() ? PageRecordRef(at) : PageRecordRef(0);
  }
  LineRecordRef Line(int64_t a) const {
    if (a < begin || a > UINT32_MAX) return LineRecordRef(0);
    const auto at = static_cast<host::Addr32>(a);
    return Holds(at, LineRecordRef::kSize) && LineRecordRef(at).Valid() ? LineRecordRef(at) : LineRecordRef(0);
  }
  // The staff records of a line (those inside the block before its table).
  template <class F>
  void ForEachStaff(LineRecordRef l, F f) const {
    const host::Addr32 table = l.ColumnTable();
    for (host::Addr32 at = l.FirstStaffRecord(); at + StaffRecordRef::kSize <= table && Holds(at, StaffRecordRef::kSize);
         at += StaffRecordRef::kSize) {
      const StaffRecordRef r(at);
      if (!r.Valid()) break;
      f(r);
    }
  }
};
PageViewBlock PageBlockOf(Handle layout) {
  if (!IsValidHandle(layout)) return {};
  // These are plain addresses into the handle's data and hold as long as the block doesn't move;
  // DrawScorePages therefore locks the layout before it calls this.
  const host::Addr32 b = HandleData(layout);
  return {b, b + GetHandleSize(layout)};
}

// A line of the layout with its page, stepped forward by the links.
struct PageViewLine {
  PageRecordRef page{0};
  LineRecordRef line{0};
  bool Valid() const { return page.Valid() && line.Valid(); }
};
PageViewLine NextPageLine(const PageViewBlock& b, PageViewLine at) {
  // A positive link leads to the next line of the same page. One below -1 leads, with its sign
  // turned, to the first line of the next page: from 5000, a link of 200 gives 5200 and one of
  // -240 gives 5240, with the page stepped by its own link. Links of 0 and -1 end the walk.
  const int32_t link = at.line.ForwardLink();
  if (link > 0) return {at.page, b.Line(int64_t{at.line.Address()} + link)};
  if (link < -1) {
    const int32_t pageLink = at.page.ForwardLink();
    if (pageLink <= 0) return {};
    return {b.Page(int64_t{at.page.Address()} + pageLink), b.Line(int64_t{at.line.Address()} - link)};
  }
  return {};
}
// The page holding a line (the current page of the lookup that found it).
PageViewLine PageLineWithPage(const PageViewBlock& b, LineRecordRef line) {
  if (!line.Valid()) return {};
  for (PageRecordRef p = b.Page(b.begin); p.Valid();) {
    const int32_t link = p.ForwardLink();
    const PageRecordRef next = link > 0 ? b.Page(int64_t{p.Address()} + link) : PageRecordRef(0);
    // A page's lines lie between its record and the next page's: with pages at 1000 and 3000, the
    // line at 2400 belongs to the first.
    if (line.Address() > p.Address() && (!next.Valid() || line.Address() < next.Address())) return {p, line};
    // The next page must lie further on, so a damaged link cannot send the search round in a
    // circle.
    if (!next.Valid() || next.Address() <= p.Address()) break;
    p = next;
  }
  return {};
}

int32_t PageToUnits(int64_t pixels) {
  const int ppi = std::max(1, ScoreScale().ppi);
  // Rounds down below zero as well: at 96 pixels an inch, -1 pixel gives -11 units, not -10.
  const int64_t u = pixels >= 0 ? pixels * 1024 / ppi : -((-pixels * 1024 + ppi - 1) / ppi);
  return static_cast<int32_t>(std::clamp<int64_t>(u, INT32_MIN, INT32_MAX));
}

int PageOriginY(EditorWindowPtr window) {
  EditorFrameRef f(window);
  // The window y where the document's height 0 falls, negative once scrolled past the headers: 40
  // + 20 - 500 = -440.
  return f.HeaderHeight() + std::max<int>(f.ToolbarHeight(), 0) - f.ScrollY();
}

bool PageColourOutput() { return !Port().colorOutputSuppressed && !ScoreScale().printing; }

// The entries of a line's column table, up to and with its end entry.
PositionMap PageColumnMapOf(const PageViewBlock& b, LineRecordRef l) {
  const host::Addr32 table = l.ColumnTable();
  uint32_t count = 0;
  for (host::Addr32 at = table; b.Holds(at, PositionMapEntryRef::kSize); at += PositionMapEntryRef::kSize) {
    const int32_t clock = PositionMapEntryRef(host::HostPtr(at)).Clock();
    // The terminator is left out of the count, while an entry at or beyond the end-of-list
    // position is counted before the loop stops. A table without either ends with the block.
    if (clock == kColumnTerminatorPosition) break;
    ++count;
    if (clock >= kEndOfListPosition) break;
  }
  if (count == 0) return {};
  return PositionMapAt(table, PositionMapEntryRef::kSize * count);
}

// x of a position in the current page line: the left edge of its column
// (where the signatures before it start) or the column itself.
int32_t PageLineX(int32_t position, bool leftEdge) {
  const EditorWindowPtr window = CurrentScoreWindow();
  // The result depends on the line set by SetCurrentPageRecords, not on a line passed in. Without
  // a line or column map it is 0.
  const LineRecordRef line = CurrentLine();
  if (!line.Valid()) return 0;
  const PageViewBlock b = PageBlockOf(CurrentPageLayoutRecords().layout);
  const PositionMap map = PageColumnMapOf(b, line);
  if (!map) return 0;
  const int64_t units = MapClockToUnits(map, position, leftEdge);
  // With the origin at 60 and 96 pixels an inch, 2048 units give 60 + 192 = 252.
  const int64_t x = TimeAxisOrigin(window) + units * std::max(1, ScoreScale().ppi) / 1024;
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX));
}

bool PageObjectMeetsLine(DisplayObjectRef o, int32_t start) {
  if (o.Position() >= start) return true;
  // An object that began on an earlier line counts when it extends to this one: with the line's
  // start at 1000, one from 900 to 1100 does, and so does one that ends exactly at 1000.
  return (o.Flags() & kObjectExtends) && o.EndPosition() >= start;
}

// What a staff record's walk needs of the window and the range.
struct PageStaffWalk {
  EditorWindowPtr window = 0;
  PageViewBlock block;
  PageViewLine at;
  StaffRecordRef record{0};
  Ptr32 lines = 0;
  int count = 0;
  int index = 0;
  bool printing = false;
  int originY = 0;
  ScoreWalkSink* sink = nullptr;
};

// The context of one staff record: the line's range, its top y, the
// system's neighbours and the current records.
void SetPageRecordContext(const PageStaffWalk& s) {
  ScoreDrawContext& c = ScoreDraw();
  const CurrentStaffState& st = CurrentStaff();
  const StaffLineRef line = StaffLineRef::At(s.lines, s.index);
  // A printed page starts at its own top, so the page's offset in the document is left out; in the
  // window it is added to the record's height.
  const int64_t top = int64_t{s.record.Y()} + (s.printing ? 0 : s.at.page.Top());
  c.top = ScoreLayoutPixels(static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX))) + s.originY;
  c.space = std::max(CurrentStaffMetrics().pixelSpace, 1);
  c.lines = std::clamp(st.lineCount, 0, 8);
  c.height = std::max(c.lines - 1, 0) * c.space;
  // Two ranges are kept apart: lineStart and lineEnd bound the staff line of the score,
  // visibleStart and visibleEnd the page line it is drawn on. A staff line can run over many page
  // lines.
  c.lineStart = static_cast<int32_t>(line.Start());
  c.lineEnd = static_cast<int32_t>(line.End());
  c.visibleStart = s.at.line.Start();
  c.visibleEnd = s.at.line.End();
  c.firstEvent = st.firstEvent;
  c.restOffset = st.restOffsetPixels;
  c.firstLinkEmpty = true;
  c.pageView = true;
  c.toX = PageViewX;
  c.toObjectX = PageViewObjectX;
  c.sink = s.sink;
  c.staffLines = s.lines;
  c.staffLineCount = s.count;
  c.currentLine = s.index;
  c.styleCopy = st.styleCopy;
  c.staveIndex = st.staveIndex;
  c.viewOptions = EditorWindowRef(s.window).ViewFlags();
  c.boxHeight = s.record.SpaceAbove() + s.record.SpaceBelow();
  // From here on toX and toObjectX measure in this page line; before this call they would still
  // use the previous one.
  SetCurrentPageRecords(ScoreWindowRef(s.window).LayoutBlock(), s.at.page.Address(), s.at.line.Address(),
                        s.record.Address());
  // The reset comes before the fields below are filled, as it would otherwise wipe them, and it
  // drops signatures remembered from the record drawn before.
  ResetSignatureWalk();
  SignatureWalkState& sw = ScoreSignatureWalk();
  sw.clefRow = line.Clef() < 16 ? line.Clef() : 2;
  sw.tieStartX = 0;
  sw.headerWidth = 0;
  sw.lastLinkEmpty = true;
  // The neighbours whose bar lines join: the record above when this one
  // carries the join flag, the record below when it carries it.
  StaffRecordRef above(0), below(0), previous(0);
  bool passed = false;
  // With records A, B and C on the line and B the one being drawn, A becomes the neighbour above
  // and C the one below.
  s.block.ForEachStaff(s.at.line, [&](StaffRecordRef r) {
    if (r.Address() == s.record.Address()) {
      above = previous;
      passed = true;
    } else if (passed && !below.Valid()) {
      below = r;
    }
    previous = r;
  });
  auto lineOf = [&](StaffRecordRef r) {
    const int i = r.StaffLine();
    // A staff line number outside the list becomes -1, so it is never used as an index.
    return i >= 0 && i < s.count ? i : -1;
  };
  if (above.Valid() && (s.record.JoinFlags() & kStaffJoinBarLines)) sw.above = lineOf(above);
  if (below.Valid() && (below.JoinFlags() & kStaffJoinBarLines)) {
    sw.below = lineOf(below);
    const int belowTop = c.top + ScoreLayoutPixels(below.Y() - s.record.Y());
    sw.systemBarTop = c.top;
    // The joined bar reaches from this staff's top over the gap and the staff below: tops 100
    // pixels apart and a height of 32 give 132.
    sw.systemBarHeight = belowTop + c.height - sw.systemBarTop;
  }
}

// Whether a signature object differs from what the walk holds in force.
bool PageSignatureDiffers(host::Addr32 held, DisplayObjectRef o) {
  // With nothing held yet, the first signature counts as a change and is shown.
  if (!held) return true;
  return !DisplayObjectRef(held).SameBodyAs(o);
}

// Walks the display list of the current staff for the staff record set.
void WalkPageRecordObjects(const PageStaffWalk& s, int pass) {
  const CurrentStaffState& st = CurrentStaff();
  if (!st.listBegin) return;
  ScoreDrawContext& c = ScoreDraw();
  SignatureWalkState& sw = ScoreSignatureWalk();
  const StaffLineRef staffLine = StaffLineRef::At(s.lines, s.index);
  const int32_t dragTime = pass == kPassMoveFeedback ? std::min(c.oldOffsets.time, c.newOffsets.time) : 0;
  const int32_t lineStart = s.at.line.Start();
  const int32_t lineEnd = s.at.line.End();
  // The walk looks a sixteenth beyond the line, far enough to meet what closes it. The comparison
  // keeps the sum from overflowing when the line ends near the largest position.
  const int32_t rangeEnd = lineEnd > INT32_MAX - kPageRangeSixteenth ? INT32_MAX : lineEnd + kPageRangeSixteenth;
  ResetBeamState();
  const bool continues = staffLine.Previous() >= 0;
  int set = 0;
  // The line's opening signatures are asked for unless this staff line continues an earlier one in
  // the middle of the page line, or starts only behind the page line's end.
  if (!((lineStart < c.lineStart && continues) || c.lineStart >= lineEnd - dragTime))
    set = LineStartObjectSet(s.at.page.Number(), s.at.line.Number());
  int pendingEnd = 0;
  bool slotSeen = false;
  bool pastEnd = false;
  const Ptr32 listEnd = st.listWrite;
  for (DisplayObjectRef o(st.listBegin); o.Address() < listEnd && o.Size() != 0; o = o.Next()) {
    if (o.Size() < 8 || o.Address() + o.Size() > listEnd + 2) break;  // a damaged list ends the walk
    const int32_t at = o.Position();
    // The list is taken in order of position, so the first object beyond the range ends the walk;
    // one flagged as standing at a bar's start does not.
    if (at >= rangeEnd && !(o.Flags() & kObjectAtBarStart)) break;
    const uint8_t kind = o.Kind();
    if (kind == kObjectClef || kind == kObjectKey || kind == kObjectTime) {
      // Clef, key and time share the steps below; held points at the walk's field for the kind at
      // hand and bit is its place in the set.
      host::Addr32* held = kind == kObjectClef ? &sw.clef : kind == kObjectKey ? &sw.key : &sw.time;
      const int bit = kind == kObjectClef ? kLineStartClef : kind == kObjectKey ? kLineStartKey : kLineStartTime;
      // Signatures before the line are not drawn but remembered, so that the line knows what is in
      // force when it opens.
      if (at < lineStart) {
        *held = o.Address();
        continue;
      }
      if (at >= lineEnd) {
        // A change at the next line's start: its courtesy object here.
        if (PageSignatureDiffers(*held, o)) pendingEnd |= bit;
        *held = o.Address();
        continue;
      }
      // Until the first slot object, signatures are gathered into the line's opening set, so that
      // they are drawn together. After it they fall through and are drawn at their own place.
      if (!slotSeen) {
        if (PageSignatureDiffers(*held, o) || (set & bit)) set |= bit;
        *held = o.Address();
        continue;
      }
    } else if (kind == kObjectBarNumber) {
      // The plain bar at the line's end closes the line.
      if (at >= lineStart && at <= lineEnd) DrawPlainBar(o);
      continue;
    } else if (kind == kObjectBarLine && !slotSeen && at >= lineStart && at < lineEnd) {
      // A bar line ahead of the first slot object joins the opening set too; if several come, the
      // last one is kept.
      sw.bar = o.Address();
      set |= kLineStartBar;
      continue;
    }
    if (at >= lineEnd) {
      // Behind the line only what closes it: a bar line standing at its
      // end, and the first chord or rest of the next line, which draws
      // the ties, beams and tuplet leading into it up to the line's end.
      if (kind == kObjectBarLine && at == lineEnd) {
        DrawBarLine(o, at, 0);
      } else if ((kind == kObjectChord || kind == kObjectRest) && !pastEnd) {
        pastEnd = true;
        DrawDisplayObject(o);
      }
      continue;
    }
    if (at < lineStart && !PageObjectMeetsLine(o, lineStart)) continue;
    // The first slot object on the line triggers the gathered set, which is drawn ahead of it.
    // Clearing the set keeps the step after the loop from drawing it a second time.
    if (!slotSeen && (o.Flags() & kObjectSlot) && at >= lineStart) {
      slotSeen = true;
      if (set) {
        DrawLineStartObjects(lineStart, set | kLineStartAtLineStart);
        ++g_pageDraw.lineStartSets;
      }
      set = 0;
    }
    ++g_pageDraw.objectsDrawn;
    if (kind == kObjectBarLine) DrawBarLine(o, at, 0);
    else DrawDisplayObject(o);
  }
  // A line that had no slot object still shows its opening set, placed at the line's end position.
  if (set) {
    DrawLineStartObjects(lineEnd, set | kLineStartAtLineStart);
    ++g_pageDraw.lineStartSets;
  }
  // A forward link of -1 marks the layout's last line, which has no following line to warn of and
  // so gets no courtesy signatures.
  if (pendingEnd && s.at.line.ForwardLink() != -1) {
    DrawLineStartObjects(lineEnd, pendingEnd);
    ++g_pageDraw.courtesyGroups;
  }
  // A tuplet still open when the walk stops gets its bracket here, since no later object of this
  // record can close it.
  if (ScoreTuplet().open) DrawTupletBracket();
}

// The colour mode of a staff line's lines in a pass (-1: none drawn).
int PageStaffColourMode(EditorWindowPtr window, int pass, StaffLineRef line, bool ownLines, bool printing) {
  switch (pass) {
    case kPassDraw:
    case kPassStaves:
      if (!ownLines) return -1;
      // Mode 0 is for staves of the window's own sequence and for all staves on paper; mode 1 sets
      // other sequences' staves apart on the screen.
      return line.Sequence() == EditorWindowRef(window).Sequence() || printing ? 0 : 1;
    case kPassBand:
      return 0;
    default:
      return -1;
  }
}

}  // namespace

const PageDrawRecord& LastPageDraw() { return g_pageDraw; }
void ResetPageDrawForTesting() {
  g_pageDraw = {};
  g_pageMisses = 0;
}

RoutineItem& PageRegionItem() {
  static RoutineItem r = MakePageRegionItem();
  return r;
}

int32_t PageViewX(int32_t position) { return PageLineX(position, true); }
int32_t PageViewObjectX(int32_t position) { return PageLineX(position, false); }

ScoreAxis ScoreWindowAxis(EditorWindowPtr window) {
  ScoreAxis axis;
  if (!window || !(EditorWindowRef(window).ViewFlags() & kScoreViewPageView)) return axis;
  const LineRecordRef line = CurrentLine();
  if (!line.Valid() || CurrentPageLayoutRecords().layout != ScoreWindowRef(window).LayoutBlock()) return axis;
  axis.map = PageColumnMapOf(PageBlockOf(CurrentPageLayoutRecords().layout), line);
  axis.multiplier = std::max(1, ScoreScale().ppi);
  // A shift of 10 divides by 1024, so this axis scales units to pixels as PageLineX does.
  axis.shift = 10;
  return axis;
}

// A negative page draws what the clip shows of the window; any other prints the page of that
// number. It answers 0 when there is no usable layout or no line to draw, else 1. Every return
// after the lock must unlock the layout.
int DrawScorePages(EditorWindowPtr window, int page) {
  const int pass = DrawingPass();
  g_pageDraw = PageDrawRecord{};
  g_pageDraw.pass = pass;
  g_pageDraw.misses = g_pageMisses;
  if (!window) return 0;
  ScoreWindowRef w(window);
  if (w.RefreshFlags() & (kRefreshLayout | kRefreshStaffList)) return 0;
  const Handle layout = w.LayoutBlock();
  if (!IsValidHandle(layout) || !CheckPageCursor()) return 0;
  const bool printing = page >= 0;
  WalkContext& walk = Walk();
  ScoreDrawContext& c = ScoreDraw();
  const int originY = printing ? 0 : PageOriginY(window);
  // Locked for the whole draw, because the block and the lines found in it are kept as plain
  // addresses.
  HLock(layout);
  const PageViewBlock block = PageBlockOf(layout);
  // 2. The lines to walk.
  PageViewLine first, last;
  if (!printing) {
    int top = walk.clipTop, bottom = walk.clipBottom;
    // The band pass looks for lines over the band's height rather than over the clip.
    if (pass == kPassBand) {
      top = c.band.top;
      bottom = c.band.bottom;
    }
    first = PageLineWithPage(block, FindLineAtHeight(layout, PageToUnits(int64_t{top} - originY)));
    last = PageLineWithPage(block, FindLineAtHeight(layout, PageToUnits(int64_t{bottom} - originY)));
  } else {
    const PageRecordRef p = FindPageByNumber(layout, page);
    if (p.Valid() && p.Number() == page) {
      // The first line record stands directly behind its page record. The loop then steps on until
      // the page changes, and so leaves last on the page's final line.
      first = {p, block.Line(int64_t{p.Address()} + PageRecordRef::kSize)};
      for (PageViewLine l = first; l.Valid() && l.page.Address() == p.Address(); l = NextPageLine(block, l)) last = l;
    }
  }
  // Lines lie in the block in reading order, so a last line at a lower address than the first
  // leaves nothing to walk.
  if (!first.Valid() || !last.Valid() || last.line.Address() < first.line.Address()) {
    g_pageDraw.misses = ++g_pageMisses;
    HUnlock(layout);
    return 0;
  }
  const WalkContext savedWalk = walk;
  if (printing) {
    walk.clipLeft = 0;
    walk.clipTop = 0;
    walk.clipRight = kPagePrintClip;
    walk.clipBottom = kPagePrintClip;
  }
  int32_t start = first.line.Start();
  int32_t end = last.line.End();
  g_pageDraw.firstPage = first.page.Number();
  g_pageDraw.lastPage = last.page.Number();
  ResetScoreGlyphState();
  // Callers share this context, so it is copied before the sink and the records' values go in, and
  // put back after the staves and texts.
  const ScoreDrawContext saved = c;
  ScoreWalkSink* sink = c.sink ? c.sink : &g_pageFormSink;
  c.sink = sink;
  const bool drawing = pass == kPassDraw;
  // BeginOffscreen stands last, so it runs only for a colour draw in the window; EndOffscreen is
  // then called only if it succeeded.
  const bool offscreen = drawing && !printing && PageColourOutput() && BeginOffscreen();
  const DataPtr data = host::HostPtr(window);
  if (!printing && pass == kPassRegions)
    sink->Region(&PageRegionItem().item, 0, 0, kPageRegionSize, kPageRegionSize, data);
  // The sheets come before the staves because they erase the background they cover.
  if (!printing && drawing && PageColourOutput()) DrawPageSheets(window, first.page.Address() ? HandleData(layout) : 0);
  if (pass == kPassMoveFeedback) {
    // The range grows to cover both the old and the new place of moved objects: offsets of -240
    // and 480 move the start back by 240 and the end on by 480. The 0 keeps it from shrinking.
    start += std::min({0, c.oldOffsets.time, c.newOffsets.time});
    end += std::max({0, c.oldOffsets.time, c.newOffsets.time});
  }
  end = end > INT32_MAX - kPageRangeSixteenth ? INT32_MAX : end + kPageRangeSixteenth;
  g_pageDraw.rangeStart = start;
  g_pageDraw.rangeEnd = end;
  PageStaffWalk s;
  s.window = window;
  s.block = block;
  s.printing = printing;
  s.originY = originY;
  s.sink = sink;
  const uint16_t view = EditorWindowRef(window).ViewFlags();
  const Handle staffList = w.StaffList();
  const int count = IsValidHandle(staffList)
                        ? std::clamp<int>(w.StaffCount(), 0, static_cast<int>(GetHandleSize(staffList) / kStaffLineSize))
                        : 0;
  const ScoreWindowState* state = ScoreWindowStateOf(window);
  // Every staff record of a staff line in the lines walked.
  auto forRecords = [&](int i, auto f) {
    const StaffLineRef line = StaffLineRef::At(HandleData(staffList), i);
    for (PageViewLine at = first; at.Valid(); at = NextPageLine(block, at)) {
      // Ranges that merely touch don't overlap: a staff line from 0 to 1000 has no part in a page
      // line from 1000 to 2000.
      if (at.line.Start() < static_cast<int32_t>(line.End()) && at.line.End() > static_cast<int32_t>(line.Start())) {
        block.ForEachStaff(at.line, [&](StaffRecordRef r) {
          if (r.StaffNumber() != line.Row()) return;
          s.at = at;
          s.record = r;
          // The staff list is not locked here, so its address is taken anew for every record
          // instead of being kept across the drawing.
          s.lines = HandleData(staffList);
          s.count = count;
          s.index = i;
          f();
        });
      }
      if (at.line.Address() == last.line.Address()) break;
    }
  };
  // 5. Pass 0 registers the staff regions first.
  if (pass == kPassRegions) {
    for (int i = 0; i < count; ++i) {
      const StaffLineRef line = StaffLineRef::At(HandleData(staffList), i);
      if (static_cast<int32_t>(line.Start()) >= end || static_cast<int32_t>(line.End()) <= start) continue;
      // A negative answer means the staff cannot be drawn. An answer of 1 obliges this loop to
      // unlock the staff's list afterwards; on other values it leaves the lock alone.
      const int locked = SelectStaffLocked(i);
      if (locked < 0) continue;
      const CurrentStaffState& st = CurrentStaff();
      if (!st.folder && ((st.staveFlags & kPageStaveOwnLines) || (view & kScoreViewAllStaffLines))) {
        forRecords(i, [&] {
          SetPageRecordContext(s);
          DrawStaffLines(0);
        });
      }
      if (locked == 1 && st.list) HUnlock(st.list);
    }
  }
  // 6. The staves and their objects.
  for (int i = 0; i < count; ++i) {
    const StaffLineRef line = StaffLineRef::At(HandleData(staffList), i);
    if (static_cast<int32_t>(line.Start()) >= end || static_cast<int32_t>(line.End()) <= start) continue;
    // The hover pass redraws just the staves of the sequence the window's state remembers, and
    // none without such a state.
    if (pass == kPassHover && (!state || line.Sequence() != state->rememberedSequence)) continue;
    const int locked = SelectStaffLocked(i);
    if (locked < 0) continue;
    const CurrentStaffState& st = CurrentStaff();
    const bool ownLines = !st.folder && ((st.staveFlags & kPageStaveOwnLines) || (view & kScoreViewAllStaffLines));
    const int mode = PageStaffColourMode(window, pass, StaffLineRef::At(HandleData(staffList), i), ownLines, printing);
    forRecords(i, [&] {
      SetPageRecordContext(s);
      ++g_pageDraw.staffRecordsWalked;
      if (mode >= 0) {
        DrawStaffLines(mode);
        // Only the lines take the colour of another sequence's staff: the
        // glyphs are painted in the port's own text colour, which shows on
        // any paper.
        ResetTextColor();
      }
      // The staves pass stops at the lines, and a folder has no objects of its own to walk.
      if (pass != kPassStaves && !st.folder) WalkPageRecordObjects(s, pass);
    });
    if (locked == 1 && st.list) HUnlock(st.list);
  }
  // The global texts of each page walked, placed on the page; the staff
  // current before comes back after them.
  const int staffBefore = CurrentStaff().index;
  for (PageViewLine at = first; at.Valid(); at = NextPageLine(block, at)) {
    // True once for each page, also for the first one when the walk begins in the middle of it, so
    // a page's texts are not drawn again for every line.
    const bool pageStart = at.line.Address() == first.line.Address() ||
                           at.line.Address() == block.Line(int64_t{at.page.Address()} + PageRecordRef::kSize).Address();
    if (pageStart) {
      SetCurrentPageRecords(layout, at.page.Address(), at.line.Address(), 0);
      // Set by hand, because SetPageRecordContext needs a staff record and these texts belong to
      // the page.
      c.pageView = true;
      c.toX = PageViewX;
      c.toObjectX = PageViewObjectX;
      c.sink = sink;
      c.staffLines = 0;
      c.lineStart = at.line.Start();
      c.lineEnd = at.line.End();
      const int64_t top = int64_t{at.line.Top()} + (printing ? 0 : at.page.Top());
      c.top = ScoreLayoutPixels(static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX))) + originY;
      g_pageDraw.globalTexts += DrawGlobalTextsOnPage(at.page.Number());
    }
    if (at.line.Address() == last.line.Address()) break;
  }
  // Selecting again is needed only if the texts changed the current staff.
  if (CurrentStaff().index != staffBefore) SelectStaff(staffBefore);
  // 7.
  c = saved;
  // The visible range is not left as it was saved but opened wide, so that later drawing isn't
  // held to the last page line.
  c.visibleStart = 0;
  c.visibleEnd = 0x7F000000;
  ResetSignatureWalk();
  if (drawing && !printing) SetScoreSelectionFeedbackMode(window, 0);
  if (offscreen) EndOffscreen();
  if (printing) walk = savedWalk;
  HUnlock(layout);
  g_pageDraw.drew = true;
  return 1;
}

void DrawPageSheets(EditorWindowPtr window, host::Addr32 firstPage) {
  if (!window || !PageColourOutput()) return;
  const Handle layout = ScoreWindowRef(window).LayoutBlock();
  const PageViewBlock block = PageBlockOf(layout);
  const WalkContext& walk = Walk();
  const int left = static_cast<int>(TimeAxisOrigin(window));
  const int originY = PageOriginY(window);
  const GlobalFormatRef f = WorkingFormat();
  PageRecordRef p = block.Page(firstPage);
  const int clipW = walk.clipRight - walk.clipLeft;
  SetBackgroundColor(window);
  // Without a page there is no sheet to paint, so the whole clip gets the background.
  if (!p.Valid()) {
    EraseBox(walk.clipLeft, walk.clipTop, clipW, walk.clipBottom - walk.clipTop);
    ResetTextColor();
    return;
  }
  const int width = ScoreLayoutPixels(p.Width());
  // Left and right of the sheets, and above the first.
  EraseBox(walk.clipLeft, walk.clipTop, left - 1 - walk.clipLeft, walk.clipBottom - walk.clipTop);
  // Two columns right of the sheet are left for the frame and the shadow: with left at 60 and a
  // width of 800 the erasing starts at 862.
  EraseBox(left + width + 2, walk.clipTop, walk.clipRight - left - width - 2, walk.clipBottom - walk.clipTop);
  const int firstTop = originY + ScoreLayoutPixels(p.Top());
  if (firstTop > walk.clipTop + 1) EraseBox(left - 1, walk.clipTop, width + 3, firstTop - 1 - walk.clipTop);
  // The count bounds the loop as a second guard beside the check that each next page lies further
  // on.
  for (int guard = 0; p.Valid() && guard < 0x8000; ++guard) {
    const int top = originY + ScoreLayoutPixels(p.Top());
    if (top >= walk.clipBottom) break;
    const int bottom = originY + ScoreLayoutPixels(p.Bottom());
    const int h = bottom - top;
    // A sheet wholly above the clip is not painted, but the gap below it still is, since that may
    // reach into the clip.
    if (bottom >= walk.clipTop) {
      // The sheet: white, framed in the text colour.
      static ColorRecord sheet = kScoreWhite;
      SetBackColorEntry(&sheet);
      EraseBox(left, top, width, h);
      ResetTextColor();
      FrameBoxInTextColour(left, top, width, h);
      // The frame lies just outside the sheet; the shadow outside the frame.
      DrawVLine(left + width + 1, top + 1, h);
      DrawHLine(left + 1, bottom + 1, width);
      SetPageForeColor(window, 0);
      // The format's margins are taken in the order left, right, top, bottom, and measured inwards
      // from the sheet's edges.
      const int marginLeft = left + ScoreLayoutPixels(f.Margin(0)) + 1;
      const int marginRight = left + width - ScoreLayoutPixels(f.Margin(1));
      const int marginTop = top + ScoreLayoutPixels(f.Margin(2));
      const int marginBottom = bottom - ScoreLayoutPixels(f.Margin(3));
      DrawVLinePattern(marginLeft, top + 1, h - 2);
      DrawVLinePattern(marginRight, top + 1, h - 2);
      DrawHLinePattern(left + 1, marginTop, width - 2);
      DrawHLinePattern(left + 1, marginBottom, width - 2);
      SetPageForeColor(window, 1);
      for (LineRecordRef l = block.Line(int64_t{p.Address()} + PageRecordRef::kSize); l.Valid();) {
        DrawHLinePattern(marginLeft, top + ScoreLayoutPixels(l.Top()), marginRight - marginLeft);
        const int32_t link = l.ForwardLink();
        // The last line of a page has a negative link to the next page or -1, so the guide lines
        // stop at this sheet.
        if (link <= 0) break;
        l = block.Line(int64_t{l.Address()} + link);
      }
      ResetTextColor();
      ++g_pageDraw.sheetsDrawn;
    }
    // The gap down to the next sheet.
    SetBackgroundColor(window);
    const int32_t link = p.ForwardLink();
    const PageRecordRef next = link > 0 ? block.Page(int64_t{p.Address()} + link) : PageRecordRef(0);
    const int gapEnd = next.Valid() ? originY + ScoreLayoutPixels(next.Top()) : walk.clipBottom;
    // The shadow under this sheet and the frame above the next one are spared: with the bottom at
    // 500 and the next top at 520, rows 502 to 518 are erased.
    if (gapEnd > bottom + 3) EraseBox(left - 1, bottom + 2, width + 3, gapEnd - bottom - 3);
    if (!next.Valid() || next.Address() <= p.Address()) break;
    p = next;
  }
  ResetTextColor();
}

int ClickPage(SpecItem* item, int x, int y, DataPtr data) {
  // A click without a window is answered with 0 and goes no further.
  if (!data || !host::ToAddr32(data)) return 0;
  return ClickScoreBackground(item, x, y, data);
}

}  // namespace orvandel
