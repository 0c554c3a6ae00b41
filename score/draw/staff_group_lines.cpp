#include "score/draw/staff_group_lines.h"

#include <cstdint>

#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/outline_shapes.h"
#include "score/draw/thick_lines.h"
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

}  // namespace

int StaveOffset(int n) {
  const ScoreDrawContext& c = ScoreDraw();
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
  if (!c.styleCopy || c.staveIndex <= 0 || c.staveIndex >= c.staveCount) return 0;
  StaveEntryRef entry = ScoreStyleRef::CopyStave(c.styleCopy, c.staveIndex);
  unsigned flags = entry.Flags(), group = entry.BracketBits();
  unsigned bits = flags & (kJoinBracket | kJoinBrace | kJoinBar);
  if (!bits) return 0;
  int s = c.space;
  int bottom = c.top + c.height;
  if (c.viewOptions & kViewJoinedVoices) {
    for (int j = c.staveIndex + 1; j < c.staveCount && !(EntryFlags(j) & kStaveStartsNew); ++j)
      bottom = c.top + c.height + StaveOffset(j - c.staveIndex);
  }
  if ((bits & kJoinBracket) && (group & kJoinBracket)) {
    int count = WalkUp([](uint8_t f) { return (f & kJoinBracket) != 0; }, nullptr);
    int firstTop = c.top + StaveOffset(-count);
    DrawBracket(x - s, firstTop - s / 2, s / 2, 2 * s, s + bottom - firstTop);
  }
  if ((bits & kJoinBrace) && (group & kJoinBrace)) {
    unsigned collected = 0;
    int count = WalkUp([](uint8_t f) { return !(f & kStaveStartsNew) || (f & kJoinBrace); }, &collected);
    int firstTop = c.top + StaveOffset(-count);
    int left = x - 3 * s / 2 - ((collected & kJoinBracket) ? s : 0);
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
