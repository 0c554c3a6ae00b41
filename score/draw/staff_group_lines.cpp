#include "score/draw/staff_group_lines.h"

#include <cstdint>

#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/outline_shapes.h"
#include "score/draw/thick_lines.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_style_record.h"

namespace orvandel {

namespace {

constexpr int kSystemLineWidth = 6;  // format byte 1106

uint8_t EntryFlags(int i) { return ScoreStyleRef::CopyStave(ScoreDraw().styleCopy, i).Flags(); }

bool CountsAsStave(uint8_t flags) {
  return (flags & kStaveStartsNew) || ((ScoreDraw().viewOptions & kViewJoinedVoices) && (flags & 0x02));
}

// Walks up from the current entry while `stay` holds, counting the staves
// passed; answers the count, and in *collected the flag bytes of every
// entry walked over and of the one the walk stops at.
template <class Stay>
int WalkUp(Stay stay, unsigned* collected) {
  int i = ScoreDraw().staveIndex, count = 0;
  unsigned all = 0;
  while (i > 0 && stay(EntryFlags(i))) {
    all |= EntryFlags(i);
    if (CountsAsStave(EntryFlags(i))) ++count;
    --i;
  }
  all |= EntryFlags(i);
  if (collected) *collected = all;
  return count;
}

// The staff records of the current page line: the current one's index
// among them and their count; false without a current record.
struct PageLineStaves {
  host::Addr32 first = 0;
  int index = 0;
  int count = 0;
};
bool CurrentPageLineStaves(PageLineStaves* out) {
  const StaffRecordRef current = CurrentStaffRecord();
  const LineRecordRef line = CurrentLine();
  if (!current.Valid() || !line.Valid()) return false;
  const host::Addr32 first = line.FirstStaffRecord();
  const host::Addr32 end = line.ColumnTable();
  if (current.Address() < first || current.Address() >= end) return false;
  out->first = first;
  out->index = static_cast<int>((current.Address() - first) / StaffRecordRef::kSize);
  out->count = static_cast<int>((end - first) / StaffRecordRef::kSize);
  return true;
}
StaffRecordRef PageStaffRecordAt(const PageLineStaves& l, int i) {
  return StaffRecordRef(l.first + StaffRecordRef::kSize * static_cast<uint32_t>(i));
}
int PageLayoutToPixels(int64_t units) { return static_cast<int>(units * ScoreScale().ppi >> 10); }

// The bracket, brace and connecting bar line the page layout asks for at
// the current staff record: each reaches up over the records whose join
// flags carry its bit.  Nothing when no record precedes.
void DrawPageGroupLines(int x, int bottom) {
  const ScoreDrawContext& c = ScoreDraw();
  PageLineStaves l;
  if (!CurrentPageLineStaves(&l) || l.index == 0) return;
  const StaffRecordRef here = PageStaffRecordAt(l, l.index);
  const int s = c.space;
  for (unsigned bit : {kJoinBracket, kJoinBrace, kJoinBar}) {
    if (!(here.GroupFlags() & bit)) continue;
    int i = l.index;
    unsigned walked = 0;
    while (i > 0 && (PageStaffRecordAt(l, i).JoinFlags() & bit)) {
      walked |= PageStaffRecordAt(l, i).JoinFlags();
      --i;
    }
    walked |= PageStaffRecordAt(l, i).JoinFlags();
    if (i == l.index) continue;
    const int firstTop = c.top + PageLayoutToPixels(int64_t{PageStaffRecordAt(l, i).Y()} - here.Y());
    if (bit == kJoinBracket) {
      DrawBracket(x - s, firstTop - s / 2, s / 2, 2 * s, s + bottom - firstTop);
    } else if (bit == kJoinBrace) {
      DrawBrace(x - 3 * s / 2 - ((walked & kJoinBracket) ? s : 0), firstTop, 3 * s / 2, bottom - firstTop);
    } else {
      DrawThickVLine(x, firstTop, bottom - firstTop, ExtendedFormatByte(kSystemLineWidth));
    }
  }
}

}  // namespace

int StaveOffset(int n) {
  const ScoreDrawContext& c = ScoreDraw();
  if (c.pageView) {
    // The staff records n records apart in the current page line.
    PageLineStaves l;
    if (n == 0 || !CurrentPageLineStaves(&l)) return 0;
    const int other = l.index + n;
    if (other < 0 || other >= l.count) return 0;
    const StaffRecordRef to = PageStaffRecordAt(l, other);
    if (!to.Valid()) return 0;
    return PageLayoutToPixels(int64_t{to.Y()} - PageStaffRecordAt(l, l.index).Y());
  }
  if (!c.staffLines || c.currentLine < 0 || c.currentLine >= c.staffLineCount) return 0;
  StaffLineRef current = StaffLineRef::At(c.staffLines, c.currentLine);
  int target = current.StaveIndex() + n;
  int step = n > 0 ? 1 : -1;
  for (int i = c.currentLine; n != 0 && i >= 0 && i < c.staffLineCount; i += step) {
    StaffLineRef line = StaffLineRef::At(c.staffLines, i);
    if (line.StaveIndex() != target) continue;
    int64_t dy = static_cast<int64_t>(line.Y()) - current.Y();
    return static_cast<int>(dy * ScoreScale().ppi >> 10);
  }
  return 0;
}

int DrawStaffGroupLines(int x) {
  const ScoreDrawContext& c = ScoreDraw();
  // In page view, at a line's start, the page layout's shapes first; the
  // style's own then leave out what the layout joined.
  unsigned joined = 0;
  bool considered = false;
  if (c.pageView && c.lineStart <= c.visibleStart) {
    DrawPageGroupLines(x, c.top + c.height);
    const StaffRecordRef record = CurrentStaffRecord();
    if (record.Valid()) {
      joined = record.JoinFlags();
      considered = (record.GroupFlags() & (kJoinBracket | kJoinBrace | kJoinBar)) != 0;
    }
  }
  if (!c.styleCopy || c.staveIndex <= 0 || c.staveIndex >= c.staveCount) return considered ? 1 : 0;
  StaveEntryRef entry = ScoreStyleRef::CopyStave(c.styleCopy, c.staveIndex);
  unsigned flags = entry.Flags(), group = entry.BracketBits();
  unsigned bits = flags & (kJoinBracket | kJoinBrace | kJoinBar) & ~joined;
  if (!bits) return considered ? 1 : 0;
  int s = c.space;
  int bottom = c.top + c.height;
  if (c.viewOptions & kViewJoinedVoices) {
    for (int j = c.staveIndex + 1; j < c.staveCount && !(EntryFlags(j) & kStaveStartsNew); ++j)
      bottom = c.top + c.height + StaveOffset(j - c.staveIndex);
  }
  if ((bits & kJoinBracket) && (group & kJoinBracket)) {
    int count = WalkUp([](uint8_t f) { return (f & kJoinBracket) != 0; }, nullptr);
    int firstTop = c.top + StaveOffset(-count);
    // Beside a page layout's bracket (join flag 0x20) it stands at x.
    DrawBracket((c.pageView && (joined & kJoinBrace)) ? x : x - s, firstTop - s / 2, s / 2, 2 * s, s + bottom - firstTop);
  }
  if ((bits & kJoinBrace) && (group & kJoinBrace)) {
    unsigned collected = 0;
    int count = WalkUp([](uint8_t f) { return !(f & kStaveStartsNew) || (f & kJoinBrace); }, &collected);
    int firstTop = c.top + StaveOffset(-count);
    int left = x - 3 * s / 2 - (((collected | (c.pageView ? joined : 0)) & kJoinBracket) ? s : 0);
    DrawBrace(left, firstTop, 3 * s / 2, bottom - firstTop);
  }
  if (bits & kJoinBar) {
    int count = WalkUp([](uint8_t f) { return (f & kJoinBar) != 0; }, nullptr);
    int firstTop = c.top + StaveOffset(-count);
    DrawThickVLine(x, firstTop, bottom - firstTop, ExtendedFormatByte(kSystemLineWidth));
  }
  return 1;
}

}  // namespace orvandel
