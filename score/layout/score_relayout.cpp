/*
 * Runs a pending style pass, then offers the open score windows for relayout if one was requested.
 * Each window's own pending bit decides whether it is refreshed, through the registered routine
 * or, without one, by the steps here.
 */
#include "score/layout/score_relayout.h"

#include "platform/window_types.h"
#include "platform/window_updates.h"
#include "score/layout/linear_columns.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_list_build.h"
#include "score/model/score_window_record.h"
#include "score/model/style_pass.h"

namespace orvandel {

namespace {

struct ScoreRelayoutState {
  int offered = 0;
  ScoreWindowRefreshRoutine refresh = nullptr;
};

ScoreRelayoutState& RelayoutState() {
  static ScoreRelayoutState state;
  return state;
}

void ScoreRelayoutOfferWindow(EditorWindowPtr window) {
  if (EditorWindowType(window) != WT_SCORE) return;
  // Counts every score window offered, including those whose pending bit is clear.
  ++RelayoutState().offered;
  RelayoutScoreWindow(window);
}

}  // namespace

int ScoreWindowsOfferedForRelayout() { return RelayoutState().offered; }

void RunScoreRelayoutPass() {
  ScoreRelayoutState& s = RelayoutState();
  ScoreRelayoutRunningScope running;
  if ((StylePassFlags() & kStylePassPending) != 0) {
    RunStyleToSeqPass();
    // The flags are read again after the pass, so other bits it changed are kept.
    SetStylePassFlags(static_cast<uint8_t>(StylePassFlags() & ~kStylePassPending));
  }
  if (ScoreRelayoutRequested()) {
    // Cleared before the windows are visited, so a request made meanwhile waits for the next pass.
    ClearScoreRelayoutRequest();
    s.offered = 0;
    ForEachEditorWindow(&ScoreRelayoutOfferWindow);
  }
}

void RelayoutScoreWindow(EditorWindowPtr window) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  ScoreWindowRef w(window);
  if ((w.RefreshFlags() & kScoreRefreshRelayoutPending) == 0) return;
  // Cleared before the refresh, so a bit set during it is not lost.
  w.SetRefreshFlags(w.RefreshFlags() & ~kScoreRefreshRelayoutPending);
  if (RelayoutState().refresh) {
    RelayoutState().refresh(window);
    return;
  }
  if (PrepareScoreWindow(window, false) < 0) return;
  BuildStaffList(window);
  w.SetLaidOutExtent(0);
  EnsureScoreLayoutExtent(window);
}

void SetScoreWindowRefreshRoutine(ScoreWindowRefreshRoutine routine) { RelayoutState().refresh = routine; }

}  // namespace orvandel
