// The graph of the tempo operations window: the song's tempo curve over the
// operation's range, with the preview (item 76 of the GlobalObjectList)
// drawn over it in the highlight colour.
//
// The tempo scale runs from 80 to 160 BPM, widened to the lowest and highest
// tempo of the tempo list and the preview (the top at most 1000 BPM), and
// its ends are rounded down to multiples of 20 BPM.  The horizontal axis
// covers the range, positions or (axis flag) real time, with a sixteenth of
// the span before it; the labels on the left step in 2, 4 or 10 times a
// power of ten BPM, as many as fit at 1.5 line heights a row.  The existing
// curve is drawn as steps: each pixel column a vertical line from its lowest
// to its highest tempo.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "song/song_block.h"
#include "song/tempo_operations.h"

namespace orvandel {

// Colours of the graph (palette-relative): the curve in the text colour,
// the preview in red.
inline constexpr host::COLORREF kTempoPreviewColour = 0x020000FFu;

// The lowest and highest tempo of a list's tempo events; false when it
// holds none (the outputs are left alone).
bool TempoListRange(Ptr32 events, int32_t& lowest, int32_t& highest);

// The label step in BPM for a scale of `spanBpm` shown in `rows` label
// rows: the smallest of 2, 4, 10, 20, 40, 100 ... that needs no more rows.
int32_t TempoLabelStep(int32_t spanBpm, int rows);

// Where everything of a graph drawn in the box x, y, w, h lies.
struct TempoGraphLayout {
  TempoGraphScale scale;
  int plotX = 0, plotY = 0, plotW = 0, plotH = 0;  // the curve area
  int labelWidth = 0;
  int rowHeight = 0;
  int32_t labelStepBpm = 0;
};
// The layout for the current song's tempo list and preview (the port's
// dialog font measures the labels).
TempoGraphLayout LayoutTempoGraph(const TempoOperation& op, int x, int y, int w, int h);
// The pixel row of a tempo (TempoValue units), held inside the plot.
int TempoGraphRow(const TempoGraphLayout& layout, int32_t tempo);
// The pixel column of an axis unit (position or FrameTime); may lie
// outside the plot.
int TempoGraphColumnOf(const TempoGraphLayout& layout, int64_t unit);

// Draws the graph into the box: erased, framed, the labels with their grid
// ticks, the song's curve, then the preview over it.
void DrawTempoGraph(const TempoOperation& op, int x, int y, int w, int h);

}  // namespace orvandel
