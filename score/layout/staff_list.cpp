/*
 * Builds a score window's staff list from the style copies of its sequences and places the
 * resulting rows vertically. Adding a sequence cuts its end, makes sure its style copy fits its
 * style, appends a line for each shown entry, and links those lines to the ones of the sequence
 * just before in the same rows. The build record carries the line count and the last sequence's
 * extent from call to call, so sequences that follow each other must be added in that order. Y
 * positions come afterwards, when LayoutStaffRows knows the largest spaces of each row.
 */
#include "score/layout/staff_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/alerts.h"
#include "score/layout/score_block_pointers.h"
#include "score/layout/score_relayout.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_scale.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/style_caches.h"
#include "score/model/style_pass.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr int kStaffListLastClef = 28;
constexpr uint8_t kStaffListTrebleClef = 2;
// The part of the style header a copy contains; the stave entries follow it.
constexpr uint32_t kStyleCopyHeadSize = kStyleHeaderSize - kStyleCopiedFrom;  // 14

int16_t StaffListClamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Makes room for two more lines behind `count`; false when the block cannot
// grow.
bool StaffListMakeRoom(StaffListBuild* build) {
  const uint32_t needed = kStaffLineSize * static_cast<uint32_t>(build->count + 2);
  uint32_t size = IsValidHandle(build->list) ? GetHandleSize(build->list) : 0;
  if (size >= needed) return true;
  // The size is read again because a single growth step has to cover the need. An invalid handle
  // arrives here with size 0 and fails.
  if (!IsValidHandle(build->list) || SetHandleSizeChecked(build->list, size + kStaffListGrowth) == 0 ||
      GetHandleSize(build->list) < needed) {
    Alert(1, "[1][increasing Voice handle][OK]");
    return false;
  }
  RebaseScoreWindowPointers(false);  // the list may have moved
  return true;
}

}  // namespace

uint8_t BoundedClef(uint8_t clef) { return clef > kStaffListLastClef ? kStaffListTrebleClef : clef; }

// Clefs 10-18 and 19-27 both run through 0 to 8 lines: clef 14 and clef 23 each have 4.
int ClefLineCount(int clef) {
  if (clef < 0 || clef > kStaffListLastClef) clef = kStaffListTrebleClef;
  if (clef <= 9) return 5;
  if (clef <= 18) return clef - 10;
  if (clef <= 27) return clef - 19;
  return 6;  // tablature
}

// Rounds down to an even line count: 5 lines give 0, 6 give 2, and 2 or 3 give -2, the same as for
// fewer than two.
int16_t StaffRestOffset(int lines) { return static_cast<int16_t>(lines < 2 ? -2 : (lines & ~1) - 4); }

int16_t StaveSpaceAbove(int staffSpace, int spaceAbove) { return StaffListClamp16(staffSpace * spaceAbove / 16); }

// Spaces are in sixteenths of a staff space, and the stave's own height is added. Staff space 8,
// space below 32 and 5 lines give 8 × (32 + 64) / 16 = 48.
int16_t StaveSpaceBelow(int staffSpace, int spaceBelow, int lines) {
  return StaffListClamp16(staffSpace * (spaceBelow + 16 * (lines - 1)) / 16);
}

int StyleCopyStaveCount(Ptr32 copy, uint32_t copyLength) {
  if (copy == 0 || copyLength < kStyleCopyHeadSize) return 0;
  // A copy lacks the start of the style, so the address is moved back to let the style's offsets
  // fit; only fields from kStyleCopiedFrom on may be read this way.
  const int count = ScoreStyleRef(copy - kStyleCopiedFrom).StaveCount();
  if (count < 1 || count > kMaxStyleCopyStaves) return 0;
  // The count comes from the copy itself, so it is checked against the length before entries are
  // read.
  if (kStyleCopyHeadSize + kStaveEntrySize * static_cast<uint32_t>(count) > copyLength) return 0;
  return count;
}

