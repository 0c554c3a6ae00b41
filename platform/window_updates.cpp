#include "platform/window_updates.h"

#include "forms/change_queue.h"
#include "forms/form_walker.h"
#include "forms/item_drawing.h"
#include "forms/walk_context.h"
#include "host/user/paint.h"
#include "platform/editor_windows.h"
#include "platform/mouse_input.h"
#include "platform/port_switching.h"
#include "platform/window_manager.h"
#include "song/song_pointers.h"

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

void UpdateAllWindows() {
  const bool full = fullRedraw;
  fullRedraw = false;
  PortState saved;
  SavePortState(&saved);
  InputState savedInput = Input();
  SongPtr song = CurrentSong();
  UpdatePassCounts counts;
  for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
    if (!r->form) {
      CallWindowHandler(r, kSlotUpdate);
      ++counts.updated;
      continue;
    }
    if (full && r->window) host::InvalidateRect(r->window, nullptr, host::FALSE);
    // A window whose content routine is its own reads the notices itself.
    if (r->slots[kSlotUpdate]) CallWindowHandler(r, kSlotUpdate, full ? 1 : 0);
    ++counts.walked;
    if (ScrollRestorePending(r)) ++counts.scrollRestored;
  }
  if (observer) observer(DispatchBuffer(), full);
  ClearScrollRestoreMarks();
  SetCurrentSong(song);
  Input() = savedInput;
  RestorePortState(saved);
  lastPass = counts;
}

}  // namespace orvandel
