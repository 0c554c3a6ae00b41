/*
 * Makes, readies and frees the two memory blocks behind a score window, and remembers which window
 * the shared block pointers stand on. Preparing a window first runs the initialisation, which
 * repairs the stored palette values and makes missing blocks, then aims the shared pointers at
 * them before the format slot and zoom are loaded. A failed allocation leaves a flag in the
 * window's record, and while it is set initialisation answers -1 without trying again. Closing
 * detaches the shared pointers before the blocks they point into are freed.
 */
#include "score/layout/score_window_data.h"

#include "score/layout/display_list_clearing.h"

#include <array>

#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/score_block_pointers.h"
#include "score/layout/staff_list.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_scale.h"
#include "score/model/score_window_record.h"

namespace orvandel {

namespace {

constexpr uint8_t kScorePartboxLastGroup = 12;

// As many entries as possible values: with none out of range and none repeated, none can be
// missing. The range test must come first because v indexes `seen`.
bool ScoreWindowOrderIsPermutation(ScoreWindowRef w) {
  std::array<bool, kScoreOrderTableSize> seen{};
  for (int i = 0; i < kScoreOrderTableSize; ++i) {
    const uint8_t v = w.OrderEntry(i);
    if (v >= kScoreOrderTableSize || seen[v]) return false;
    seen[v] = true;
  }
  return true;
}

// Handle 0 is skipped, so the failure path can pass a block that was never made.
void ScoreWindowFreeBlock(uint32_t handle) {
  if (handle != 0 && IsValidHandle(handle)) DisposeHandle(handle);
}

int ScoreWindowOutOfMemory(ScoreWindowRef w, Handle layout, Handle staff) {
  ScoreWindowFreeBlock(layout);
  ScoreWindowFreeBlock(staff);
  w.SetLayoutBlock(0);
  w.SetStaffList(0);
  w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshFailed);
  Alert(3, "[3][No Memory | for Score Window][ Cancel ]");
  return -1;
}

ScoreWindowMadeHook& MadeHook() {
  static ScoreWindowMadeHook hook = nullptr;
  return hook;
}

EditorWindowPtr& ScoreWindowCurrent() {
  static EditorWindowPtr current = 0;
  return current;
}

}  // namespace

EditorWindowPtr CurrentScoreWindow() { return ScoreWindowCurrent(); }

int PrepareScoreWindow(EditorWindowPtr window, bool resetCursors) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return -1;
  // Sampled before InitScoreWindowData fills the list; afterwards a new list looks like an old
  // one.
  const bool made = ScoreWindowRef(window).StaffList() == 0 || !IsValidHandle(ScoreWindowRef(window).StaffList());
  if (InitScoreWindowData(window) != 0) return -1;
  ScoreWindowRef w(window);
  // Initialisation answers 0 on a valid staff list without looking at the layout block, so both
  // are checked here.
  if (!IsValidHandle(w.StaffList()) || !IsValidHandle(w.LayoutBlock())) return -1;
  ScoreWindowBlocks& blocks = CurrentScoreWindowBlocks();
  // The handles are compared too, since the same window may hold other blocks than last time. With
  // nothing changed the pointers are only re-based and the cursors keep their places.
  if (resetCursors || ScoreWindowCurrent() != window || blocks.staffList != w.StaffList() ||
      blocks.layout != w.LayoutBlock()) {
    SetCurrentScoreWindowBlocks(w.StaffList(), w.LayoutBlock());
  } else {
    RebaseScoreWindowPointers(false);
  }
  ScoreWindowCurrent() = window;
  WorkingFormat().LoadLayoutSlot(0);
  SetScoreZoom(window);
  return made ? 1 : 0;
}

int InitScoreWindowData(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return -1;
  ScoreWindowRef w(window);
  if (!ScoreWindowOrderIsPermutation(w))
    for (int i = 0; i < kScoreOrderTableSize; ++i) w.SetOrderEntry(i, static_cast<uint8_t>(i));
  // The palette's group as stored with a layout: one of its 13 groups.
  if (w.PartboxGroup() > kScorePartboxLastGroup) w.SetPartboxGroup(0);
  if ((w.RefreshFlags() & kScoreRefreshFailed) != 0) return -1;
  EditorWindowRef record(window);
  if (record.LeftHeaderWidth() == 0) record.SetLeftHeaderWidth(kScoreHeaderWidthDefault);
  if (w.StaffList() != 0 && IsValidHandle(w.StaffList())) return 0;
  if (!HasMemoryReserve(kScoreWindowMemoryNeeded)) return ScoreWindowOutOfMemory(w, 0, 0);
  const Handle layout = NewHandleClear(kScoreLayoutBlockFirstSize);
  const Handle staff = layout != 0 ? NewHandleClear(kStaffListGrowth) : 0;
  if (layout == 0 || staff == 0) return ScoreWindowOutOfMemory(w, layout, staff);
  w.SetLayoutBlock(layout);
  w.SetStaffList(staff);
  // A count of -1 makes loops over the lines run zero times until a build sets it.
  w.SetStaffCount(-1);
  w.SetLaidOutExtent(0);
  w.SetRefreshFlags(kScoreRefreshNewWindow);
  // Runs last, when the record already holds both blocks and its first flags.
  if (MadeHook()) MadeHook()(window);
  return 0;
}

void SetScoreWindowMadeHook(ScoreWindowMadeHook hook) { MadeHook() = hook; }

void CloseScoreWindowData(EditorWindowPtr window) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  ScoreWindowRef w(window);
  // The lists of its staves that no other score window shows go with it
  // (this makes the window current for the walk, so it comes first).
  InvalidateLinkedScoreCaches(window, 0, 0);
  if (ScoreWindowCurrent() == window) {
    ScoreWindowCurrent() = 0;
    SetCurrentScoreWindowBlocks(0, 0);
  }
  ScoreWindowFreeBlock(w.StaffList());
  ScoreWindowFreeBlock(w.LayoutBlock());
  w.SetStaffList(0);
  w.SetLayoutBlock(0);
  w.SetStaffCount(-1);
}

}  // namespace orvandel
