/*
 * Turns tempo events into a graph of vertical pixel lines. LayoutTempoGraph measures first: it
 * widens a default tempo range by the song's list and the preview, then derives scale, plot area
 * and label step. TempoGraphRow and TempoGraphColumnOf convert tempos and axis units through that
 * layout, so they need it complete. DrawTempoGraph lays out afresh at each call and paints the
 * song's columns before the preview's, which therefore end on top.
 */
#include "editors/tempo/tempo_graph.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/port_colours.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/song_layout.h"
#include "song/tempo_map.h"

namespace orvandel {

namespace {

constexpr int32_t kTempoUnitsPerBpm = 10000;
constexpr int kPlotGap = 6;  // between the labels and the plot

// The axis unit of a tempo event: its position, or its FrameTime.
int64_t UnitOf(Ptr32 cell, bool realTime) {
  // The real time is read from the event's second cell, without the word's top bit.
  return realTime ? int64_t{CellWord(cell + kEventCellSize) & 0x7FFFFFFFu} : int64_t{PositionOfWord(CellWord(cell))};
}

// The first and last unit of a list's tempo events; false without any.
bool UnitRange(Ptr32 events, bool realTime, int64_t& first, int64_t& last) {
  // The ends are taken in list order without comparing units, so the result is a true range only
  // for a list sorted by the axis unit.
  if (!events) return false;
  bool any = false;
  CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsTempoEventCell(c)) continue;
    int64_t u = UnitOf(c, realTime);
    if (!any) first = u;
    last = u;
    any = true;
  }
  return any;
}

void DrawColumns(const std::vector<TempoGraphColumn>& columns, const TempoGraphLayout& g, size_t from, size_t to) {
  for (size_t i = from; i < to && i < columns.size(); ++i) {
    int top = TempoGraphRow(g, columns[i].highest);
    int bottom = TempoGraphRow(g, columns[i].lowest);
    // Higher tempos have smaller rows, so the highest tempo gives the top. Both end rows count,
    // hence the + 1: a column with a single tempo is still one pixel high.
    DrawVLine(g.plotX + static_cast<int>(i), top, bottom - top + 1);
  }
}

}  // namespace

bool TempoListRange(Ptr32 events, int32_t& lowest, int32_t& highest) {
  if (!events) return false;
  bool any = false;
  CellSpan span = ListSpan(events);
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsTempoEventCell(c)) continue;
    int32_t tempo = static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFFu);
    // The first tempo event overwrites the outputs, so whatever the caller left in them never
    // enters the range.
    lowest = any ? std::min(lowest, tempo) : tempo;
    highest = any ? std::max(highest, tempo) : tempo;
    any = true;
  }
  return any;
}

int32_t TempoLabelStep(int32_t spanBpm, int rows) {
  rows = std::max(1, rows);
  int64_t power = 1;
  for (int guard = 0; guard < 12; ++guard, power *= 10) {
    for (int64_t factor : {2, 4, 10}) {
      int64_t step = factor * power;
      // With a span of 80 BPM and 5 rows, steps 2, 4 and 10 give 40, 20 and 8 rows, too many; 20
      // gives 4 and is taken.
      if (spanBpm / step <= rows) return static_cast<int32_t>(step);
    }
  }
  return static_cast<int32_t>(power);
}

TempoGraphLayout LayoutTempoGraph(const TempoOperation& op, int x, int y, int w, int h) {
  TempoGraphLayout g;
  UseDialogFontSize();
  int lineHeight = std::max<int>(1, Port().lineHeight);
  g.labelWidth = std::max(1, TextWidth("9999"));
  // The range starts at the default scale, so the lists can only widen it; an empty list leaves it
  // as it is.
  int32_t lowest = 80 * kTempoUnitsPerBpm, highest = 160 * kTempoUnitsPerBpm;
  int32_t low = 0, high = 0;
  if (TempoListRange(ItemEventList(kTempoList, 0), low, high)) {
    lowest = std::min(lowest, low);
    highest = std::max(highest, high);
  }
  if (TempoListRange(TempoPreviewEvents(), low, high)) {
    lowest = std::min(lowest, low);
    highest = std::max(highest, high);
  }
  g.scale = ComputeTempoGraphScale(op, lowest, highest, w, g.labelWidth);
  g.plotX = x + g.labelWidth + kPlotGap;
  // Labels are drawn half a line above their row, so the top one begins at y + 1, still inside the
  // box.
  g.plotY = y + lineHeight / 2 + 1;
  g.plotW = std::max(1, w - 5 * g.labelWidth - 30);
  // A second bound: the plot ends at least 2 pixels before the box's right edge, unless that
  // leaves under one pixel.
  g.plotW = std::min(g.plotW, std::max(1, x + w - 2 - g.plotX));
  g.plotH = std::max(2, h - lineHeight - 2);
  g.rowHeight = std::max(1, lineHeight * 3 / 2);
  g.labelStepBpm = TempoLabelStep(g.scale.topBpm - g.scale.bottomBpm, g.plotH / g.rowHeight);
  return g;
}