// Answers the number of staves begun, which can be lower than the number of lines added. On -2 the
// lines appended before the failure stay counted in the build.
int AddStyleCopyStaves(StaffListBuild* build, Ptr32 copy, uint32_t copyLength, const SequenceStaves& seq) {
  const int staves = StyleCopyStaveCount(copy, copyLength);
  int newStaves = 0;
  int staveFirstLine = -1;  // the first line of the stave being filled
  for (int i = 0; i < staves; ++i) {
    StaveEntryRef entry = ScoreStyleRef::CopyStave(copy, i);
    if (!entry.Shown()) continue;
    if (!StaffListMakeRoom(build)) return -2;
    // Fetched anew for each line, because making room may have moved the block.
    const Ptr32 begin = HandleData(build->list);
    StaffLineRef line = StaffLineRef::At(begin, build->count);
    const uint8_t clef = BoundedClef(entry.Clef());
    const int lines = ClefLineCount(clef);
    line.SetStart(seq.start - seq.start % kStaffLineGrid);
    line.SetEnd(seq.end);
    line.SetSequence(seq.sequence);
    line.SetStaveIndex(static_cast<int8_t>(i));
    line.SetTransposition(seq.transposition);
    line.SetClef(clef);
    line.SetKey(0);
    line.SetLayoutCursor(0);
    line.SetSignatureWidth(0);
    line.SetPendingSpaceAfter(0);
    line.SetY(0);
    // The first shown entry opens a stave whatever its flag says, so the other branch has a
    // previous line to copy from.
    if (newStaves == 0 || entry.NewStave()) {
      const int space = StaffSizeLayoutSpace(entry.SizeByte());
      line.SetSpaceAbove(StaveSpaceAbove(space, entry.SpaceAbove()));
      line.SetSpaceBelow(StaveSpaceBelow(space, entry.SpaceBelow(), lines));
      line.SetRestOffset(StaffRestOffset(lines));
      ++newStaves;
      staveFirstLine = build->count;
    } else {
      StaffLineRef previous = StaffLineRef::At(begin, build->count - 1);
      line.SetSpaceAbove(previous.SpaceAbove());
      line.SetSpaceBelow(previous.SpaceBelow());
      if (entry.VoiceByte() != 0) {
        // The previous offset is read before the loop overwrites it. On a five-line stave the
        // first line has 0, the second gets 4 and the first drops to -2; a third voice gets 8 and
        // both earlier ones hold -2.
        line.SetRestOffset(static_cast<int16_t>(previous.RestOffset() + 4));
        for (int k = staveFirstLine; k < build->count; ++k) StaffLineRef::At(begin, k).SetRestOffset(-2);
      } else {
        line.SetRestOffset(previous.RestOffset());
      }
    }
    line.SetStaffIndex(static_cast<uint8_t>(newStaves - 1));
    line.SetRow(static_cast<int16_t>(seq.rowBase + newStaves));
    line.SetInstrument(seq.instrument);
    line.SetPrevious(-1);
    line.SetNext(-1);
    line.SetReserved(-1);
    line.SetTrack(seq.track);
    // Y is still 0 here, so this gathers the largest space below, not a finished height.
    build->totalHeight = std::max<int32_t>(build->totalHeight, line.SpaceBelow() + line.Y());
    ++build->count;
    if (!IsScoreDisplayList(entry.DisplayList())) entry.SetDisplayList(NewDisplayList());
  }
  return newStaves;
}

