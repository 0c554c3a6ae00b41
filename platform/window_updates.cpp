#include "platform/window_updates.h"

#include <utility>
#include <vector>

#include "forms/form_walker.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/scrolling.h"
#include "forms/walk_context.h"
#include "host/user/paint.h"
#include "platform/editor_windows.h"
#include "platform/port_switching.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {
UpdatePassObserver observer = nullptr;
bool fullRedraw = false;
UpdatePassCounts lastPass;
}  // namespace

UpdatePassObserver SetUpdatePassObserver(UpdatePassObserver o) {
  UpdatePassObserver old = observer;
  observer = o;
  return old;
}

void InvalidateAllWindows() { fullRedraw = true; }
UpdatePassCounts LastUpdatePass() { return lastPass; }

void ForEachEditorWindow(EditorWindowRoutine routine) {
  if (!routine) return;
  PortState saved;
  SavePortState(&saved);
  WindowRecord* current = CurrentWindowRecord();
  SpecItem* currentForm = current ? current->form : nullptr;
  EditorWindowPtr formEngineWindow = CurrentEditorWindow();
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    EditorWindowPtr w = FindEditorWindow(r);
    if (!r->form || !w) continue;
    Walk().formRoot = r->form;
    WalkContext walk;
    SaveWalkContext(&walk);
    SetCurrentEditorWindow(w);
    routine(w);
    RestoreWalkContext(walk);
  }
  if (IsLiveWindowRecord(current)) current->form = currentForm ? currentForm : current->form;
  SetCurrentEditorWindow(formEngineWindow);
  RestorePortState(saved);
}

namespace {
void RedrawOne(EditorWindowPtr window) {
  WindowRecord* r = RecordOfEditorWindow(window);
  if (r && r->window) {
    host::InvalidateRect(r->window, nullptr, host::FALSE);
    host::UpdateWindow(r->window);
  }
}
}  // namespace

void RedrawAllWindows() { ForEachEditorWindow(RedrawOne); }

namespace {
// End items take no part in the update pass.
int NoUpdateEndItem(SpecItem*, int, int, DataPtr) { return 0; }

// The current window's form walked in the update mode (256, the mode of the
// hover walk too): the content routines of its window objects read the
// dispatched notices and redraw what they name.  Nothing is drawn by the
// walk itself.
void WalkInUpdateMode() {
  WindowRecord* record = CurrentWindowRecord();
  if (!record || !record->form) return;
  WalkContext& w = Walk();
  w.formRoot = record->form;
  w.drawing = 0;
  WalkForm(SpecRecursion, NoUpdateEndItem, WALK_HOVER);
}

// The update walk of a window whose size changed since the last pass: its
// stored scroll positions are set again afterwards, which clamps them to
// the ranges of the new size (once the frame has computed its thumbs).
void WalkAndRestoreScroll() {
  WalkInUpdateMode();
  WindowRecord* record = CurrentWindowRecord();
  if (!IsLiveWindowRecord(record)) return;
  if (EditorWindowPtr window = FindEditorWindow(record)) RestoreScroll(window);
}
}  // namespace

void UpdateAllWindows() {
  const bool full = fullRedraw;
  fullRedraw = false;
  PortState saved;
  SavePortState(&saved);
  InputState savedInput = Input();
  SongPtr song = CurrentSong();
  UpdatePassCounts counts;
  // The windows as they are now: a routine of the pass may close any of
  // them, so each is named by its record and object handle and skipped once
  // gone.
  std::vector<std::pair<WindowRecord*, uint32_t>> windows;
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) windows.emplace_back(r, r->objectHandle);
  for (auto [r, handle] : windows) {
    if (!IsLiveWindowRecord(r) || r->objectHandle != handle) continue;
    if (!r->form) {
      CallWindowHandler(r, kSlotUpdate);
      ++counts.updated;
      continue;
    }
    if (full && r->window) host::InvalidateRect(r->window, nullptr, host::FALSE);
    const bool restore = ScrollRestorePending(r);
    CallWindowHandler(r, restore ? WalkAndRestoreScroll : WalkInUpdateMode);
    // A window whose content routine is its own reads the notices itself.
    if (IsLiveWindowRecord(r) && r->objectHandle == handle && r->slots[kSlotUpdate]) {
      CallWindowHandler(r, kSlotUpdate, full ? 1 : 0);
    }
    ++counts.walked;
    if (restore) ++counts.scrollRestored;
  }
  if (observer) observer(DispatchBuffer(), full);
  ClearScrollRestoreMarks();
  SetCurrentSong(song);
  Input() = savedInput;
  RestorePortState(saved);
  lastPass = counts;
}

}  // namespace orvandel
