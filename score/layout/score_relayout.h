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
#include "platform/editor_window_record.h"
#include "platform/score_drawing_flag.h"
#include "score/model/score_relayout_flags.h"

namespace orvandel {

// The relayout request, the running flag and the style-pass flags are
// score/model/score_relayout_flags.h.

// The pass.  The windows and the main loop's idle step run it through
// the editor windows' table (relayoutDirtyScoreWindows,
// platform/editor_window_hooks.h).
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
