// The routines of the editors and the score that the pieces every editor
// shares call: the event list's row drawing, the score's position maps,
// style names, selection by equal events, shown sequence, zoom steps and
// scale.
//
// editors/common includes none of their headers: it reaches them through
// this table, which the program's start-up and every test executable fill
// (RegisterEditorCommonHooks, editors/editor_common_hook_registration.h,
// and RegisterEditorCommonScoreHooks,
// score/window/editor_common_score_hook_registration.h).
// Until a routine is registered its slot answers as if no editor or score
// window were there: nothing drawn, no map, no name, no step changed.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "editors/common/time_axis.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct LinePoint;

struct EditorCommonHooks {
  // ---- the event list ----
  // Draws the event (or continuation cell) at x, y of the current port as a
  // row of the current window's event list (the info line's event).
  void (*drawEventRow)(uint32_t event, int x, int y) = [](uint32_t, int, int) {};

  // ---- the score ----
  // The position map and scale of a score window in the page view (the
  // line its page walk draws) and in the linear view (its column table).
  ScoreAxis (*scorePageViewAxis)(EditorWindowPtr window) = [](EditorWindowPtr) { return ScoreAxis{}; };
  ScoreAxis (*scoreLinearViewAxis)(EditorWindowPtr window) = [](EditorWindowPtr) { return ScoreAxis{}; };
  // The name of a score style of the current song (the style overview's
  // title).
  std::string (*scoreStyleName)(int32_t style) = [](int32_t) { return std::string(); };
  // Select Equal (0) or Select Similar (1) over the current window's
  // sequences; the number of events newly selected.
  int (*scoreSelectEqual)(int similar) = [](int) { return 0; };
  // Makes a sequence the one a score window shows.
  void (*setScoreSequence)(EditorWindowPtr window, int32_t sequence) = [](EditorWindowPtr, int32_t) {};
  // Sets a score window's zoom steps with its scroll and extent; whether a
  // step changed.
  bool (*setScoreZoomSteps)(EditorWindowPtr window, int horizontal, int vertical) =
      [](EditorWindowPtr, int, int) { return false; };
  // Recalculates a score window's extent after its zoom changed.
  void (*recalcScoreExtent)(EditorWindowPtr window) = [](EditorWindowPtr) {};
  // The score's pixels per inch at a zoom step (0-10): what the magnifier
  // scales a score window's scroll by (1 while no score is there: every
  // step the same).
  int (*scoreZoomStepPpi)(int step) = [](int) { return 1; };
  // The largest zoom step (0-10) whose pixels per inch lie below `ppi`.
  int (*scoreZoomStepForValue)(int ppi) = [](int) { return 0; };
  // The score page view's position line inverted at its stored place and,
  // given a new place, there too (score/window/page_position_line.h).
  void (*drawPagePositionLine)(EditorWindowPtr window, const LinePoint* newLine) =
      [](EditorWindowPtr, const LinePoint*) {};
};

// The table editors/common calls through.
EditorCommonHooks& EditorCommonHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetEditorCommonHooksForTesting();

}  // namespace orvandel
