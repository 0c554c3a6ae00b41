/*
 * Switches a score window to another sequence, changes its zoom, recomputes its extent and walks
 * the sequences it shows. The set of shown sequences comes from the lines of the last build, so a
 * switch can still see what the old view held and free the caches nobody else needs. Switches and
 * some zoom changes only add refresh flags to the window's record here; the staff list itself is
 * not rebuilt. A zoom change goes through the extent calculation, which resets the scroll, and
 * then puts the converted scroll back.
 */
#include "score/layout/score_window_sequence.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "editors/common/window_sequences.h"
#include "editors/common/window_titles.h"
#include "platform/editor_services.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "platform/window_updates.h"
#include "score/layout/score_window_queries.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list.h"
#include "score/model/score_hooks.h"
#include "score/model/score_scale.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

// The sequences of the window's built lines, each once, in staff order.
std::vector<int32_t> ShownSequences(EditorWindowPtr window) {
  // Stays empty for other window types and for a window without a valid list, so callers need no
  // check of their own.
  std::vector<int32_t> shown;
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return shown;
  ScoreWindowRef w(window);
  const Handle list = w.StaffList();
  if (list == 0 || !IsValidHandle(list)) return shown;
  const int count = std::min<int>(w.StaffCount(), static_cast<int>(GetHandleSize(list) / kStaffLineSize));
  const Ptr32 begin = HandleData(list);
  for (int i = 0; i < count; ++i) {
    const int32_t sequence = StaffLineRef::At(begin, i).Sequence();
    // Several staves of one sequence give several lines; the linear search drops the repeats and
    // keeps the order of first appearance.
    if (std::find(shown.begin(), shown.end(), sequence) == shown.end()) shown.push_back(sequence);
  }
  return shown;
}

// For the walk over the other windows (its routine takes no context).
struct OtherWindowQuery {
  EditorWindowPtr except = 0;
  int32_t sequence = 0;
  bool shown = false;
};
// One shared query carries the input and the answer through the walk, so a second walk must not
// start inside the first.
OtherWindowQuery& OtherQuery() {
  static OtherWindowQuery q;
  return q;
}
void AskOtherWindow(EditorWindowPtr window) {
  OtherWindowQuery& q = OtherQuery();
  // The answer is only ever raised to true, so a later window without the sequence cannot undo a
  // hit.
  if (window != q.except && SequenceShownInWindow(q.sequence, window)) q.shown = true;
}
bool ShownElsewhere(EditorWindowPtr window, int32_t sequence) {
  // Overwrites the whole query, which also clears the answer of the previous walk.
  OtherQuery() = OtherWindowQuery{window, sequence, false};
  ForEachEditorWindow(&AskOtherWindow);
  return OtherQuery().shown;
}

// The product is formed in 64 bits because scroll times resolution can pass 32. Scroll 300 going
// from 100 to 150 gives 450; a source resolution of 0 or less gives 0.
int32_t ScaledScroll(int32_t scroll, int fromPpi, int toPpi) {
  if (fromPpi <= 0) return 0;
  return static_cast<int32_t>(int64_t{scroll} * toPpi / fromPpi);
}

}  // namespace

void SetScoreSequence(EditorWindowPtr window, int32_t sequence) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  for (int32_t shown : ShownSequences(window)) {
    // A cache is kept when the sequence also lies within the new one or another score window still
    // shows it.
    if (SeqDepthBelow(sequence, shown) > 0 || ShownElsewhere(window, shown)) continue;
    FreeStyleCaches(shown);
  }
  EditorWindowRef(window).SetSequence(static_cast<int16_t>(sequence));
  UpdateWindowTitle(window);
  // The position to show: the song position when the window follows the
  // song, else where the sequence's first event plays.
  if (int32_t* toShow = ScoreHooksTable().positionToShow(window)) {
    int64_t show = SongHeaderRef(CurrentSong()).Position();
    if ((EditorWindowRef(window).ViewByte(4) & kLinkCatch) == 0) {
      show = 0;
      const Ptr32 header = GetSeqPtr(sequence);
      if (header) {
        show = SequenceRef(header).AbsoluteStart();
        const Ptr32 events = SeqEvents(sequence);
        const CellSpan span = events ? ListSpan(events) : CellSpan{};
        // An empty list or one that begins with the end word has no first event, so the sequence's
        // own start is used.
        if (span.begin < span.end && !IsEndWord(CellWord(span.begin))) show += PositionOfWord(CellWord(span.begin));
      }
    }
    *toShow = static_cast<int32_t>(std::clamp<int64_t>(show, 0, INT32_MAX));
  }
  ScoreWindowRef w(window);
  w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshNewSequence);
}

