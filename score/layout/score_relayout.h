// The score's relayout pass, run from the idle work and after edits, with
// its module flags, and the flag that the score is being drawn or printed.
// User-interface thread only.
//
// The pass: relayout-running is set (style copies may then be made on
// demand), a pending style pass runs and loses its bit 0, a requested
// relayout is cleared and every open score window is offered to
// `RelayoutScoreWindow`; relayout-running is cleared at the end.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/editor_window_hooks.h"
#include "platform/score_drawing_flag.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// Style-pass flag bits: bit 0 some sequence waits for its style copy to be
// rewritten; bit 1 belongs to the style code and survives the pass.
inline constexpr uint8_t kStylePassPending = 0x01;
inline constexpr uint8_t kStylePassOther = 0x02;

// Set when a stave needed a style copy at a time copies are not made.
bool StyleCopiesMissing();
void SetStyleCopiesMissing(bool missing);
uint8_t StylePassFlags();
void SetStylePassFlags(uint8_t flags);
// Asks for a relayout at the next pass (a window set its relayout bit).
void RequestScoreRelayout();
bool ScoreRelayoutRequested();
// True only while the relayout pass runs.
bool ScoreRelayoutRunning();
// Marks the relayout pass running for its lifetime (the pass itself, and
// work done on its behalf: a staff list built as the pass builds it).
class ScoreRelayoutRunningScope {
 public:
  ScoreRelayoutRunningScope();
  ~ScoreRelayoutRunningScope();
  ScoreRelayoutRunningScope(const ScoreRelayoutRunningScope&) = delete;
  ScoreRelayoutRunningScope& operator=(const ScoreRelayoutRunningScope&) = delete;

 private:
  bool previous_;
};

// The pass.  The windows and the main loop's idle step run it as
// RelayoutDirtyScoreWindows (platform/editor_window_hooks.h).
void RunScoreRelayoutPass();

// (The style pass the relayout pass runs, RunStyleToSeqPass, is in
// score/model/style_pass.h.)
// When the window's relayout bit is set, the bit is cleared and the
// window's refresh runs (the score window core registers it: the staff
// list rebuilt, the layout made and the window redrawn as far as its
// refresh flags ask).  Without a registered refresh the window is
// prepared, its staff list rebuilt and its columns laid out to the window's
// right edge.
void RelayoutScoreWindow(EditorWindowPtr window);
using ScoreWindowRefreshRoutine = void (*)(EditorWindowPtr window);
void SetScoreWindowRefreshRoutine(ScoreWindowRefreshRoutine routine);

// (The flag that the score is being drawn or printed, ScoreDrawingFlag,
// is platform/score_drawing_flag.h.)

// Tests: how many score windows the last pass offered for relayout.
int ScoreWindowsOfferedForRelayout();

}  // namespace orvandel
