/*
 * Answers which sequences, instruments and styles a score window shows by scanning the lines of
 * its built staff list, and works out from launch depth whether a sequence belongs under a
 * window's sequence. The three window questions share one scan that stops at the first match and
 * answers false for other window types or a missing list.
 */
#include "score/layout/score_window_queries.h"

#include <algorithm>
#include <cstdint>

#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list_build.h"
#include "score/model/score_window_record.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

// Calls `match` on each built line of a score window until it answers true.
template <typename Match>
bool ScoreQueryAnyLine(EditorWindowPtr window, Match match) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return false;
  ScoreWindowRef w(window);
  const Handle list = w.StaffList();
  if (list == 0 || !IsValidHandle(list)) return false;
  // A list of 1040 bytes holds 20 lines, so a stored count of 25 reads 20; a count of -1 reads
  // none.
  const int count = std::min<int>(w.StaffCount(), static_cast<int>(GetHandleSize(list) / kStaffLineSize));
  const Ptr32 begin = HandleData(list);
  for (int i = 0; i < count; ++i)
    if (match(StaffLineRef::At(begin, i))) return true;
  return false;
}

}  // namespace

bool SequenceShownInWindow(int32_t sequence, EditorWindowPtr window) {
  return ScoreQueryAnyLine(window, [sequence](StaffLineRef line) { return line.Sequence() == sequence; });
}

bool InstrumentShownInWindow(int16_t instrument, EditorWindowPtr window) {
  return ScoreQueryAnyLine(
      window, [instrument](StaffLineRef line) { return line.StaveIndex() == 0 && line.Instrument() == instrument; });
}

bool StyleShownInWindow(int16_t style, EditorWindowPtr window) {
  return ScoreQueryAnyLine(window, [style](StaffLineRef line) {
    if (line.StaveIndex() != 0) return false;
    const Ptr32 header = GetSeqPtr(line.Sequence());
    return header != 0 && SequenceRef(header).ScoreStyle() == style;
  });
}

bool StaffVisibleUnder(int32_t sequence, int32_t windowSequence, int16_t selection, bool deep) {
  const Ptr32 header = GetSeqPtr(sequence);
  if (header == 0) return false;
  const int levels = SeqDepthBelow(windowSequence, sequence);
  // Depth 1 is the window's own sequence, 2 one launched directly in it, 3 and more need `deep`; 0
  // or less lies outside.
  if (levels <= 0 || (levels >= 3 && !deep)) return false;
  if (levels == 1) return true;
  if (LaunchHiddenInScore(FindSeqLaunch(sequence)) || GetAliasOriginal(sequence) != 0) return false;
  if (selection == 0) return true;
  // A selection of -5 matches instrument 5; a positive one fails the sign test.
  return selection < 0 && -selection == SequenceRef(GetSeqPtr(sequence)).Instrument();
}

}  // namespace orvandel
