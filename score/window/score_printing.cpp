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
#include "score/layout/score_window_record.h"
#include "score/window/page_numbers.h"
#include "score/window/page_view_drawing.h"
#include "score/window/score_window_core.h"

namespace orvandel {

namespace {

struct PrintState {
  EditorWindowPtr savedWindow = 0;
  uint16_t savedFlags = 0;
  int counter = 0;
};
PrintState& State() {
  static PrintState s;
  return s;
}

constexpr int32_t kPrintAnyHeight = 0x7FFFFFFF;
constexpr int32_t kPrintEveryPosition = 0x7F000000;
constexpr uint16_t kViewFlag1000 = 0x1000;

bool IsScoreWindow(EditorWindowPtr window) {
  return window && IsEditorWindow(window) && EditorWindowType(window) == WT_SCORE;
}

// The printing counter raised for a scope.
struct PrintingScope {
  PrintingScope() { RaiseScorePrinting(); }
  ~PrintingScope() { LowerScorePrinting(); }
  PrintingScope(const PrintingScope&) = delete;
  PrintingScope& operator=(const PrintingScope&) = delete;
};

}  // namespace

void RaiseScorePrinting() {
  ++State().counter;
  ScoreScale().printing = true;
}
void LowerScorePrinting() {
  State().counter = std::max(0, State().counter - 1);
  ScoreScale().printing = State().counter > 0;
}
int ScorePrintingCount() { return State().counter; }

void SaveViewForPrint(EditorWindowPtr window) {
  State().savedWindow = window;
  State().savedFlags = window ? EditorWindowRef(window).ViewFlags() : 0;
}

EditorWindowPtr WindowSavedForPrint() { return State().savedWindow; }

void RestoreViewAfterPrint() {
  PrintState& s = State();
  const EditorWindowPtr window = s.savedWindow;
  s.savedWindow = 0;
  if (!IsScoreWindow(window)) return;
  EditorWindowRef w(window);
  if (w.ViewFlags() == s.savedFlags) return;
  ScoreWindowRef sw(window);
  sw.SetRefreshFlags(sw.RefreshFlags() | kRefreshNewLayout);
  w.SetViewFlags(s.savedFlags);
  sw.SetLaidOutExtent(0);
}

void PrintScoreWindowPage(EditorWindowPtr window, host::HDC, PageRequest& request) {
  WalkContext savedWalk;
  SaveWalkContext(&savedWalk);
  if (!IsScoreWindow(window)) {
    Alert(1, kNoPrintableContent);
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
    SaveViewForPrint(window);
    w.SetViewFlags(static_cast<uint16_t>((w.ViewFlags() | kScoreViewPageView) & ~kViewFlag1000));
    {
      const PrintingScope printing;
      PrepareScoreWindow(window, false);
      BuildPageLayout(window, kPrintAnyHeight, kPrintEveryPosition, std::max<int>(request.lastPage, 1));
    }
    RestoreWalkContext(savedWalk);
    return;
  }
  // A page: at the device origin, clipped to the page.
  {
    const PrintingScope printing;
    PrepareScoreWindow(window, false);
    WalkContext& walk = Walk();
    walk.clipLeft = static_cast<int16_t>(std::clamp<int32_t>(request.left, INT16_MIN, INT16_MAX));
    walk.clipTop = static_cast<int16_t>(std::clamp<int32_t>(request.top, INT16_MIN, INT16_MAX));
    walk.clipRight = static_cast<int16_t>(std::clamp<int32_t>(request.right, INT16_MIN, INT16_MAX));
    walk.clipBottom = static_cast<int16_t>(std::clamp<int32_t>(request.bottom, INT16_MIN, INT16_MAX));
    walk.drawing = 1;
    SetScoreResolution(std::max<int>(request.horizontalResolution, 1));
    SetStaffSizeMetrics(ScoreScale().staffSizeIndex);
    EditorFrameRef f(window);
    const int32_t scrollX = w.ScrollX(), scrollY = w.ScrollY();
    w.SetScrollX(f.LeftHeaderWidth() + f.TrackListWidth() + kPageSheetLeft);
    w.SetScrollY(f.HeaderHeight() + std::max<int>(f.ToolbarHeight(), 0));
    DrawScorePages(window, page);
    w.SetScrollX(scrollX);
    w.SetScrollY(scrollY);
  }
  if (!PageExists(window, page + 1)) {
    SetPrintPageNumber(0);
    RestoreViewAfterPrint();
  }
  RestoreWalkContext(savedWalk);
}

void PrintScorePage(host::HDC dc, PageRequest& request) { PrintScoreWindowPage(TopEditorWindow(), dc, request); }

void ResetScorePrintingForTesting() {
  State() = PrintState{};
  ScoreScale().printing = false;
}

}  // namespace orvandel
