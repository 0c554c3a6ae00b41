// The ruler strip above the content of the windows with a time axis: the
// bar ruler with, over it, the cycle range and the drop range (inverted
// bands), the grey areas outside the shown sequence with its two handle
// boxes, and the redraw of the strip after a locator change.
//
// Band heights from the strip height H: F = (3H - 15) / 10 when drawing
// (truncating towards zero), G = 2F + 1; the cycle band runs from the
// strip's top, the drop band lies below F.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The strip's bands of height H.
struct RulerBands {
  int f = 0;  // the band unit F
  int g = 0;  // 2F + 1: the cycle band alone
};
RulerBands RulerBandsOf(int stripHeight);

// The program-wide offsets of a sequence-handle drag in a score window,
// shown in the ruler before they are applied.
struct SeqHandleDragOffsets {
  int32_t start = 0;
  int32_t end = 0;
};
SeqHandleDragOffsets& SeqHandleDrag();

// What the strip inverts for the locators: each band's x range and height
// (a range whose end lies before its start, a skip cycle, is 3 pixels
// high); none when the display switches are off.
struct RulerBand {
  bool shown = false;
  int x = 0, y = 0, w = 0, h = 0;
};
struct RulerLocatorBands {
  RulerBand cycle, drop;
};
RulerLocatorBands LocatorBandsOf(EditorWindowPtr window, int x, int y, int stripHeight);

// The strip's draw routine at x, y for the sequence header (the current
// editor window's): etched bottom line, bar ruler, dotted line (H >= 20),
// the locator bands and the areas outside the sequence with their handles.
void DrawRuler(int x, int y, Ptr32 sequenceHeader);
// The top-ruler routine of the window frame: the item box becomes 9999
// wide and header height - 1 high and the ruler item is walked.
void DrawTopRuler(EditorWindowPtr window, int x, int y, SpecItem* item);
// The ruler item (draw: DrawRuler, click: RulerClick of
// editors/common/ruler_clicks.h).
SpecItem* RulerItem();

// After a locator change (`CN_LOCATORS`, `CN_CYCLE`, `CN_PUNCH`; 0 for the
// whole strip) in the current editor window, with the notice's old start
// and end: the strip is redrawn inside the x range the change touches.
void DrawLocatorRange(int code, int32_t oldStart, int32_t oldEnd);

}  // namespace orvandel