int TempoGraphRow(const TempoGraphLayout& g, int32_t tempo) {
  int64_t bottom = int64_t{g.scale.bottomBpm} * kTempoUnitsPerBpm;
  // At least 1, as it is the divisor below.
  int64_t span = std::max<int64_t>(1, (int64_t{g.scale.topBpm} - g.scale.bottomBpm) * kTempoUnitsPerBpm);
  int64_t above = std::clamp<int64_t>(int64_t{tempo} - bottom, 0, span);
  // Row plotY + plotH - 1 is the scale's bottom. With 80 to 160 BPM, plotY 10 and plotH 101, a
  // tempo of 120 BPM lies 50 rows above row 110, on row 60.
  return g.plotY + g.plotH - 1 - static_cast<int>(above * (g.plotH - 1) / span);
}

int TempoGraphColumnOf(const TempoGraphLayout& g, int64_t unit) {
  int64_t per = std::max(1, g.scale.unitsPerPixel);
  int64_t d = unit - g.scale.axisStart;
  // Rounds down on both sides of the axis start; plain division would put units just before it
  // into column 0. At 10 units per pixel, -1 gives column -1 and -11 gives -2.
  int64_t column = d >= 0 ? d / per : -((-d + per - 1) / per);
  return g.plotX + static_cast<int>(std::clamp<int64_t>(column, -0x4000, 0x4000));
}

void DrawTempoGraph(const TempoOperation& op, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  TempoGraphLayout g = LayoutTempoGraph(op, x, y, w, h);
  EraseBox(x, y, w, h);
  FrameBox(g.plotX - 1, g.plotY - 1, g.plotW + 2, g.plotH + 2);
  int halfLine = Port().lineHeight / 2;
  // Starts at the first multiple of the step not below the scale's bottom: bottom 60 with step 40
  // gives 80.
  for (int32_t bpm = (g.scale.bottomBpm + g.labelStepBpm - 1) / g.labelStepBpm * g.labelStepBpm;
       bpm <= g.scale.topBpm; bpm += g.labelStepBpm) {
    int row = TempoGraphRow(g, bpm * kTempoUnitsPerBpm);
    std::string label = std::to_string(bpm);
    DrawTextAt(g.plotX - kPlotGap - TextWidth(label.c_str()), row - halfLine, label.c_str());
    DrawHLine(g.plotX - 4, row, 3);
  }

  bool realTime = (op.flags & kTempoAxisRealTime) != 0;
  std::vector<TempoGraphColumn> song = TempoGraphColumns(ItemEventList(kTempoList, 0), op, g.scale, g.plotW);
  DrawColumns(song, g, 0, song.size());

  Ptr32 preview = TempoPreviewEvents();
  int64_t first = 0, last = 0;
  // Without tempo events in the preview, the song's curve stands alone.
  if (!UnitRange(preview, realTime, first, last)) return;
  std::vector<TempoGraphColumn> shown = TempoGraphColumns(preview, op, g.scale, g.plotW);
  // Only the columns from the preview's first to its last event are painted, cut to the plot:
  // columns -5 to 320 in a plot 300 wide become 0 up to 300.
  int from = std::max(0, TempoGraphColumnOf(g, first) - g.plotX);
  int to = std::min(g.plotW, TempoGraphColumnOf(g, last) - g.plotX + 1);
  // Empty when the preview lies wholly outside the plot; past this test both bounds are
  // non-negative, as the casts to size_t need.
  if (from >= to) return;
  host::COLORREF saved = Port().textColor;
  SetTextColorRgb(kTempoPreviewColour);
  DrawColumns(shown, g, static_cast<size_t>(from), static_cast<size_t>(to));
  SetTextColorRgb(saved);
}

}  // namespace orvandel