void RecalcScoreExtent(EditorWindowPtr window) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  SetScoreZoom(window);
  EditorWindowRef record(window);
  if ((record.ViewFlags() & kScoreViewPage) == 0) {
    ScoreWindowRef w(window);
    const StaffRowsLayout rows = LayoutStaffRows(w.StaffList(), w.StaffCount(), w.Headroom());
    // With no rows to lay out, the stored last row and total height stay as they were.
    if (rows.lastRow >= 0) {
      w.SetLastRow(static_cast<int16_t>(rows.lastRow));
      w.SetTotalHeight(rows.totalHeight);
    }
    const int ppi = ZoomStepPpi(std::min<int>(record.ZoomV(), kScoreZoomStepMax));
    // The product is divided by 1024: a total height of 2048 at resolution 100 gives 200. A
    // negative total counts as 0.
    record.SetCachedHeight(static_cast<uint32_t>((int64_t{std::max(w.TotalHeight(), 0)} * ppi) >> 10));
  }
  record.SetScrollX(0);
  record.SetScrollY(0);
}

bool SetScoreZoomSteps(EditorWindowPtr window, int horizontal, int vertical) {
  if (!IsEditorWindow(window)) return false;
  EditorWindowRef record(window);
  horizontal = std::clamp(horizontal, 0, kScoreZoomStepMax);
  vertical = std::clamp(vertical, 0, kScoreZoomStepMax);
  // Stored steps are capped before use, so a stored 12 compares and converts as 10.
  const int oldH = std::min<int>(record.ZoomH(), kScoreZoomStepMax);
  const int oldV = std::min<int>(record.ZoomV(), kScoreZoomStepMax);
  if (horizontal == oldH && vertical == oldV) return false;
  // Both scrolls are read before RecalcScoreExtent sets them to 0, and written back after it.
  const int32_t scrollX = ScaledScroll(record.ScrollX(), ZoomStepPpi(oldH), ZoomStepPpi(horizontal));
  const int32_t scrollY = ScaledScroll(record.ScrollY(), ZoomStepPpi(oldV), ZoomStepPpi(vertical));
  // The new steps must be stored first, since the extent calculation reads the vertical step from
  // the record.
  record.SetZoomH(static_cast<uint8_t>(horizontal));
  record.SetZoomV(static_cast<uint8_t>(vertical));
  RecalcScoreExtent(window);
  record.SetScrollX(scrollX);
  record.SetScrollY(scrollY);
  if ((record.ViewFlags() & kScoreViewZoomRefresh) != 0) {
    ScoreWindowRef w(window);
    w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshExtent);
  } else {
    // Vertical step 3 stores horizontal step 7.
    record.SetZoomH(static_cast<uint8_t>(kScoreZoomStepMax - vertical));
  }
  return true;
}

int ForEachShownSequence(EditorWindowPtr window, int flags, ShownSequenceRoutine routine, void* context) {
  if (!routine) return 0;
  const int32_t own = IsEditorWindow(window) ? EditorWindowRef(window).Sequence() : -1;
  int count = 0;
  // The sequences are collected before the first call, so the routine may change the staff list
  // without upsetting this walk.
  for (int32_t sequence : ShownSequences(window)) {
    if (flags != 0 && sequence != own) {
      const Ptr32 launch = FindSeqLaunch(sequence);
      // A sequence for which no launch is found counts as not selected.
      if (launch == 0 || !IsCellSelected(launch)) continue;
    }
    routine(sequence, context);
    ++count;
  }
  return count;
}

}  // namespace orvandel
