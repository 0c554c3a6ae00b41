/*
 * Prints a score window one call at a time, with the current print page number choosing the step:
 * prepare, draw a page, or restore. Preparing saves the view flags, switches to the page view and
 * lays out the pages; each page call then draws with the scroll and clip set for the printer. The
 * saved view lives in ScorePrintState between the calls, and a nesting counter there drives
 * ScoreScale().printing, which the drawing code tests. The walk context is put back on every way
 * out.
 */
#include "score/window/score_printing.h"

#include <algorithm>

#include "forms/editor_frame.h"
#include "forms/walk_context.h"
#include "platform/alerts.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/layout/page_layout.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "score/window/page_numbers.h"
#include "score/window/page_view_drawing.h"
#include "score/window/score_window_core.h"

namespace orvandel {

namespace {

// A savedWindow of 0 means there is no view to restore. The counter is the number of printing
// scopes now open.
struct ScorePrintState {
  EditorWindowPtr savedWindow = 0;
  uint16_t savedFlags = 0;
  int counter = 0;
};
ScorePrintState& ScorePrintStateOf() {
  static ScorePrintState s;
  return s;
}

// Upper bounds handed to BuildPageLayout, large enough that the number of pages asked for is what
// limits the layout.
constexpr int32_t kScorePrintAnyHeight = 0x7FFFFFFF;
constexpr int32_t kScorePrintEveryPosition = 0x7F000000;
constexpr uint16_t kScorePrintViewFlag1000 = 0x1000;

bool PrintIsScoreWindow(EditorWindowPtr window) {
  return window && IsEditorWindow(window) && EditorWindowType(window) == WT_SCORE;
}

// The printing counter raised for a scope.
struct ScorePrintingScope {
  // Tying the counter to a scope lowers it on any way out of the block.
  ScorePrintingScope() { RaiseScorePrinting(); }
  ~ScorePrintingScope() { LowerScorePrinting(); }
  ScorePrintingScope(const ScorePrintingScope&) = delete;
  ScorePrintingScope& operator=(const ScorePrintingScope&) = delete;
};

}  // namespace

void RaiseScorePrinting() {
  ++ScorePrintStateOf().counter;
  ScoreScale().printing = true;
}
void LowerScorePrinting() {
  // An unmatched call stops at 0. With two scopes open the counter drops from 2 to 1 and printing
  // stays true; it turns false with the last one.
  ScorePrintStateOf().counter = std::max(0, ScorePrintStateOf().counter - 1);
  ScoreScale().printing = ScorePrintStateOf().counter > 0;
}
int ScorePrintingCount() { return ScorePrintStateOf().counter; }

void SaveViewForPrint(EditorWindowPtr window) {
  ScorePrintStateOf().savedWindow = window;
  ScorePrintStateOf().savedFlags = window ? EditorWindowRef(window).ViewFlags() : 0;
}

EditorWindowPtr WindowSavedForPrint() { return ScorePrintStateOf().savedWindow; }

void RestoreViewAfterPrint() {
  ScorePrintState& s = ScorePrintStateOf();
  const EditorWindowPtr window = s.savedWindow;
  // Cleared before the tests, so a second call does nothing. That happens when the last page has
  // already restored the view and a restore request follows.
  s.savedWindow = 0;
  // The window may have been closed or replaced since its view was saved.
  if (!PrintIsScoreWindow(window)) return;
  EditorWindowRef w(window);
  // A window that was already in the same view keeps its layout and its scroll position.
  if (w.ViewFlags() == s.savedFlags) return;
  ScoreWindowRef sw(window);
  sw.SetRefreshFlags(sw.RefreshFlags() | kRefreshNewLayout);
  w.SetViewFlags(s.savedFlags);
  // What was laid out for the page view does not count for the restored view, so the extent starts
  // from nothing again.
  sw.SetLaidOutExtent(0);
  // The other view's coordinates: back to the document's origin.
  w.SetScrollX(0);
  w.SetScrollY(0);
}

void PrintScoreWindowPage(EditorWindowPtr window, host::HDC, PageRequest& request) {
  WalkContext savedWalk;
  SaveWalkContext(&savedWalk);
  if (!PrintIsScoreWindow(window)) {
    Alert(1, kNoPrintableContent);
    // Page number 0 ends the job, here and after the last page.
    SetPrintPageNumber(0);
    RestoreWalkContext(savedWalk);
    return;
  }
  const int16_t page = PrintPageNumber();
  if (page == kPrintRestore) {
    RestoreViewAfterPrint();
    RestoreWalkContext(savedWalk);
    return;
  }
  EditorWindowRef w(window);
  if (page == kPrintPrepare) {
    // Must come before the flags change, or the page view itself would be saved as the view to
    // return to.
    SaveViewForPrint(window);
    w.SetViewFlags(static_cast<uint16_t>((w.ViewFlags() | kScoreViewPageView) & ~kScorePrintViewFlag1000));
    {
      const ScorePrintingScope printing;
      PrepareScoreWindow(window, false);
      // The pages are drawn from this layout: a relayout the window still
      // asks for (the last job's, when no refresh reached the window since)
      // is served by it, and would otherwise keep every page blank.
      if (BuildPageLayout(window, kScorePrintAnyHeight, kScorePrintEveryPosition, std::max<int>(request.lastPage, 1)))
        ScoreWindowRef(window).SetRefreshFlags(ScoreWindowRef(window).RefreshFlags() & ~kRefreshLayout);
    }
    RestoreWalkContext(savedWalk);
    return;
  }
  // A page: at the device origin, clipped to the page.
  {
    const ScorePrintingScope printing;
    PrepareScoreWindow(window, false);
    WalkContext& walk = Walk();
    // The walk's clip fields are 16 bits wide, so a page edge of 40000 device units becomes 32767
    // and does not wrap to a negative number.
    walk.clipLeft = static_cast<int16_t>(std::clamp<int32_t>(request.left, INT16_MIN, INT16_MAX));
    walk.clipTop = static_cast<int16_t>(std::clamp<int32_t>(request.top, INT16_MIN, INT16_MAX));
    walk.clipRight = static_cast<int16_t>(std::clamp<int32_t>(request.right, INT16_MIN, INT16_MAX));
    walk.clipBottom = static_cast<int16_t>(std::clamp<int32_t>(request.bottom, INT16_MIN, INT16_MAX));
    walk.drawing = 1;
    SetScoreResolution(std::max<int>(request.horizontalResolution, 1));
    // Called again with the same size index so that the staff metrics follow the resolution just
    // set.
    SetStaffSizeMetrics(ScoreScale().staffSizeIndex);
    EditorFrameRef f(window);
    const int32_t scrollX = w.ScrollX(), scrollY = w.ScrollY();
    // Scrolling by the size of the headers cancels them: a header of 20 and a toolbar of 30 with a
    // scroll of 50 put the document's top at device y 0. The window's own scroll is put back after
    // drawing.
    w.SetScrollX(f.LeftHeaderWidth() + f.TrackListWidth() + kPageSheetLeft);
    w.SetScrollY(f.HeaderHeight() + std::max<int>(f.ToolbarHeight(), 0));
    DrawScorePages(window, page);
    w.SetScrollX(scrollX);
    w.SetScrollY(scrollY);
  }
  // Looks one page ahead, so the view is restored in the same call that draws the last page.
  if (!PageExists(window, page + 1)) {
    SetPrintPageNumber(0);
    RestoreViewAfterPrint();
  }
  RestoreWalkContext(savedWalk);
}

void PrintScorePage(host::HDC dc, PageRequest& request) { PrintScoreWindowPage(TopEditorWindow(), dc, request); }

void ResetScorePrintingForTesting() {
  ScorePrintStateOf() = ScorePrintState{};
  ScoreScale().printing = false;
}

}  // namespace orvandel