int AddSequenceStaves(StaffListBuild* build, const SequenceStaves& seq) {
  const Ptr32 header = GetSeqPtr(seq.sequence);
  if (header == 0 || IsFolder(seq.sequence)) return 0;
  SequenceRef s(header);
  SequenceStaves cut = seq;
  // Added in 64 bits so that a late start plus a long sequence cannot wrap; a negative length
  // counts as 0.
  const int64_t lengthEnd = int64_t{seq.start} + std::max<int32_t>(s.Length(), 0);
  const uint32_t end = static_cast<uint32_t>(std::min<int64_t>(seq.end, lengthEnd));
  cut.end = end - end % kStaffLineGrid;
  StyleCopyView copy = GetStyleCopy(seq.sequence);
  // A copy whose stave count is not its style's any more is made again
  // from the style (in the relayout pass; else it waits for it).
  const int32_t style = SequenceRef(GetSeqPtr(seq.sequence)).ScoreStyle();
  if (copy.own && IsValidStyle(style) &&
      StyleCopyStaveCount(copy.copy, copy.length) != GetScoreStyle(style).StaveCount()) {
    // Outside a relayout pass the copy is left alone: the missing mark is set and the sequence
    // adds no lines this time.
    if (!ScoreRelayoutRunning() || StyleToSeq(style, seq.sequence) != 1) {
      SetStyleCopiesMissing(true);
      return 0;
    }
    // StyleToSeq may have replaced the copy, so the view fetched earlier is not used any more.
    copy = GetStyleCopy(seq.sequence);
    if (StyleCopyStaveCount(copy.copy, copy.length) != GetScoreStyle(style).StaveCount()) return 0;
  }
  if (!copy.own) return 0;
  const int first = build->count;
  const int added = AddStyleCopyStaves(build, copy.copy, copy.length, cut);
  if (added < 0) return added;
  // Taken after the staves are added, since that can move the list.
  const Ptr32 begin = HandleData(build->list);
  // Links are made only when the last sequence used the same row base and ended exactly, on the
  // grid, where this one starts.
  if (build->hasLast && build->lastRowBase == seq.rowBase && build->lastEnd == cut.start - cut.start % kStaffLineGrid) {
    for (int i = first; i < build->count; ++i) {
      StaffLineRef line = StaffLineRef::At(begin, i);
      for (int j = build->lastFirstLine; j < build->lastFirstLine + build->lastLineCount; ++j) {
        StaffLineRef before = StaffLineRef::At(begin, j);
        if (before.Row() != line.Row()) continue;
        if (before.Sequence() != line.Sequence()) {
          line.SetPrevious(static_cast<int16_t>(j));
          before.SetNext(static_cast<int16_t>(i));
        }
        // The first line found in the row settles the search, even when it belongs to the same
        // sequence and no link is made.
        break;
      }
    }
  }
  build->hasLast = true;
  build->lastRowBase = seq.rowBase;
  build->lastEnd = cut.end;
  build->lastFirstLine = first;
  build->lastLineCount = build->count - first;
  return added;
}

// Takes three passes, since a row's place depends on the largest spaces of its own and all earlier
// rows.
StaffRowsLayout LayoutStaffRows(Handle list, int count, int headroom) {
  StaffRowsLayout result;
  if (!IsValidHandle(list) || count <= 0) return result;
  const Ptr32 begin = HandleData(list);
  count = std::min<int>(count, static_cast<int>(GetHandleSize(list) / kStaffLineSize));
  int highest = -1;
  for (int i = 0; i < count; ++i) highest = std::max<int>(highest, StaffLineRef::At(begin, i).Row());
  if (highest < 0) return result;
  // A row number no line uses keeps 0 for both spaces and takes no height.
  std::vector<int32_t> above(static_cast<size_t>(highest) + 1, 0), below(above.size(), 0);
  for (int i = 0; i < count; ++i) {
    StaffLineRef line = StaffLineRef::At(begin, i);
    if (line.Row() < 0) continue;
    const size_t r = static_cast<size_t>(line.Row());
    above[r] = std::max<int32_t>(above[r], line.SpaceAbove());
    below[r] = std::max<int32_t>(below[r], line.SpaceBelow());
  }
  std::vector<int32_t> y(above.size(), 0);
  y[0] = std::clamp(headroom, 0, 255) * 4 + above[0];
  // With headroom 10, spaces above 100 and 80 and below 60 and 50, the rows lie at 140 and 280,
  // and the total height is 330.
  for (size_t r = 1; r < y.size(); ++r) y[r] = y[r - 1] + below[r - 1] + above[r];
  for (int i = 0; i < count; ++i) {
    StaffLineRef line = StaffLineRef::At(begin, i);
    if (line.Row() >= 0) line.SetY(y[static_cast<size_t>(line.Row())]);
  }
  result.lastRow = highest;
  result.totalHeight = y.back() + below.back();
  return result;
}

}  // namespace orvandel
