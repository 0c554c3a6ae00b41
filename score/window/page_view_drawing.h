// The score window's page view: the page layout drawn as white sheets
// stacked top to bottom, 192 layout units apart, with dotted margins and a
// dotted guide at each line's top, and every staff of every line walked at
// the place its staff record gives, in every drawing pass (drawing, hit
// regions, the rubber band, feedback).  Printing draws one page whole at
// the device origin.  Positions become x through the current line's
// column table.  User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/common/time_axis.h"
#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// The gap between two sheets, layout units.
inline constexpr int32_t kPageSheetGap = 192;
// The sheets' left edge, pixels right of the content origin.
inline constexpr int kPageSheetLeft = 10;
// One sixteenth: the range end is widened by it.
inline constexpr int32_t kPageRangeSixteenth = 61440;

// What the last page walk did (tests).
struct PageDrawRecord {
  int pass = -1;
  bool drew = false;
  int misses = 0;                 // walks that found no line (all walks)
  int32_t rangeStart = 0, rangeEnd = 0;
  int firstPage = 0, lastPage = 0;  // the page numbers of the lines walked
  int staffRecordsWalked = 0;
  int objectsDrawn = 0;
  int sheetsDrawn = 0;
  int lineStartSets = 0;          // line-start groups drawn
  int courtesyGroups = 0;         // pending objects drawn at a line's end
  int globalTexts = 0;            // global texts walked on the pages
};
const PageDrawRecord& LastPageDraw();
void ResetPageDrawForTesting();

// page < 0: every line that meets the clip rectangle (the band in pass 5);
// page >= 0: that page whole, at the device origin, the clip covering it.
// 1 when it drew.
int DrawScorePages(EditorWindowPtr window, int page);

// The page region's draw routine (pass 2, colour output only): the sheets
// from the first page record down to the clip rectangle's bottom.
void DrawPageSheets(EditorWindowPtr window, host::Addr32 firstPage);
// The page region's click routine (the page view's background).
int ClickPage(SpecItem* item, int x, int y, DataPtr data);
// The page region's descriptor (20000 x 20000 at 0, 0).
RoutineItem& PageRegionItem();

// x of the left edge of a window position in the current page line (the
// drawing context's position-to-pixel routine in page view).
int32_t PageViewX(int32_t position);
// x of the column itself (behind its space before), where the chords,
// rests and free symbols of a position stand.
int32_t PageViewObjectX(int32_t position);
// The score's time axis in page view: the current line's column table in
// layout units with the score scale; linear windows have no map.  The time
// axis asks it for score windows in page view (ScoreAxisOf).
ScoreAxis ScoreWindowAxis(EditorWindowPtr window);

}  // namespace orvandel
